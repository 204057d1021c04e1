#pragma once
// What the status tiles, site tiles and view windows ask of the console around them: agent
// commands, the main window, the work area and the settings. TConsoleViews implements it for the
// running console; every call comes from the window thread.

#include "model/NetworkState.h"

#include <QRect>

class QMenu;
class QWidget;
class TClusterSiteView_Form;
class TVeskAgent;
struct TAgentEntry;
struct TSettings;

class IViewHost {
public:
    virtual ~IViewHost() = default;

    virtual const TSettings& ViewSettings() const = 0;
    // The primary screen's work area.
    virtual QRect WorkArea() const = 0;
    // The work area of the monitor holding the point, or else of the one nearest to it.
    virtual QRect WorkAreaAt(const QPoint& point) const = 0;
    // The status popup of the main window; none while it has none.
    virtual QMenu* StatusPopupMenu() = 0;
    // Shows (restores) or hides the main window and keeps MainWindowHidden in step.
    virtual void ShowAgentTree(bool show) = 0;

    virtual TAgentEntryRef FindAgentEntry(const TVeskAgent* agent) = 0;
    virtual TAgentEntryRef FindAgentEntryById(int index) = 0;
    // The site window of the agent's cluster; none when it has none.
    virtual TClusterSiteView_Form* SiteWindowOf(const TVeskAgent* agent) = 0;

    virtual void ResetAgentResults(TAgentEntry& entry) = 0;
    virtual void RescheduleAgentTemplates(TVeskAgent* agent) = 0;
    // Ticks or unticks the agent's tree node, which connects or disconnects it.
    virtual void ToggleAgentCheck(TVeskAgent* agent) = 0;
    virtual void RemoveAgentPendingAlarms(TVeskAgent* agent) = 0;
    virtual void GoToAgent(TVeskAgent* agent) = 0;
    virtual void EditAgent(TVeskAgent& agent) = 0;
    // The agent of PopupAgentIndex in the single-agent view.
    virtual void ShowSelectedStaticSiteView() = 0;
};
