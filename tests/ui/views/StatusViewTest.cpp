// The status tile and the cluster status window on a real registry and tree.
#include "tests/ui/views/ViewsTestSupport.h"

#include "common/VeskDataDefs.h"
#include "tests/support/StatusPopupClick.h"

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using ctl::TColorLed;

struct TStateCase {
    int State;
    TColorLed Colour;
    bool Lit;
    int Name;
};

class StatusTileStates : public ::testing::TestWithParam<TStateCase> {};

TEST_P(StatusTileStates, ShowColourLightAndName)
{
    TViewModel m;
    TAgentTreeNode* cluster = m.ClusterWith(m.Root(), "North", 1);
    TAgentEntry* entry = TViewModel::Agents(m.Tree, cluster)[0];
    auto* tile = TConsoleViews::StatusTileOf(*entry);
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile->objectName(), "StatusViewFrame_" + QString::number(entry->Agent->Data.Index));

    // Before any window laid it out, the tile ignores states.
    tile->SetState(3);
    EXPECT_EQ(tile->Lamp().Color, TColorLed::lcdGray);
    EXPECT_FALSE(tile->Lamp().On);

    m.Views->Commands().ToggleClusterStatusView(cluster->Data.ClusterEntry);
    ASSERT_TRUE(m.StatusForm(cluster)->isVisible());
    const TStateCase c = GetParam();
    tile->SetState(c.State);
    EXPECT_EQ(tile->Lamp().Color, c.Colour);
    EXPECT_EQ(tile->Lamp().On, c.Lit);
    EXPECT_EQ(tile->NameColour(), c.Name);
}

INSTANTIATE_TEST_SUITE_P(Table, StatusTileStates,
                         ::testing::Values(TStateCase{1, TColorLed::lcdGreen, true, 0x80FFFF},
                                           TStateCase{2, TColorLed::lcdYellow, true, 0x80FFFF},
                                           TStateCase{3, TColorLed::lcdRed, true, 0x80FFFF},
                                           TStateCase{5, TColorLed::lcdRed, true, 0x0000FF},
                                           TStateCase{4, TColorLed::lcdGray, false, 0x80FFFF},
                                           TStateCase{9, TColorLed::lcdGray, false, 0x80FFFF}));

struct TLayoutCase {
    int Shown;
    int Columns;
    int Size;
    int Width;
    int Rows;
};

class StatusLayout : public ::testing::TestWithParam<TLayoutCase> {};

TEST_P(StatusLayout, PacksShownTilesRowByRow)
{
    const TLayoutCase c = GetParam();
    TViewModel m;
    TAgentTreeNode* cluster = m.ClusterWith(m.Root(), "West", c.Shown + 1);
    cluster->Data.ClusterEntry->Cluster->Data.StatCols = c.Columns;
    TClusterStatus_Form* form = m.StatusForm(cluster);
    form->SetColumns(c.Columns);
    form->SetTileSize(c.Size);
    // The first agent is out of the status view: it keeps its entry but takes no cell.
    std::vector<TAgentEntry*> agents = TViewModel::Agents(m.Tree, cluster);
    agents[0]->Agent->Data.StatViewShow = false;
    for (TAgentEntry* e : agents)
        e->Agent->Changed.store(false);
    m.Views->Commands().ToggleClusterStatusView(cluster->Data.ClusterEntry);
    ASSERT_TRUE(form->isVisible());

    const int pitch = c.Size * 32 + 32;
    // The window is never narrower than 200 px.
    EXPECT_EQ(form->size(), QSize(std::max(200, c.Width), c.Rows * pitch + form->TopPanelHeight()));
    EXPECT_EQ(form->Agents.size(), c.Shown + 1);
    EXPECT_EQ(form->CountShownTiles(), c.Shown);
    EXPECT_FALSE(TConsoleViews::StatusTileOf(*agents[0])->isVisible());
    EXPECT_FALSE(agents[0]->Agent->Changed.load());
    for (int i = 0; i < c.Shown; ++i) {
        TAgentEntry* e = agents[static_cast<std::size_t>(i + 1)];
        TStatusView_Frame* tile = TConsoleViews::StatusTileOf(*e);
        EXPECT_TRUE(tile->isVisible());
        EXPECT_EQ(tile->geometry(), QRect(i % c.Columns * pitch, form->TopPanelHeight() + i / c.Columns * pitch, pitch, pitch));
        EXPECT_EQ(tile->Row, i / c.Columns);
        EXPECT_EQ(tile->Col, i % c.Columns);
        EXPECT_EQ(tile->Caption(), e->Agent->Data.Info.ShortName.str());
        EXPECT_TRUE(e->Agent->Changed.load());
    }
    EXPECT_EQ(form->windowTitle(), WindowTitle + " - ClusterStatusView - West");
}

INSTANTIATE_TEST_SUITE_P(Table, StatusLayout,
                         ::testing::Values(TLayoutCase{5, 5, 3, 640, 1}, TLayoutCase{6, 5, 3, 640, 2},
                                           TLayoutCase{1, 3, 1, 64, 1}, TLayoutCase{4, 3, 2, 288, 2}));

