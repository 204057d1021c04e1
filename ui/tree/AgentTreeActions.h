#pragma once
// The main window's commands that the agent tree's menus, title bar and side menu offer: import
// and export of the agent list, the status and site view commands and the help index. Each is a
// QAction the window owns, named after its handler (MakeNamedAction); the window hands them to
// the tree frame with its links and the frame only triggers them. Window thread only.

class QAction;

struct TAgentTreeWindowActions {
    // "Tree" menu
    QAction* Import1Click = nullptr;
    QAction* Export1Click = nullptr;
    // "Region" menu
    QAction* pmiRegionAddSiteViewClick = nullptr;
    QAction* pmiRegionRemoveSiteViewClick = nullptr;
    QAction* pmiRegionAddStatusViewClick = nullptr;
    QAction* pmiRegionRemoveStatusViewClick = nullptr;
    // "Cluster" menu; its site view entries serve the "Agent" menu too
    QAction* pmiClusterAddSiteViewClick = nullptr;
    QAction* pmiClusterRemoveSiteViewClick = nullptr;
    QAction* pmiClusterAddStatusViewClick = nullptr;
    QAction* pmiClusterRemoveStatusViewClick = nullptr;
    // "Agent" menu
    QAction* pmiAgentAddStatusViewClick = nullptr;
    QAction* pmiAgentRemoveStatusViewClick = nullptr;
    // Title bar
    QAction* Cluster_TBClick = nullptr;
    QAction* SiteView_TBClick = nullptr;
    // Side menu, the buttons its layout keeps hidden
    QAction* StatViewAdd_TBClick = nullptr;
    QAction* SiteViewAdd_TBClick = nullptr;
    // The help button's command; the window gives it its key (F1).
    QAction* ShowHelpIndex = nullptr;
};

// Every member with the handler it is named after and the text the menus show, for the window
// that makes them, the frame's check at its creation and whoever makes a set of its own.
struct TAgentTreeWindowAction {
    const char* Handler;
    const char* Text;
    QAction* TAgentTreeWindowActions::*Member;
};

inline constexpr TAgentTreeWindowAction AgentTreeWindowActionList[] = {
    {"Import1Click", "Import Agent List", &TAgentTreeWindowActions::Import1Click},
    {"Export1Click", "Export Agent Listt", &TAgentTreeWindowActions::Export1Click},
    {"pmiRegionAddSiteViewClick", "Add SiteView", &TAgentTreeWindowActions::pmiRegionAddSiteViewClick},
    {"pmiRegionRemoveSiteViewClick", "Remove SiteView", &TAgentTreeWindowActions::pmiRegionRemoveSiteViewClick},
    {"pmiRegionAddStatusViewClick", "Add StatusView", &TAgentTreeWindowActions::pmiRegionAddStatusViewClick},
    {"pmiRegionRemoveStatusViewClick", "Remove StatusView", &TAgentTreeWindowActions::pmiRegionRemoveStatusViewClick},
    {"pmiClusterAddSiteViewClick", "Add SiteView", &TAgentTreeWindowActions::pmiClusterAddSiteViewClick},
    {"pmiClusterRemoveSiteViewClick", "Remove SiteView", &TAgentTreeWindowActions::pmiClusterRemoveSiteViewClick},
    {"pmiClusterAddStatusViewClick", "Add StatusView", &TAgentTreeWindowActions::pmiClusterAddStatusViewClick},
    {"pmiClusterRemoveStatusViewClick", "Remove StatusView", &TAgentTreeWindowActions::pmiClusterRemoveStatusViewClick},
    {"pmiAgentAddStatusViewClick", "Add StatusView", &TAgentTreeWindowActions::pmiAgentAddStatusViewClick},
    {"pmiAgentRemoveStatusViewClick", "Remove StatusView", &TAgentTreeWindowActions::pmiAgentRemoveStatusViewClick},
    {"Cluster_TBClick", "Cluster Status-View", &TAgentTreeWindowActions::Cluster_TBClick},
    {"SiteView_TBClick", "Cluster Site-View", &TAgentTreeWindowActions::SiteView_TBClick},
    {"StatViewAdd_TBClick", "Add/Remove StatusView", &TAgentTreeWindowActions::StatViewAdd_TBClick},
    {"SiteViewAdd_TBClick", "Add/Remove SiteView", &TAgentTreeWindowActions::SiteViewAdd_TBClick},
    {"ShowHelpIndex", "Help", &TAgentTreeWindowActions::ShowHelpIndex},
};
