/*
 * Carries out the agent tree's commands on the clusters' status and site windows and on the
 * single-agent view. A command starts from the focused node or a given agent or cluster, resolves
 * it through m_tree, and lets m_views create windows, tiles and markers. The agent flags
 * StatViewShow and SiteViewShow hold what belongs in which view, and the windows are filled from
 * them or laid out again after a change. ShowStaticSiteView and CloseStaticSiteView form a pair:
 * the first saves an agent's site state in the view, the second gives it back.
 */
#include "ui/views/TreeViewCommands.h"

#include "model/AgentEntries.h"
#include "ui/views/ClusterSiteView_Form.h"
#include "ui/views/ClusterStatus_Form.h"
#include "ui/views/ConsoleViews.h"
#include "ui/views/SNMPClient_Frame.h"
#include "ui/views/StaticSiteView_Form.h"
#include "ui/views/ViewWindow.h"

#include <algorithm>

namespace {

// These numbers are handed to m_resetButton, so they must agree with the callback's numbering.
constexpr int ClusterButton = 0;
constexpr int SiteViewButton = 1;

// The search starts at the node itself, so a cluster node is its own result. Null comes back for a
// null node or one with no cluster above it.
TAgentTreeNode* ClusterAncestor(TAgentTreeNode* node)
{
    while (node && node->Data.Kind != nkCluster)
        node = node->Parent;
    return node;
}

// Walks depth first and adds a parent before its children. The node must not be null.
void CollectClusterNodes(TAgentTreeNode* node, std::vector<TAgentTreeNode*>& out)
{
    if (node->Data.Kind == nkCluster)
        out.push_back(node);
    for (auto& child : node->Children)
        CollectClusterNodes(child.get(), out);
}

} // namespace

// The range depends on the kind of the focused node: a region covers its own subtree, a node at or
// below a cluster covers that one cluster, and other kinds except a network cover nothing.
std::vector<TAgentTreeNode*> TTreeViewCommands::CoveredClusters() const
{
    std::vector<TAgentTreeNode*> clusters;
    TAgentTreeNode* focused = m_tree.Focused();
    if (!focused)
        return clusters;
    switch (focused->Data.Kind) {
    // A network covers more than its subtree: the walk runs from its row to the end of the display
    // order, so clusters of networks further down are included.
    case nkNetwork: {
        const std::vector<TAgentTreeNode*> nodes = m_tree.DisplayOrder();
        auto it = std::find(nodes.begin(), nodes.end(), focused);
        for (; it != nodes.end(); ++it)
            if ((*it)->Data.Kind == nkCluster)
                clusters.push_back(*it);
        break;
    }
    case nkRegion:
        CollectClusterNodes(focused, clusters);
        break;
    case nkCluster:
    case nkAgent:
    case nkTemplate:
    case nkRequest:
        if (TAgentTreeNode* cluster = ClusterAncestor(focused))
            clusters.push_back(cluster);
        break;
    default:
        break;
    }
    return clusters;
}

// Each cluster is toggled on its own, so with A open and B and C closed, one click closes A and
// opens B and C. A single cascade serves the whole click. Only windows that were centred join it,
// since one with a stored position must stay there.
void TTreeViewCommands::ToggleCoveredClusters(TClusterView* (TTreeViewCommands::*toggle)(TClusterEntry*))
{
    TViewCascade cascade(m_views);
    for (TAgentTreeNode* node : CoveredClusters())
        if (TClusterView* opened = (this->*toggle)(node->Data.ClusterEntry); opened && opened->OpenedCentred())
            cascade.Place(*opened);
}

void TTreeViewCommands::Cluster_TBClick()
{
    ToggleCoveredClusters(&TTreeViewCommands::ToggleClusterStatusView);
    // Runs even when no cluster was covered, so the button does not stay in its clicked look.
    m_resetButton(ClusterButton);
}

void TTreeViewCommands::SiteView_TBClick()
{
    ToggleCoveredClusters(&TTreeViewCommands::ToggleClusterSiteView);
    m_resetButton(SiteViewButton);
}

// Null entries and entries without an agent are passed over, and a cluster without agents gives
// false.
bool TTreeViewCommands::AnyStatViewShown(const TAgentTreeNode* clusterNode) const
{
    TAgentEntryList agents;
    m_tree.CollectAgents(clusterNode, &agents, false);
    return std::any_of(agents.begin(), agents.end(),
                       [](const TAgentEntry* e) { return e && e->Agent && e->Agent->Data.StatViewShow; });
}

