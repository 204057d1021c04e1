// The status messages reach the strip, the changed-agent queue and the host as they should, and
// nothing gets through once the console closes.
#include "session/StatusDispatcher.h"

#include "model/AgentEntries.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

// The status handling only passes entries on: a test entry is an empty record, its agent index
// kept beside it.
std::map<const TAgentEntry*, int> EntryIds;

TAgentEntryRef MakeEntry(int id)
{
    auto entry = std::make_shared<TAgentEntry>();
    EntryIds[entry.get()] = id;
    return entry;
}

int IdOf(const TAgentEntry& entry)
{
    return EntryIds.at(&entry);
}

class FakeStrip : public IStatusStrip {
public:
    bool LedOn(TStripLed led) const override
    {
        auto it = leds.find(led);
        return it != leds.end() && it->second;
    }
    void SetLed(TStripLed led, bool on) override
    {
        leds[led] = on;
        ++switches;
    }
    void SetText(TStripLabel label, const QString& text) override { texts[label] = text; }

    std::map<TStripLed, bool> leds;
    std::map<TStripLabel, QString> texts;
    int switches = 0;
};

class FakeHost : public IStatusHost, public IStatusView {
public:
    TAgentEntryRef FindAgentEntry(TStatusValue agent) override
    {
        auto it = agents.find(agent);
        return it == agents.end() ? nullptr : it->second;
    }
    TAgentEntryRef FindAgentEntryById(TStatusValue index) override
    {
        for (auto& [key, entry] : agents)
            if (IdOf(*entry) == index)
                return entry;
        return nullptr;
    }
    bool AgentConnected(const TAgentEntry& entry) override { return connected.count(&entry) > 0; }
    void LightSiteTileData(TAgentEntry&) override { ++calls["site-data"]; }
    void ClusterRepaintTick(TStatusValue) override { ++calls["cluster"]; }
    void ClearAgentMark(TStatusValue) override { ++calls["mark"]; }
    void RefreshAgentNode(TStatusValue) override { ++calls["node"]; }
    void SplashProgress(TStatusValue) override { ++calls["splash"]; }
    void NagiosServersChecked() override { ++calls["checked"]; }
    void ShowSetupAgentDialog() override { ++calls["setup"]; }
    void ResetToolButton(TStatusValue) override { ++calls["button"]; }
    void ResetLogButton() override { ++calls["log-button"]; }
    void RefreshAgent(TAgentEntry& entry, bool force) override
    {
        refreshed.push_back(IdOf(entry));
        lastForce = force;
    }
    void RepaintMainWindow() override { ++calls["repaint"]; }
    void CountNagiosServers(int& a, int& f) override
    {
        a = active;
        f = failed;
    }

    std::map<TStatusValue, TAgentEntryRef> agents;
    std::set<const TAgentEntry*> connected;
    std::map<std::string, int> calls;
    std::vector<int> refreshed;
    bool lastForce = false;
    int active = 0;
    int failed = 0;
};

class StatusDispatcherTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AppClosing = false;
        ChangedAgentList.withLock([](auto& items) { items.clear(); });
    }
    void TearDown() override
    {
        AppClosing = false;
        ChangedAgentList.withLock([](auto& items) { items.clear(); });
    }
    TAgentEntryRef AddAgent(TStatusValue ref, int id, bool isConnected)
    {
        TAgentEntryRef entry = MakeEntry(id);
        host.agents[ref] = entry;
        if (isConnected)
            host.connected.insert(entry.get());
        return entry;
    }

    FakeStrip strip;
    FakeHost host;
    TStatusSettings settings;
    TStatusDispatcher dispatcher{host, host, strip, [this] { return settings; },
                                 [this](int ms, QObject&, std::function<void()> action) {
                                     EXPECT_EQ(ms, 300);
                                     later.push_back(std::move(action));
                                 }};
    std::vector<std::function<void()>> later;
};

} // namespace

TEST_F(StatusDispatcherTest, ManyChangesOfOneAgentRefreshItOnce)
{
    AddAgent(0x1000, 7, true);
    for (int i = 0; i < 50; ++i)
        dispatcher.HandleStatusMessage(ST_AGENT_CHANGED, 0x1000);
    dispatcher.AgentStateUpdate_TimerTimer();
    EXPECT_EQ(host.refreshed, (std::vector<int>{7}));
    EXPECT_EQ(ChangedAgentList.Count(), 0u);
    dispatcher.AgentStateUpdate_TimerTimer();
    EXPECT_EQ(host.refreshed.size(), 1u);
    EXPECT_EQ(host.calls["repaint"], 0);
}

