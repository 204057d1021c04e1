// The single-agent view: up-time and start fields, layout per protocol and position.
#include "tests/ui/views/ViewsTestSupport.h"

#include "tests/support/SiteTileClick.h"
#include "common/AppEnv.h"
#include "platform/RegistryStore.h"
#include "tests/support/TestClocks.h"
#include "tests/support/TestEnv.h"
#include "common/DateTime.h"
#include "controls/BevelLabel.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace {

// The tests set or start the wall clock at this fixed instant, so expected texts do not depend on
// when they run.
const QDateTime Base(QDate(2026, 3, 1), QTime(10, 0, 0));

// Ms is the distance between the start and the clock's now; Text is the field expected for it.
struct TUpTimeCase {
    qint64 Ms;
    const char* Text;
};

class UpTime : public ::testing::TestWithParam<TUpTimeCase> {};

TEST_P(UpTime, IsHoursMinutesSeconds)
{
    TViewModel m;
    TStaticSiteView_Form& view = m.Views->StaticView();
    // FormatUpTime takes only the start, so the other end of the span is the wall clock, held at
    // Base here.
    const TTestWallClock clock([] { return Base; });
    EXPECT_EQ(view.FormatUpTime(Base.addMSecs(-GetParam().Ms)), GetParam().Text);
    EXPECT_EQ(view.FormatUpTime(Base.addMSecs(GetParam().Ms)), GetParam().Text); // either way round
}

// Part seconds are cut, not rounded: 999 ms still gives 0 s. Hours do not roll over into days, so
// 26 h 3 min 4 s reads 026:03:04, and three digits is a minimum width that 1000 hours outgrows.
// The LL keeps 3,600,000,000 ms from overflowing a 32-bit int.
INSTANTIATE_TEST_SUITE_P(Table, UpTime,
                         ::testing::Values(TUpTimeCase{400, "000:00:00"}, TUpTimeCase{0, "000:00:00"},
                                           TUpTimeCase{((26 * 60 + 3) * 60 + 4) * 1000LL, "026:03:04"},
                                           TUpTimeCase{1000LL * 3600 * 1000, "1000:00:00"},
                                           TUpTimeCase{999, "000:00:00"}, TUpTimeCase{1000, "000:00:01"}));

TEST(StaticSiteView, StartFieldFollowsTheConnection)
{
    TViewModel m;
    TAgentTreeNode* cluster = m.ClusterWith(m.Root(), "One", 1);
    TAgentEntry* entry = TViewModel::Agents(m.Tree, cluster)[0];
    TStaticSiteView_Form& view = m.Views->StaticView();
    QDateTime now = Base;
    // The lambda captures now by reference, so each later assignment to now moves the clock.
    const TTestWallClock clock([&] { return now; });
    m.Views->Commands().ShowStaticSiteView(*entry);
    ASSERT_TRUE(view.isVisible());
    EXPECT_TRUE(view.Sys_Timer.isActive());

    // The tick handler is called directly, so no real second has to pass. The agent is not
    // connected yet: zero up-time, no start.
    view.Sys_TimerTimer();
    EXPECT_EQ(view.SysUpTime_Label->Caption(), "000:00:00");
    EXPECT_TRUE(view.Start_Label->Caption().isEmpty());

    entry->Agent->Connect();
    const QDateTime connected = QDateTimeFromDateTime(entry->Agent->Data.Status.StatusTime);
    // Counted from the agent's own StatusTime rather than Base, so 65 s gives exactly 000:01:05.
    now = connected.addSecs(65);
    view.Sys_TimerTimer();
    EXPECT_EQ(view.SysUpTime_Label->Caption(), "000:01:05");
    EXPECT_EQ(view.Start_Label->Caption(), connected.toString("yyyy-MM-dd hh:mm:ss"));
    const QString first = view.Start_Label->Caption();
    now = now.addSecs(10);
    // Ten seconds on, the start must stay put; only the up-time depends on now.
    view.Sys_TimerTimer();
    EXPECT_EQ(view.Start_Label->Caption(), first);

    entry->Agent->Disconnect(0, false);
    view.Sys_TimerTimer();
    EXPECT_TRUE(view.Start_Label->Caption().isEmpty());
    EXPECT_EQ(view.SysUpTime_Label->Caption(), "000:00:00");

    // The tile's connect button empties the field before it toggles the connection.
    view.Start_Label->setCaption("stale");
    // The test calls no tick after the click, so the emptying has to come from the button's own
    // handling.
    ClickButton(*view.SNMPClient_Frame1, TSNMPClient_Frame::Connect_TB);
    EXPECT_TRUE(view.Start_Label->Caption().isEmpty());
}