// Null means that nothing was opened: the cluster has nothing to show, its window was just closed,
// or no window could be shown. ToggleCoveredClusters relies on this to place only new windows.
TClusterView* TTreeViewCommands::ToggleClusterStatusView(TClusterEntry* cluster)
{
    const TAgentTreeNode* node = cluster ? m_tree.FindClusterNode(cluster) : nullptr;
    if (!node || !cluster->Cluster || !AnyStatViewShown(node))
        return nullptr;
    // A window that exists but is hidden does not count as open; it is refilled and shown below.
    if (TClusterStatus_Form* open = TConsoleViews::StatusFormOf(cluster); open && open->isVisible()) {
        open->CloseView();
        return nullptr;
    }
    TClusterStatus_Form* window = m_views.EnsureStatusForm(cluster);
    if (!window)
        return nullptr;
    window->SetTitle(cluster->Cluster->Data.Info.ShortName.str());
    window->ClusterIndex = cluster->Cluster->Data.Index;
    TAgentEntryList agents;
    m_tree.CollectClusterAgents(cluster, &agents);
    // The list is rebuilt before show(), so a reused window does not come up with the agents of
    // its last opening.
    window->Agents.clear();
    for (TAgentEntry* entry : agents)
        window->Agents.append(entry);
    window->show();
    return window->isVisible() ? window : nullptr;
}

TClusterView* TTreeViewCommands::ToggleClusterSiteView(TClusterEntry* cluster)
{
    const TAgentTreeNode* node = cluster ? m_tree.FindClusterNode(cluster) : nullptr;
    // A cluster with no agent in its status view opens neither of its windows, whatever site
    // tiles its agents hold.
    if (!node || !cluster->Cluster || !AnyStatViewShown(node))
        return nullptr;
    if (TClusterSiteView_Form* open = TConsoleViews::SiteFormOf(cluster); open && open->isVisible()) {
        open->CloseView();
        return nullptr;
    }
    // Its rows are the agents that hold a site tile.
    TAgentEntryList agents;
    m_tree.CollectAgents(node, &agents, true);
    // Both the tile and the flag are required, because a row needs the tile to display and the
    // flag says that the agent belongs in the view.
    QList<TAgentEntry*> shown;
    for (TAgentEntry* entry : agents)
        if (entry && entry->SiteTile && entry->Agent && entry->Agent->Data.SiteViewShow)
            shown.append(entry);
    // The window is requested only when there is at least one row, so a cluster without rows does
    // not get one made for nothing.
    TClusterSiteView_Form* window = shown.isEmpty() ? nullptr : m_views.EnsureSiteForm(cluster);
    if (!window)
        return nullptr;
    window->SetTitle(cluster->Cluster->Data.Info.ShortName.str());
    window->ClusterIndex = cluster->Cluster->Data.Index;
    window->SetMaxColumns(cluster->Cluster->Data.SiteCols);
    window->SiteViews = shown;
    window->show();
    return window->isVisible() ? window : nullptr;
}

// Hiding and restoring work as a pair through HiddenByTree. Both walk from the start node to the
// end of the display order, so the focus should be the same for both calls if the same windows are
// to come back.
void TTreeViewCommands::ShowClusterStatusWindows(bool show)
{
    TAgentTreeNode* start = m_tree.Focused();
    if (!start)
        return;
    // An agent, template or request node starts at its own cluster, so that its window is
    // among those hidden and restored.
    if (start->Data.Kind == nkAgent || start->Data.Kind == nkTemplate || start->Data.Kind == nkRequest)
        start = ClusterAncestor(start);
    if (!start)
        return;
    const std::vector<TAgentTreeNode*> nodes = m_tree.DisplayOrder();
    for (auto it = std::find(nodes.begin(), nodes.end(), start); it != nodes.end(); ++it) {
        TAgentTreeNode* node = *it;
        TClusterStatus_Form* window = node->Data.Kind == nkCluster ? TConsoleViews::StatusFormOf(node->Data.ClusterEntry) : nullptr;
        if (!window)
            continue;
        if (!show) {
            // Only a visible window is marked, so a later restore does not bring up one that was
            // already closed or hidden.
            if (window->isVisible()) {
                window->hide();
                window->HiddenByTree = true;
            }
        } else if (window->HiddenByTree) {
            window->HiddenByTree = false;
            // A window left without tiles stays hidden. Its mark is already cleared, so the next
            // restore passes it over as well.
            if (window->CountShownTiles() == 0) {
                window->Agents.clear();
                continue;
            }
            window->showNormal();
        }
    }
}

