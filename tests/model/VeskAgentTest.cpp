/*
 * Checks the life of a TVeskAgent: its defaults, connecting and disconnecting, the status it
 * reports, its monitor slots, its error counting and the batching of plan changes. The fixture
 * binds the agent to a server list of the test's own, and a status is worked out from the
 * connection, that server and host, and the agent's templates. Time comes from a fake clock and
 * log lines go to a recorder, so delays and messages can be checked exactly.
 */
#include "model/VeskAgent.h"

#include "tests/model/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// The template and its single request start in the same state, so a test can see whether a change
// reaches both levels.
TNagiosTemplateRef Template(bool active, uint8_t state)
{
    TNagiosTemplateRef tmpl = NewNagiosTemplate(0);
    tmpl->Active = active;
    tmpl->State = state;
    tmpl->Requests->push_back(NewNagiosRequest(tmpl.get()));
    tmpl->Requests->back()->State = state;
    return tmpl;
}

class VeskAgentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        server = servers.Add("n/", ssOk, {TNagiosHost{"web01.example.org", hsUp, {}}});
        servers.Bind(agent);
        agent.InitMonitoring();
        agent.Data.NagiosMon.Server.ServerIndex = server->Idx;
        agent.Data.NagiosMon.Server.Host = "web01.example.org";
    }
    TAgentStatusBlock Status()
    {
        TAgentStatusBlock block;
        // The -1 is none of the states expected here, so a GetStatus that left the field unset
        // would show. Calling this is not free of effect: with an SNMP error active, each call
        // raises its count.
        block.Status = -1;
        agent.GetStatus(block);
        return block;
    }

    // Members are destroyed in reverse order, so the agent goes first, while the log sink, the
    // clock and the server list it was bound to still exist.
    TLogRecorder log;
    TFakeTicks ticks;
    TServerListScope servers;
    TNagiosServerRef server;
    TVeskAgent agent{7};
};



TEST_F(VeskAgentTest, CreateGivesTheObjectsDefaults)
{
    TVeskAgent fresh(3, "ignored");
    EXPECT_EQ(fresh.Data.Index, 3);
    EXPECT_EQ(fresh.Data.Connect.IpAddress, "127.0.0.1");
    EXPECT_TRUE(fresh.Data.SignMode);
    EXPECT_TRUE(fresh.Data.PollMode);
    EXPECT_EQ(fresh.Data.NagiosMon.Server.ServerIndex, -1);
    EXPECT_EQ(fresh.Data.NagiosMon.Server.Timeout, 5);
    EXPECT_EQ(fresh.Data.Info.Tag, -1);
    EXPECT_TRUE(fresh.MonitorSlots.empty());
    fresh.InitMonitoring();
    ASSERT_EQ(fresh.MonitorSlots.size(), 20u);
    EXPECT_EQ(fresh.MonitorSlots[0].Interval, 1);
    EXPECT_EQ(fresh.MonitorSlots[0].Status, 4);
    EXPECT_EQ(fresh.MonitorSlots[0].TemplateIndex, -1);
    EXPECT_EQ(fresh.MonitorSlots[0].Threshold, 15);
}

struct StatusCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    bool connect;
    int serverChange; // 0 none, 1 missing, 2 inactive, 3 state 3, 4 host missing, 5 state 4
    std::vector<std::pair<bool, uint8_t>> templates;
    int32_t want;
    bool serverError;
    bool hostError;
};

void PrintTo(const StatusCase& c, std::ostream* os)
{
    *os << c.name;
}

// VeskAgentTest already derives from Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class VeskAgentStatusTable : public VeskAgentTest, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(VeskAgentStatusTable, GetStatus)
{
    const StatusCase& c = GetParam();
    for (const auto& [active, state] : c.templates)
        agent.Data.NagiosMon.Templates->push_back(Template(active, state));
    servers.Servers.withLock([&](auto&) {
        switch (c.serverChange) {
        // Moving the server's own id away leaves the agent's ServerIndex pointing at nothing.
        case 1: server->Idx += 1000; break;
        case 2: server->Active = false; break;
        case 3: server->State = ssError; break;
        case 4: server->Hosts.clear(); break;
        // The hosts are empty here as in case 4, but a server in state ssInactive reports no host
        // error for it.
        case 5: server->State = ssInactive; server->Hosts.clear(); break;
        default: break;
        }
    });
    if (c.connect)
        agent.Connect();
    const TAgentStatusBlock block = Status();
    EXPECT_EQ(block.Status, c.want);
    EXPECT_EQ(block.ServerError, c.serverError);
    EXPECT_EQ(block.HostError, c.hostError);
    EXPECT_EQ(block.NagiosError, c.serverError || c.hostError);
}

