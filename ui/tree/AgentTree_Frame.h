#pragma once
// The agent tree frame: the operator's tree of the network (root, regions, clusters, agents,
// template and request nodes) in a QTreeView over the console session's node tree. Around each
// build the session runs (BeginReload, EndReload) it keeps the view's expansion and focus in step
// with the node records; it edits the tree on the operator's commands and empties it at the
// shutdown. Created once by the main window, with the links below; window thread only.

#include "model/AgentTree.h"
#include "ui/tree/AgentTreeActions.h"
#include "ui/tree/AgentTreeInfo_Panel.h"

#include <QWidget>

#include <functional>
#include <map>
#include <memory>

class QAction;
class QTreeView;
class TAgentTreeView;
enum class TDropMode;
class TAgentTreeDelegate;
class TAgentTreeModel;
class TAgentTreeColumnLayout;
class QSplitter;
class QTimer;
class TAgentTreeToolbar;
class TAgentTreeMenuBar;
class TAgentTreeSideMenu;
enum class TTreeButton;
namespace ctl {
class TCanvasPanelEx;
}
class IAgentTreeHost;
class TVeskAgent;
struct TNagiosTemplate;

// What the frame asks of the main window; every member is required (checked at construction).
struct TAgentTreeFrameLinks {
    // After each build, a cluster set to show its views on its own gets them opened.
    std::function<void(TClusterEntry*)> ToggleClusterSiteView;
    std::function<void(TClusterEntry*)> ToggleClusterStatusView;
    // The info panel's visibility is a setting, stored by the window at every change.
    std::function<void(bool shown)> InfoPanelShown;
    TAgentTreeInfoLinks Info;
    // The window's commands that the menus and the title bar offer.
    TAgentTreeWindowActions Actions;
};

class TAgentTree_Frame : public QWidget {
    Q_OBJECT
public:
    // Shows a tree and edits the network that someone else owns (the console session's); both
    // outlive the frame.
    TAgentTree_Frame(TAgentTree& tree, TNetworkState& network, TAgentTreeFrameLinks links, QWidget* parent = nullptr);
    ~TAgentTree_Frame() override;

    TAgentTree& Tree() { return *m_tree; }
    TNetworkState& Network() { return m_network; }
    TAgentTreeModel& Model() { return *m_model; }
    QTreeView* Agent_VST = nullptr;

    void InitTree();
    // The column layout in the registry store: restored at the first show, kept at shutdown.
    void LoadColumnLayout();
    void SaveColumnLayout();
    TAgentTreeColumnLayout& ColumnLayout() { return *m_columns; }

    // The info panel below the tree; its visibility is the setting InfoPanelShown stores.
    TAgentTreeInfo_Panel* Info_Panel = nullptr;
    QSplitter* Info_Splitter = nullptr;
    void SetInfoPanelVisible(bool show);
    bool InfoPanelVisible() const { return m_infoShown; }
    // The view's side of a build that someone else runs over the tree (RebuildAgentTree): the
    // operator's expanding ignored during it, then the stored expansion, the root focused and
    // the clusters' automatic views opened.
    void BeginReload();
    void EndReload();
    void ClearTree();
    void FinalizeTree();

    // The host (IAgentTreeHost), set once by the main window at its creation; without it the
    // commands do nothing.
    void SetHost(IAgentTreeHost* host) { m_host = host; }
    IAgentTreeHost* Host() const { return m_host; }

    // Editing commands, all on the focused node.
    void AddNode();
    void EditAgent(TVeskAgent& agent);
    void EditNode(TAgentTreeNode* node, int pageIndex);
    void EditTemplate(TNagiosTemplate* tmpl, TAgentTreeNode* node);
    void DeleteSelected();
    void DeleteSubtree(TAgentTreeNode* node);
    // madeOrNone: the entry made; none when nothing was made (no host, or no cluster at the node).
    TAgentTreeNode* AddAgentToCluster(TAgentTreeNode* clusterNode, TAgentData& agent, TAgentEntry*& madeOrNone);
    void MoveFocusedNode(bool up);
    void SortClusterAgents(TAgentTreeNode* node = nullptr);
    void SortRegionAgents();
    void SortFocusedNode();
    // A drop on target, accepted by the view: moves the selected node there.
    void Agent_VSTDragDrop(TAgentTreeNode* target, TDropMode mode);

