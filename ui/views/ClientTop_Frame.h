#pragma once
// The 32 px bar on top of a cluster site window: the cluster's name as a drag handle and seven
// painted buttons laid out from the right. It only arranges its buttons; the window handles
// their clicks. Owned by its window; window thread only.

#include <QString>
#include <QWidget>

namespace ctl {
class TCanvasPanelEx;
}

class TClientTop_Frame : public QWidget {
    Q_OBJECT
public:
    TClientTop_Frame(bool buttonsShown, QWidget* parent);

    ctl::TCanvasPanelEx* Top_Panel = nullptr;
    ctl::TCanvasPanelEx* Connect_TB = nullptr;
    ctl::TCanvasPanelEx* Disconnect_TB = nullptr;
    ctl::TCanvasPanelEx* MinimizeAll_TB = nullptr;
    ctl::TCanvasPanelEx* MaximizeAll_TB = nullptr;
    ctl::TCanvasPanelEx* AgentTree_TB = nullptr;
    ctl::TCanvasPanelEx* ResetError_TB = nullptr;
    ctl::TCanvasPanelEx* Exit_TB = nullptr;

    static constexpr int BarHeight = 32;
    // [Agent] SiteViewBtn: the seven buttons are shown.
    void SetButtonsShown(bool shown);
    // The cluster's name on the bar, kept clear of the buttons.
    void SetCaption(const QString& text);
    // Whether the caption fits between the button groups.
    bool FitCaption();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    bool m_buttonsShown;
};
