// The site tile's refresh, its cell layout and collapse, and the tile pool.
#include "tests/ui/views/ViewsTestSupport.h"

#include "ui/views/SiteTileState.h"

#include <gtest/gtest.h>

namespace {

// ---- The refresh as a pure function ----

struct TEvalCase {
    const char* Name;
    TSiteTileInput In;
    int ServerTag;
    int HostTag;
    std::vector<int> Cells; // the first cells' tags
    int Overall;
    bool HeaderRed;
};

class SiteTileEvaluation : public ::testing::TestWithParam<TEvalCase> {};

TEST_P(SiteTileEvaluation, GivesTagsAndOverallState)
{
    const TEvalCase& c = GetParam();
    std::array<int, SiteTileCells> shown{};
    shown.fill(1); // what the tile showed before
    const TSiteTileResult out = EvaluateNagiosTile(c.In, shown);
    EXPECT_EQ(out.ServerTag, c.ServerTag);
    EXPECT_EQ(out.HostTag, c.HostTag);
    for (std::size_t i = 0; i < c.Cells.size(); ++i)
        EXPECT_EQ(out.CellTags[i], c.Cells[i]) << "cell " << i;
    EXPECT_EQ(out.Overall, c.Overall);
    EXPECT_EQ(out.HeaderRed, c.HeaderRed);
}

TSiteTileInput In(bool found, int server, int host, std::vector<int> templates, bool serverError = false, bool hostError = false)
{
    TSiteTileInput in;
    in.ServerFound = found;
    in.ServerState = server;
    in.HostState = host;
    in.TemplateStates = std::move(templates);
    in.ServerError = serverError;
    in.HostError = hostError;
    return in;
}

INSTANTIATE_TEST_SUITE_P(
    Table, SiteTileEvaluation,
    ::testing::Values(
        TEvalCase{"server_error", In(true, 3, 1, {1, 2}), 3, 4, {4, 4, 1}, 3, false},
        TEvalCase{"server_error_flagged", In(true, 3, 1, {1}, true, false), 3, 4, {4}, 3, true},
        TEvalCase{"server_unchecked", In(true, 4, 1, {1}), 4, 4, {4}, 4, false},
        TEvalCase{"server_unchecked_with_error_flag", In(true, 4, 1, {1}, true), 3, 4, {4}, 3, true},
        TEvalCase{"no_server", In(false, 1, 1, {1}), 4, 4, {4}, 4, false},
        TEvalCase{"host_down", In(true, 1, 3, {1}), 1, 3, {4}, 3, false},
        TEvalCase{"host_other_flagged", In(true, 1, 4, {1}, false, true), 1, 3, {4}, 3, true},
        TEvalCase{"warning_and_error", In(true, 1, 1, {2, 3, 1}), 1, 1, {2, 3, 1}, 3, false},
        TEvalCase{"warning", In(true, 1, 1, {1, 2}), 1, 1, {1, 2}, 2, false},
        TEvalCase{"all_unknown_is_green", In(true, 1, 1, {4, 4, 4}), 1, 1, {4, 4, 4}, 1, false},
        TEvalCase{"odd_state_keeps_cell", In(true, 1, 1, {0, 2}), 1, 1, {1, 2}, 2, false}),
    [](const auto& info) { return std::string(info.param.Name); });

// ---- The pool ----

TEST(SiteViewPool, CountsOrderAndProgress)
{
    EXPECT_EQ(TSiteViewPool::ClampCount(0), 1);
    EXPECT_EQ(TSiteViewPool::ClampCount(-1), 1);
    EXPECT_EQ(TSiteViewPool::ClampCount(3), 3);
    EXPECT_EQ(TSiteViewPool::ClampCount(5000), 2000);

    TViewModel m;
    std::vector<int> progress;
    TSiteViewPool pool(*m.Views, 3, [&](int p) { progress.push_back(p); });
    EXPECT_EQ(progress, (std::vector<int>{200, 1, 2}));
    EXPECT_EQ(pool.Count(), 3);
    TSNMPClient_Frame* a = pool.Acquire();
    TSNMPClient_Frame* b = pool.Acquire();
    TSNMPClient_Frame* c = pool.Acquire();
    EXPECT_EQ(a->objectName(), "ClientFrame_0");
    EXPECT_EQ(b->objectName(), "ClientFrame_1");
    EXPECT_EQ(c->objectName(), "ClientFrame_2");
    EXPECT_EQ(pool.Acquire(), nullptr);
    pool.Release(b);
    pool.Release(a);
    EXPECT_EQ(pool.Acquire(), a); // the lowest free number first
    TSNMPClient_Frame foreign(*m.Views);
    pool.Release(&foreign);
    EXPECT_EQ(pool.InUseCount(), 2);
    pool.ReleaseAll();
    EXPECT_EQ(pool.InUseCount(), 0);

    TSiteViewPool zero(*m.Views, 0);
    EXPECT_EQ(zero.Count(), 1);
}

TEST(SiteViewPool, CoversEveryAgentTheConsoleHolds)
{
    TViewModel m(100);
    EXPECT_EQ(m.Views->Pool()->Count(), TAgentRegistry::MaxAgentCount());
}

TEST(SiteViewPool, AnExhaustedPoolRefusesWithItsErrorBox)
{
    TViewModel m;
    TAgentTreeNode* cluster = m.ClusterWith(m.Root(), "Full", 1);
    TAgentEntry* entry = TViewModel::Agents(m.Tree, cluster)[0];
    EXPECT_TRUE(entry->SiteTile);
    m.Views->RemoveSiteView(*entry);
    while (m.Views->Pool()->Acquire()) {
    }
    EXPECT_FALSE(m.Views->AddSiteView(*entry, true, -1));
    EXPECT_FALSE(entry->Agent->Data.SiteViewShow);
    EXPECT_EQ(m.Errors, (std::vector<QString>{"Error|SiteView could not be added!"}));
}

// ---- Cells ----

TEST(SiteTile, ActiveTemplatesArePackedInTwoRowsOfTen)
{
    TViewModel m;
    TAgentTreeNode* cluster = m.AddCluster(m.Root(), "Cells");
    TAgentData a = m.NewAgent("cells");
    for (int i = 0; i < 20; ++i) {
        TNagiosTemplateRef t = MakeTemplate(i, i == 0 || i == 3 || i == 7, false, {});
        t->ShortName = QString("T%1").arg(i);
        a.NagiosMon.Templates->push_back(t);
    }
    TAgentEntry* entry = m.AddAgent(cluster, a)->Data.AgentEntry;
    TSNMPClient_Frame* tile = TConsoleViews::SiteTileOf(*entry);
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile->ServerLabel(), "N-Svr");
    EXPECT_EQ(tile->HostLabel(), "Host");
    const std::vector<std::pair<int, int>> placed = {{0, 55}, {3, 93}, {7, 131}};
    int visible = 0;
    for (const auto& cell : tile->Cells)
        visible += cell.Visible ? 1 : 0;
    EXPECT_EQ(visible, 3);
    for (const auto& [i, x] : placed) {
        EXPECT_TRUE(tile->Cells[static_cast<std::size_t>(i)].Visible);
        EXPECT_EQ(tile->Cells[static_cast<std::size_t>(i)].Shape.topLeft(), QPoint(x, 3));
        EXPECT_EQ(tile->Cells[static_cast<std::size_t>(i)].Caption, QString("T%1").arg(i));
    }

