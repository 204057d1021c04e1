#pragma once
// The agent tree's side menu at the frame's right edge: the 4-pixel sensor strip that calls it up
// and SideMenu_Panel with the per-agent buttons (Remote Desktop, TeamViewer, duplicate), 33 pixels
// wide when shown and 0 when hidden. Owned by the agent tree frame, which decides when it shows;
// window thread only.

#include "ui/tree/AgentTreeButtons.h"

#include <QWidget>

#include <array>
#include <functional>

class QLabel;

class TAgentTreeSideMenu : public QWidget {
    Q_OBJECT
public:
    static constexpr int ShownWidth = 33;
    static constexpr int SensorWidth = 4;
    static constexpr int ButtonWidth = 29;
    static constexpr int ButtonHeight = 25;

    // clicked: what a button's click does; sensorEntered: what the mouse entering the strip does.
    TAgentTreeSideMenu(std::function<void(TTreeButton)> clicked, std::function<void()> sensorEntered, QWidget* parent);

    QLabel* Sensor_Label = nullptr;
    ctl::TCanvasPanelEx* SideMenu_Panel = nullptr;

    // The side-menu buttons; null for a title-bar number.
    ctl::TCanvasPanelEx* Button(TTreeButton button) const;
    void SetPanelShown(bool shown);
    bool PanelShown() const;
    // Whether the mouse is over the strip or the panel (the test that keeps the menu up).
    bool CursorOver() const;
    void SideMenu_PanelResize();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void(TTreeButton)> m_clicked;
    std::function<void()> m_sensorEntered;
    std::array<ctl::TCanvasPanelEx*, TreeButtonCount - SideMenuFirstButton> m_buttons{};
};
