#include "monitoring/NagiosMonitoringThread.h"

#include "model/VeskAgent.h"
#include "monitoring/NagiosHttpClient.h"
#include "monitoring/NagiosServerCheckThread.h"
#include "platform/StatusSink.h"
#include "tests/support/HttpsTestServer.h"
#include "tests/model/ModelTestSupport.h"
#include "tests/monitoring/FakeStatusServer.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <thread>

namespace {

// The code of the changed post: the receiver chooses it, any does here.
constexpr int kChanged = 1;

using TAgentRef = std::shared_ptr<TVeskAgent>;

struct FoldCase {
    const char* name;
    std::vector<std::pair<bool, uint8_t>> requests; // active, state
    uint8_t want;
};

void PrintTo(const FoldCase& c, std::ostream* os)
{
    *os << c.name;
}

class FoldTable : public ::testing::TestWithParam<FoldCase> {};

TEST_P(FoldTable, Folds)
{
    TNagiosRequestList requests;
    for (const auto& [active, state] : GetParam().requests) {
        requests.push_back(std::make_shared<TNagiosRequest>());
        requests.back()->Active = active;
        requests.back()->State = state;
    }
    EXPECT_EQ(FoldTemplateState(requests), GetParam().want);
}

INSTANTIATE_TEST_SUITE_P(Table, FoldTable,
    ::testing::Values(FoldCase{"ok_warn_ok", {{true, 1}, {true, 2}, {true, 1}}, 2},
                      FoldCase{"ok_crit_warn", {{true, 1}, {true, 3}, {true, 2}}, 3},
                      FoldCase{"ok_then_inactive_unknown", {{true, 1}, {false, 4}}, 4},
                      FoldCase{"inactive_unknown_then_ok", {{false, 4}, {true, 1}}, 1},
                      FoldCase{"all_inactive", {{false, 1}, {false, 1}}, 1},
                      FoldCase{"warn_then_ok", {{true, 2}, {true, 1}}, 2},
                      FoldCase{"none", {}, 4}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NagiosMappingTest, ServiceStatusAndWords)
{
    EXPECT_EQ(MapServiceStatus(2), 1);
    EXPECT_EQ(MapServiceStatus(4), 2);
    EXPECT_EQ(MapServiceStatus(16), 3);
    for (int64_t other : {1, 8, 0, 32, -1})
        EXPECT_EQ(MapServiceStatus(other), 4);
    EXPECT_EQ(NagiosStateWord(1), "OK");
    EXPECT_EQ(NagiosStateWord(2), "Wrn");
    EXPECT_EQ(NagiosStateWord(3), "Err");
    EXPECT_EQ(NagiosStateWord(4), "NA");
    EXPECT_EQ(NagiosStateWord(0), "");
    EXPECT_EQ(NagiosStateWord(5), "");
}

class NagiosMonitoringTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fake.LoadFixtures();
        server = servers.Add(fake.BaseUrl(), ssOk,
                             {TNagiosHost{"web 01", hsUp, {}}, TNagiosHost{"no-such-host", hsUp, {}},
                              TNagiosHost{"web01.example.org", hsUp, {}}});
        servers.Servers.withLock([&](auto&) {
            server->User = "nagiosadmin";
            server->Password = "s3cret";
            server->Timeout = 10; // generous: sanitizer builds on a busy machine are slow
        });
        agent = NewAgent(1, "web 01");
    }

    TAgentRef NewAgent(int32_t index, const QString& host)
    {
        auto a = std::make_shared<TVeskAgent>(index);
        servers.Bind(*a);
        a->InitMonitoring();
        a->Data.Info.Name = QString("agent%1").arg(index);
        a->Data.NagiosMon.Server.ServerIndex = server->Idx;
        a->Data.NagiosMon.Server.Host = host;
        a->Connect();
        agents.Add(a);
        return a;
    }
    static TNagiosTemplateRef AddTemplate(const TAgentRef& a, std::initializer_list<std::pair<QString, QString>> requests)
    {
        TNagiosTemplateRef tmpl = NewNagiosTemplate(static_cast<int32_t>(a->Data.NagiosMon.Templates->size()));
        tmpl->Active = true;
        tmpl->Agent = a.get();
        for (const auto& [name, service] : requests) {
            TNagiosRequestRef request = NewNagiosRequest(tmpl.get());
            request->Active = true;
            request->Name = name;
            request->Service = service;
            tmpl->Requests->push_back(request);
        }
        auto lock = a->LockNagios();
        a->Data.NagiosMon.Templates->push_back(tmpl);
        return tmpl;
    }
    TNagiosTemplate Copy(const TNagiosTemplateRef& tmpl)
    {
        auto lock = agent->LockNagios();
        return *tmpl;
    }
    TNagiosRequest CopyRequest(const TNagiosTemplateRef& tmpl, std::size_t i)
    {
        auto lock = agent->LockNagios();
        return *(*tmpl->Requests)[i];
    }
    TStatusValue Value(const TAgentRef& a) const { return static_cast<TStatusValue>(a->Data.Index); }

