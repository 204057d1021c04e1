/*
 * Lays a narrow sensor strip and a button panel side by side and reports to its owner through two
 * callbacks: the mouse entering the strip, and a button's click with its number. It never opens or
 * closes itself; the owner calls SetPanelShown and can ask CursorOver whether the mouse is still
 * there. Hiding is done by width alone, so the panel and its buttons exist throughout.
 */
#include "ui/tree/AgentTreeSideMenu.h"

#include "controls/CanvasPanelEx.h"

#include <QCursor>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

TAgentTreeSideMenu::TAgentTreeSideMenu(std::function<void(TTreeButton)> clicked, std::function<void()> sensorEntered,
                                       QWidget* parent)
    : QWidget(parent), m_clicked(std::move(clicked)), m_sensorEntered(std::move(sensorEntered))
{
    setObjectName(QStringLiteral("SideMenu"));
    Sensor_Label = new QLabel(this);
    Sensor_Label->setObjectName(QStringLiteral("Sensor_Label"));
    Sensor_Label->setFixedWidth(SensorWidth);
    // A plain label has no signal for the mouse entering it, so eventFilter watches its events.
    Sensor_Label->installEventFilter(this);
    SideMenu_Panel = new ctl::TCanvasPanelEx(this);
    SideMenu_Panel->setObjectName(QStringLiteral("SideMenu_Panel"));
    SideMenu_Panel->Fill().setFpColor1(0x39395B);
    SideMenu_Panel->Fill().setFpColor2(0x39395B);
    for (int i = SideMenuFirstButton; i < TreeButtonCount; ++i) {
        const auto id = static_cast<TTreeButton>(i);
        ctl::TCanvasPanelEx* b = MakeTreeButton(SideMenu_Panel, id, ButtonWidth, ButtonHeight);
        connect(b, &ctl::TOwnControl::OnClick, this, [this, id] { m_clicked(id); });
        // The array starts at the first side-menu number, so that offset is taken off here and in
        // Button.
        m_buttons[i - SideMenuFirstButton] = b;
    }
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Sensor_Label);
    layout->addWidget(SideMenu_Panel);
    // Must come after the loop, as it uses the buttons without testing for null.
    SideMenu_PanelResize();
    SetPanelShown(false);
}

ctl::TCanvasPanelEx* TAgentTreeSideMenu::Button(TTreeButton button) const
{
    const int i = static_cast<int>(button);
    return i >= SideMenuFirstButton && i < TreeButtonCount ? m_buttons[i - SideMenuFirstButton] : nullptr;
}

void TAgentTreeSideMenu::SetPanelShown(bool shown)
{
    SideMenu_Panel->setFixedWidth(shown ? ShownWidth : 0);
}

bool TAgentTreeSideMenu::PanelShown() const
{
    // setFixedWidth sets the maximum at once, so the answer is right even before the layout has
    // run or while the window is hidden.
    return SideMenu_Panel->maximumWidth() > 0;
}

bool TAgentTreeSideMenu::CursorOver() const
{
    const QPoint at = QCursor::pos();
    for (const QWidget* w : {static_cast<const QWidget*>(Sensor_Label), static_cast<const QWidget*>(SideMenu_Panel)})
        if (w->isVisible() && w->rect().contains(w->mapFromGlobal(at)))
            return true;
    return false;
}

void TAgentTreeSideMenu::SideMenu_PanelResize()
{
    // The view buttons live in the tree's menus; this menu keeps the per-agent launches.
    for (TTreeButton id : {TTreeButton::StaticView, TTreeButton::StatViewAdd, TTreeButton::SiteViewAdd, TTreeButton::Service})
        Button(id)->hide();
    ctl::TCanvasPanelEx* rdp = Button(TTreeButton::Rdp);
    ctl::TCanvasPanelEx* tv = Button(TTreeButton::Tv);
    ctl::TCanvasPanelEx* duplicate = Button(TTreeButton::Duplicate);
    // With buttons 25 pixels high the tops come to 25, 53 and 81.
    rdp->move(0, 25);
    tv->move(0, rdp->y() + rdp->height() + 3);
    duplicate->move(0, tv->y() + tv->height() + 3);
}

bool TAgentTreeSideMenu::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Sensor_Label && event->type() == QEvent::Enter)
        m_sensorEntered();
    // The event is only observed and still reaches the label.
    return QWidget::eventFilter(watched, event);
}
