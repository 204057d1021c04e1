// The running main window's views: the tile pool at creation, the status and site windows
// opened from the tree, and the 200 ms refresh colouring every changed agent's tiles. Writes a
// picture of a cluster status view and a site view to the test output folder.
#include "console/SnmpClientMain_Form.h"

#include "model/NetworkState.h"
#include "model/ModelInit.h"
#include "platform/StatusSink.h"
#include "common/VeskDataDefs.h"
#include "console/ConsoleDialogs.h"
#include "controls/DialogSeam.h"
#include "session/StatusDispatcher.h"
#include "session/StatusMessages.h"
#include "model/AgentEntries.h"
#include "model/AgentRegistry.h"
#include "model/AgentTree.h"
#include "tests/console/WindowTestSupport.h"
#include "tests/support/SiteTileClick.h"
#include "tests/support/TestEnv.h"
#include "ui/views/ClusterSiteView_Form.h"
#include "ui/views/ClusterStatus_Form.h"
#include "ui/views/ConsoleViews.h"
#include "ui/views/SNMPClient_Frame.h"
#include "ui/views/SiteViewPool.h"
#include "controls/BevelLabel.h"
#include "controls/CanvasPanelEx.h"
#include "ui/views/StaticSiteView_Form.h"
#include "ui/views/StatusView_Frame.h"
#include "ui/views/TreeViewCommands.h"
#include "ui/tree/AgentTreeButtons.h"
#include "ui/tree/AgentTreeModel.h"
#include "ui/tree/AgentTree_Frame.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include "tests/console/WindowTestSupport.h"

