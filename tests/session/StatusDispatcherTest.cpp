// The status messages reach the strip, the changed-agent queue, the registry and the view as they
// should, and nothing gets through once the console closes.
#include "session/StatusDispatcher.h"

#include "model/AgentEntries.h"
#include "model/AgentTreeState.h"
#include "model/VeskAgent.h"
#include "model/VeskCluster.h"
#include "session/StatusMessages.h"
#include "tests/model/TreeTestSupport.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Remembers the last state of each lamp and label and counts the switching, so tests can check the
// outcome as well as whether the strip was touched at all.
class FakeStrip : public IStatusStrip {
public:
    bool LedOn(TStripLed led) const override
    {
        // Looked up with find, because the index operator would add an entry. Asking for a lamp
        // must not disturb the test that expects the map to be empty.
        auto it = leds.find(led);
        return it != leds.end() && it->second;
    }
    void SetLed(TStripLed led, bool on) override
    {
        leds[led] = on;
        // Counted even when the lamp already had that state, so a needless repeat shows up too.
        ++switches;
    }
    void SetText(TStripLabel label, const QString& text) override { texts[label] = text; }

    std::map<TStripLed, bool> leds;
    std::map<TStripLabel, QString> texts;
    int switches = 0;
};

// The window as the dispatcher and the registry see it: what they ask of it is counted.
class FakeWindow : public IStatusView, public TNoRegistryWindow, public TNoRegistryViews {
public:
    void LightSiteTileData(TAgentEntry&) override { ++calls["site-data"]; }
    void SplashProgress(TStatusValue) override { ++calls["splash"]; }
    void NagiosServersChecked() override { ++calls["checked"]; }
    void ShowSetupAgentDialog() override { ++calls["setup"]; }
    void ResetToolButton(TStatusValue) override { ++calls["button"]; }
    void ResetLogButton() override { ++calls["log-button"]; }
    void RepaintMainWindow() override { ++calls["repaint"]; }
    void RefreshAgentViews(TAgentEntry& entry, const TAgentStatusBlock&, bool force) override
    {
        // The indexes are kept in the order of the calls, which lets tests check the order of the
        // queue and not just its content.
        refreshed.push_back(entry.Agent->Data.Index);
        lastForce = force;
    }
    void RefreshNetworkLabel() override { ++calls["mark"]; }
    void RefreshStatusTileCaption(TAgentEntry&) override { ++calls["node"]; }

    std::map<std::string, int> calls;
    std::vector<int> refreshed;
    bool lastForce = false;
};

// The fold needs a host, but these tests look at the dispatcher's own effect on the strip, so
// whatever the fold reports is dropped.
class NoStateHost : public IStateHost {
public:
    void SetGlobalLeds(TStateImageIndex) override {}
    void AgentChanged(const TVeskAgent*) override {}
    void ResetAgentRecords(const TVeskAgent*) override {}
};

// Connects a real registry, tree and fold to a fake window and strip. Tests send messages by code
// and call the timer handlers themselves; delayed actions are collected and run by hand, so
// nothing depends on real time.
class StatusDispatcherTest : public ::testing::Test {
protected:
    StatusDispatcherTest()
        : cluster(model.AddCluster(model.AddRegion(model.Root(), "North"), "Plant"))
    {
        model.Registry->SetWindow(&window);
        model.Registry->SetViews(&window);
    }
    ~StatusDispatcherTest() override
    {
        // The registry just borrows the window, which is declared after the model and so destroyed
        // before it. Both pointers are taken back while all members still exist.
        model.Registry->SetWindow(nullptr);
        model.Registry->SetViews(nullptr);
    }
    // An agent of the tree, named by its index as the threads name it.
    TStatusValue AddAgent(bool isConnected, const QString& name = QStringLiteral("agent"))
    {
        TAgentData record = model.NewAgent(name);
        // The short name follows the name, so an empty name gives an agent with neither.
        record.Info.ShortName = name;
        TAgentTreeNode* node = model.AddAgent(cluster, record);
        TVeskAgent& agent = *node->Data.AgentEntry->Agent;
        // Set on the agent that the tree holds, not on the record passed in, so it is the state
        // the dispatcher will see.
        agent.Data.Connect.Connected = isConnected;
        return agent.Data.Index;
    }
    // The result of the search is used unchecked, so the index must belong to an agent that
    // exists.
    TVeskAgent& AgentOf(TStatusValue index) { return *model.Registry->FindAgentEntryById(static_cast<int32_t>(index))->Agent; }
    TStatusValue ClusterIndex() const { return cluster->Data.ClusterEntry->Cluster->Data.Index; }