// Sets the flag and the marker first, then lays out the cluster's window if it is visible. A null
// node is accepted, which lets callers pass the result of a lookup directly.
void TTreeViewCommands::SetAgentStatusView(TAgentTreeNode* node, bool show, bool relayout)
{
    TAgentEntry* entry = node ? node->Data.AgentEntry : nullptr;
    if (!entry || !entry->Agent)
        return;
    entry->Agent->Data.StatViewShow = show;
    m_views.UpdateStatusViewMarker(*entry);
    if (!relayout)
        return;
    TClusterStatus_Form* window = TConsoleViews::StatusFormOf(entry->ClusterEntry);
    if (window && window->isVisible())
        window->UpdateLayout();
}

void TTreeViewCommands::StatViewAdd_TBClick()
{
    TAgentTreeNode* node = m_tree.Focused();
    if (node && node->Data.Kind == nkAgent && node->Data.AgentEntry && node->Data.AgentEntry->Agent)
        SetAgentStatusView(node, !node->Data.AgentEntry->Agent->Data.StatViewShow, true);
}

void TTreeViewCommands::AddFocusedAgentToStatusView()
{
    TAgentTreeNode* node = m_tree.Focused();
    if (node && node->Data.Kind == nkAgent)
        SetAgentStatusView(node, true, true);
}

// The order matters: the windows are hidden, the flag is cleared, and the restore then counts the
// tiles, so a cluster window with none left does not reappear.
void TTreeViewCommands::RemoveFocusedAgentFromStatusView()
{
    ShowClusterStatusWindows(false);
    TAgentTreeNode* node = m_tree.Focused();
    if (node && node->Data.Kind == nkAgent)
        SetAgentStatusView(node, false, true);
    ShowClusterStatusWindows(true);
}

void TTreeViewCommands::AddFocusedToStatusView()
{
    TAgentEntryList agents;
    m_tree.CollectFocusedAgents(&agents);
    // This brings back windows hidden earlier by the tree; it does not open others. It comes
    // before the flags change, so that the relayout for each agent reaches the restored windows.
    if (!agents.empty())
        ShowClusterStatusWindows(true);
    for (TAgentEntry* entry : agents)
        SetAgentStatusView(m_tree.FindAgentNode(entry), true, true);
}

// Unlike RemoveFocusedAgentFromStatusView, this restores hidden windows before removing agents,
// and each removal then lays out its window if visible.
void TTreeViewCommands::RemoveFocusedFromStatusView()
{
    TAgentEntryList agents;
    m_tree.CollectFocusedAgents(&agents);
    if (!agents.empty())
        ShowClusterStatusWindows(true);
    for (TAgentEntry* entry : agents)
        SetAgentStatusView(m_tree.FindAgentNode(entry), false, true);
}

void TTreeViewCommands::SiteViewAdd_TBClick()
{
    TAgentTreeNode* node = m_tree.Focused();
    TAgentEntry* entry = node && node->Data.Kind == nkAgent ? node->Data.AgentEntry : nullptr;
    if (!entry)
        return;
    // The tile decides the direction of the toggle, not SiteViewShow. An added tile takes the
    // node's row as its position, where the bulk command passes -1.
    if (entry->SiteTile)
        m_views.RemoveSiteView(*entry);
    else
        m_views.AddSiteView(*entry, true, node->Row());
}

void TTreeViewCommands::AddFocusedToSiteView()
{
    TAgentEntryList agents;
    m_tree.CollectFocusedAgents(&agents);
    for (TAgentEntry* entry : agents)
        m_views.AddSiteView(*entry, false, -1);
}

void TTreeViewCommands::RemoveFocusedFromSiteView()
{
    TAgentEntryList agents;
    m_tree.CollectFocusedAgents(&agents);
    for (TAgentEntry* entry : agents)
        m_views.RemoveSiteView(*entry);
}