TEST(StatusView, BadColumnsAndSizesAreHeld)
{
    TViewModel m;
    TAgentTreeNode* cluster = m.ClusterWith(m.Root(), "Odd", 3);
    TClusterStatus_Form* form = m.StatusForm(cluster);
    form->SetColumns(-2);
    form->SetTileSize(7);
    EXPECT_EQ(form->Columns, 1);
    EXPECT_EQ(form->TileSize, 3);
    m.Views->Commands().ToggleClusterStatusView(cluster->Data.ClusterEntry);
    EXPECT_EQ(form->size(), QSize(200, 3 * 128 + form->TopPanelHeight()));
    form->Columns = 0; // set behind the setter's back
    form->UpdateLayout();
    EXPECT_EQ(form->Columns, 1);
    EXPECT_EQ(TConsoleViews::StatusTileOf(*TViewModel::Agents(m.Tree, cluster)[2])->geometry(), QRect(0, form->TopPanelHeight() + 256, 128, 128));
}

TEST(StatusView, ClosingBringsTheMainWindowBackOnlyFromAShownWindow)
{
    TViewModel m;
    TAgentTreeNode* north = m.ClusterWith(m.Root(), "North", 2);
    TAgentTreeNode* south = m.ClusterWith(m.Root(), "South", 1);
    m.Views->Commands().ToggleClusterStatusView(north->Data.ClusterEntry);
    TClusterStatus_Form* form = m.StatusForm(north);
    form->ShowAgentTree(false);
    EXPECT_TRUE(MainWindowHidden);
    EXPECT_FALSE(m.Main.isVisible());

    // A hidden window that loses its agents leaves the main window hidden.
    TClusterStatus_Form* other = m.StatusForm(south);
    other->Agents.append(TViewModel::Agents(m.Tree, south)[0]);
    other->RemoveAgent(*other->Agents[0]);
    EXPECT_TRUE(MainWindowHidden);

    // Every agent out of the view: the shown window closes itself and shows the main window.
    for (TAgentEntry* e : TViewModel::Agents(m.Tree, north))
        e->Agent->Data.StatViewShow = false;
    form->UpdateLayout();
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(MainWindowHidden);
    EXPECT_TRUE(m.Main.isVisible());
    for (TAgentEntry* e : TViewModel::Agents(m.Tree, north))
        EXPECT_EQ(TConsoleViews::StatusTileOf(*e)->parent(), nullptr);
}

TEST(StatusView, MouseOnTheTile)
{
    TViewModel m;
    TAgentTreeNode* cluster = m.ClusterWith(m.Root(), "East", 2);
    TAgentEntry* entry = TViewModel::Agents(m.Tree, cluster)[1];
    entry->Agent->Data.Info.Name = "Harbour gate";
    m.Views->Commands().ToggleClusterStatusView(cluster->Data.ClusterEntry);
    TStatusView_Frame* tile = TConsoleViews::StatusTileOf(*entry);
    tile->SetState(3);
    {
        auto lock = entry->Agent->LockNagios();
        (*entry->Agent->Data.NagiosMon.Templates)[0]->State = nsCritical;
    }

    // The mouse as a hand uses it: given to the status window, which finds the tile under it.
    QWindow* window = m.StatusForm(cluster)->windowHandle();
    ASSERT_TRUE(window);
    const auto at = [&](const QRect& r) { return tile->mapTo(m.StatusForm(cluster), r.center()); };
    // A double click on the LED resets the results and greys the tile at once.
    QTest::mouseDClick(window, Qt::LeftButton, {}, at(tile->LedRect()));
    EXPECT_EQ(tile->Lamp().Color, ctl::TColorLed::lcdGray);
    EXPECT_FALSE(tile->Lamp().On);
    EXPECT_EQ((*entry->Agent->Data.NagiosMon.Templates)[0]->State, nsUnknown);

    // A right click on the name picks the agent for the popup; a double click opens its view.
    ASSERT_TRUE(StatusPopupClick::RightClickTile(*tile));
    EXPECT_EQ(PopupAgentIndex, entry->Agent->Data.Index);
    EXPECT_TRUE(m.Views->Status_PopupMenu()->isVisible());
    m.Views->Status_PopupMenu()->hide();
    PopupAgentIndex = NoPopupAgent;
    QTest::mouseDClick(window, Qt::LeftButton, {}, at(tile->NameRect()));
    EXPECT_EQ(PopupAgentIndex, entry->Agent->Data.Index);
    EXPECT_TRUE(m.Views->StaticView().isVisible());
    EXPECT_EQ(m.Views->StaticView().AgentEntry, entry);

    // The node refresh's caption is the name's first four characters; the layout the short name.
    m.StatusForm(cluster)->SetTileCaption(entry->Agent->Data.Index);
    EXPECT_EQ(tile->Caption(), "Harb");
    m.StatusForm(cluster)->UpdateLayout();
    EXPECT_EQ(tile->Caption(), entry->Agent->Data.Info.ShortName.str());
}