    TTreeModel model;
    TAgentTreeNode* cluster;
    NoStateHost stateHost;
    TAgentTreeState fold{model.Tree, stateHost};
    FakeStrip strip;
    FakeWindow window;
    TStatusSettings settings;
    // The settings are fetched through a function at each use, so a test can change them after the
    // dispatcher is built and see the effect on the next call.
    TStatusDispatcher dispatcher{*model.Registry, model.Tree, fold, window, strip, [this] { return settings; },
                                 [this](int ms, QObject&, std::function<void()> action) {
                                     // Each delay asked for must be 300 ms. The action is stored,
                                     // not run, so a test sees the lamp lit before it calls the
                                     // action that puts it out.
                                     EXPECT_EQ(ms, 300);
                                     later.push_back(std::move(action));
                                 }};
    std::vector<std::function<void()>> later;
};

} // namespace

TEST_F(StatusDispatcherTest, ManyChangesOfOneAgentRefreshItOnce)
{
    const TStatusValue agent = AddAgent(true);
    // Fifty messages must leave one entry in the queue. The first timer call takes it out, and the
    // second finds nothing and refreshes nobody.
    for (int i = 0; i < 50; ++i)
        dispatcher.HandleStatusMessage(ST_AGENT_CHANGED, agent);
    dispatcher.AgentStateUpdate_TimerTimer();
    EXPECT_EQ(window.refreshed, (std::vector<int>{int(agent)}));
    EXPECT_EQ(model.Network.ChangedAgentList.Count(), 0u);
    dispatcher.AgentStateUpdate_TimerTimer();
    EXPECT_EQ(window.refreshed.size(), 1u);
    EXPECT_EQ(window.calls["repaint"], 0);
}

// The queue is emptied elsewhere too (the agents freed, the shutdown): an agent queued before
// is queued again afterwards, once.
TEST_F(StatusDispatcherTest, AnAgentIsQueuedAgainAfterTheQueueWasEmptiedElsewhere)
{
    const TStatusValue first = AddAgent(true);
    const TStatusValue second = AddAgent(true);
    dispatcher.HandleStatusMessage(ST_AGENT_CHANGED, first);
    dispatcher.HandleStatusMessage(ST_AGENT_CHANGED, second);
    // Emptied behind the dispatcher's back. A note of already queued agents kept apart from the
    // queue would now be stale and would block both agents for good.
    model.Network.ChangedAgentList.Clear();
    for (int i = 0; i < 3; ++i) {
        dispatcher.HandleStatusMessage(ST_AGENT_CHANGED, second);
        dispatcher.HandleStatusMessage(ST_AGENT_CHANGED, first);
    }
    EXPECT_EQ(model.Network.ChangedAgentList.Count(), 2u);
    dispatcher.AgentStateUpdate_TimerTimer();
    // The second agent was queued first after the clearing, so it is refreshed first: the queue
    // keeps the order of arrival and the repeats do not move an entry.
    EXPECT_EQ(window.refreshed, (std::vector<int>{int(second), int(first)}));
}

