/*
 * Places borderless view windows on the screen and builds their buttons and title bars.
 * PlaceShownView restores or centres a window and then has KeepViewInWorkArea fit it to its
 * monitor, while TViewCascade spreads out windows opened by one command. MakeViewButton sets a
 * button's first look and leaves later changes to the signals joined in ConnectButtonLooks. The
 * title functions share one range of font sizes and one side gap, so their widths agree.
 */
#include "ui/views/ViewWindow.h"

#include "common/AppEnv.h"
#include "common/MonitorGeometry.h"
#include "controls/ButtonLooks.h"
#include "controls/CanvasPanelEx.h"
#include "controls/WorkAreaFit.h"
#include "ui/views/ViewHost.h"

#include <algorithm>

#include <QFontMetrics>
#include <QRect>
#include <QWidget>

// A stored position is applied unchecked; PlaceShownView does the fitting afterwards. For a work
// area of 1920 by 1040 at the origin the centre is (959, 519), which puts a 400 by 300 window at
// (759, 369).
bool RestoreViewPosition(QWidget& window, const QString& key, const QRect& workArea)
{
    int left = 0;
    int top = 0;
    if (LoadFormPos(key, left, top)) {
        window.move(left, top);
        return false;
    }
    // Centred on the work area itself, which need not start at the screen's origin.
    const QPoint centre = workArea.center();
    window.move(centre.x() - window.width() / 2, centre.y() - window.height() / 2);
    return true;
}

void StoreViewPosition(const QWidget& window, const QString& key)
{
    SaveFormPos(key, window.x(), window.y());
}

bool PlaceShownView(QWidget& window, const QString& key, const IViewHost& host, bool& placed)
{
    const bool centred = !placed && RestoreViewPosition(window, key, host.WorkArea());
    placed = true;
    // Runs on every show, as a layout may have made the window larger since it was placed.
    KeepViewInWorkArea(window, host);
    return centred;
}

void TViewCascade::Place(QWidget& window)
{
    // The first window stays where it is and only sets the start. With 800 by 600 frames in a 1920
    // by 1040 area at the origin and the first at (700, 300), the fifth stands at (828, 428); the
    // sixth would end below the area and goes to (0, 0).
    if (m_count++ > 0) {
        const QRect area = m_host.WorkAreaAt(m_next);
        QRect frame = window.frameGeometry();
        frame.moveTopLeft(m_next);
        if (!area.contains(frame))
            frame.moveTopLeft(area.topLeft());
        // Moving by the difference between the frames keeps any offset between the window's
        // position and its frame.
        window.move(window.pos() + (frame.topLeft() - window.frameGeometry().topLeft()));
        KeepViewInWorkArea(window, m_host);
    }
    // Taken from where the window really ended up, after fitting, so the next step follows what is
    // on screen.
    m_next = window.frameGeometry().topLeft() + QPoint(CascadeStep, CascadeStep);
}

void KeepViewInWorkArea(QWidget& window, const IViewHost& host)
{
    const QRect frame = window.frameGeometry();
    const QRect fitted = FitRectIntoArea(frame, host.WorkAreaAt(frame.topLeft()));
    // The excess is measured on the frame but taken off the window's inner size, so the borders
    // keep their width. A frame 100 pixels too wide makes the window 100 narrower.
    if (fitted.size() != frame.size())
        ctl::ResizeInPlace(window, window.size() - (frame.size() - fitted.size()));
    if (fitted.topLeft() != frame.topLeft())
        window.move(fitted.topLeft());
}

