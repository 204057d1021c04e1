/*
 * Lays out a title bar with one button group fixed at the left, one that follows the right edge,
 * and the caption centred between them. The left group is placed once in the constructor; each
 * resize or new title runs Top_PanelResize, which places the right group first because the
 * caption's position depends on it. Clicks go to the owner's callback with the button's number.
 */
#include "ui/tree/AgentTreeToolbar.h"

#include <QFontMetrics>

// Centres a text of width w between a and l: for 200, 600 and 100 the start is 200 + 200 - 50 =
// 350. With w = 900 it would be -50, and a negative start is replaced by a.
int TitlePosition(int a, int l, int w)
{
    const int x = (l - a) / 2 + a - w / 2;
    return x < 0 ? a : x;
}

TAgentTreeToolbar::TAgentTreeToolbar(std::function<void(TTreeButton)> clicked, QWidget* parent)
    : ctl::TCanvasPanelEx(parent), m_clicked(std::move(clicked))
{
    setObjectName(QStringLiteral("Top_Panel"));
    setFixedHeight(BarHeight);
    PanelMain().setBmBkgndColor(0x39395B);
    setFontColor(0xACD0D2);
    QFont f = font();
    f.setBold(true);
    setFont(f);
    CaptionProp().setCpAlignment(ctl::TCaptionAlignment::caCustom);
    CaptionProp().setCpYpos((BarHeight - QFontMetrics(f).height()) / 2);
    // The title bar moves the borderless main window.
    SetHitTest(ctl::THitTest::htForm);
    for (int i = 0; i < SideMenuFirstButton; ++i) {
        const auto id = static_cast<TTreeButton>(i);
        ctl::TCanvasPanelEx* b = MakeTreeButton(this, id, ButtonWidth, ButtonHeight);
        connect(b, &ctl::TOwnControl::OnClick, this, [this, id] { m_clicked(id); });
        m_buttons[i] = b;
    }
    connect(this, &ctl::TCanvasPanelEx::OnResize, this, [this] { Top_PanelResize(); });
    LayoutLeftGroup();
}

ctl::TCanvasPanelEx* TAgentTreeToolbar::Button(TTreeButton button) const
{
    const int i = static_cast<int>(button);
    return i >= 0 && i < SideMenuFirstButton ? m_buttons[i] : nullptr;
}

void TAgentTreeToolbar::SetTitle(const QString& title)
{
    setCaption(title);
    // The new text has another width, so its centred start must be worked out again.
    Top_PanelResize();
}

void TAgentTreeToolbar::LayoutLeftGroup()
{
    const int y = (BarHeight - ButtonHeight) / 2;
    int x = 2;
    // Relies on the numbers from Expand to ShowInfo being consecutive and in display order.
    for (int i = static_cast<int>(TTreeButton::Expand); i <= static_cast<int>(TTreeButton::ShowInfo); ++i) {
        m_buttons[i]->move(x, y);
        // QRect::right() is the last pixel inside, x + width - 1, so adding 2 leaves a one-pixel
        // gap: a button at 2 and 20 wide ends at 21, and the next starts at 23.
        x = m_buttons[i]->geometry().right() + 2;
    }
}

void TAgentTreeToolbar::Top_PanelResize()
{
    const int y = (BarHeight - ButtonHeight) / 2;
    ctl::TCanvasPanelEx* exit = Button(TTreeButton::Exit);
    exit->move(width() - 2 - exit->width(), y);
    ctl::TCanvasPanelEx* right = exit;
    // Placed from right to left, each against the one before, so the list order is the screen
    // order reversed.
    for (TTreeButton id : {TTreeButton::Minimize, TTreeButton::Info, TTreeButton::Help, TTreeButton::Settings, TTreeButton::Log}) {
        ctl::TCanvasPanelEx* b = Button(id);
        b->move(right->x() - 1 - b->width(), y);
        right = b;
    }
    const int a = Button(TTreeButton::ShowInfo)->geometry().right() + 1 + 1;
    // Read only after the loop has moved Log, the leftmost of the right group.
    const int l = Button(TTreeButton::Log)->x();
    CaptionProp().setCpXpos(TitlePosition(a, l, QFontMetrics(font()).horizontalAdvance(Caption())));
}