void TTreeViewCommands::ShowStaticSiteView(TAgentEntry& entry)
{
    if (!entry.Agent)
        return;
    TStaticSiteView_Form& view = m_views.StaticView();
    // The view already holds this agent, so it is only shown again. Running the steps below would
    // save the borrowed state over the agent's real one.
    if (view.AgentEntry == &entry) {
        if (!view.isVisible()) {
            view.SetTitle(entry.Agent->Data.Info.Name);
            view.show();
        } else {
            view.showNormal();
        }
        return;
    }
    // Closing comes first because the saved fields still belong to the agent shown before and are
    // overwritten next.
    view.CloseView();
    // The flag is read before RemoveSiteView switches it off, and also for an agent without a
    // tile, so that closing the view gives back what the agent had.
    view.SavedSiteViewShow = entry.Agent->Data.SiteViewShow;
    view.SavedSitePosition = entry.SiteTile ? m_views.RemoveSiteView(entry) : -1;
    view.AgentEntry = &entry;
    TSNMPClient_Frame* tile = view.SNMPClient_Frame1;
    // The entry now points at the view's own frame, which CloseStaticSiteView recognises by
    // comparing pointers.
    entry.SiteTile = tile;
    tile->Agent = entry.Agent;
    m_views.UpdateSiteViewMarker(entry);
    view.SetTitle(entry.Agent->Data.Info.Name);
    view.show();
    // Set last, so that whoever reacts to the flag finds the tile already attached.
    entry.Agent->Changed.store(true);
}

// Detaches the frame first, then restores the agent's site state. An agent saved with the flag set
// and position 3 is added again at 3; one saved with the flag off gets no tile.
void TTreeViewCommands::CloseStaticSiteView(TAgentEntry& entry)
{
    TStaticSiteView_Form& view = m_views.StaticView();
    TSNMPClient_Frame* tile = view.SNMPClient_Frame1;
    tile->ClearMonitorCells();
    tile->Agent = nullptr;
    view.AgentEntry = nullptr;
    // The pointer is cleared before AddSiteView, so that the agent no longer appears to have a
    // tile. A different tile is left alone.
    if (entry.SiteTile == tile)
        entry.SiteTile = nullptr;
    const bool saved = view.SavedSiteViewShow;
    if (entry.Agent) {
        entry.Agent->Data.SiteViewShow = saved;
        if (saved)
            m_views.AddSiteView(entry, false, view.SavedSitePosition);
    }
    m_views.UpdateSiteViewMarker(entry);
    view.SavedSiteViewShow = false;
    view.SavedSitePosition = -1;
}

void TTreeViewCommands::GoToAgent(const TVeskAgent* agent)
{
    TAgentTreeNode* node = agent ? m_tree.FindAgentNodeByAgent(agent) : nullptr;
    if (!node)
        return;
    // The focus moves first, so that commands following the jump act on this agent. An agent
    // without a node changes nothing.
    m_tree.SetFocused(node);
    if (node->Data.AgentEntry)
        m_views.RevealAgentNode(*node->Data.AgentEntry);
}

void TTreeViewCommands::ApplyClusterViewSettings(int tileSize, int statusColumns, int siteColumns)
{
    for (TAgentTreeNode* node : m_tree.DisplayOrder()) {
        TClusterEntry* cluster = node->Data.Kind == nkCluster ? node->Data.ClusterEntry : nullptr;
        if (!cluster || !cluster->Cluster)
            continue;
        cluster->Cluster->Data.StatSize = tileSize;
        cluster->Cluster->Data.StatCols = statusColumns;
        // Kept in the cluster too, so that a reopened window, one made later and the saved list
        // keep the change.
        cluster->Cluster->Data.SiteCols = TClusterSiteView_Form::ClampColumns(siteColumns);
        // Columns and size are both set before the one relayout, which a hidden window does not
        // get.
        if (TClusterStatus_Form* status = TConsoleViews::StatusFormOf(cluster)) {
            status->SetColumns(statusColumns);
            status->SetTileSize(tileSize);
            if (status->isVisible())
                status->UpdateLayout();
        }
        if (TClusterSiteView_Form* site = TConsoleViews::SiteFormOf(cluster))
            site->SetMaxColumns(siteColumns);
    }
}
