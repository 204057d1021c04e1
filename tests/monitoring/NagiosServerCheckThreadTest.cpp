#include "monitoring/NagiosServerCheckThread.h"

#include "model/NetworkState.h"
#include "model/VeskAgent.h"
#include "monitoring/NagiosHttpClient.h"
#include "platform/StatusSink.h"
#include "tests/model/ModelTestSupport.h"
#include "tests/support/HttpsTestServer.h"
#include "tests/monitoring/FakeStatusServer.h"
#include "tests/monitoring/WideReply.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>
#include <thread>

namespace {

// The code of the checked post: the receiver chooses it, any does here.
constexpr int kChecked = 1;

const char* kEnvelope = R"({"format_version":0,"result":{"type_code":0},"data":%1})";

std::string Reply(const QString& data)
{
    return QString(kEnvelope).arg(data).toStdString();
}

class NagiosServerCheckTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fake.LoadFixtures();
        server = servers.Add(fake.BaseUrl(), ssInactive);
        servers.Servers.withLock([&](auto&) {
            server->User = "nagiosadmin";
            server->Password = "s3cret";
            server->Name = "main";
            server->Timeout = 10; // generous: sanitizer builds on a busy machine are slow
        });
    }
    TNagiosServer Copy()
    {
        return servers.Servers.withLock([&](auto&) { return *server; });
    }
    const TNagiosHost* Host(const TNagiosServer& s, const QString& name)
    {
        for (const TNagiosHost& h : s.Hosts)
            if (h.Name == name)
                return &h;
        return nullptr;
    }

    TLogRecorder log;
    TFakeTicks ticks;
    TServerListScope servers;
    TFakeStatusServer fake;
    TNagiosServerRef server;
    TRecordingStatusSink sink;
    TNagiosServerCheckThread check{servers.Servers, {&sink, kChecked}};
};

} // namespace

TEST_F(NagiosServerCheckTest, ReadsVersionHostsAndServicesOfARealReply)
{
    check.RunPass();
    const TNagiosServer s = Copy();
    EXPECT_EQ(s.State, ssOk);
    EXPECT_EQ(s.Version, "4.4.6");
    EXPECT_NE(s.LastCheck, DateTimeNever);
    ASSERT_EQ(s.Hosts.size(), 5u);
    EXPECT_EQ(s.Hosts[0].Name, "branch-fw");
    EXPECT_EQ(s.Hosts[0].State, hsOther); // 8 unreachable
    EXPECT_EQ(Host(s, "db01")->State, hsUp);
    EXPECT_EQ(Host(s, "router-edge")->State, hsDown);
    ASSERT_TRUE(Host(s, "web 01"));
    EXPECT_EQ(Host(s, "web 01")->Services, QStringList({"Current Load", "Disk /var", "HTTP"}));
    EXPECT_EQ(Host(s, "mail01")->Services.size(), 4);
    EXPECT_EQ(fake.CountKey("query=servicelist&hostname=web+01"), 1);
    EXPECT_EQ(sink.Count(kChecked, 0), 1);
    EXPECT_EQ(log.Count("3 check Nagios-Server status: main - version: 4.4.6"), 1);
    EXPECT_EQ(log.Count("3 check Nagios-Server hostlist: main - host: router-edge state: 3"), 1);
    EXPECT_EQ(log.Count("3 check host services: web 01 - service: Disk /var"), 1);
    EXPECT_EQ(log.Count("check Nagios-Server status: main - response data received"), 1);
    EXPECT_EQ(log.Count("2 check Nagios-Server status: main - password sent without TLS (http)"), 1);
    for (const TFakeStatusServer::Seen& seen : fake.Requests())
        EXPECT_EQ(seen.authorization, "Basic bmFnaW9zYWRtaW46czNjcmV0");
}

TEST_F(NagiosServerCheckTest, HostStatesMapAndDottedNamesResolve)
{
    fake.SetReply("query=hostlist", 200, Reply(R"({"hostlist":{"web01.example.org":2,"x":16}})"));
    fake.SetReply("query=servicelist&hostname=web01.example.org", 200,
                  Reply(R"({"servicelist":{"web01.example.org":{"HTTP":2,"":2,"SSH":16}}})"));
    check.RunPass();
    const TNagiosServer s = Copy();
    EXPECT_EQ(s.State, ssOk);
    ASSERT_EQ(s.Hosts.size(), 2u);
    EXPECT_EQ(s.Hosts[0].State, hsUp);
    EXPECT_EQ(s.Hosts[1].State, hsOther);
    EXPECT_EQ(s.Hosts[0].Services, QStringList({"HTTP", "SSH"}));
}

struct FailureCase {
    const char* name;
    const char* query; // which reply is changed
    int status;
    const char* body;
    uint8_t state;
    const char* line;
};