    TLogRecorder log;
    TFakeTicks ticks;
    TServerListScope servers;
    TFakeStatusServer fake;
    TNagiosServerRef server;
    TThreadList<TAgentRef> agents;
    TRecordingStatusSink sink;
    std::vector<TAgentRef> resets;
    std::mutex resetMutex;
    TNagiosMonitoringThread monitor{servers.Servers, [this] { return agents.Snapshot(); }, {&sink, kChanged},
                                    [this](const TAgentRef& a) {
                                        std::lock_guard lock(resetMutex);
                                        resets.push_back(a);
                                    }};
    TAgentRef agent;
};

} // namespace

TEST_F(NagiosMonitoringTest, EvaluatesStatesAndPluginOutputsOfRealReplies)
{
    const TNagiosTemplateRef tmpl =
        AddTemplate(agent, {{"load", "Current Load"}, {"disk", "Disk /var"}, {"web", "HTTP"}});
    monitor.RunPass();
    const TNagiosTemplate t = Copy(tmpl);
    EXPECT_EQ(t.State, nsCritical);
    EXPECT_EQ(t.PrevState, nsUnknown);
    EXPECT_NE(t.LastRun, DateTimeNever);
    EXPECT_EQ(t.ResultText, "[load] LOAD WARNING - load average: 5.12, 4.80, 4.33\r\n"
                            "[disk] DISK CRITICAL - free space: /var 210 MB (3% inode=80%)\r\n"
                            "[web] \r\n");
    EXPECT_EQ(CopyRequest(tmpl, 0).State, nsWarning);
    EXPECT_EQ(CopyRequest(tmpl, 0).PluginOutput, "LOAD WARNING - load average: 5.12, 4.80, 4.33");
    EXPECT_EQ(CopyRequest(tmpl, 1).State, nsCritical);
    // HTTP is ok in the list; its service reply is an error page that does not survive the
    // duplicate-line removal, so its plugin output stays empty and its state ok.
    EXPECT_EQ(CopyRequest(tmpl, 2).State, nsOk);
    EXPECT_NE(CopyRequest(tmpl, 2).LastOk, DateTimeNever);
    EXPECT_EQ(log.Count("1 request thread [tmpl:template_00|serv:HTTP] plugin_output jData-error"), 1);
    EXPECT_EQ(log.Count("3 request thread [tmpl:template_00|req:load] req-state: Wrn"), 1);
    EXPECT_EQ(log.Count("3 request thread [tmpl:template_00] template-state: Err"), 1);
    EXPECT_EQ(log.Count("3 monitoring thread [agent1 - add tmpl: template_00]"), 1);
    EXPECT_EQ(sink.Count(kChanged, Value(agent)), 1);
    // The three requests read the one service list of the pass: one GET, three request lines.
    EXPECT_EQ(fake.CountKey("query=servicelist&hostname=web+01"), 1);
    EXPECT_EQ(log.Count("3 request thread [tmpl:template_00|req:disk] get JSON servicelist"), 1);
    EXPECT_EQ(log.Count("3 request thread [tmpl:template_00|req:web] get JSON servicelist"), 1);
    EXPECT_EQ(fake.CountKey("query=service&hostname=web+01&servicedescription=Disk+/var"), 1);
    for (const TFakeStatusServer::Seen& seen : fake.Requests())
        EXPECT_EQ(seen.authorization, "Basic bmFnaW9zYWRtaW46czNjcmV0");
}