TEST_F(StatusDispatcherTest, DisconnectedOrDeletedAgentsAreNotQueued)
{
    const TStatusValue agent = AddAgent(false);
    dispatcher.HandleStatusMessage(ST_AGENT_CHANGED, agent);
    dispatcher.HandleStatusMessage(ST_AGENT_CHANGED, agent + 1); // deleted meanwhile
    dispatcher.HandleStatusMessage(ST_AGENT_DATA, agent + 1);
    dispatcher.HandleStatusMessage(ST_AGENT_CHANGED_ID, 99);
    // The value lies just past the largest 32-bit index. It has to be turned away as it is, not
    // cut down to 32 bits and looked up.
    dispatcher.HandleStatusMessage(ST_AGENT_CHANGED_ID, TStatusValue(INT32_MAX) + 1 + agent); // no index
    EXPECT_EQ(model.Network.ChangedAgentList.Count(), 0u);
    EXPECT_EQ(window.calls["site-data"], 0);
}

TEST_F(StatusDispatcherTest, DataAndIdEventsQueueTheAgentAndForceRepaintRepaints)
{
    // Not connected on purpose: a data event queues the agent all the same, while a plain change
    // event of such an agent is dropped.
    const TStatusValue data = AddAgent(false);
    const TStatusValue byId = AddAgent(true);
    dispatcher.HandleStatusMessage(ST_AGENT_DATA, data);
    dispatcher.HandleStatusMessage(ST_AGENT_CHANGED_ID, byId);
    EXPECT_EQ(window.calls["site-data"], 1);
    // Set after the messages and before the timer call, which shows that the setting is read when
    // the queue is worked off. It forces each view and adds one repaint of the main window.
    settings.ForceRepaint = true;
    dispatcher.AgentStateUpdate_TimerTimer();
    EXPECT_EQ(window.refreshed, (std::vector<int>{int(data), int(byId)}));
    EXPECT_TRUE(window.lastForce);
    EXPECT_EQ(window.calls["repaint"], 1);
}

// The refresh takes the agent's status into its tree row; an agent that had no name is named by
// it, and its row and status tile take the name at once.
TEST_F(StatusDispatcherTest, TheRefreshShowsTheStatusInTheRowAndTheNameOfAnUnnamedAgent)
{
    const TStatusValue named = AddAgent(true);
    const TStatusValue unnamed = AddAgent(true, QString());
    TAgentTreeNode* row = model.Tree.FindAgentNodeByAgent(&AgentOf(named));
    // A state the refresh would not produce by itself, so the later check proves that the row was
    // written.
    row->Data.AgentState = asError;
    for (TStatusValue agent : {named, unnamed})
        dispatcher.HandleStatusMessage(ST_AGENT_CHANGED, agent);
    dispatcher.AgentStateUpdate_TimerTimer();
    EXPECT_EQ(window.refreshed, (std::vector<int>{int(named), int(unnamed)}));
    EXPECT_EQ(AgentOf(unnamed).Data.Info.Name, QStringLiteral("Agent_%1").arg(unnamed));
    // One call for two refreshed agents: the agent that already had a name needs no new caption.
    EXPECT_EQ(window.calls["node"], 1);
    // A Nagios agent without templates is unknown, whatever its row showed before.
    EXPECT_EQ(row->Data.AgentState, asUnknown);
}

TEST_F(StatusDispatcherTest, EventsHandedToTheRegistryAndTheWindow)
{
    const TStatusValue agent = AddAgent(true);
    const std::pair<int, std::string> cases[] = {
        {ST_AGENT_MARK, "mark"}, {ST_AGENT_NODE, "node"}, {ST_SPLASH_PROGRESS, "splash"},
        {ST_SETUP_REFRESH, "setup"}, {ST_BUTTON_RESET, "button"}, {ST_NAGIOS_CHECKED, "checked"},
    };
    for (const auto& [code, call] : cases) {
        dispatcher.HandleStatusMessage(code, agent);
        // Each event has a counter of its own and is sent once, so a count other than one means
        // that it was lost or passed on twice.
        EXPECT_EQ(window.calls[call], 1) << code;
    }
    // A mark or node of an agent gone meanwhile finds nothing to refresh.
    dispatcher.HandleStatusMessage(ST_AGENT_MARK, agent + 1);
    dispatcher.HandleStatusMessage(ST_AGENT_NODE, agent + 1);
    EXPECT_EQ(window.calls["mark"], 1);
    EXPECT_EQ(window.calls["node"], 1);
    dispatcher.HandleStatusMessage(771, 1); // not ours
    // The log button has its own entry point. Of the two codes tried, 101 is ignored and 103
    // resets the button.
    dispatcher.HandleLogButtonMessage(101, 1);
    EXPECT_EQ(window.calls["log-button"], 0);
    dispatcher.HandleLogButtonMessage(103, 0);
    EXPECT_EQ(window.calls["log-button"], 1);
}