// The queue is emptied elsewhere too (the agents freed, the shutdown): an agent queued before
// is queued again afterwards, once.
TEST_F(StatusDispatcherTest, AnAgentIsQueuedAgainAfterTheQueueWasEmptiedElsewhere)
{
    AddAgent(0x1000, 7, true);
    AddAgent(0x2000, 8, true);
    dispatcher.HandleStatusMessage(ST_AGENT_CHANGED, 0x1000);
    dispatcher.HandleStatusMessage(ST_AGENT_CHANGED, 0x2000);
    ChangedAgentList.Clear();
    for (int i = 0; i < 3; ++i) {
        dispatcher.HandleStatusMessage(ST_AGENT_CHANGED, 0x2000);
        dispatcher.HandleStatusMessage(ST_AGENT_CHANGED, 0x1000);
    }
    EXPECT_EQ(ChangedAgentList.Count(), 2u);
    dispatcher.AgentStateUpdate_TimerTimer();
    EXPECT_EQ(host.refreshed, (std::vector<int>{8, 7}));
}

TEST_F(StatusDispatcherTest, DisconnectedOrDeletedAgentsAreNotQueued)
{
    AddAgent(0x1000, 1, false);
    dispatcher.HandleStatusMessage(ST_AGENT_CHANGED, 0x1000);
    dispatcher.HandleStatusMessage(ST_AGENT_CHANGED, 0x2000); // deleted meanwhile
    dispatcher.HandleStatusMessage(ST_AGENT_DATA, 0x2000);
    dispatcher.HandleStatusMessage(ST_AGENT_CHANGED_ID, 99);
    EXPECT_EQ(ChangedAgentList.Count(), 0u);
    EXPECT_EQ(host.calls["site-data"], 0);
}

TEST_F(StatusDispatcherTest, DataAndIdEventsQueueTheAgentAndForceRepaintRepaints)
{
    AddAgent(0x1000, 1, false);
    AddAgent(0x3000, 3, true);
    dispatcher.HandleStatusMessage(ST_AGENT_DATA, 0x1000);
    dispatcher.HandleStatusMessage(ST_AGENT_CHANGED_ID, 3);
    EXPECT_EQ(host.calls["site-data"], 1);
    settings.ForceRepaint = true;
    dispatcher.AgentStateUpdate_TimerTimer();
    EXPECT_EQ(host.refreshed, (std::vector<int>{1, 3}));
    EXPECT_TRUE(host.lastForce);
    EXPECT_EQ(host.calls["repaint"], 1);
}

TEST_F(StatusDispatcherTest, EventsHandedToTheHost)
{
    const std::pair<int, std::string> cases[] = {
        {ST_AGENT_MARK, "mark"}, {ST_AGENT_NODE, "node"}, {ST_CLUSTER_TICK, "cluster"},
        {ST_SPLASH_PROGRESS, "splash"}, {ST_SETUP_REFRESH, "setup"}, {ST_BUTTON_RESET, "button"},
        {ST_NAGIOS_CHECKED, "checked"},
    };
    for (const auto& [code, call] : cases) {
        dispatcher.HandleStatusMessage(code, 1);
        EXPECT_EQ(host.calls[call], 1) << code;
    }
    dispatcher.HandleStatusMessage(771, 1); // not ours
    dispatcher.HandleLogButtonMessage(101, 1);
    EXPECT_EQ(host.calls["log-button"], 0);
    dispatcher.HandleLogButtonMessage(103, 0);
    EXPECT_EQ(host.calls["log-button"], 1);
}

TEST_F(StatusDispatcherTest, MapLeds)
{
    dispatcher.HandleStatusMessage(ST_MAP_CONNECTED, 1);
    EXPECT_TRUE(strip.LedOn(TStripLed::MapIpc_LED));
    dispatcher.HandleStatusMessage(ST_MAP_IPC_ERROR, 1);
    EXPECT_TRUE(strip.LedOn(TStripLed::IpcErr_LED));
    EXPECT_FALSE(strip.LedOn(TStripLed::MapIpc_LED));
    const int switches = strip.switches;
    strip.leds[TStripLed::MapIpc_LED] = true; // the second error changes nothing, not even this
    dispatcher.HandleStatusMessage(ST_MAP_IPC_ERROR, 1);
    EXPECT_EQ(strip.switches, switches);
    EXPECT_TRUE(strip.LedOn(TStripLed::MapIpc_LED));
    strip.leds[TStripLed::MapIpc_LED] = false;
    dispatcher.HandleStatusMessage(ST_MAP_CONNECTED, 1);
    EXPECT_TRUE(strip.LedOn(TStripLed::MapIpc_LED));
    EXPECT_FALSE(strip.LedOn(TStripLed::IpcErr_LED));

    dispatcher.HandleStatusMessage(ST_MAP_IPC_ERROR, 1);
    dispatcher.HandleStatusMessage(ST_MAP_IPC_ERROR, 0);
    EXPECT_FALSE(strip.LedOn(TStripLed::IpcErr_LED));

    dispatcher.HandleStatusMessage(ST_MAP_DATA, 0);
    EXPECT_TRUE(strip.LedOn(TStripLed::MapData_LED));
    ASSERT_EQ(later.size(), 1u);
    later[0]();
    EXPECT_FALSE(strip.LedOn(TStripLed::MapData_LED));
}