void PrintTo(const FailureCase& c, std::ostream* os)
{
    *os << c.name;
}

class NagiosServerCheckFailures : public NagiosServerCheckTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(NagiosServerCheckFailures, StateAndLine)
{
    const FailureCase& c = GetParam();
    fake.SetReply(c.query, c.status, c.body);
    check.RunPass();
    EXPECT_EQ(Copy().State, c.state);
    EXPECT_EQ(log.Count(c.line), 1) << log.Lines().join("\n").toStdString();
    EXPECT_EQ(sink.Count(kChecked), 1);
}

INSTANTIATE_TEST_SUITE_P(Table, NagiosServerCheckFailures,
    ::testing::Values(
        FailureCase{"status_500", "query=programstatus", 500, "{\"a\":1}", ssError,
                    "1 check Nagios-Server status: main - get request error: HTTP status 500"},
        FailureCase{"short_reply", "query=programstatus", 200, "{}", ssError,
                    "1 check Nagios-Server status: main - no response data"},
        FailureCase{"not_json", "query=programstatus", 200, "<html>", ssError,
                    "1 check Nagios-Server status: main - jData-error"},
        FailureCase{"no_path", "query=programstatus", 200, "{\"data\":{}}", ssError,
                    "1 check Nagios-Server status: main - JSON path not found"},
        FailureCase{"no_object", "query=programstatus", 200, "{\"data\":{\"programstatus\":3}}", ssError,
                    "1 check Nagios-Server status: main - jOject-error"},
        FailureCase{"hostlist_empty", "query=hostlist", 200, "{\"data\":{\"hostlist\":{}}}", ssError,
                    "1 check Nagios-Server hostlist: main - hostlist empty"},
        FailureCase{"hostlist_no_object", "query=hostlist", 200, "{\"data\":{\"hostlist\":[1]}}", ssError,
                    "1 check Nagios-Server hostlist: main - jObject-error"},
        FailureCase{"hostlist_500", "query=hostlist", 500, "", ssError,
                    "1 check Nagios-Server hostlist: main - get request error"},
        FailureCase{"services_missing", "query=servicelist&hostname=db01", 200, "{\"data\":{\"x\":1}}", ssOk,
                    "1 check host services: db01 - JSON path not found"},
        FailureCase{"services_empty", "query=servicelist&hostname=db01", 200,
                    "{\"data\":{\"servicelist\":{\"db01\":{}}}}", ssOk,
                    "1 check host services: db01 - servicelist empty"}),
    [](const auto& info) { return std::string(info.param.name); });