// The popup names its agent by index: once the agent is deleted, the popup's commands find
// nothing, also when the next agent is made in the deleted one's place.
TEST(StatusView, PopupOfADeletedAgentActsOnNothing)
{
    TViewModel m;
    TAgentTreeNode* cluster = m.ClusterWith(m.Root(), "West", 2);
    TAgentEntry* entry = TViewModel::Agents(m.Tree, cluster)[0];
    m.Views->Commands().ToggleClusterStatusView(cluster->Data.ClusterEntry);
    TStatusView_Frame* tile = TConsoleViews::StatusTileOf(*entry);
    ASSERT_TRUE(tile);
    QMenu& popup = *m.Views->Status_PopupMenu();
    ASSERT_TRUE(StatusPopupClick::RightClickTile(*tile));
    ASSERT_TRUE(popup.isVisible());
    ASSERT_EQ(PopupAgentIndex, entry->Agent->Data.Index);

    // While the popup is open, as the tree frame deletes a node: the registry first, then the node.
    TAgentTreeNode* node = m.Tree.FindAgentNode(entry);
    m.Registry->OnAgentDeleted(*entry, cluster->Data.ClusterEntry);
    m.Tree.ClearNodes(node, false);
    EXPECT_EQ(PopupAgentIndex, NoPopupAgent);
    m.AddAgent(cluster, m.NewAgent("West_A2"));
    QAction* staticView = StatusPopupClick::Entry(popup, "StaticSiteView1Click");
    ASSERT_TRUE(staticView);
    ASSERT_TRUE(popup.isVisible());
    ClickMenuEntry(popup, *staticView);
    EXPECT_FALSE(popup.isVisible());
    EXPECT_FALSE(m.Views->StaticView().isVisible());
}

// The name's font is worked out once per caption and size: after a change of either, a tile shows
// what a tile given the new caption and size at once shows.
TEST(StatusView, TheNameFollowsChangesOfCaptionAndSize)
{
    TViewModel m;
    TAgentTreeNode* cluster = m.ClusterWith(m.Root(), "Names", 2);
    m.Views->Commands().ToggleClusterStatusView(cluster->Data.ClusterEntry);
    ASSERT_TRUE(m.StatusForm(cluster)->isVisible());
    const std::vector<TAgentEntry*> agents = TViewModel::Agents(m.Tree, cluster);
    TStatusView_Frame* changed = TConsoleViews::StatusTileOf(*agents[0]);
    TStatusView_Frame* fresh = TConsoleViews::StatusTileOf(*agents[1]);
    const QString longName = QStringLiteral("plant-north-gateway");
    const struct {
        QString Before;
        int SizeBefore;
        QString After;
        int SizeAfter;
    } steps[] = {{longName, 1, QStringLiteral("ab"), 1}, {QStringLiteral("ab"), 1, longName, 1},
                 {longName, 1, longName, 3}, {longName, 3, longName, 1}};
    for (const auto& step : steps) {
        changed->SetSize(step.SizeBefore);
        changed->SetCaption(step.Before);
        changed->grab(); // painted, so that its font is worked out
        changed->SetSize(step.SizeAfter);
        changed->SetCaption(step.After);
        fresh->SetCaption(QString());
        fresh->SetSize(step.SizeAfter == 1 ? 2 : 1);
        fresh->SetSize(step.SizeAfter);
        fresh->SetCaption(step.After);
        EXPECT_TRUE(changed->grab().toImage() == fresh->grab().toImage())
            << step.Before.toStdString() << " " << step.SizeBefore << " -> " << step.After.toStdString() << " " << step.SizeAfter;
    }
}

// An agent's tile widget is made when it is first asked for; a caption given before keeps.
TEST(StatusView, ATileMadeLateShowsTheCaptionGivenBefore)
{
    TViewModel m;
    TAgentTreeNode* cluster = m.ClusterWith(m.Root(), "Late", 2);
    const qsizetype widgets = QApplication::allWidgets().size();
    TAgentEntry* entry = TViewModel::Agents(m.Tree, cluster)[0];
    entry->Agent->Data.Info.Name = QStringLiteral("Harbour");
    m.Views->RefreshStatusTileCaption(*entry);
    EXPECT_EQ(QApplication::allWidgets().size(), widgets);
    TStatusView_Frame* tile = TConsoleViews::StatusTileOf(*entry);
    ASSERT_TRUE(tile);
    EXPECT_EQ(QApplication::allWidgets().size(), widgets + 1);
    EXPECT_EQ(tile->Caption(), "Harb");
    EXPECT_EQ(tile->TileSize(), 1);
    EXPECT_EQ(tile->size(), QSize(64, 64));
    EXPECT_EQ(tile->objectName(), "StatusViewFrame_" + QString::number(entry->Agent->Data.Index));
    EXPECT_EQ(TConsoleViews::StatusTileOf(*entry), tile);
}

} // namespace
