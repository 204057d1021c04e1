#pragma once
// The agent tree's view commands: opening and closing the clusters' status and site windows for
// the focused node, putting agents into the status view and the site view and taking them out,
// lending an agent's site tile place to the single-agent view, going to an agent and applying the
// cluster view settings to all clusters. Owned by TConsoleViews; window thread only.

#include "model/AgentTree.h"

#include <functional>

class TClusterView;
class TConsoleViews;
struct TAgentEntry;
struct TAgentTreeNode;
struct TClusterEntry;

class TTreeViewCommands {
public:
    // resetButton: the tool button's look back to normal after a click (the tree frame's).
    TTreeViewCommands(TAgentTree& tree, TConsoleViews& views, std::function<void(int button)> resetButton)
        : m_tree(tree), m_views(views), m_resetButton(std::move(resetButton))
    {
    }

    // The clusters a toolbar click covers for the focused node.
    std::vector<TAgentTreeNode*> CoveredClusters() const;
    void Cluster_TBClick();
    void SiteView_TBClick();

    // Each returns the window when it opened it.
    TClusterView* ToggleClusterStatusView(TClusterEntry* cluster);
    TClusterView* ToggleClusterSiteView(TClusterEntry* cluster);
    void ShowClusterStatusWindows(bool show);

    void SetAgentStatusView(TAgentTreeNode* node, bool show, bool relayout);
    void StatViewAdd_TBClick();
    void AddFocusedAgentToStatusView();
    void RemoveFocusedAgentFromStatusView();
    void AddFocusedToStatusView();
    void RemoveFocusedFromStatusView();

    void SiteViewAdd_TBClick();
    void AddFocusedToSiteView();
    void RemoveFocusedFromSiteView();

    void ShowStaticSiteView(TAgentEntry& entry);
    void CloseStaticSiteView(TAgentEntry& entry);
    void GoToAgent(const TVeskAgent* agent);
    void ApplyClusterViewSettings(int tileSize, int statusColumns, int siteColumns);

private:
    void ToggleCoveredClusters(TClusterView* (TTreeViewCommands::*toggle)(TClusterEntry*));
    bool AnyStatViewShown(const TAgentTreeNode* clusterNode) const;

    TAgentTree& m_tree;
    TConsoleViews& m_views;
    std::function<void(int button)> m_resetButton;
};
