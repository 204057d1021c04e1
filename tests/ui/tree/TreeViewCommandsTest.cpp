// The agent tree's view commands on a model of 2 regions, 3 clusters and 6 agents.
#include "tests/ui/tree/ViewTreeTestSupport.h"

#include "tests/support/SiteTileClick.h"

#include <gtest/gtest.h>

namespace {

// Drives the view commands the way the operator does, by focusing a tree node and pressing a tree
// button, or by calling the command directly, and then reads back the windows, the agents' flags
// and the tile pool. Each test builds its own network. The commands on the focus work on whatever
// node was focused last, so a test sets the focus before it triggers one. Toggles depend on the
// state left by earlier steps, so the order of steps within a test matters.
struct TNetwork : TViewTreeModel {
    TAgentTreeNode* RegionA = nullptr;
    TAgentTreeNode* RegionB = nullptr;
    TAgentTreeNode* C1 = nullptr;
    TAgentTreeNode* C2 = nullptr;
    TAgentTreeNode* C3 = nullptr;

    // The creation order is part of the expectations: the covered clusters and StatusShown are
    // compared as C1, C2, C3, and an agent's index is its place within its cluster.
    TNetwork()
    {
        TAgentTreeNode* root = Root();
        RegionA = AddRegion(root, "RA");
        RegionB = AddRegion(root, "RB");
        C1 = ClusterWith(RegionA, "C1", 2);
        C2 = ClusterWith(RegionA, "C2", 2);
        C3 = ClusterWith(RegionB, "C3", 2);
    }
    // One flag a cluster in the order C1, C2, C3, so {false, true, false} means that only C2's
    // window is open.
    std::vector<bool> StatusShown() const
    {
        return {StatusForm(C1)->isVisible(), StatusForm(C2)->isVisible(), StatusForm(C3)->isVisible()};
    }
    // Counts from 0 without a range check; with two agents in a cluster only 0 and 1 are valid.
    TAgentTreeNode* AgentNode(TAgentTreeNode* cluster, int i) { return Tree.FindAgentNode(Agents(Tree, cluster)[static_cast<std::size_t>(i)]); }
};

TEST(TreeViewCommands, CoverageByFocusKind)
{
    TNetwork m;
    // Leaves the focus on the node it was given, so the steps after it must set their own.
    const auto covered = [&](TAgentTreeNode* focus) {
        m.Tree.SetFocused(focus);
        std::vector<TAgentTreeNode*> nodes = m.Views->Commands().CoveredClusters();
        return nodes;
    };
    using V = std::vector<TAgentTreeNode*>;
    EXPECT_EQ(covered(m.Tree.FirstNode()), (V{m.C1, m.C2, m.C3}));
    EXPECT_EQ(covered(m.RegionA), (V{m.C1, m.C2}));
    EXPECT_EQ(covered(m.RegionB), (V{m.C3}));
    EXPECT_EQ(covered(m.C2), (V{m.C2}));
    // A focus below a cluster covers the cluster it belongs to, from an agent as from the template
    // one level deeper.
    EXPECT_EQ(covered(m.AgentNode(m.C3, 1)), (V{m.C3}));
    TAgentTreeNode* templateNode = m.AgentNode(m.C1, 0)->Children.at(0).get();
    ASSERT_EQ(templateNode->Data.Kind, nkTemplate);
    EXPECT_EQ(covered(templateNode), (V{m.C1}));
    m.Tree.SetFocused(nullptr);
    EXPECT_TRUE(m.Views->Commands().CoveredClusters().empty());

    // The root toggles every cluster: shown ones close, hidden ones open.
    m.Views->Commands().ToggleClusterStatusView(m.C2->Data.ClusterEntry);
    EXPECT_EQ(m.StatusShown(), (std::vector<bool>{false, true, false}));
    // The resets are compared as a difference from here, so those from the setup don't count.
    const int resetsBefore = m.ButtonResets;
    m.Tree.SetFocused(m.Tree.FirstNode());
    m.Press(TTreeButton::Cluster);
    EXPECT_EQ(m.StatusShown(), (std::vector<bool>{true, false, true}));
    // The reset belongs to the press and not to the clusters: three windows toggled, one reset.
    EXPECT_EQ(m.ButtonResets - resetsBefore, 1);
    EXPECT_EQ(m.StatusForm(m.C1)->Agents.size(), 2);
    EXPECT_EQ(m.StatusForm(m.C1)->Title(), "C1");

    m.Tree.SetFocused(m.RegionB);
    m.Press(TTreeButton::SiteView);
    EXPECT_TRUE(m.SiteForm(m.C3)->isVisible());
    EXPECT_FALSE(m.SiteForm(m.C1)->isVisible());
    EXPECT_EQ(m.ButtonResets - resetsBefore, 2);
}

// A cluster with no agent in its status view opens neither window, also with site tiles; one
// agent back in the status view opens both, the site window on its site tiles.
TEST(TreeViewCommands, AClusterWithoutStatusViewAgentsOpensNeitherWindowAlsoWithSiteTiles)
{
    TNetwork m;
    std::vector<TAgentEntry*> c1 = TViewModel::Agents(m.Tree, m.C1);
    for (TAgentEntry* e : c1)
        e->Agent->Data.StatViewShow = false;
    // With both tiles in place, only the cleared status flags can be what keeps the site window
    // shut.
    ASSERT_TRUE(c1[0]->SiteTile && c1[1]->SiteTile);
    m.Tree.SetFocused(m.C1);
    m.Press(TTreeButton::Cluster);
    m.Press(TTreeButton::SiteView);
    // Nothing to open: neither window is even made.
    EXPECT_FALSE(TConsoleViews::StatusFormOf(m.C1->Data.ClusterEntry));
    EXPECT_FALSE(TConsoleViews::SiteFormOf(m.C1->Data.ClusterEntry));
    // StatusForm hands back a form even where StatusFormOf has just given none, so the checks for
    // an unmade window have to come before this one.
    EXPECT_FALSE(m.StatusForm(m.C1)->isVisible());
    EXPECT_FALSE(m.SiteForm(m.C1)->isVisible());

    c1[1]->Agent->Data.StatViewShow = true;
    m.Press(TTreeButton::SiteView);
    EXPECT_TRUE(m.SiteForm(m.C1)->isVisible());
    // Only one agent is back in the status view, yet both tiles show: the flag decides whether the
    // window opens, not which tiles it holds.
    EXPECT_EQ(m.SiteForm(m.C1)->SiteViews.size(), 2);

    // Without any site tile it stays shut.
    for (TAgentEntry* e : TViewModel::Agents(m.Tree, m.C2))
        m.Views->RemoveSiteView(*e);
    // C2's status flags are untouched, so here it is the missing tiles alone that keep the window
    // shut.
    m.Views->Commands().ToggleClusterSiteView(m.C2->Data.ClusterEntry);
    EXPECT_FALSE(TConsoleViews::SiteFormOf(m.C2->Data.ClusterEntry));
    EXPECT_FALSE(m.SiteForm(m.C2)->isVisible());
}

TEST(TreeViewCommands, RemovingFromTheStatusViewHidesAndRestoresTheWindows)
{
    TNetwork m;
    for (TAgentTreeNode* c : {m.C1, m.C2, m.C3})
        m.Views->Commands().ToggleClusterStatusView(c->Data.ClusterEntry);
    // C1's first agent leaves; C2's window keeps going, C1's shrinks.
    TAgentTreeNode* agent = m.AgentNode(m.C1, 0);
    m.Tree.SetFocused(agent);
    m.Views->Commands().RemoveFocusedAgentFromStatusView();
    EXPECT_FALSE(agent->Data.AgentEntry->Agent->Data.StatViewShow);
    EXPECT_EQ(m.StatusShown(), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(m.StatusForm(m.C1)->CountShownTiles(), 1);
    // One tile is left in the window, so the tree has not hidden it.
    EXPECT_FALSE(m.StatusForm(m.C1)->HiddenByTree);

    // The second one too: the window left without agents closes.
    m.Tree.SetFocused(m.AgentNode(m.C1, 1));
    m.Views->Commands().RemoveFocusedAgentFromStatusView();
    EXPECT_EQ(m.StatusShown(), (std::vector<bool>{false, true, true}));

    // Region commands: all of region A back in the status view.
    m.Tree.SetFocused(m.RegionA);
    m.Views->Commands().AddFocusedToStatusView();
    for (TAgentEntry* e : TViewModel::Agents(m.Tree, m.C1))
        EXPECT_TRUE(e->Agent->Data.StatViewShow);
    m.Tree.SetFocused(m.AgentNode(m.C2, 0));
    // The add action works as a toggle: this agent is in the status view already, so triggering it
    // takes the agent out and C2 goes from two tiles to one.
    m.TriggerHidden(TTreeButton::StatViewAdd);
    EXPECT_FALSE(TViewModel::Agents(m.Tree, m.C2)[0]->Agent->Data.StatViewShow);
    EXPECT_EQ(m.StatusForm(m.C2)->CountShownTiles(), 1);
}

// Follows one tile through the loan: the single view takes over the agent's tile and remembers its
// place and flag, and gives both back when another agent is shown or the view closes.
TEST(TreeViewCommands, TheSingleViewBorrowsAndGivesBackTheSiteTilePlace)
{
    TNetwork m;
    m.Views->Commands().ToggleClusterSiteView(m.C1->Data.ClusterEntry);
    std::vector<TAgentEntry*> c1 = TViewModel::Agents(m.Tree, m.C1);
    TAgentEntry* a = c1[0];
    TAgentEntry* b = TViewModel::Agents(m.Tree, m.C3)[0];
    TStaticSiteView_Form& view = m.Views->StaticView();

    m.Views->Commands().ShowStaticSiteView(*a);
    // During the loan the agent's tile is the view's own frame, and the cluster's site window
    // keeps just the other agent.
    EXPECT_EQ(a->SiteTile.data(), view.SNMPClient_Frame1);
    EXPECT_EQ(view.SavedSitePosition, 0);
    EXPECT_TRUE(view.SavedSiteViewShow);
    EXPECT_EQ(m.SiteForm(m.C1)->SiteViews, (QList<TAgentEntry*>{c1[1]}));
    EXPECT_EQ(view.SNMPClient_Frame1->Title(), a->Agent->Data.Info.Name);

    // Showing B gives A's tile back at A's former place.
    m.Views->Commands().ShowStaticSiteView(*b);
    EXPECT_EQ(view.AgentEntry, b);
    EXPECT_NE(a->SiteTile.data(), nullptr);
    EXPECT_NE(a->SiteTile.data(), view.SNMPClient_Frame1);
    EXPECT_TRUE(a->Agent->Data.SiteViewShow);
    // The order matters: A returns to the saved place 0, before the agent that stayed, and is not
    // appended.
    EXPECT_EQ(m.SiteForm(m.C1)->SiteViews, (QList<TAgentEntry*>{a, c1[1]}));
    EXPECT_EQ(TConsoleViews::SiteTileOf(*a)->Agent, a->Agent);

    // The same agent again while minimised: restored, not rebound.
    view.showMinimized();
    // Taken before the call, to compare with the tile B has after it.
    TSNMPClient_Frame* tile = view.SNMPClient_Frame1;
    m.Views->Commands().ShowStaticSiteView(*b);
    EXPECT_EQ(view.AgentEntry, b);
    EXPECT_EQ(b->SiteTile.data(), tile);
    EXPECT_FALSE(view.isMinimized());

    // An agent without a tile keeps its flag after the view closes.
    view.CloseView();
    m.Views->RemoveSiteView(*c1[1]);
    c1[1]->Agent->Data.SiteViewShow = false;
    m.Views->Commands().ShowStaticSiteView(*c1[1]);
    view.CloseView();
    EXPECT_FALSE(c1[1]->Agent->Data.SiteViewShow);
    EXPECT_FALSE(c1[1]->SiteTile);
    b->Agent->Data.SiteViewShow = true;
    m.Views->RemoveSiteView(*b);
    // Set once more after the removal, so that the case holds whatever RemoveSiteView does to the
    // flag.
    b->Agent->Data.SiteViewShow = true; // on, but no tile left to it
    m.Views->Commands().ShowStaticSiteView(*b);
    view.CloseView();
    // Closing goes by the flag and not by whether a tile was there before: with it on B gets a
    // tile, while the agent above with it off got none.
    EXPECT_TRUE(b->Agent->Data.SiteViewShow);
    EXPECT_TRUE(b->SiteTile);
}

TEST(TreeViewCommands, SiteViewAddAndRemoveOnTheFocus)
{
    TNetwork m;
    TAgentTreeNode* agent = m.AgentNode(m.C2, 1);
    m.Tree.SetFocused(agent);
    // The agent starts with a tile, so the first trigger removes it and the second brings it back,
    // at its own place 1 in the cluster.
    m.TriggerHidden(TTreeButton::SiteViewAdd);
    EXPECT_FALSE(agent->Data.AgentEntry->SiteTile);
    m.TriggerHidden(TTreeButton::SiteViewAdd);
    EXPECT_TRUE(agent->Data.AgentEntry->SiteTile);
    EXPECT_EQ(m.SiteForm(m.C2)->SiteViews.indexOf(agent->Data.AgentEntry), 1);

    m.Tree.SetFocused(m.RegionA);
    m.Views->Commands().RemoveFocusedFromSiteView();
    for (TAgentTreeNode* c : {m.C1, m.C2})
        for (TAgentEntry* e : TViewModel::Agents(m.Tree, c))
            EXPECT_FALSE(e->SiteTile);
    // Region A's four agents give up their tiles and C3's two keep theirs; adding with the same
    // focus brings the count back to six.
    EXPECT_EQ(m.Views->Pool()->InUseCount(), 2);
    m.Views->Commands().AddFocusedToSiteView();
    EXPECT_EQ(m.Views->Pool()->InUseCount(), 6);
}

TEST(TreeViewCommands, ApplyClusterViewSettingsSurvivesAReopen)
{
    TNetwork m;
    m.Views->Commands().ToggleClusterStatusView(m.C1->Data.ClusterEntry);
    // In order: the status tile size, the status columns and the site columns.
    m.Views->Commands().ApplyClusterViewSettings(2, 1, 4);
    TClusterStatus_Form* status = m.StatusForm(m.C1);
    EXPECT_EQ(status->Columns, 1);
    EXPECT_EQ(status->TileSize, 2);
    // One column puts the two agents in two rows of 96 under the top panel.
    EXPECT_EQ(status->size(), QSize(200, 2 * 96 + status->TopPanelHeight()));
    // C3 has no window open yet, but its cluster data takes the settings too.
    EXPECT_EQ(m.C3->Data.ClusterEntry->Cluster->Data.StatSize, 2);
    EXPECT_EQ(m.C3->Data.ClusterEntry->Cluster->Data.StatCols, 1);

    // This window opens only after the settings were applied, so its 4 columns have to come from
    // the stored data.
    m.Views->Commands().ToggleClusterSiteView(m.C3->Data.ClusterEntry);
    EXPECT_EQ(m.SiteForm(m.C3)->MaxColumns, 4);
    EXPECT_EQ(m.C3->Data.ClusterEntry->Cluster->Data.SiteCols, 4);
}

TEST(TreeViewCommands, GoToAgentFocusesItsNode)
{
    TNetwork m;
    TAgentEntry* target = TViewModel::Agents(m.Tree, m.C3)[1];
    m.Main.hide();
    // Set by hand together with hide(), so that the click has both the window and the flag to
    // restore.
    MainWindowHidden = true;
    // Goes through the tile's own button, so the link from the tile to the tree is tested with the
    // command.
    ClickButton(*TConsoleViews::SiteTileOf(*target), TSNMPClient_Frame::TreeView_TB);
    EXPECT_EQ(m.Tree.Focused()->Data.AgentEntry, target);
    EXPECT_EQ(m.Revealed, (std::vector<TAgentEntry*>{target}));
    EXPECT_TRUE(m.Main.isVisible());
    EXPECT_FALSE(MainWindowHidden);
}

TEST(TreeViewCommands, OpenCloseCyclesAndDeletionsLeaveNothingBehind)
{
    TNetwork m;
    // The number of rounds is even, so each toggled window is closed again at the end. The single
    // view moves between C3 on even rounds and C1 on odd ones, and stays open over some rounds, so
    // it also changes agents without being closed first.
    for (int round = 0; round < 40; ++round) {
        for (TAgentTreeNode* c : {m.C1, m.C2, m.C3}) {
            m.Views->Commands().ToggleClusterStatusView(c->Data.ClusterEntry);
            m.Views->Commands().ToggleClusterSiteView(c->Data.ClusterEntry);
        }
        m.Views->Commands().ShowStaticSiteView(*TViewModel::Agents(m.Tree, round % 2 ? m.C1 : m.C3)[0]);
        if (round % 3 == 0)
            m.Views->StaticView().CloseView();
    }
    // A tile on loan to the single view is not counted in the pool. The last round is 39, a
    // multiple of 3, so the view has just been closed and all six are expected.
    EXPECT_EQ(m.Views->Pool()->InUseCount(), 6 - (m.Views->StaticView().isVisible() ? 1 : 0));

    // Agents deleted while their windows are open: tiles back to the pool, no window keeps them.
    m.Views->Commands().ToggleClusterSiteView(m.C1->Data.ClusterEntry);
    m.Views->Commands().ToggleClusterStatusView(m.C1->Data.ClusterEntry);
    // Only the registry is told of the deletion; C1's node is still needed for the checks below.
    for (TAgentEntry* e : TViewModel::Agents(m.Tree, m.C1))
        m.Registry->OnAgentDeleted(*e, m.C1->Data.ClusterEntry);
    EXPECT_TRUE(m.SiteForm(m.C1)->SiteViews.isEmpty());
    EXPECT_TRUE(m.StatusForm(m.C1)->Agents.isEmpty());
    EXPECT_FALSE(m.SiteForm(m.C1)->isVisible());
}

} // namespace

namespace {

// Frees all agents at once with windows of different clusters open: C2's two and the single view
// on an agent of C3, which therefore has to close on its own account.
TEST(TreeViewCommands, FreeingEveryAgentClosesTheShownWindows)
{
    TNetwork m;
    m.Views->Commands().ToggleClusterStatusView(m.C2->Data.ClusterEntry);
    m.Views->Commands().ToggleClusterSiteView(m.C2->Data.ClusterEntry);
    m.Views->Commands().ShowStaticSiteView(*TViewModel::Agents(m.Tree, m.C3)[0]);
    m.Registry->FreeAllAgents();
    EXPECT_FALSE(m.StatusForm(m.C2)->isVisible());
    EXPECT_FALSE(m.SiteForm(m.C2)->isVisible());
    EXPECT_FALSE(m.Views->StaticView().isVisible());
    // Covers the agents without an open window and the one whose tile was on loan as well.
    EXPECT_EQ(m.Views->Pool()->InUseCount(), 0);
}

} // namespace