// Toggles differ only in the hover and normal looks; pressing and releasing are common to all
// groups. The button is also the context object, so the connections end with it.
void ConnectButtonLooks(ctl::TCanvasPanelEx* button, TButtonLooks looks)
{
    const bool toggle = looks == TButtonLooks::Toggle;
    const bool anyButton = looks == TButtonLooks::AnyMouseButton;
    QObject::connect(button, &ctl::TOwnControl::OnMouseEnter, button, [toggle](ctl::TOwnControl* b) {
        toggle ? ctl::SetToggleBtnHoverLook(b) : ctl::SetBtnHoverLook(b);
    });
    QObject::connect(button, &ctl::TOwnControl::OnMouseLeave, button, [toggle](ctl::TOwnControl* b) {
        toggle ? ctl::SetToggleBtnNormalLook(b) : ctl::SetBtnNormalLook(b);
    });
    QObject::connect(button, &ctl::TOwnControl::OnMouseDown, button, [anyButton](ctl::TOwnControl* b, Qt::MouseButton m, QPoint) {
        if (anyButton || m == Qt::LeftButton)
            ctl::SetBtnPressedLook(b);
    });
    QObject::connect(button, &ctl::TOwnControl::OnMouseUp, button, [anyButton](ctl::TOwnControl* b, Qt::MouseButton m, QPoint) {
        if (anyButton || m == Qt::LeftButton)
            ctl::SetBtnReleasedLook(b);
    });
}

ctl::TCanvasPanelEx* MakeViewButton(QWidget* parent, const QString& hint, int width, int height, TButtonLooks looks)
{
    auto* button = new ctl::TCanvasPanelEx(parent);
    button->resize(width, height);
    button->setToolTip(hint);
    // The looks change the gradient's colours: a face with a gradient shows them.
    button->Fill().setFpKind(ctl::TFillKind::fkGrad);
    button->Fill().setFpStyle(ctl::TGradStyle::gsVertical);
    // Gives the button its colours before any mouse event has arrived.
    ctl::SetBtnNormalLook(button);
    ConnectButtonLooks(button, looks);
    return button;
}

ctl::TCanvasPanelEx* MakeViewTitleBar(QWidget* parent, int height, int colour)
{
    auto* bar = new ctl::TCanvasPanelEx(parent);
    // The width is the parent's at this moment; a later resize of the parent does not change it
    // here.
    bar->resize(parent->width(), height);
    bar->Fill().setFpColor1(colour);
    bar->Fill().setFpColor2(colour);
    // A plain face fills with the panel's background colour.
    bar->PanelMain().setBmBkgndColor(colour);
    bar->setFontColor(0x80FFFF);
    QFont font = bar->font();
    font.setFamily(QStringLiteral("Tahoma"));
    font.setBold(true);
    font.setPointSize(TitlePointSize);
    bar->setFont(font);
    bar->SetHitTest(ctl::THitTest::htForm);
    return bar;
}

namespace {
constexpr int TitleGap = 4;
}

// Each call starts again from the largest size, so a caption grows back when the bar widens. The
// caption's position is an offset from the bar's centre: for a 500 wide bar and a stretch from 100
// to 300 it is 200 - 250 = -50.
bool FitTitleCaption(ctl::TCanvasPanelEx* bar, int left, int right)
{
    const QString text = bar->Caption();
    // The stretch from 100 to 300 leaves 192 pixels for text; buttons that overlap leave 0, not a
    // negative width.
    const int room = std::max(0, right - left - 2 * TitleGap);
    QFont font = bar->font();
    int size = TitlePointSize;
    font.setPointSize(size);
    while (size > MinTitlePointSize && QFontMetrics(font).horizontalAdvance(text) > room)
        font.setPointSize(--size);
    if (bar->font() != font)
        bar->setFont(font);
    // The loop can stop at the smallest size with the text still too wide, so the final width
    // decides the result.
    const int textWidth = QFontMetrics(font).horizontalAdvance(text);
    // Centred on the free stretch, not on the whole bar, so that it stays clear of the buttons.
    bar->CaptionProp().setCpXpos((left + right) / 2 - bar->width() / 2);
    bar->update();
    return textWidth <= room;
}

// A stretch of this width leaves exactly the text's width as room, so FitTitleCaption succeeds at
// the smallest size at the latest.
int MinTitleCaptionWidth(const ctl::TCanvasPanelEx* bar)
{
    QFont font = bar->font();
    font.setPointSize(MinTitlePointSize);
    return QFontMetrics(font).horizontalAdvance(bar->Caption()) + 2 * TitleGap;
}

void SetStayOnTop(QWidget& window, bool on)
{
    if (window.windowFlags().testFlag(Qt::WindowStaysOnTopHint) == on)
        return;
    // Read before the flag changes, because Qt hides a window when its flags are set.
    const bool shown = window.isVisible();
    window.setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (shown)
        window.show();
}
