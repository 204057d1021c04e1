#pragma once
// The agent tree's title bar (Top_Panel): the eighteen tool buttons, the left group from x = 2,
// the right group from the right edge, and the tree title centred between ShowInfo_TB and
// Log_TB. A click reports the button's number to the frame. Owned by the agent tree frame;
// window thread only.

#include "controls/CanvasPanelEx.h"
#include "ui/tree/AgentTreeButtons.h"

#include <array>
#include <functional>

// The title's x: centred between a (right edge of the left group plus 1) and l (left edge of
// the right group) for a title w pixels wide; a when that would be negative.
int TitlePosition(int a, int l, int w);

class TAgentTreeToolbar : public ctl::TCanvasPanelEx {
    Q_OBJECT
public:
    static constexpr int BarHeight = 27;
    static constexpr int ButtonWidth = 25;
    static constexpr int ButtonHeight = 23;

    // clicked: what a button's click does (the tree frame's ToolButtonClick).
    TAgentTreeToolbar(std::function<void(TTreeButton)> clicked, QWidget* parent);

    // The title-bar buttons; null for a side-menu number.
    ctl::TCanvasPanelEx* Button(TTreeButton button) const;
    void SetTitle(const QString& title);

    // The left group, placed once when the tree is set up.
    void LayoutLeftGroup();
    // The right group and the title, at every size change.
    void Top_PanelResize();

private:
    std::function<void(TTreeButton)> m_clicked;
    std::array<ctl::TCanvasPanelEx*, SideMenuFirstButton> m_buttons{};
};