// One worker's transfer handle serves pass after pass: each server is asked over the one
// connection it was first asked on, and each request carries its own server's credentials,
// also to a server reached over a connection that another server's requests used before.
TEST_F(NagiosMonitoringTest, PassesReuseTheirConnectionsAndSendEachServersOwnCredentials)
{
    TFakeStatusServer other("ops", "0ther");
    other.LoadFixtures();
    const TNagiosServerRef second = servers.Add(other.BaseUrl(), ssOk, {TNagiosHost{"db01", hsUp, {}}});
    // The same host and port as the first server, written differently, without credentials.
    const TNagiosServerRef anonymous = servers.Add(QString("127.0.0.1:%1/nagios").arg(fake.Port()), ssOk,
                                                   {TNagiosHost{"mail01", hsUp, {}}});
    servers.Servers.withLock([&](auto&) {
        second->User = "ops";
        second->Password = "0ther";
        second->Timeout = 10;
        anonymous->Timeout = 10;
    });
    const TAgentRef onSecond = NewAgent(2, "db01");
    const TAgentRef onAnonymous = NewAgent(3, "mail01");
    onSecond->Data.NagiosMon.Server.ServerIndex = second->Idx;
    onAnonymous->Data.NagiosMon.Server.ServerIndex = anonymous->Idx;
    const TNagiosTemplateRef first = AddTemplate(agent, {{"load", "Current Load"}});
    const TNagiosTemplateRef backup = AddTemplate(onSecond, {{"backup", "Backup Age"}});
    AddTemplate(onAnonymous, {{"queue", "Mail Queue"}});

    // Made after the second server, so that its connection is closed before that server stops.
    TNagiosMonitoringThread worker(servers.Servers, [this] { return agents.Snapshot(); }, {&sink, kChanged}, {});
    for (int pass = 0; pass < 3; ++pass) {
        worker.RunPass();
        ticks.AdvanceMs(301'000); // every template is due again
    }

    EXPECT_EQ(Copy(first).State, nsWarning);
    {
        auto lock = onSecond->LockNagios();
        EXPECT_EQ(backup->ResultText, "[backup] UNKNOWN - catalogue \"/srv/backup/db01.cat\" not readable\r\n");
    }
    const std::string admin = "Basic bmFnaW9zYWRtaW46czNjcmV0"; // nagiosadmin:s3cret
    const std::string ops = "Basic b3BzOjB0aGVy";               // ops:0ther
    std::set<int> firstPorts;
    int anonymousRequests = 0;
    for (const TFakeStatusServer::Seen& seen : fake.Requests()) {
        firstPorts.insert(seen.remotePort);
        if (seen.key.find("hostname=mail01") != std::string::npos) {
            ++anonymousRequests;
            EXPECT_EQ(seen.authorization, "") << seen.target;
        } else {
            EXPECT_EQ(seen.authorization, admin) << seen.target;
        }
    }
    EXPECT_EQ(anonymousRequests, 3); // refused with 401 each pass
    EXPECT_EQ(log.Count("1 request thread [tmpl:template_00|req:queue] get request error"), 3);
    std::set<int> secondPorts;
    for (const TFakeStatusServer::Seen& seen : other.Requests()) {
        secondPorts.insert(seen.remotePort);
        EXPECT_EQ(seen.authorization, ops) << seen.target;
    }
    EXPECT_EQ(other.RequestCount(), 6);
    EXPECT_EQ(firstPorts.size(), 1u);
    EXPECT_EQ(secondPorts.size(), 1u);
}

// Over HTTPS the worker's one transfer handle keeps its TLS state from pass to pass, also when
// the server's credentials change in between: the first pass's connection serves the next ones,
// and once the server ends it (it keeps a connection for five requests), the new connection
// resumes the session. One full handshake in all.
TEST_F(NagiosMonitoringTest, HttpsPassesReuseTheConnectionOrResumeTheTlsSession)
{
    if (kUnderThreadSanitizer || !TNagiosHttpClient::TlsAvailable())
        GTEST_SKIP() << "needs TLS and the openssl program's certificates";
    TTrustTestCa trust;
    THttpsTestServer https;
    ASSERT_TRUE(https.Running());
    // One document that answers both queries of an evaluation.
    https.Serve("/nagios/cgi-bin/statusjson.cgi",
                R"({"data":{"servicelist":{"web 01":{"Current Load":2}},"service":{"plugin_output":"LOAD OK"}}})");
    servers.Servers.withLock([&](auto&) { server->Url = https.Base() + "/nagios/"; });
    const TNagiosTemplateRef tmpl = AddTemplate(agent, {{"load", "Current Load"}});

    // Made after the server, so that its connection is closed before the server stops.
    TNagiosMonitoringThread worker(servers.Servers, [this] { return agents.Snapshot(); }, {&sink, kChanged}, {});
    constexpr int kPasses = 3;
    for (int pass = 0; pass < kPasses; ++pass) {
        if (pass == 1)
            servers.Servers.withLock([&](auto&) { server->Password = "changed"; });
        worker.RunPass();
        ticks.AdvanceMs(301'000); // due again
        EXPECT_EQ(Copy(tmpl).State, nsOk) << "pass " << pass << "\n" << log.Lines().join("\n").toStdString();
    }
    EXPECT_EQ(Copy(tmpl).ResultText, "[load] LOAD OK\r\n");
    EXPECT_EQ(https.Hits("/nagios/cgi-bin/statusjson.cgi"), 2 * kPasses);
    EXPECT_GE(https.Handshakes(), 1);
    EXPECT_EQ(https.Handshakes() - https.ResumedHandshakes(), 1)
        << https.Handshakes() << " handshakes, " << https.ResumedHandshakes() << " resumed";
}

TEST_F(NagiosMonitoringTest, MissingServiceStaysUnknownWithoutResultLine)
{
    const TNagiosTemplateRef tmpl = AddTemplate(agent, {{"gone", "No Such Service"}});
    monitor.RunPass();
    EXPECT_EQ(Copy(tmpl).State, nsUnknown);
    EXPECT_EQ(Copy(tmpl).ResultText, "");
    EXPECT_EQ(log.Count("request thread [tmpl:template_00|req:gone] req-state: NA"), 1);
    EXPECT_EQ(sink.Count(kChanged), 1);
}

TEST_F(NagiosMonitoringTest, MissingHostPathIsLoggedWithThePath)
{
    agent->Data.NagiosMon.Server.Host = "no-such-host";
    const TNagiosTemplateRef tmpl = AddTemplate(agent, {{"p", "PING"}});
    monitor.RunPass();
    EXPECT_EQ(Copy(tmpl).State, nsUnknown);
    EXPECT_EQ(log.Count("1 request thread [tmpl:template_00|req:p] JSON path not found (data.servicelist.no-such-host)"), 1);
}

TEST_F(NagiosMonitoringTest, DottedHostAndQueryCharactersAskForThemselves)
{
    agent->Data.NagiosMon.Server.Host = "web01.example.org";
    fake.SetReply("query=servicelist&hostname=web01.example.org", 200,
                  R"({"data":{"servicelist":{"web01.example.org":{"a&b c+d":2}}}})");
    fake.SetReply("query=service&hostname=web01.example.org&servicedescription=a%26b+c%2Bd", 200,
                  "{\n  \"data\": {\n    \"service\": {\n      \"plugin_output\": \"fine\"\n    }\n  }\n}\n");
    const TNagiosTemplateRef tmpl = AddTemplate(agent, {{"odd", "a&b c+d"}});
    monitor.RunPass();
    EXPECT_EQ(Copy(tmpl).State, nsOk);
    EXPECT_EQ(Copy(tmpl).ResultText, "[odd] fine\r\n");
    EXPECT_EQ(fake.CountKey("query=service&hostname=web01.example.org&servicedescription=a%26b+c%2Bd"), 1);
}

TEST_F(NagiosMonitoringTest, RepeatedLinesOfAServiceReplyAreRemovedBeforeParsing)
{
    fake.SetReply("query=service&hostname=web+01&servicedescription=Current+Load", 200,
                  "{\"data\":{\"service\":{\"plugin_output\":\"x\"}}}\r\n"
                  "{\"DATA\":{\"SERVICE\":{\"plugin_output\":\"X\"}}}\n");
    const TNagiosTemplateRef tmpl = AddTemplate(agent, {{"load", "Current Load"}});
    monitor.RunPass();
    // Without the removal the reply is no JSON; with it, the repeated lines go and it parses.
    EXPECT_EQ(CopyRequest(tmpl, 0).PluginOutput, "x");
}

TEST_F(NagiosMonitoringTest, DueAtIntervalWholeSeconds)
{
    const TNagiosTemplateRef tmpl = AddTemplate(agent, {{"load", "Current Load"}});
    std::atomic<int> evaluated{0};
    monitor.SetEvaluatorForTests([&](TVeskAgent&, const TNagiosTemplateRef&) { ++evaluated; });
    monitor.RunPass();
    EXPECT_EQ(evaluated, 1);
    ticks.AdvanceMs(299'900);
    monitor.RunPass();
    EXPECT_EQ(evaluated, 1);
    ticks.AdvanceMs(100);
    monitor.RunPass();
    EXPECT_EQ(evaluated, 2);
}

// A pass tells its thread how long to sleep: 10 ms while something is queued or due within that,
// else until the next template is due; with no server ready, until a writer wakes it.
TEST_F(NagiosMonitoringTest, APassSleepsUntilTheNextTemplateIsDue)
{
    using std::chrono::milliseconds;
    AddTemplate(agent, {{"load", "Current Load"}}); // every 300 s
    int evaluated = 0;
    monitor.SetEvaluatorForTests([&](TVeskAgent&, const TNagiosTemplateRef&) { ++evaluated; });
    const struct {
        std::uint64_t advanceMs;
        milliseconds pause;
        int evaluated;
    } steps[] = {
        {0, TNagiosMonitoringThread::kPassPause, 1}, // its agent is looked at again after it ran
        {0, milliseconds(300'000), 1},
        {20, milliseconds(299'980), 1},
        {298'980, milliseconds(1000), 1},
        {995, TNagiosMonitoringThread::kPassPause, 1}, // due within the pause: passes as before
        {5, TNagiosMonitoringThread::kPassPause, 2},
        {0, milliseconds(300'000), 2},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(testing::Message() << "evaluation " << step.evaluated << ", pause " << step.pause.count());
        ticks.AdvanceMs(step.advanceMs);
        EXPECT_EQ(monitor.RunPass(), step.pause);
        EXPECT_EQ(evaluated, step.evaluated);
    }
    servers.Servers.withLock([&](auto&) { server->State = ssError; });
    EXPECT_EQ(monitor.RunPass(), TNagiosMonitoringThread::kLongestIdle);
}

// The running thread, with the clock standing still, so that its sleeps end only by what wakes it:
// the server check finding the server ready, a writer making a template due, the stop.
TEST_F(NagiosMonitoringTest, TheSleepingThreadWakesForAReadyServerAPlanChangeAndTheStop)
{
    const TNagiosTemplateRef tmpl = AddTemplate(agent, {{"load", "Current Load"}});
    servers.Servers.withLock([&](auto&) {
        server->State = ssError;
        server->Hosts.clear();
    });
    std::atomic<int> evaluated{0};
    monitor.SetEvaluatorForTests([&](TVeskAgent&, const TNagiosTemplateRef&) { ++evaluated; });
    monitor.Start();
    const auto resetCount = [&] {
        std::lock_guard lock(resetMutex);
        return resets.size();
    };
    while (resetCount() == 0) // it has seen the server not ready and sleeps for want of work
        std::this_thread::yield();

    TNagiosServerCheckThread check(servers.Servers, {});
    check.Start();
    while (evaluated.load() == 0)
        std::this_thread::yield();
    check.Stop();

    // The result reset of the window thread: due again long before its 300 s are up.
    {
        auto lock = agent->LockNagios();
        tmpl->LastRun = DateTimeNever;
    }
    NagiosPlanChanged();
    while (evaluated.load() < 2)
        std::this_thread::yield();
    monitor.Stop(); // from a sleep of 300 s
    EXPECT_EQ(evaluated.load(), 2);
}

TEST_F(NagiosMonitoringTest, QueueIsBoundedAndDroppedTemplatesComeBack)
{
    std::vector<TNagiosTemplateRef> templates;
    for (int i = 0; i < 120; ++i)
        templates.push_back(AddTemplate(agent, {{"load", "Current Load"}}));
    std::vector<TNagiosTemplate*> evaluated;
    monitor.SetEvaluatorForTests([&](TVeskAgent&, const TNagiosTemplateRef& t) { evaluated.push_back(t.get()); });
    monitor.ScanAgents();
    EXPECT_EQ(monitor.QueueCount(), 100u);
    monitor.DispatchQueue();
    ASSERT_EQ(evaluated.size(), 100u);
    EXPECT_EQ(evaluated.front(), templates[20].get());
    EXPECT_EQ(log.Count("3 monitoring thread [templateList overflow : 120]"), 1);
    monitor.RunPass();
    ASSERT_EQ(evaluated.size(), 120u);
    EXPECT_EQ(evaluated[100], templates[0].get());
    EXPECT_EQ(log.Count("overflow"), 1);
}

// 200 agents' worth of templates due at once must not flood the log queue: a template dropped at
// the overflow comes back each pass, but its queueing is logged once until it has run.
TEST_F(NagiosMonitoringTest, ATemplatesQueueingIsLoggedOnceUntilItRuns)
{
    std::vector<TNagiosTemplateRef> templates;
    for (int i = 0; i < 250; ++i)
        templates.push_back(AddTemplate(agent, {{"load", "Current Load"}}));
    int evaluated = 0;
    monitor.SetEvaluatorForTests([&](TVeskAgent&, const TNagiosTemplateRef&) { ++evaluated; });
    for (int pass = 1; pass <= 3; ++pass) {
        monitor.RunPass();
        EXPECT_EQ(evaluated, 100 * pass - (pass == 3 ? 50 : 0));
        EXPECT_EQ(log.Count(" - add tmpl: "), 250) << "pass " << pass;
    }
    EXPECT_EQ(log.Count("templateList overflow : 250"), 1);
    EXPECT_EQ(log.Count("templateList overflow : 150"), 1);
    EXPECT_EQ(log.Count("overflow"), 2);
    // Every template has run: once due again, each is logged again, once.
    ticks.AdvanceMs(300'000);
    log.Clear();
    monitor.ScanAgents();
    EXPECT_EQ(log.Count(" - add tmpl: "), 250);
    EXPECT_EQ(log.Count("3 monitoring thread [agent1 - add tmpl: template_249]"), 1);
    monitor.ScanAgents();
    EXPECT_EQ(log.Count(" - add tmpl: "), 250);
}

// Nothing due: a pass queues nothing and logs nothing, however often it runs.
TEST_F(NagiosMonitoringTest, AnIdlePassQueuesAndLogsNothing)
{
    for (int i = 0; i < 20; ++i)
        AddTemplate(agent, {{"load", "Current Load"}});
    int evaluated = 0;
    monitor.SetEvaluatorForTests([&](TVeskAgent&, const TNagiosTemplateRef&) { ++evaluated; });
    monitor.RunPass();
    ASSERT_EQ(evaluated, 20);
    log.Clear();
    for (int pass = 0; pass < 50; ++pass) {
        ticks.AdvanceMs(1000);
        monitor.RunPass();
    }
    EXPECT_EQ(evaluated, 20);
    EXPECT_EQ(monitor.QueueCount(), 0u);
    EXPECT_TRUE(log.Lines().isEmpty()) << log.Lines().join('\n').toStdString();
}

TEST_F(NagiosMonitoringTest, InactiveAndRequestlessTemplatesAreNotQueued)
{
    AddTemplate(agent, {})->Active = false;
    TNagiosTemplateRef inactive = AddTemplate(agent, {{"load", "Current Load"}});
    inactive->Active = false;
    monitor.ScanAgents();
    EXPECT_EQ(monitor.QueueCount(), 0u);
}

// A server that is not ready costs one reset per agent, however long it stays so, and however
// soon the window thread has performed it; the next reset comes only after the server was ready
// in between.
struct NotReadyCase {
    const char* name;
    std::function<void(TNagiosServer&)> spoil;
};

void PrintTo(const NotReadyCase& c, std::ostream* os)
{
    *os << c.name;
}

class NotReadyTable : public NagiosMonitoringTest, public ::testing::WithParamInterface<NotReadyCase> {};

TEST_P(NotReadyTable, ResetOnceUntilTheServerWasReadyAgain)
{
    AddTemplate(agent, {{"load", "Current Load"}});
    int evaluated = 0;
    monitor.SetEvaluatorForTests([&](TVeskAgent&, const TNagiosTemplateRef&) { ++evaluated; });
    const TNagiosServer ready = servers.Servers.withLock([&](auto&) { return *server; });
    const auto spoil = [&] { servers.Servers.withLock([&](auto&) { GetParam().spoil(*server); }); };
    spoil();
    for (int i = 0; i < 50; ++i)
        monitor.RunPass();
    EXPECT_EQ(resets.size(), 1u);
    agent->ClearResetPending(); // the window thread performed it
    for (int i = 0; i < 50; ++i)
        monitor.RunPass();
    EXPECT_EQ(resets.size(), 1u);
    EXPECT_EQ(evaluated, 0);

    servers.Servers.withLock([&](auto&) { *server = ready; });
    monitor.RunPass();
    EXPECT_EQ(evaluated, 1); // due since the connect: asked as soon as the server is ready
    spoil();
    for (int i = 0; i < 50; ++i)
        monitor.RunPass();
    EXPECT_EQ(resets.size(), 2u);
    EXPECT_EQ(fake.RequestCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Table, NotReadyTable,
    ::testing::Values(NotReadyCase{"error", [](TNagiosServer& s) { s.State = ssError; }},
                      NotReadyCase{"inactive", [](TNagiosServer& s) { s.Active = false; }},
                      NotReadyCase{"no_hosts", [](TNagiosServer& s) { s.Hosts.clear(); }},
                      NotReadyCase{"missing", [](TNagiosServer& s) { s.Idx += 1000; }}),
    [](const auto& info) { return std::string(info.param.name); });

// With nothing due a pass looks at no agent: it does not even take the agent list again.
TEST_F(NagiosMonitoringTest, AnIdlePassLooksAtNoAgent)
{
    for (int i = 0; i < 20; ++i)
        AddTemplate(agent, {{"load", "Current Load"}});
    int asked = 0;
    TNagiosMonitoringThread counted(servers.Servers, [&] { ++asked; return agents.Snapshot(); }, {&sink, kChanged}, {});
    int evaluated = 0;
    counted.SetEvaluatorForTests([&](TVeskAgent&, const TNagiosTemplateRef&) { ++evaluated; });
    counted.RunPass();
    ASSERT_EQ(evaluated, 20);
    const int planned = asked;
    for (int pass = 0; pass < 50; ++pass) {
        ticks.AdvanceMs(1000);
        counted.RunPass();
    }
    EXPECT_EQ(asked, planned);
    EXPECT_EQ(evaluated, 20);
    // Once due, the agent is looked at again without the list being asked for.
    ticks.AdvanceMs(300'000);
    counted.RunPass();
    EXPECT_EQ(evaluated, 40);
    EXPECT_EQ(asked, planned);
}

TEST_F(NagiosMonitoringTest, ServerProblemsEndTheEvaluationEarly)
{
    const TNagiosTemplateRef tmpl = AddTemplate(agent, {{"load", "Current Load"}});
    monitor.SetEvaluatorForTests([&](TVeskAgent& a, const TNagiosTemplateRef& t) {
        servers.Servers.withLock([&](auto&) { server->State = ssError; });
        TNagiosHttpClient client;
        monitor.FindIdleRequestThread()->Evaluate(a, t, client);
    });
    monitor.RunPass();
    EXPECT_EQ(Copy(tmpl).State, nsUnknown);
    EXPECT_EQ(log.Count("1 request thread [tmpl:template_00] nagios-server state not OK"), 1);
    EXPECT_EQ(fake.RequestCount(), 0);
    EXPECT_EQ(sink.Count(kChanged), 1);
}

TEST_F(NagiosMonitoringTest, HangingServerEndsTheEvaluationAfterItsTimeout)
{
    servers.Servers.withLock([&](auto&) { server->Timeout = 1; });
    fake.SetMode(TFakeStatusServer::Mode::Hang);
    const TNagiosTemplateRef tmpl = AddTemplate(agent, {{"load", "Current Load"}});
    monitor.RunPass();
    fake.ReleaseHangs();
    EXPECT_EQ(Copy(tmpl).State, nsUnknown);
    EXPECT_EQ(log.Count("1 request thread [tmpl:template_00|req:load] get request error: Operation timed out after "), 1)
        << log.Lines().join("\n").toStdString();
    EXPECT_EQ(sink.Count(kChanged), 1);
}

TEST_F(NagiosMonitoringTest, AFailedRequestSaysWhy)
{
    fake.SetReply("query=servicelist&hostname=web+01", 302, "");
    AddTemplate(agent, {{"load", "Current Load"}});
    monitor.RunPass();
    EXPECT_EQ(log.Count("1 request thread [tmpl:template_00|req:load] get request error: HTTP status 302 "
                        "(a redirect, which is not followed)"), 1)
        << log.Lines().join("\n").toStdString();

    fake.LoadFixtures();
    fake.SetReply("query=service&hostname=web+01&servicedescription=Current+Load", 500, "");
    ticks.AdvanceMs(300'000);
    log.Clear();
    monitor.RunPass();
    EXPECT_EQ(log.Count("3 request thread [tmpl:template_00|serv:Current Load] request error HTTP status 500"), 1)
        << log.Lines().join("\n").toStdString();
}

// Nagios keeps at most 8 KiB of a plugin's output; so do the records and the log, cut at a
// character and marked, however much the server sends.
TEST_F(NagiosMonitoringTest, PluginOutputIsKeptAndLoggedUpTo8KiB)
{
    const QString flood = QString("x") + QString(600000, QChar(0x00E4)); // 1.2 MB of UTF-8
    fake.SetReply("query=service&hostname=web+01&servicedescription=Current+Load", 200,
                  "{\"data\":{\"service\":{\"plugin_output\":\"" + flood.toStdString() + "\"}}}");
    const TNagiosTemplateRef tmpl = AddTemplate(agent, {{"load", "Current Load"}});
    monitor.RunPass();
    const QString kept = CopyRequest(tmpl, 0).PluginOutput;
    // "x" and 4095 two-byte characters fill 8191 bytes; the next one would cross 8192.
    const QString cut = QString("x") + QString(4095, QChar(0x00E4));
    EXPECT_EQ(kept, cut + " [cut at 8 KiB]");
    EXPECT_EQ(Copy(tmpl).ResultText, "[load] " + kept + "\r\n");
    EXPECT_EQ(log.Count("3 request thread [tmpl:template_00|serv:Current Load] plugin_output: " + kept), 1);
    for (const QString& line : log.Lines())
        EXPECT_LT(line.size(), 9000);
}

TEST_F(NagiosMonitoringTest, StopDuringAnEvaluationEndsTheThread)
{
    servers.Servers.withLock([&](auto&) { server->Timeout = 600; });
    fake.SetMode(TFakeStatusServer::Mode::Hang);
    AddTemplate(agent, {{"load", "Current Load"}});
    monitor.Start();
    while (fake.RequestCount() == 0)
        std::this_thread::yield();
    monitor.Stop();
    fake.ReleaseHangs();
    EXPECT_EQ(sink.Count(kChanged), 0);
}

// A shutdown that cuts the plugin's request short is no failure of the server: no error line.
TEST_F(NagiosMonitoringTest, StopDuringAPluginRequestLogsNoError)
{
    servers.Servers.withLock([&](auto&) { server->Timeout = 600; });
    const std::string plugin = "query=service&hostname=web+01&servicedescription=Current+Load";
    fake.SetModeFor(plugin, TFakeStatusServer::Mode::Hang);
    AddTemplate(agent, {{"load", "Current Load"}});
    monitor.Start();
    while (fake.CountKey(plugin) == 0)
        std::this_thread::yield();
    monitor.Stop();
    fake.ReleaseHangs();
    EXPECT_EQ(log.Count("error"), 0) << log.Lines().join("\n").toStdString();
    EXPECT_EQ(sink.Count(kChanged), 0);
}

TEST_F(NagiosMonitoringTest, AgentDeletedDuringItsEvaluationIsLeftAlone)
{
    fake.SetDelayMs(100);
    const TNagiosTemplateRef tmpl = AddTemplate(agent, {{"load", "Current Load"}});
    monitor.Start();
    while (fake.RequestCount() == 0)
        std::this_thread::yield();
    // The window thread deletes the agent: marked, removed from the list, its object released.
    agent->Destroying = true;
    agents.Remove(agent);
    const TStatusValue gone = Value(agent);
    agent.reset();
    while (tmpl.use_count() > 1) // the queue and the evaluation let go of the template
        std::this_thread::yield();
    monitor.Stop();
    EXPECT_EQ(sink.Count(kChanged, gone), 0);
    EXPECT_EQ(tmpl->ResultText, "");
}

TEST_F(NagiosMonitoringTest, DisconnectDuringAnEvaluationKeepsTheResetStates)
{
    const TNagiosTemplateRef tmpl = AddTemplate(agent, {{"load", "Current Load"}});
    monitor.SetEvaluatorForTests([&](TVeskAgent& a, const TNagiosTemplateRef& t) {
        a.Disconnect(0, false);
        TNagiosHttpClient client;
        monitor.FindIdleRequestThread()->Evaluate(a, t, client);
    });
    monitor.RunPass();
    EXPECT_EQ(Copy(tmpl).State, nsUnknown);
    EXPECT_EQ(Copy(tmpl).ResultText, "");
    EXPECT_EQ(sink.Count(kChanged), 0);
}

// A disconnect leaves the records it finds unknown alone, but every result that came in since
// the last one, the first and any later one, is reset: also after a disconnect, a connect and a
// disconnect with no result between them.
TEST_F(NagiosMonitoringTest, EachDisconnectResetsTheResultsSinceTheLastOne)
{
    const TNagiosTemplateRef tmpl = AddTemplate(agent, {{"load", "Current Load"}, {"disk", "Disk /var"}});
    const auto states = [&] {
        auto lock = agent->LockNagios();
        return std::vector<int>{tmpl->State, (*tmpl->Requests)[0]->State, (*tmpl->Requests)[1]->State};
    };
    const std::vector<int> unknown{nsUnknown, nsUnknown, nsUnknown};
    const std::vector<int> results{nsCritical, nsWarning, nsCritical};
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        ticks.AdvanceMs(300'000);
        monitor.RunPass();
        EXPECT_EQ(states(), results);
        agent->Disconnect(0, false);
        EXPECT_EQ(states(), unknown);
        agent->Connect();
        agent->Disconnect(0, false);
        EXPECT_EQ(states(), unknown);
        agent->Connect();
    }
}

TEST_F(NagiosMonitoringTest, WindowThreadReadsWhileTheThreadEvaluates)
{
    const TNagiosTemplateRef tmpl = AddTemplate(agent, {{"load", "Current Load"}, {"disk", "Disk /var"}});
    std::atomic<bool> done{false};
    std::thread reader([&] {
        while (!done) {
            TAgentStatusBlock block;
            agent->GetStatus(block); // takes the Nagios lock for the template states
            auto lock = agent->LockNagios();
            [[maybe_unused]] const QString text = tmpl->ResultText;
        }
    });
    for (int i = 0; i < 5; ++i) {
        ticks.AdvanceMs(300'000);
        monitor.RunPass();
    }
    done = true;
    reader.join();
    EXPECT_EQ(Copy(tmpl).State, nsCritical);
    EXPECT_EQ(sink.Count(kChanged), 5);
}
