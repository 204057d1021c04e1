// The cluster site window: its columns, collapse rows, bulk commands and closing.
#include "tests/ui/views/ViewsTestSupport.h"

#include "tests/support/SiteTileClick.h"
#include "common/VeskDataDefs.h"
#include "ui/views/ClientTop_Frame.h"

#include <QStyle>

#include <gtest/gtest.h>

namespace {

// One row of the table: the SiteCols limit given to the cluster, the number of tiles expected in
// each column from left to right, and the width of all columns together. A tile is 460 wide, so
// three columns give 1380. The counts must add up to the seven agents of the test, since the loop
// below uses them as its index.
struct TColumnsCase {
    int MaxColumns;
    std::vector<int> PerColumn;
    int Width;
};

class SiteColumns : public ::testing::TestWithParam<TColumnsCase> {};

TEST_P(SiteColumns, DealsTheTilesColumnByColumn)
{
    const TColumnsCase c = GetParam();
    TViewModel m;
    TAgentTreeNode* cluster = m.ClusterWith(m.Root(), "Deal", 7);
    cluster->Data.ClusterEntry->Cluster->Data.SiteCols = c.MaxColumns;
    m.Views->Commands().ToggleClusterSiteView(cluster->Data.ClusterEntry);
    TClusterSiteView_Form* form = m.SiteForm(cluster);
    ASSERT_TRUE(form->isVisible());
    // Columns wider than the work area scroll sideways in a window as wide as the work area.
    const bool tooWide = c.Width > m.Work.width();
    // The content keeps the full width of its columns, while the window around it is capped at the
    // work area. The two differ only in a case that has to scroll sideways.
    EXPECT_EQ(form->ContentSize().width(), c.Width);
    EXPECT_EQ(form->width(), std::min(c.Width, m.Work.width()));
    EXPECT_TRUE(m.Work.contains(form->frameGeometry()));
    EXPECT_FALSE(form->VerticalBarShown());

    // The loop walks the agents in tree order and moves to the next column once the current one
    // has its expected count. With {3, 2, 2} agents 0 to 2 fall in column 0, 3 and 4 in column 1,
    // 5 and 6 in column 2; agent 4 is then at row 1 and its tile at (460, 31).
    std::vector<int> perColumn(c.PerColumn.size(), 0);
    int k = 0;
    std::size_t col = 0;
    for (TAgentEntry* e : TViewModel::Agents(m.Tree, cluster)) {
        TSNMPClient_Frame* tile = TConsoleViews::SiteTileOf(*e);
        ASSERT_TRUE(tile->isVisible());
        if (k == c.PerColumn[col]) {
            ++col;
            k = 0;
        }
        EXPECT_EQ(tile->Col, static_cast<int>(col));
        EXPECT_EQ(tile->Row, k);
        EXPECT_EQ(tile->geometry(), QRect(static_cast<int>(col) * 460, k * 31, 460, 31));
        EXPECT_EQ(tile->Title(), e->Agent->Data.Info.Name);
        EXPECT_TRUE(tile->ForceUpdate);
        ++perColumn[col];
        ++k;
    }
    // The loop checks only the tiles it meets. A list that ended early would pass it, and shows up
    // here as a short count.
    EXPECT_EQ(perColumn, c.PerColumn);
    // The first column is never shorter than the others, so it sets the height: three rows add 93
    // below the bar. A sideways scroll bar adds its own thickness to the window instead of
    // covering the last row, which is why no vertical bar appears.
    EXPECT_EQ(form->height(), TClientTop_Frame::BarHeight + c.PerColumn[0] * 31
                                  + (tooWide ? form->style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0));
    EXPECT_EQ(form->windowTitle(), WindowTitle + " - ClusterSiteView - Deal");
}

// Seven tiles under a limit of ten open seven columns of one tile, not ten, and 7 * 460 is 3220. A
// limit of zero or below counts as one column.
INSTANTIATE_TEST_SUITE_P(Table, SiteColumns,
                         ::testing::Values(TColumnsCase{3, {3, 2, 2}, 1380}, TColumnsCase{10, {1, 1, 1, 1, 1, 1, 1}, 3220},
                                           TColumnsCase{0, {7}, 460}, TColumnsCase{-4, {7}, 460}));

TEST(ClusterSiteView, ExpandingATileExpandsItsRowInEveryColumn)
{
    TViewModel m;
    TAgentTreeNode* cluster = m.ClusterWith(m.Root(), "Rows", 7);
    cluster->Data.ClusterEntry->Cluster->Data.SiteCols = 3;
    m.Views->Commands().ToggleClusterSiteView(cluster->Data.ClusterEntry);
    TClusterSiteView_Form* form = m.SiteForm(cluster);
    const int before = form->height();
    std::vector<TAgentEntry*> agents = TViewModel::Agents(m.Tree, cluster);
    ClickButton(*TConsoleViews::SiteTileOf(*agents[1]), TSNMPClient_Frame::Minimize_TB); // second tile of column 0
    // 79 is the expanded height of 110 less the collapsed 31. It is added once, because the whole
    // row opens together: agents 1, 4 and 6, each at row 1 of its column.
    EXPECT_EQ(form->height(), before + 79);
    for (std::size_t i = 0; i < agents.size(); ++i) {
        TSNMPClient_Frame* tile = TConsoleViews::SiteTileOf(*agents[i]);
        EXPECT_EQ(tile->Minimized, tile->Row != 1) << i;
    }
    // The tile below the expanded one moved down.
    EXPECT_EQ(TConsoleViews::SiteTileOf(*agents[2])->y(), 31 + 110);
}

TEST(ClusterSiteView, MinimizeAllAndMaximizeAllLeaveTheOperatorsFlag)
{
    TViewModel m;
    m.Settings.Agent.AutoMaxSv = true;
    TAgentTreeNode* cluster = m.ClusterWith(m.Root(), "Bulk", 3);
    // Three tiles in three columns make a single row, so the height checks below see one tile
    // height only, 110 or 31.
    cluster->Data.ClusterEntry->Cluster->Data.SiteCols = 3;
    m.Views->Commands().ToggleClusterSiteView(cluster->Data.ClusterEntry);
    TClusterSiteView_Form* form = m.SiteForm(cluster);
    form->CollapseAll();
    form->ExpandAll();
    for (TAgentEntry* e : TViewModel::Agents(m.Tree, cluster)) {
        EXPECT_FALSE(TConsoleViews::SiteTileOf(*e)->Minimized);
        // The flag has to stay false after a bulk expand: a tile opened by the operator's own
        // click is kept open by the refresh, and the collapse below would not happen.
        EXPECT_FALSE(TConsoleViews::SiteTileOf(*e)->UserExpanded);
    }
    EXPECT_EQ(form->height(), TClientTop_Frame::BarHeight + 110);

    // An ok tile collapses at its next refresh, and its row with it.
    TAgentEntry* entry = TViewModel::Agents(m.Tree, cluster)[0];
    m.AddServer(3, ssOk, "h", hsUp);
    TViewModel::Bind(*entry, 3, "h");
    TViewModel::SetTemplateStates(*entry, {nsOk});
    entry->Agent->Connect();
    TAgentStatusBlock block;
    entry->Agent->GetStatus(block);
    // Only the first agent is refreshed, yet all three tiles must close, since they share row 0.
    m.Views->RefreshAgentViews(*entry, block, false);
    for (TAgentEntry* e : TViewModel::Agents(m.Tree, cluster))
        EXPECT_TRUE(TConsoleViews::SiteTileOf(*e)->Minimized);
    EXPECT_EQ(form->height(), TClientTop_Frame::BarHeight + 31);
}

TEST(ClusterSiteView, AColumnTallerThanTheWorkAreaGetsAScrollBar)
{
    TViewModel m;
    // Seven collapsed tiles need 217 pixels, more than the 200 of this work area even before the
    // top bar is counted.
    m.Work = QRect(0, 0, 1920, 200);
    TAgentTreeNode* cluster = m.ClusterWith(m.Root(), "Tall", 7);
    TClusterSiteView_Form* form = m.SiteForm(cluster);
    m.Views->Commands().ToggleClusterSiteView(cluster->Data.ClusterEntry);
    EXPECT_TRUE(form->VerticalBarShown());
    // The window widens by the scroll bar, so that the bar takes nothing from the 460 of the tile
    // column.
    EXPECT_EQ(form->width(), 460 + form->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    EXPECT_EQ(form->ContentSize(), QSize(460, 7 * 31));
}

TEST(ClusterSiteView, ConnectResetAndRemoval)
{
    TViewModel m;
    TAgentTreeNode* cluster = m.ClusterWith(m.Root(), "Ops", 2);
    std::vector<TAgentEntry*> agents = TViewModel::Agents(m.Tree, cluster);
    m.AddServer(5, ssOk, "h", hsUp);
    for (TAgentEntry* e : agents)
        TViewModel::Bind(*e, 5, "h");
    m.Views->Commands().ToggleClusterSiteView(cluster->Data.ClusterEntry);
    TClusterSiteView_Form* form = m.SiteForm(cluster);
    form->ConnectAll();
    for (TAgentEntry* e : agents)
        EXPECT_TRUE(e->Agent->Connected());
    TViewModel::SetTemplateStates(*agents[0], {nsCritical});
    form->ResetAll();
    EXPECT_EQ((*agents[0]->Agent->Data.NagiosMon.Templates)[0]->State, nsUnknown);
    form->DisconnectAll();
    for (TAgentEntry* e : agents)
        EXPECT_FALSE(e->Agent->Connected());

    // Removing the last tile closes the window and brings the main window back.
    form->ShowAgentTree(false);
    EXPECT_FALSE(m.Main.isVisible());
    // The result is the number of tiles left in the window: 1, then 0, and -1 for an agent that
    // has no tile any more.
    EXPECT_EQ(m.Views->RemoveSiteView(*agents[1]), 1);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(m.Views->RemoveSiteView(*agents[0]), 0);
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(m.Main.isVisible());
    EXPECT_FALSE(MainWindowHidden);
    EXPECT_FALSE(agents[0]->Agent->Data.SiteViewShow);
    EXPECT_EQ(m.Views->Pool()->InUseCount(), 0);
    EXPECT_EQ(m.Views->RemoveSiteView(*agents[0]), -1);
}

} // namespace
