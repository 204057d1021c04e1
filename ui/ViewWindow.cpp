/*
 * Helpers shared by the view windows: they restore and store a window's position under a key, make
 * its buttons and title bar, and switch its stay-on-top flag.
 */
#include "ui/ViewWindow.h"

#include "common/AppEnv.h"
#include "controls/ButtonLooks.h"
#include "controls/CanvasPanelEx.h"

#include <QRect>
#include <QWidget>

void RestoreViewPosition(QWidget& window, const QString& key, const QRect& workArea)
{
    int left = 0;
    int top = 0;
    if (LoadFormPos(key, left, top)) {
        window.move(left, top);
        return;
    }
    // Centred on the work area itself, which need not start at the screen's origin.
    const QPoint centre = workArea.center();
    // With a work area 1920 wide that starts at x = 1920, the centre is x = 2879, so a window 400
    // wide goes to x = 2679.
    window.move(centre.x() - window.width() / 2, centre.y() - window.height() / 2);
}

void StoreViewPosition(const QWidget& window, const QString& key)
{
    SaveFormPos(key, window.x(), window.y());
}

ctl::TCanvasPanelEx* MakeViewButton(QWidget* parent, const QString& hint, int width, int height)
{
    auto* button = new ctl::TCanvasPanelEx(parent);
    button->resize(width, height);
    button->setToolTip(hint);
    // The button is also the context object of its four connections, so they end with it.
    QObject::connect(button, &ctl::TOwnControl::OnMouseEnter, button, [](ctl::TOwnControl* b) { ctl::SetBtnHoverLook(b); });
    QObject::connect(button, &ctl::TOwnControl::OnMouseLeave, button, [](ctl::TOwnControl* b) { ctl::SetBtnNormalLook(b); });
    QObject::connect(button, &ctl::TOwnControl::OnMouseDown, button, [](ctl::TOwnControl* b, Qt::MouseButton m, QPoint) {
        // Other mouse buttons leave the look unchanged, here and on release.
        if (m == Qt::LeftButton)
            ctl::SetBtnPressedLook(b);
    });
    QObject::connect(button, &ctl::TOwnControl::OnMouseUp, button, [](ctl::TOwnControl* b, Qt::MouseButton m, QPoint) {
        if (m == Qt::LeftButton)
            ctl::SetBtnReleasedLook(b);
    });
    return button;
}

ctl::TCanvasPanelEx* MakeViewTitleBar(QWidget* parent, int height, int colour)
{
    auto* bar = new ctl::TCanvasPanelEx(parent);
    // The width is taken from the parent once, so a later resize of the parent does not reach the
    // bar from here.
    bar->resize(parent->width(), height);
    bar->Fill().setFpColor1(colour);
    bar->Fill().setFpColor2(colour);
    bar->setFontColor(0x80FFFF);
    QFont font = bar->font();
    font.setFamily(QStringLiteral("Tahoma"));
    font.setBold(true);
    font.setPointSize(16);
    bar->setFont(font);
    bar->SetHitTest(ctl::THitTest::htForm);
    return bar;
}

void SetStayOnTop(QWidget& window, bool on)
{
    // Returning early spares the window the hide and show below when the flag already has the
    // wanted value.
    if (window.windowFlags().testFlag(Qt::WindowStaysOnTopHint) == on)
        return;
    // Changing a window flag hides the window, so its visibility is read beforehand. A window that
    // was hidden stays hidden.
    const bool shown = window.isVisible();
    window.setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (shown)
        window.show();
}