// Among active templates the highest state other than 4 wins: 1, 4, 2 gives 2, and 2, 3, 1 gives
// 3. The result is 4 only if no active template has another state, or there is none. A
// disconnected agent, or a missing or inactive server, gives 4 whatever the templates say.
INSTANTIATE_TEST_SUITE_P(Table, VeskAgentStatusTable,
    ::testing::Values(
        StatusCase{"disconnected", false, 0, {{true, 1}}, 4, false, false},
        StatusCase{"server_missing", true, 1, {{true, 1}}, 4, true, false},
        StatusCase{"server_inactive", true, 2, {{true, 1}}, 4, true, false},
        StatusCase{"server_state_3", true, 3, {{true, 1}}, 3, true, false},
        StatusCase{"host_missing", true, 4, {{true, 1}}, 3, false, true},
        StatusCase{"server_not_yet_checked", true, 5, {{true, 1}}, 4, false, false},
        StatusCase{"templates_1_4_2", true, 0, {{true, 1}, {true, 4}, {true, 2}}, 2, false, false},
        StatusCase{"templates_all_4", true, 0, {{true, 4}, {true, 4}}, 4, false, false},
        StatusCase{"critical_wins", true, 0, {{true, 2}, {true, 3}, {true, 1}}, 3, false, false},
        StatusCase{"inactive_ignored", true, 0, {{false, 3}, {true, 1}}, 1, false, false},
        StatusCase{"no_templates", true, 0, {}, 4, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(VeskAgentTest, SnmpStartDelay)
{
    agent.Data.Protocol = apSnmp;
    agent.Data.StartDelay = 30;
    agent.Connect();
    EXPECT_EQ(Status().Status, 1);
    // The delay of 30 s ends at exactly 30,000 ms: after 29,999 ms the status is still 1, and one
    // more millisecond turns it into 4.
    ticks.AdvanceMs(29'999);
    EXPECT_EQ(Status().Status, 1);
    ticks.AdvanceMs(1);
    EXPECT_EQ(Status().Status, 4);

    TVeskAgent other(8);
    other.InitMonitoring();
    other.Data.Protocol = apSnmp;
    other.Data.StartDelay = 0;
    other.Connect();
    TAgentStatusBlock block;
    other.GetStatus(block);
    EXPECT_EQ(block.Status, 4);
}

TEST_F(VeskAgentTest, ConnectAndDisconnectAreIdempotentAndLogOnce)
{
    int connects = 0;
    int disconnects = 0;
    agent.OnConnect = [&](TVeskAgent*) { ++connects; };
    agent.OnDisconnect = [&](TVeskAgent*) { ++disconnects; };
    agent.Disconnect(1, true);
    EXPECT_EQ(disconnects, 0);
    agent.Connect();
    agent.Connect();
    EXPECT_EQ(connects, 1);
    EXPECT_TRUE(agent.Connected());
    EXPECT_TRUE(agent.ConnectedForWorkers());
    EXPECT_EQ(agent.Data.Info.Version.str(), "0");
    EXPECT_TRUE(agent.Changed.exchange(false));
    agent.Disconnect(1, true);
    agent.Disconnect(1, true);
    EXPECT_EQ(disconnects, 1);
    EXPECT_EQ(agent.Data.Connect.DisconnectReason, 1);
    EXPECT_FALSE(agent.ConnectedForWorkers());
    // The recorder puts the level in front, so the 0 is the log level. The text is matched from
    // the bracket on, because a bare "connect" would also count the disconnect line.
    EXPECT_EQ(log.Count("0 [aIdx:7] connect"), 1);
    EXPECT_EQ(log.Count("0 [aIdx:7] disconnect"), 1);
}

TEST_F(VeskAgentTest, DisconnectResetsTemplateAndRequestStates)
{
    // The template is inactive on purpose: disconnecting sets it and its request back to 4 all the
    // same. The false passed below keeps the disconnect out of the log.
    TNagiosTemplateRef tmpl = Template(false, 2);
    agent.Data.NagiosMon.Templates->push_back(tmpl);
    agent.Connect();
    agent.Disconnect(0, false);
    EXPECT_EQ(tmpl->State, 4);
    EXPECT_EQ(tmpl->Requests->front()->State, 4);
    EXPECT_EQ(log.Count("disconnect"), 0);
}

TEST_F(VeskAgentTest, DefaultNames)
{
    agent.Connect();
    Status();
    EXPECT_EQ(agent.Data.Info.Name, "Agent_7");
    EXPECT_EQ(agent.Data.Info.ShortName.str(), "7");
    EXPECT_EQ(agent.AgentName(), "Agent_7");
}

TEST_F(VeskAgentTest, MonitorTickWarmUpAndInterval)
{
    agent.MonitorSlots[0].Active = true;
    agent.MonitorSlots[0].Interval = 3;
    agent.MonitorSlots[1].Active = true;
    agent.MonitorSlots[1].Interval = 0;
    int runs = 0;
    agent.MonitorSlots[0].Operations.push_back([&] { ++runs; });
    agent.MonitorTick();
    EXPECT_EQ(agent.MonitorSlots[0].TickCount, 0); // not connected
    agent.Connect();
    std::vector<int32_t> counts;
    for (int i = 0; i < 7; ++i) {
        agent.MonitorTick();
        counts.push_back(agent.MonitorSlots[0].TickCount);
    }
    // The first three ticks after connecting are warm-up and count nothing. The fourth and fifth
    // count 1 and 2, the sixth reaches the interval of 3 and returns to 0, and the seventh starts
    // again at 1. That makes one run in seven ticks.
    EXPECT_EQ(counts, (std::vector<int32_t>{0, 0, 0, 1, 2, 0, 1}));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(agent.MonitorSlots[1].TickCount, 1); // counted once, then rests
}

TEST_F(VeskAgentTest, ErrorDisconnectOnTheEleventhCount)
{
    int errorDisconnects = 0;
    agent.OnErrorDisconnect = [&](TVeskAgent*) { ++errorDisconnects; };
    agent.Connect();
    agent.SetErrorState(true, agent.SnmpErr);
    // The count is set by hand to stand right at the limit: 10 is still tolerated, 11 disconnects
    // and also clears the error.
    agent.SnmpErr.Count = 10;
    agent.CheckErrorDisconnect();
    EXPECT_TRUE(agent.Connected());
    agent.SnmpErr.Count = 11;
    agent.CheckErrorDisconnect();
    EXPECT_FALSE(agent.Connected());
    EXPECT_EQ(errorDisconnects, 1);
    EXPECT_FALSE(agent.SnmpErr.Active);
    EXPECT_EQ(log.Count("[aIdx:7] GENERAL ERROR - AGENT DISCONNECT (SNMP)"), 1);
}

TEST_F(VeskAgentTest, SnmpErrorFromTheThirdCount)
{
    agent.Connect();
    agent.SetErrorState(true, agent.SnmpErr);
    // Each status call adds one to the count, so the third is the first to report the error, and
    // the log line is written once.
    EXPECT_FALSE(Status().SnmpError);
    EXPECT_FALSE(Status().SnmpError);
    EXPECT_TRUE(Status().SnmpError);
    EXPECT_TRUE(Status().SnmpError);
    EXPECT_EQ(log.Count("SNMP ERROR"), 1);
    agent.SetErrorState(true, agent.SnmpErr); // already active: nothing
    EXPECT_EQ(agent.SnmpErr.Count, 4);
}

TEST_F(VeskAgentTest, ResetHandOverIsCoalesced)
{
    // Only the caller that gets true has to hand the reset over; later ones join it until the mark
    // is cleared.
    EXPECT_TRUE(agent.MarkResetPending());
    EXPECT_FALSE(agent.MarkResetPending());
    EXPECT_FALSE(agent.MarkResetPending());
    agent.ClearResetPending();
    EXPECT_TRUE(agent.MarkResetPending());
}

// A batch gathers its own thread's plan changes (connects, disconnects, nested batches) into one
// wake and one new plan version at its end; another thread's change meanwhile wakes at once.
TEST(NagiosPlanBatchTest, GathersItsThreadsChangesIntoOneAtItsEnd)
{
    std::atomic<int> wakes{0};
    const TNagiosPlanListener listener([&] { ++wakes; });
    const std::uint64_t before = NagiosPlanVersion();
    TVeskAgent first(1, {}), second(2, {});
    {
        const TNagiosPlanBatch outer;
        first.Connect();
        {
            const TNagiosPlanBatch inner;
            second.Connect();
            first.Disconnect(0, true);
        }
        EXPECT_EQ(wakes.load(), 0);
        EXPECT_EQ(NagiosPlanVersion(), before);
        // Joining at once makes the wake of the other thread certain to have happened before the
        // check.
        std::thread([] { NagiosPlanChanged(); }).join();
        EXPECT_EQ(wakes.load(), 1);
    }
    EXPECT_EQ(wakes.load(), 2);
    // Two new versions in all: one from the other thread and one from the outer batch, which
    // covers three changes. The end of the inner batch adds none.
    EXPECT_EQ(NagiosPlanVersion(), before + 2);
    EXPECT_FALSE(first.Connected());
    EXPECT_TRUE(second.Connected());
    {
        const TNagiosPlanBatch nothing;
    }
    EXPECT_EQ(wakes.load(), 2);
    second.Disconnect(0, true);
    EXPECT_EQ(wakes.load(), 3);
}

} // namespace