TEST(StaticSiteView, LayoutPerProtocol)
{
    TViewModel m;
    TAgentTreeNode* cluster = m.AddCluster(m.Root(), "Mixed");
    TAgentData snmp = m.NewAgent("snmp", apSnmp);
    // Markup in the name on purpose: the label must show the tags as typed, not render bold text.
    snmp.Contact.Name = "<b>Ann</b>";
    TAgentEntry* snmpEntry = m.AddAgent(cluster, snmp)->Data.AgentEntry;
    TAgentData nagios = m.NewAgent("nagios");
    // This index matches the Idx of the server added below; the view finds the name and address
    // through it.
    nagios.NagiosMon.Server.ServerIndex = 4;
    nagios.NagiosMon.Server.Host = "hostA";
    TAgentEntry* nagiosEntry = m.AddAgent(cluster, nagios)->Data.AgentEntry;
    auto server = std::make_shared<TNagiosServer>();
    server->Idx = 4;
    server->Name = "Main";
    server->Url = "https://nagios.example/";
    m.Network.NagiosServerList.Add(server);

    TStaticSiteView_Form& view = m.Views->StaticView();
    m.Views->Commands().ShowStaticSiteView(*snmpEntry);
    EXPECT_EQ(view.size(), QSize(458, 179));
    // For SNMP the Nagios panel folds to nothing; its 77 px are the whole difference between the
    // heights 179 and 256.
    EXPECT_EQ(view.NagiosSys_Panel->height(), 0);
    EXPECT_EQ(view.Name_Label->text(), "<b>Ann</b>");
    EXPECT_EQ(view.Name_Label->textFormat(), Qt::PlainText);

    m.Views->Commands().ShowStaticSiteView(*nagiosEntry);
    EXPECT_EQ(view.AgentEntry, nagiosEntry);
    EXPECT_EQ(view.size(), QSize(458, 256));
    EXPECT_EQ(view.NagiosSys_Panel->geometry(), QRect(0, 112, 458, 77));
    // The panel above ends at 112 + 77 = 189; a 2 px gap puts this one at 191, and it ends at 254,
    // 2 px above the bottom edge.
    EXPECT_EQ(view.Contact_Panel->geometry(), QRect(0, 191, 458, 63));
    EXPECT_EQ(view.Server_Label->Caption(), "Main [https://nagios.example/]");
    EXPECT_EQ(view.Host_Label->Caption(), "hostA");
    EXPECT_FALSE(view.SNMPClient_Frame1->ButtonVisible(TSNMPClient_Frame::Minimize_TB));

    // A server that is gone leaves an empty server line and still the host.
    m.Network.NagiosServerList.Clear();
    // The host is kept in the agent's own data, so it outlives the server's entry in the list.
    view.UpdateView();
    EXPECT_TRUE(view.Server_Label->Caption().isEmpty());
    EXPECT_EQ(view.Host_Label->Caption(), "hostA");
}

TEST(StaticSiteView, StoredPositionOrCentredOnTheWorkArea)
{
    TViewModel m;
    m.Work = QRect(100, 50, 1000, 800); // a panel left and on top
    TAgentTreeNode* cluster = m.ClusterWith(m.Root(), "Pos", 1);
    TAgentEntry* entry = TViewModel::Agents(m.Tree, cluster)[0];
    TStaticSiteView_Form& view = m.Views->StaticView();
    // A fresh registry file, set before the first show, so that no position stored earlier
    // replaces the centring.
    Platform::SetRegistryFile(TestEnv::freshDir("staticview-position") + "registry.ini");
    m.Views->Commands().ShowStaticSiteView(*entry);
    const QPoint centre = m.Work.center();
    // The work area's centre is (599, 449), so a 458 px wide view starts at x = 599 - 229 = 370;
    // ignoring the area's left offset would give 270.
    EXPECT_EQ(view.pos(), QPoint(centre.x() - view.width() / 2, centre.y() - view.height() / 2));

    view.move(333, 222);
    view.CloseView();
    EXPECT_FALSE(view.isVisible());
    // Showing it again must bring back the place it was closed at, not centre it once more.
    m.Views->Commands().ShowStaticSiteView(*entry);
    EXPECT_EQ(view.pos(), QPoint(333, 222));
}

} // namespace
