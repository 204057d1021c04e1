#pragma once
// What the agent tree frame asks of the main window: the model, views, dialogs and files its
// editing commands work on, and the window's own commands behind the frame's buttons and menus.
// The main window implements it and hands itself to the frame once at creation; window thread.

class TAgentRegistry;
class TConsoleViews;
class TNagiosDialogs;
struct TDialogSet;

// The entries of the tree's drop-down menus that the main window handles.
enum class TTreeMenuCommand {
    // Tree menu
    ImportAgentList,
    ExportAgentList,
    ExpandTree,
    CollapseTree,
    ExpandNode,
    CollapseNode,
    MoveNodeUp,
    MoveNodeDown,
    // Region menu
    RegionAdd,
    RegionDelete,
    RegionEdit,
    RegionAddSiteView,
    RegionRemoveSiteView,
    RegionAddStatusView,
    RegionRemoveStatusView,
    RegionSort,
    RegionSortAgents,
    // Cluster menu
    ClusterAdd,
    ClusterDelete,
    ClusterEdit,
    ClusterAddSiteView,
    ClusterRemoveSiteView,
    ClusterAddStatusView,
    ClusterRemoveStatusView,
    ClusterSortAgents,
    // Agent menu
    AgentAdd,
    AgentDelete,
    AgentConfigure,
    AgentAddSiteView,
    AgentRemoveSiteView,
    AgentAddStatusView,
    AgentRemoveStatusView,
    // Tools menu
    AgentCollectionMib,
    AgentCollection,
    MonitoringTemplates,
};

class IAgentTreeHost {
public:
    virtual ~IAgentTreeHost() = default;

    // The menu entries above.
    virtual void TreeMenuCommand(TTreeMenuCommand command) = 0;

    // What the editing commands work on.
    virtual TAgentRegistry& EditRegistry() = 0;
    virtual TConsoleViews& EditViews() = 0;
    virtual const TDialogSet& EditDialogs() = 0;
    virtual TNagiosDialogs& EditNagiosDialogs() = 0;
    // The wait window over the main window while a command works.
    virtual void ShowEditWait(bool show) = 0;
    // Writes the agent list file and the settings file under the wait window; a failure is
    // logged and reported to the operator.
    virtual void SaveAgentListAndSettings() = 0;

    // The window's commands behind the tool buttons, the side menu and the launches.
};