namespace {

struct TAgentCase {
    const char* Name;
    bool Connected;
    uint8_t TemplateState;
    bool HostKnown;
    int TileState; // what the status tile shows
    ctl::TColorLed Led;
};

const TAgentCase Cases[] = {
    {"Depot", true, nsOk, true, 1, ctl::TColorLed::lcdGreen},
    {"Bridge", true, nsWarning, true, 2, ctl::TColorLed::lcdYellow},
    {"Pumps", true, nsCritical, true, 3, ctl::TColorLed::lcdRed},
    {"Tower", true, nsOk, false, 5, ctl::TColorLed::lcdRed},
    {"Annex", false, nsOk, true, 4, ctl::TColorLed::lcdGray},
    {"Yard", true, nsCritical, true, 3, ctl::TColorLed::lcdRed},
};

TEST(MainFormViews, TheRefreshColoursTheTilesOfTheOpenWindows)
{
    AppClosing = false;
    const QString dir = TestEnv::freshDir("main-form-views");
    ctl::DialogSeam::reset();
    ctl::DialogSeam::setUnansweredResult(1);
    auto form = WindowTest::MakeConsole(WindowTest::IdleWindowSetup(dir, dir));
    // The pool was built at creation, with a tile for every agent the console may hold.
    ASSERT_TRUE(form->Views().Pool());
    EXPECT_GE(form->Views().Pool()->Count(), TAgentRegistry::MaxAgentCount());
    form->show();
    form->Start_TimerTimer();

    // The network the operator watches: one cluster, six Nagios agents on one server.
    TAgentTree& tree = form->Tree();
    TAgentRegistry& registry = form->Registry();
    TAgentTreeNode* root = tree.Empty() ? tree.AddNetworkRoot() : tree.FirstNode();
    TAgentTreeNode* region = tree.AddRegionNode(root, registry.CreateRegion(registry.NewRegionData()), 1);
    TClusterData clusterData = registry.NewClusterData();
    clusterData.Info.ShortName = QStringLiteral("Harbour");
    clusterData.StatCols = 3;
    clusterData.StatSize = 2;
    clusterData.SiteCols = 2;
    TAgentTreeNode* cluster = tree.AddClusterNode(region, registry.CreateCluster(clusterData), 1);
    auto server = std::make_shared<TNagiosServer>();
    server->Idx = 77; // beside the default tree's own server
    server->Active = true;
    server->State = ssOk;
    server->Name = QStringLiteral("Central");
    server->Url = QStringLiteral("https://monitor.example/nagios/");
    std::vector<TAgentEntry*> entries;
    for (const TAgentCase& c : Cases) {
        TAgentData data = registry.NewAgentData();
        data.Info.Name = QString::fromLatin1(c.Name) + QStringLiteral(" site");
        data.Info.ShortName = QString::fromLatin1(c.Name).left(5);
        data.Protocol = apNagios;
        data.NagiosMon.Server.ServerIndex = 77;
        data.NagiosMon.Server.Host = QString::fromLatin1(c.Name).toLower();
        for (int t = 0; t < 3; ++t) {
            TNagiosTemplateRef tmpl = NewNagiosTemplate(t);
            tmpl->Active = true;
            tmpl->ShortName = QStringLiteral("T%1").arg(t);
            // A template without an active request is not monitored.
            TNagiosRequestRef request = NewNagiosRequest(tmpl.get());
            request->Active = true;
            request->Service = QStringLiteral("PING");
            tmpl->Requests->push_back(request);
            data.NagiosMon.Templates->push_back(tmpl);
        }
        TAgentTreeNode* node = tree.AddAgentNode(cluster, registry.CreateAgent(data, cluster->Data.ClusterEntry), 1);
        entries.push_back(node->Data.AgentEntry);
        if (c.HostKnown)
            server->Hosts.push_back(TNagiosHost{data.NagiosMon.Server.Host, hsUp, {}});
    }
    form->Session().Network().NagiosServerList.Add(server);

    TClusterEntry* clusterEntry = cluster->Data.ClusterEntry;
    form->Views().Commands().ToggleClusterStatusView(clusterEntry);
    form->Views().Commands().ToggleClusterSiteView(clusterEntry);
    auto* statusForm = TConsoleViews::StatusFormOf(clusterEntry);
    auto* siteForm = TConsoleViews::SiteFormOf(clusterEntry);
    ASSERT_TRUE(statusForm->isVisible());
    ASSERT_TRUE(siteForm->isVisible());
    EXPECT_EQ(statusForm->objectName(), "ClusterForm_" + QString::number(clusterData.Index));
    EXPECT_EQ(siteForm->objectName(), "SiteViewForm_" + QString::number(clusterData.Index));

    for (std::size_t i = 0; i < entries.size(); ++i)
        if (Cases[i].Connected)
            entries[i]->Agent->Connect();
    // A connect resets the agent's results in the window thread; the monitoring comes after.
    QCoreApplication::processEvents();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        TVeskAgent& agent = *entries[i]->Agent;
        auto lock = agent.LockNagios();
        for (const TNagiosTemplateRef& t : *agent.Data.NagiosMon.Templates)
            t->State = &t == &(*agent.Data.NagiosMon.Templates)[1] ? Cases[i].TemplateState : uint8_t{nsOk};
    }
    // The last agent shows its cells: its tile expanded.
    ClickButton(*TConsoleViews::SiteTileOf(*entries.back()), TSNMPClient_Frame::Minimize_TB);