    // Eleven active templates: the eleventh starts the second row.
    {
        auto lock = entry->Agent->LockNagios();
        for (int i = 0; i < 11; ++i)
            (*entry->Agent->Data.NagiosMon.Templates)[static_cast<std::size_t>(i)]->Active = true;
    }
    tile->LayoutMonitorCells();
    EXPECT_EQ(tile->Cells[9].Shape.topLeft(), QPoint(55 + 9 * 38, 3));
    EXPECT_EQ(tile->Cells[10].Shape.topLeft(), QPoint(55, 36));

    // An SNMP agent shows no cell.
    entry->Agent->Data.Protocol = apSnmp;
    tile->LayoutMonitorCells();
    for (const auto& cell : tile->Cells)
        EXPECT_FALSE(cell.Visible);
    EXPECT_EQ(tile->ServerLabel(), "N-Svr"); // the labels stay as they were
}

// ---- The refresh on a connected agent ----

struct TConnected : TViewModel {
    TAgentTreeNode* Cluster = nullptr;
    TAgentEntry* Entry = nullptr;
    TSNMPClient_Frame* Tile = nullptr;

    TConnected()
    {
        Cluster = ClusterWith(Root(), "Live", 2);
        Entry = Agents(Tree, Cluster)[0];
        Bind(*Entry, 7, "gate");
        Tile = TConsoleViews::SiteTileOf(*Entry);
        Views->Commands().ToggleClusterSiteView(Cluster->Data.ClusterEntry);
        Entry->Agent->Connect();
    }
    TAgentStatusBlock Status()
    {
        TAgentStatusBlock block;
        Entry->Agent->GetStatus(block);
        return block;
    }
};

TEST(SiteTile, ServerInErrorGreysHostAndCells)
{
    TConnected m;
    TViewModel::AddServer(7, ssError, "gate", hsUp);
    TViewModel::SetTemplateStates(*m.Entry, {nsOk});
    EXPECT_TRUE(m.Tile->OnLed());
    m.Tile->UpdateState(m.Status());
    EXPECT_EQ(m.Tile->ServerTag(), 3);
    EXPECT_EQ(m.Tile->HostTag(), 4);
    EXPECT_EQ(m.Tile->Cells[0].Tag, 4);
    EXPECT_EQ(m.Tile->OkLed().Color, ctl::TColorLed::lcdRed);
    EXPECT_TRUE(m.Tile->DataLed());
    m.Tile->DataLedOff();
    EXPECT_FALSE(m.Tile->DataLed());
}