// The cluster's repaint tick, by the cluster's index, takes its changed agents' flags; a cluster
// gone meanwhile is not found.
TEST_F(StatusDispatcherTest, TheClusterTickReachesTheClusterByItsIndex)
{
    TVeskAgent& agent = AgentOf(AddAgent(true));
    agent.Changed.store(true);
    // An index one past the cluster's own finds no cluster, and the agent's flag stays up. The
    // tick with the right index then takes it down.
    dispatcher.HandleStatusMessage(ST_CLUSTER_TICK, ClusterIndex() + 1);
    EXPECT_TRUE(agent.Changed.load());
    dispatcher.HandleStatusMessage(ST_CLUSTER_TICK, ClusterIndex());
    EXPECT_FALSE(agent.Changed.load());
}

TEST_F(StatusDispatcherTest, MapLeds)
{
    dispatcher.HandleStatusMessage(ST_MAP_CONNECTED, 1);
    EXPECT_TRUE(strip.LedOn(TStripLed::MapIpc_LED));
    dispatcher.HandleStatusMessage(ST_MAP_IPC_ERROR, 1);
    EXPECT_TRUE(strip.LedOn(TStripLed::IpcErr_LED));
    EXPECT_FALSE(strip.LedOn(TStripLed::MapIpc_LED));
    // The counter is noted because a lamp's state alone cannot show whether a repeated error
    // switched it again.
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
    // The same code with 0 withdraws the error, so the lamp goes out without a connected message.
    dispatcher.HandleStatusMessage(ST_MAP_IPC_ERROR, 0);
    EXPECT_FALSE(strip.LedOn(TStripLed::IpcErr_LED));

    dispatcher.HandleStatusMessage(ST_MAP_DATA, 0);
    EXPECT_TRUE(strip.LedOn(TStripLed::MapData_LED));
    ASSERT_EQ(later.size(), 1u);
    // Running the stored action stands for the 300 ms having passed; until then the data lamp
    // stays lit.
    later[0]();
    EXPECT_FALSE(strip.LedOn(TStripLed::MapData_LED));
}

TEST_F(StatusDispatcherTest, NagiosCheckLightsTheDataLedBrieflyAndCounts)
{
    // Two servers are active and two are in error, but not the same two: one is active with an
    // error, one active and fine, one inactive with an error.
    for (const auto& [active, state] : {std::pair{true, ssError}, {true, ssOk}, {false, ssError}}) {
        TNagiosServerRef server = NewNagiosServer(model.Network.NextServerId);
        server->Active = active;
        server->State = state;
        model.Network.NagiosServerList.Add(server);
    }
    dispatcher.HandleStatusMessage(ST_NAGIOS_CHECKED, 0);
    EXPECT_TRUE(strip.LedOn(TStripLed::NagiosData_Led));
    EXPECT_TRUE(strip.LedOn(TStripLed::NagiosOn_Led));
    EXPECT_TRUE(strip.LedOn(TStripLed::NagiosErr_Led));
    // The first label counts the active servers. The second counts all servers in error, including
    // the inactive one, so both show 2 for different reasons.
    EXPECT_EQ(strip.texts[TStripLabel::NagiosServers_Label], "2");
    EXPECT_EQ(strip.texts[TStripLabel::NagiosServersErr_Label], "2");
    ASSERT_EQ(later.size(), 1u);
    later[0]();
    EXPECT_FALSE(strip.LedOn(TStripLed::NagiosData_Led));
}