TEST_F(StatusDispatcherTest, NagiosCheckLightsTheDataLedBrieflyAndCounts)
{
    host.active = 2;
    host.failed = 1;
    dispatcher.HandleStatusMessage(ST_NAGIOS_CHECKED, 0);
    EXPECT_TRUE(strip.LedOn(TStripLed::NagiosData_Led));
    EXPECT_TRUE(strip.LedOn(TStripLed::NagiosOn_Led));
    EXPECT_TRUE(strip.LedOn(TStripLed::NagiosErr_Led));
    EXPECT_EQ(strip.texts[TStripLabel::NagiosServers_Label], "2");
    EXPECT_EQ(strip.texts[TStripLabel::NagiosServersErr_Label], "1");
    ASSERT_EQ(later.size(), 1u);
    later[0]();
    EXPECT_FALSE(strip.LedOn(TStripLed::NagiosData_Led));
}

TEST_F(StatusDispatcherTest, StatusTimerShowsCountsAndBinding)
{
    settings.BindClient = true;
    settings.ClientIpAddr = "10.1.2.3";
    dispatcher.Status_TimerTimer();
    EXPECT_EQ(strip.texts[TStripLabel::AgentNo_Label], QString::number(AgentList.Count()));
    EXPECT_TRUE(strip.LedOn(TStripLed::Bind_Led));
    EXPECT_EQ(strip.texts[TStripLabel::IpAddr_Label], "10.1.2.3");
    EXPECT_FALSE(strip.LedOn(TStripLed::NagiosOn_Led));
    settings.BindClient = false;
    dispatcher.Status_TimerTimer();
    EXPECT_FALSE(strip.LedOn(TStripLed::Bind_Led));
    EXPECT_EQ(strip.texts[TStripLabel::IpAddr_Label], "");
}

TEST_F(StatusDispatcherTest, GlobalLightsByStateImage)
{
    // green, yellow, red per image 0..8
    const bool table[9][3] = {
        {false, false, false}, {false, false, true}, {false, true, false},
        {true, false, false},  {false, false, true}, {false, false, false},
        {false, false, true},  {false, true, false}, {true, false, false},
    };
    for (int image = 0; image <= 8; ++image) {
        dispatcher.SetGlobalLeds(image);
        EXPECT_EQ(strip.LedOn(TStripLed::GlobalGreen_LED), table[image][0]) << image;
        EXPECT_EQ(strip.LedOn(TStripLed::GlobalYellow_LED), table[image][1]) << image;
        EXPECT_EQ(strip.LedOn(TStripLed::GlobalRed_LED), table[image][2]) << image;
    }
    const auto before = strip.leds;
    dispatcher.SetGlobalLeds(9);
    dispatcher.SetGlobalLeds(-1);
    EXPECT_EQ(strip.leds, before);
}

TEST_F(StatusDispatcherTest, NothingOnceClosing)
{
    AddAgent(0x1000, 1, true);
    dispatcher.HandleStatusMessage(ST_AGENT_CHANGED, 0x1000);
    AppClosing = true;
    dispatcher.HandleStatusMessage(ST_AGENT_CHANGED, 0x1000);
    dispatcher.HandleStatusMessage(ST_MAP_CONNECTED, 1);
    dispatcher.HandleStatusMessage(ST_CLUSTER_TICK, 1);
    dispatcher.AgentStateUpdate_TimerTimer();
    dispatcher.Status_TimerTimer();
    EXPECT_TRUE(host.refreshed.empty());
    EXPECT_TRUE(strip.leds.empty());
    EXPECT_TRUE(strip.texts.empty());
    EXPECT_EQ(host.calls["cluster"], 0);
}

TEST_F(StatusDispatcherTest, QueueReleaseClearsThePause)
{
    dispatcher.HandleStatusMessage(ST_QUEUE_RELEASE, 0);
    EXPECT_FALSE(dispatcher.ReceptionPaused());
}

TEST(StatusDispatcherCreation, TheSettingsAndTheLaterAreRequired)
{
    FakeHost host;
    FakeStrip strip;
    const auto settings = [] { return TStatusSettings{}; };
    const auto later = [](int, QObject&, std::function<void()>) {};
    EXPECT_THROW(TStatusDispatcher(host, host, strip, settings, {}), std::invalid_argument);
    EXPECT_THROW(TStatusDispatcher(host, host, strip, {}, later), std::invalid_argument);
    EXPECT_NO_THROW(TStatusDispatcher(host, host, strip, settings, later));
}