    // Toolbar, menus, side menu, check boxes and launches.
    // The node and every node below it that has children, expanded or collapsed.
    void SetSubtreeExpanded(TAgentTreeNode* node, bool expand);
    TAgentTreeToolbar* Top_Panel = nullptr;
    TAgentTreeMenuBar* Menu_Panel = nullptr;
    TAgentTreeSideMenu* SideMenu = nullptr;
    QTimer* SideMenu_Timer = nullptr;
    static constexpr int SideMenuIntervalMs = 5000;
    // The tree's title in Top_Panel, set by the main window.
    void SetTitle(const QString& title);
    // The network label of the tree's title bar, marked for repainting (after a connect, on the
    // info panel's news); the rows, the header and the info panel below are left as they are.
    void RefreshNetworkLabel();
    // A tool button by its number (TTreeButton); null for a number out of range.
    ctl::TCanvasPanelEx* ToolButton(int button) const;
    // The button-reset message: the button gets its normal look (a toggle that is down keeps it).
    void ResetToolButton(int button);
    // Log_TB follows the log window: Tag 1 and the down look while it shows.
    void SetLogButtonDown(bool down);
    // A tool button's click: it triggers the button's action; a hidden button has none.
    void ToolButtonClick(TTreeButton button);
    void ShowSideMenu(bool show);
    bool SideMenuShown() const;
    void Sensor_LabelMouseEnter();
    void SideMenu_TimerTimer();
    // A Nagios agent is ticked or cleared only when it has template nodes.
    static bool Agent_VSTChecking(const TAgentTreeNode* node);
    // Connects (tick) or disconnects the agent; the box follows the connect hooks.
    void Agent_VSTChecked(TAgentTreeNode* node, bool tick);
    // The check handler for the agent's node, for a site tile's connect button.
    void ToggleAgentCheck(TAgentEntry& entry);
    void OpenRdpSession(TAgentTreeNode* node);
    void OpenTeamViewerSession(TAgentTreeNode* node);

    // The command behind a tool button, a menu entry or a key: the frame's own or the window's
    // (TAgentTreeWindowActions), by the name of the handler that is its slot; null for none.
    QAction* Action(const QString& handler) const;

public slots:
    // The frame's commands, each the slot of its action (Action). A tool button's command posts
    // its button-reset message where the title bar's table says so.
    void Expand_TBClick();
    void Collapse_TBClick();
    void Connect_TBClick();
    void Disconnect_TBClick();
    void ResetError_TBClick();
    // False when the agent limit refused the add; then no button reset follows.
    bool Add_TBClick();
    void Edit_TBClick();
    void Del_TBClick();
    void Map_TBClick();
    void ShowInfo_TBClick();
    void Log_TBClick();
    void Settings_TBClick();
    void Help_TBClick();
    void Info_TBClick();
    void Exit_TBClick();
    void Minimize_TBClick();
    void Rdp_TBClick();
    void Tv_TBClick();
    void Duplicate_TBClick();
    // The "Tree" menu's view and move commands; Ctrl+U and Ctrl+D move too.
    void ExpandTree1Click();
    void CollapseTree1Click();
    void ExpandNode1Click();
    void CollapseNode1Click();
    void MoveNodeUP1Click();
    void MoveNodeDown1Click();
    // The sorts of the "Region" and "Cluster" menus, under the wait window.
    void pmiRegionSortClick();
    void pmiRegionSortClusterClick();
    void pmiClusterSortClick();

private:
    IAgentTreeHost* m_host = nullptr;

    // Editing state.
    TAgentTreeView* m_view = nullptr;
    void SetupEditing();
    // The agent limit: true, after the message, when no agent may be added.
    bool AgentLimitReached();
    void AddAgentNodeTo(TAgentTreeNode* clusterNode);
    void AddGroupNode(TAgentTreeNode* target);
    void EditGroupNode(TAgentTreeNode* node);
    void EditAgentNode(TAgentTreeNode* node, int pageIndex);
    // The captions of node's agent children: bare names, or with the index prefix.
    void ShowAgentCaptions(TAgentTreeNode* node, bool withIndex);

    // The commands' actions: the frame's own, made here, and the window's, borrowed.
    void CreateActions(const TAgentTreeWindowActions& window);
    // The action, which the bars cannot do without: throws std::invalid_argument naming it.
    QAction* RequiredAction(const char* handler) const;
    std::map<QString, QAction*> m_actions;

    // Toolbar state.
    void CreateToolbar();
    void PostButtonReset(TTreeButton button);
    void SetToggleButton(TTreeButton button, bool down);
    void ExpandFocused(bool expand);

    TAgentTreeColumnLayout* m_columns = nullptr;
    // What a column's cells need to show whole: a twenty-character agent name at cluster depth,
    // a whole time of a check.
    int ColumnContentWidth(int column) const;
    bool m_infoShown = true;
    void ApplyExpanded();

    TAgentTree* m_tree = nullptr;
    TNetworkState& m_network;
    std::function<void(TClusterEntry*)> m_toggleClusterSiteView;
    std::function<void(TClusterEntry*)> m_toggleClusterStatusView;
    std::function<void(bool shown)> m_infoPanelShown;
    std::unique_ptr<TAgentTreeModel> m_model;
    TAgentTreeDelegate* m_delegate = nullptr;
    bool m_building = false;
};