TEST_F(StatusDispatcherTest, StatusTimerShowsCountsAndBinding)
{
    AddAgent(false);
    AddAgent(true);
    settings.BindClient = true;
    settings.ClientIpAddr = "10.1.2.3";
    dispatcher.Status_TimerTimer();
    // Both agents are counted, the disconnected one as well.
    EXPECT_EQ(strip.texts[TStripLabel::AgentNo_Label], "2");
    EXPECT_TRUE(strip.LedOn(TStripLed::Bind_Led));
    EXPECT_EQ(strip.texts[TStripLabel::IpAddr_Label], "10.1.2.3");
    EXPECT_FALSE(strip.LedOn(TStripLed::NagiosOn_Led));
    settings.BindClient = false;
    dispatcher.Status_TimerTimer();
    EXPECT_FALSE(strip.LedOn(TStripLed::Bind_Led));
    // The address is still in the settings, but without the binding the label is emptied and does
    // not keep the old text.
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
    // The strip is not reset between images, so each step must also put out the light of the one
    // before. Image 4 follows green with red, and image 5 leaves all three dark.
    for (int image = 0; image <= 8; ++image) {
        dispatcher.SetGlobalLeds(image);
        EXPECT_EQ(strip.LedOn(TStripLed::GlobalGreen_LED), table[image][0]) << image;
        EXPECT_EQ(strip.LedOn(TStripLed::GlobalYellow_LED), table[image][1]) << image;
        EXPECT_EQ(strip.LedOn(TStripLed::GlobalRed_LED), table[image][2]) << image;
    }
    const auto before = strip.leds;
    // Numbers outside 0 to 8 change nothing. The green light from image 8 stays lit and is not
    // cleared.
    dispatcher.SetGlobalLeds(9);
    dispatcher.SetGlobalLeds(-1);
    EXPECT_EQ(strip.leds, before);
}

TEST_F(StatusDispatcherTest, NothingOnceClosing)
{
    const TStatusValue agent = AddAgent(true);
    // Queued while the console is still open, so the timer has something to work on and its
    // silence below is due to the closing.
    dispatcher.HandleStatusMessage(ST_AGENT_CHANGED, agent);
    AgentOf(agent).Changed.store(true);
    AppClosing = true;
    dispatcher.HandleStatusMessage(ST_AGENT_CHANGED, agent);
    dispatcher.HandleStatusMessage(ST_MAP_CONNECTED, 1);
    dispatcher.HandleStatusMessage(ST_CLUSTER_TICK, ClusterIndex());
    dispatcher.AgentStateUpdate_TimerTimer();
    dispatcher.Status_TimerTimer();
    EXPECT_TRUE(window.refreshed.empty());
    // The maps must be empty, not just dark: even switching a lamp off would leave an entry.
    EXPECT_TRUE(strip.leds.empty());
    EXPECT_TRUE(strip.texts.empty());
    EXPECT_TRUE(AgentOf(agent).Changed.load());
}

TEST_F(StatusDispatcherTest, QueueReleaseClearsThePause)
{
    dispatcher.HandleStatusMessage(ST_QUEUE_RELEASE, 0);
    EXPECT_FALSE(dispatcher.ReceptionPaused());
}

TEST_F(StatusDispatcherTest, TheSettingsAndTheLaterAreRequired)
{
    const auto source = [] { return TStatusSettings{}; };
    const auto soon = [](int, QObject&, std::function<void()>) {};
    const auto make = [&](TStatusDispatcher::TSettingsSource s, TStatusDispatcher::TLater l) {
        // The dispatcher is a temporary that is gone at the end of the statement, since the test
        // is about whether its constructor accepts the two functions.
        TStatusDispatcher(*model.Registry, model.Tree, fold, window, strip, std::move(s), std::move(l));
    };
    // Empty braces give an empty function object. It is refused at construction, before a message
    // or timer could try to call it. The last line shows that the other arguments were not the
    // cause.
    EXPECT_THROW(make(source, {}), std::invalid_argument);
    EXPECT_THROW(make({}, soon), std::invalid_argument);
    EXPECT_NO_THROW(make(source, soon));
}