TEST(SiteTile, TemplatesGiveTheOverallState)
{
    TConnected m;
    TViewModel::AddServer(7, ssOk, "gate", hsUp);
    TViewModel::SetTemplateStates(*m.Entry, {nsWarning, nsCritical});
    m.Tile->UpdateState(m.Status());
    EXPECT_EQ(m.Tile->ServerTag(), 1);
    EXPECT_EQ(m.Tile->HostTag(), 1);
    EXPECT_EQ(m.Tile->Cells[0].Tag, 2);
    EXPECT_EQ(m.Tile->Cells[1].Tag, 3);
    EXPECT_EQ(m.Tile->OkLed().Color, ctl::TColorLed::lcdRed);
    EXPECT_EQ(m.Tile->HeaderFontColour(), TSNMPClient_Frame::HeaderLight);

    // A host missing on the server: host LED red, cells grey, and the header red from the flag.
    m.Tile->Cells[0].Tag = 1;
    NagiosServerList.withLock([](auto& servers) { servers[0]->Hosts[0].Name = "elsewhere"; });
    m.Tile->UpdateState(m.Status());
    EXPECT_EQ(m.Tile->HostTag(), 3);
    EXPECT_EQ(m.Tile->Cells[0].Tag, 4);
    EXPECT_EQ(m.Tile->HeaderFontColour(), TSNMPClient_Frame::HeaderRed);
}

TEST(SiteTile, AutoExpandOnErrorAndCollapseOnOk)
{
    TConnected m;
    m.Settings.Agent.AutoMaxSv = true;
    TViewModel::AddServer(7, ssOk, "gate", hsUp);
    ASSERT_TRUE(m.Tile->Minimized);
    TViewModel::SetTemplateStates(*m.Entry, {nsCritical});
    m.Tile->UpdateState(m.Status());
    EXPECT_FALSE(m.Tile->Minimized);
    EXPECT_EQ(m.Tile->height(), TSNMPClient_Frame::ExpandedHeight);
    TViewModel::SetTemplateStates(*m.Entry, {nsOk});
    m.Tile->UpdateState(m.Status());
    EXPECT_TRUE(m.Tile->Minimized);
    EXPECT_EQ(m.Tile->height(), TSNMPClient_Frame::CollapsedHeight);

    // Expanded by the operator: it stays open when ok.
    m.Tile->Minimize_TBClick();
    EXPECT_FALSE(m.Tile->Minimized);
    EXPECT_TRUE(m.Tile->UserExpanded);
    m.Tile->UpdateState(m.Status());
    EXPECT_FALSE(m.Tile->Minimized);
    m.Tile->Minimize_TBClick();
    EXPECT_TRUE(m.Tile->Minimized);
    EXPECT_FALSE(m.Tile->UserExpanded);
}

TEST(SiteTile, DisconnectsDuringShutdownKeepThePicture)
{
    TConnected m;
    TViewModel::AddServer(7, ssOk, "gate", hsUp);
    TViewModel::SetTemplateStates(*m.Entry, {nsCritical});
    m.Tile->UpdateState(m.Status());
    AppClosing = true;
    m.Entry->Agent->Disconnect(0, false);
    EXPECT_FALSE(m.Tile->OnLed());
    EXPECT_EQ(m.Tile->OkLed().Color, ctl::TColorLed::lcdRed);
    EXPECT_EQ(m.Tile->ServerTag(), 1);
    AppClosing = false;

    // An ordinary disconnect resets the display.
    m.Entry->Agent->Connect();
    m.Tile->UpdateState(m.Status());
    m.Entry->Agent->Disconnect(0, false);
    EXPECT_EQ(m.Tile->OkLed().Color, ctl::TColorLed::lcdGray);
    EXPECT_EQ(m.Tile->ServerTag(), 4);
    EXPECT_EQ(m.Tile->ConnectTag(), 0);
}

TEST(SiteTile, ConnectButtonNeedsAReadyServer)
{
    TConnected m;
    TAgentEntry* other = TViewModel::Agents(m.Tree, m.Cluster)[1];
    TViewModel::Bind(*other, 8, "yard");
    TSNMPClient_Frame* tile = TConsoleViews::SiteTileOf(*other);
    tile->Connect_TBClick();
    EXPECT_FALSE(other->Agent->Connected()); // no server yet: nothing happens
    EXPECT_EQ(tile->ConnectTag(), 0);
    TViewModel::AddServer(8, ssOk, "yard", hsUp);
    tile->Connect_TBClick();
    EXPECT_TRUE(other->Agent->Connected());
    EXPECT_EQ(tile->ConnectTag(), 1);
    tile->Connect_TBClick();
    EXPECT_FALSE(other->Agent->Connected());
    EXPECT_EQ(tile->ConnectTag(), 0);
}

} // namespace