// Each failed request says why after the fixed text of its line: a refused login, a redirect, a
// reply over the size cap, a time-out and a refused certificate no longer read alike.
TEST_F(NagiosServerCheckTest, AFailedRequestSaysWhy)
{
    struct Case {
        const char* name;
        std::function<void()> arrange;
        QString reason;
    };
    std::vector<Case> cases = {
        {"refused login", [&] { servers.Servers.withLock([&](auto&) { server->Password = "wrong"; }); },
         "HTTP status 401 (user or password refused)"},
        {"redirect", [&] { fake.SetReply("query=programstatus", 302, ""); },
         "HTTP status 302 (a redirect, which is not followed)"},
        {"too large", [&] { fake.SetModeFor("query=programstatus", TFakeStatusServer::Mode::Huge); },
         "reply larger than 16777216 bytes"},
        {"time-out",
         [&] {
             servers.Servers.withLock([&](auto&) { server->Timeout = 1; });
             fake.SetModeFor("query=programstatus", TFakeStatusServer::Mode::Hang);
         },
         "Operation timed out after "},
    };
    // The certificates are made by the openssl program: ThreadSanitizer refuses that fork once
    // the fake server's threads run.
    std::optional<THttpsTestServer> untrusted;
    if (!kUnderThreadSanitizer) {
        untrusted.emplace(THttpsTestServer::TCert::Untrusted);
        ASSERT_TRUE(untrusted->Running());
        cases.push_back({"certificate nobody signed",
                         [&] { servers.Servers.withLock([&](auto&) { server->Url = untrusted->Base() + "/nagios/"; }); },
                         "SSL certificate problem: "});
    }
    for (const Case& c : cases) {
        log.Clear();
        c.arrange();
        ticks.AdvanceMs(61'000);
        check.RunPass();
        fake.ReleaseHangs();
        EXPECT_EQ(Copy().State, ssError) << c.name;
        EXPECT_EQ(log.Count("1 check Nagios-Server status: main - get request error: " + c.reason), 1)
            << c.name << "\n" << log.Lines().join("\n").toStdString();
        // Back to a server that answers.
        servers.Servers.withLock([&](auto&) {
            server->Password = "s3cret";
            server->Timeout = 10;
            server->Url = fake.BaseUrl();
        });
        fake.SetModeFor("query=programstatus", TFakeStatusServer::Mode::Normal);
        fake.LoadFixtures();
    }
}

// A reply of one very wide object (a program status at the size cap, a host's service list of
// 150,000 services) is read within the pass, and the next server is checked in the same pass as
// ever. Such a reply once held the check for minutes to hours, and no other server was checked.
TEST_F(NagiosServerCheckTest, WideRepliesHoldUpNoOtherServer)
{
    TFakeStatusServer nextFake;
    nextFake.LoadFixtures();
    const TNagiosServerRef next = servers.Add(nextFake.BaseUrl(), ssInactive);
    servers.Servers.withLock([&](auto&) {
        next->Name = "next";
        next->User = "nagiosadmin";
        next->Password = "s3cret";
    });
    struct Case {
        TWideShape shape;
        const char* query;
        std::size_t bytes;
    };
    const Case cases[] = {
        // ThreadSanitizer reads some ten times slower: a quarter of the cap still took minutes before.
        {TWideShape::ProgramStatus, "query=programstatus",
         kUnderThreadSanitizer ? 4 * 1024 * 1024 : TNagiosHttpClient::kMaxReplyBytes - 1024},
        {TWideShape::ServiceList, "query=servicelist&hostname=web+01", 4 * 1024 * 1024},
    };
    for (const Case& c : cases) {
        const std::string reply = WideReply(c.shape, c.bytes);
        ASSERT_LE(reply.size(), TNagiosHttpClient::kMaxReplyBytes);
        fake.LoadFixtures();
        fake.SetReply(c.query, 200, reply);
        log.Clear();
        ticks.AdvanceMs(61'000);
        check.RunPass();
        const TNagiosServer s = Copy();
        EXPECT_EQ(s.State, ssOk) << c.query;
        EXPECT_EQ(s.Version, "4.4.6") << c.query;
        EXPECT_EQ(log.Count("3 check Nagios-Server status: main - version: 4.4.6"), 1) << c.query;
        ASSERT_TRUE(Host(s, "web 01")) << c.query;
        const QStringList& services = Host(s, "web 01")->Services;
        if (c.shape == TWideShape::ServiceList) {
            ASSERT_EQ(static_cast<std::size_t>(services.size()), WideReplyMembers(reply));
            EXPECT_EQ(services.front(), "Service 0000001");
            EXPECT_EQ(services[1], "Service 0000002");
            EXPECT_EQ(services.back(), QString::asprintf("Service %07lld", static_cast<long long>(services.size())));
            EXPECT_EQ(log.Count("3 check host services: web 01 - service: Service 0"), services.size());
        } else {
            EXPECT_EQ(services, QStringList({"Current Load", "Disk /var", "HTTP"}));
        }
        const TNagiosServer other = servers.Servers.withLock([&](auto&) { return *next; });
        EXPECT_EQ(other.State, ssOk) << c.query;
        EXPECT_EQ(other.Hosts.size(), 5u) << c.query;
        EXPECT_EQ(sink.Count(kChecked), &c - cases + 1);
    }
}

TEST_F(NagiosServerCheckTest, RefusedLoginIsARequestError)
{
    servers.Servers.withLock([&](auto&) { server->Password = "wrong"; });
    check.RunPass();
    EXPECT_EQ(Copy().State, ssError);
    EXPECT_TRUE(Copy().Hosts.empty());
}

// A version nested 200,000 arrays deep once overflowed the thread's stack when it was turned
// into text: now the reply is a parse error with its line, and the next pass runs as before.
TEST_F(NagiosServerCheckTest, DeeplyNestedVersionIsAParseError)
{
    const std::string deep = std::string(200000, '[') + std::string(200000, ']');
    fake.SetReply("query=programstatus", 200, Reply(QString::fromStdString(R"({"programstatus":{"version":)" + deep + "}}")));
    check.RunPass();
    EXPECT_EQ(Copy().State, ssError);
    EXPECT_EQ(log.Count("1 check Nagios-Server status: main - jData-error"), 1);
    fake.SetReply("query=programstatus", 200, Reply(R"({"programstatus":{"version":"4.4.6"}})"));
    ticks.AdvanceMs(61'000);
    check.RunPass();
    EXPECT_EQ(Copy().State, ssOk);
    EXPECT_EQ(Copy().Version, "4.4.6");
}

TEST_F(NagiosServerCheckTest, ProgramStatusWithoutVersionIsNoFailure)
{
    servers.Servers.withLock([&](auto&) { server->Version = "old"; });
    fake.SetReply("query=programstatus", 200, Reply(R"({"programstatus":{"nagios_pid":1}})"));
    check.RunPass();
    EXPECT_EQ(Copy().State, ssOk);
    EXPECT_EQ(Copy().Version, "old");
}

TEST_F(NagiosServerCheckTest, DueAfterMoreThanIntervalWholeSeconds)
{
    check.RunPass();
    const int after1 = fake.CountKey("query=programstatus");
    ticks.AdvanceMs(60'999);
    check.RunPass();
    EXPECT_EQ(fake.CountKey("query=programstatus"), after1);
    ticks.AdvanceMs(1);
    check.RunPass();
    EXPECT_EQ(fake.CountKey("query=programstatus"), after1 + 1);
    EXPECT_EQ(sink.Count(kChecked), 3);
}

TEST_F(NagiosServerCheckTest, InactiveServerIsEmptiedAndActiveAgainCheckedAtOnce)
{
    check.RunPass();
    servers.Servers.withLock([&](auto&) { server->Active = false; });
    check.RunPass();
    TNagiosServer s = Copy();
    EXPECT_EQ(s.State, ssInactive);
    EXPECT_TRUE(s.Hosts.empty());
    EXPECT_EQ(s.LastCheck, DateTimeNever);
    servers.Servers.withLock([&](auto&) { server->Active = true; });
    check.RunPass();
    EXPECT_EQ(Copy().State, ssOk);
}

TEST_F(NagiosServerCheckTest, EmptyUrlKeepsTheState)
{
    servers.Servers.withLock([&](auto&) {
        server->Url.clear();
        server->State = ssError;
    });
    check.RunPass();
    EXPECT_EQ(Copy().State, ssError);
    EXPECT_EQ(log.Count("1 check Nagios-Server status: main - URL empty"), 1);
    EXPECT_EQ(fake.RequestCount(), 0);
}

TEST_F(NagiosServerCheckTest, HangingServerDoesNotHoldTheList)
{
    servers.Servers.withLock([&](auto&) { server->Timeout = 600; });
    fake.SetMode(TFakeStatusServer::Mode::Hang);
    std::atomic<bool> passDone{false};
    std::thread pass([&] {
        check.RunPass();
        passDone = true;
    });
    while (fake.RequestCount() == 0)
        std::this_thread::yield();
    // The window thread's lookups answer while the server hangs.
    TVeskAgent agent(1);
    agent.Data.NagiosMon.Server.ServerIndex = server->Idx;
    EXPECT_EQ(servers.Servers.GetAgentNagiosHostState(&agent), hsDown);
    EXPECT_FALSE(servers.Servers.AgentNagiosServerReady(&agent));
    EXPECT_FALSE(passDone.load());
    fake.ReleaseHangs();
    pass.join();
    EXPECT_EQ(Copy().State, ssError);
}

TEST_F(NagiosServerCheckTest, HangingServerEndsThePassAfterItsTimeout)
{
    servers.Servers.withLock([&](auto&) { server->Timeout = 0; }); // counts as 1 s, never "forever"
    fake.SetMode(TFakeStatusServer::Mode::Hang);
    check.RunPass();
    fake.ReleaseHangs();
    EXPECT_EQ(Copy().State, ssError);
    EXPECT_EQ(log.Count("1 check Nagios-Server status: main - get request error"), 1);
    EXPECT_EQ(sink.Count(kChecked), 1);
}

TEST_F(NagiosServerCheckTest, StopEndsAHangingPassAtOnce)
{
    servers.Servers.withLock([&](auto&) { server->Timeout = 600; });
    fake.SetMode(TFakeStatusServer::Mode::Hang);
    check.Start();
    while (fake.RequestCount() == 0)
        std::this_thread::yield();
    check.Stop();
    fake.ReleaseHangs();
    EXPECT_EQ(sink.Count(kChecked), 0);
    // A shutdown is no failure of the server.
    EXPECT_EQ(log.Count("get request error"), 0) << log.Lines().join("\n").toStdString();
    for (const QString& line : log.Lines())
        EXPECT_FALSE(line.startsWith("1 ")) << line.toStdString();
}

TEST_F(NagiosServerCheckTest, ReadersRunAlongsideThePass)
{
    TVeskAgent agent(1);
    agent.Data.NagiosMon.Server.ServerIndex = server->Idx;
    agent.Data.NagiosMon.Server.Host = "web 01";
    std::atomic<bool> done{false};
    std::thread pass([&] {
        for (int i = 0; i < 5; ++i) {
            ticks.AdvanceMs(61'000);
            check.RunPass();
        }
        done = true;
    });
    while (!done) {
        servers.Servers.AgentNagiosServerReady(&agent);
        servers.Servers.GetAgentNagiosHostState(&agent);
        servers.Servers.GetNagiosHostServices(&agent, "web 01");
    }
    pass.join();
    EXPECT_EQ(servers.Servers.GetAgentNagiosHostState(&agent), hsUp);
    EXPECT_EQ(servers.Servers.GetNagiosHostServices(&agent, "web 01")->size(), 3);
}