    // The worker threads report changes; the 200 ms refresh repaints the agents everywhere.
    for (TAgentEntry* e : entries)
        form->StatusSink().Post(ST_AGENT_CHANGED, static_cast<TStatusValue>(e->Agent->Data.Index));
    QCoreApplication::processEvents();
    form->Session().AgentStateUpdate_Timer->stop();
    form->Status().AgentStateUpdate_TimerTimer();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(Cases[i].Name);
        TStatusView_Frame* tile = TConsoleViews::StatusTileOf(*entries[i]);
        EXPECT_EQ(tile->Lamp().Color, Cases[i].Led);
        EXPECT_EQ(tile->NameColour(), Cases[i].TileState == 5 ? TStatusView_Frame::NameRed : TStatusView_Frame::NameLight);
        TSNMPClient_Frame* site = TConsoleViews::SiteTileOf(*entries[i]);
        EXPECT_EQ(site->OnLed(), Cases[i].Connected);
        if (Cases[i].Connected) {
            EXPECT_EQ(site->ServerTag(), 1);
            EXPECT_EQ(site->HostTag(), Cases[i].HostKnown ? 1 : 3);
        }
    }
    EXPECT_EQ(TConsoleViews::SiteTileOf(*entries[2])->Cells[1].Tag, 3);
    EXPECT_EQ(TConsoleViews::SiteTileOf(*entries[2])->OkLed().Color, ctl::TColorLed::lcdRed);

    // D on the tree with one agent's row focused: that agent's tile turns grey at once, as painted;
    // the others' stay as they were.
    const auto ledOf = [](TAgentEntry& entry) {
        TStatusView_Frame* tile = TConsoleViews::StatusTileOf(entry);
        return tile->grab().toImage().copy(tile->LedRect());
    };
    const QImage bridgeBefore = ledOf(*entries[1]), pumpsBefore = ledOf(*entries[2]), annex = ledOf(*entries[4]);
    ASSERT_NE(bridgeBefore, annex);
    TAgentTree_Frame& frame = form->TreeFrame();
    frame.Agent_VST->setCurrentIndex(frame.Model().IndexOf(tree.FindAgentNode(entries[1])));
    QTest::mouseClick(frame.ToolButton(static_cast<int>(TTreeButton::Disconnect)), Qt::LeftButton);
    EXPECT_FALSE(entries[1]->Agent->Connected());
    EXPECT_EQ(ledOf(*entries[1]), annex);
    EXPECT_EQ(ledOf(*entries[2]), pumpsBefore);
    entries[1]->Agent->Connect();

    // A node refresh of one agent: its status tile's caption and its node's texts are its name's again.
    entries[0]->Agent->Data.Info.Name = QStringLiteral("Harbour");
    form->StatusSink().Post(ST_AGENT_NODE, static_cast<TStatusValue>(entries[0]->Agent->Data.Index));
    QCoreApplication::processEvents();
    EXPECT_EQ(TConsoleViews::StatusTileOf(*entries[0])->Caption(), "Harb");
    const TAgentTreeNode* node = form->Session().Tree().FindAgentNode(entries[0]);
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(node->Data.Caption.contains("Harbour")) << qPrintable(node->Data.Caption);
    entries[0]->Agent->Data.Info.Name = QStringLiteral("Depot");
    form->StatusSink().Post(ST_AGENT_NODE, static_cast<TStatusValue>(entries[0]->Agent->Data.Index));
    QCoreApplication::processEvents();

    const QString out = TestEnv::outputDir();
    EXPECT_TRUE(statusForm->grab().save(out + "/cluster_status_view.png"));
    EXPECT_TRUE(siteForm->grab().save(out + "/cluster_site_view.png"));

    // The single-agent view takes the tile of the agent whose name is double-clicked.
    form->Views().Commands().ShowStaticSiteView(*entries[2]);
    EXPECT_EQ(entries[2]->SiteTile.data(), form->Views().StaticView().SNMPClient_Frame1);
    form->Status().QueueAgentUpdate(registry.FindAgentEntry(entries[2]->Agent.get()));
    form->Status().AgentStateUpdate_TimerTimer();
    EXPECT_EQ(form->Views().StaticView().SNMPClient_Frame1->Cells[1].Tag, 3);
    form->Views().StaticView().Sys_TimerTimer();
    EXPECT_EQ(form->Views().StaticView().Server_Label->Caption(), "Central [https://monitor.example/nagios/]");
    EXPECT_TRUE(form->Views().StaticView().grab().save(out + "/single_agent_view.png"));

    form->ShutdownConsole();
    EXPECT_TRUE(ctl::DialogSeam::shown().isEmpty());
    ctl::DialogSeam::reset();
    form.reset();
    AppClosing = false;
}

} // namespace
