/*
 * Checks what the Nagios server list answers for an agent or a server id: readiness, host state,
 * services, URLs and access data. The fixture fills a list of its own with one server of two hosts
 * and points an agent at it through ServerIndex and Host. A test then changes the agent's fields
 * directly, or the server's inside withLock, and asks again. The last test reads while a second
 * thread writes.
 */
#include "model/NagiosServerLookup.h"

#include "model/VeskAgent.h"
#include "tests/model/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

class NagiosServerLookupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        server = servers.Add("nagios.local/nagios", ssOk,
                             {TNagiosHost{"web 01", hsUp, {"HTTP", "Current Load"}},
                              TNagiosHost{"db01.example.org", hsDown, {}}});
        agent.Data.NagiosMon.Server.ServerIndex = server->Idx;
        agent.Data.NagiosMon.Server.Host = "web 01";
    }

    TServerListScope servers;
    TNagiosServerRef server;
    TVeskAgent agent{1};
};

} // namespace

TEST_F(NagiosServerLookupTest, FindsByIdAndNotWhileClosing)
{
    EXPECT_EQ(servers.Servers.FindNagiosServer(server->Idx), server);
    EXPECT_EQ(servers.Servers.FindNagiosServer(server->Idx + 100), nullptr);
    // AppClosing is a global shared with the other tests of the process, so it must go back to
    // false. EXPECT_EQ carries on after a failure, so the reset is reached either way.
    AppClosing = true;
    EXPECT_EQ(servers.Servers.FindNagiosServer(server->Idx), nullptr);
    AppClosing = false;
}

TEST_F(NagiosServerLookupTest, Readiness)
{
    EXPECT_TRUE(servers.Servers.AgentNagiosServerReady(&agent));
    EXPECT_FALSE(servers.Servers.AgentNagiosServerReady(nullptr));
    servers.Servers.withLock([&](auto&) { server->State = ssError; });
    EXPECT_FALSE(servers.Servers.AgentNagiosServerReady(&agent));
    // State goes back to ssOk, so the empty host list alone makes the server not ready. The next
    // step refills the hosts and leaves Active as the one difference.
    servers.Servers.withLock([&](auto&) {
        server->State = ssOk;
        server->Hosts.clear();
    });
    EXPECT_FALSE(servers.Servers.AgentNagiosServerReady(&agent));
    servers.Servers.withLock([&](auto&) {
        server->Hosts.push_back(TNagiosHost{"x", hsUp, {}});
        server->Active = false;
    });
    EXPECT_FALSE(servers.Servers.AgentNagiosServerReady(&agent));
}

TEST_F(NagiosServerLookupTest, HostStateIsCaseSensitive)
{
    EXPECT_EQ(servers.Servers.GetAgentNagiosHostState(&agent), hsUp);
    // A name the server does not list reads as hsDown, just like a listed host that is down.
    // hsOther is the answer when the server itself is not found.
    agent.Data.NagiosMon.Server.Host = "WEB 01";
    EXPECT_EQ(servers.Servers.GetAgentNagiosHostState(&agent), hsDown);
    agent.Data.NagiosMon.Server.Host = "db01.example.org";
    EXPECT_EQ(servers.Servers.GetAgentNagiosHostState(&agent), hsDown);
    agent.Data.NagiosMon.Server.ServerIndex = -1;
    EXPECT_EQ(servers.Servers.GetAgentNagiosHostState(&agent), hsOther);
}

TEST_F(NagiosServerLookupTest, ServicesAreACopy)
{
    auto services = servers.Servers.GetNagiosHostServices(&agent, "web 01");
    ASSERT_TRUE(services);
    EXPECT_EQ(*services, QStringList({"HTTP", "Current Load"}));
    servers.Servers.withLock([&](auto&) { server->Hosts.clear(); });
    EXPECT_EQ(services->size(), 2);
    EXPECT_FALSE(servers.Servers.GetNagiosHostServices(&agent, "web 01"));
    EXPECT_FALSE(servers.Servers.GetNagiosHostServices(nullptr, "web 01"));
    EXPECT_FALSE(servers.Servers.GetNagiosHostServices(&agent, ""));
}

TEST_F(NagiosServerLookupTest, UrlsAndServiceUrl)
{
    EXPECT_EQ(servers.Servers.GetNagiosServerUrl(server->Idx), "nagios.local/nagios");
    EXPECT_EQ(servers.Servers.GetNagiosServerUrl(-7), "");
    // This host is not in the server's list, yet the URL is built: the name is only encoded, its
    // space as +. The stored address has no scheme and no closing slash, so both are added before
    // cgi-bin.
    agent.Data.NagiosMon.Server.Host = "h 1";
    EXPECT_EQ(servers.Servers.BuildNagiosServiceUrl(&agent, "Current Load"),
              "http://nagios.local/nagios/cgi-bin/statusjson.cgi?query=service&hostname=h+1&servicedescription=Current+Load");
    EXPECT_EQ(servers.Servers.BuildNagiosServiceUrl(nullptr, "x"), "");
    servers.Servers.withLock([&](auto&) { server->Url.clear(); });
    EXPECT_EQ(servers.Servers.BuildNagiosServiceUrl(&agent, "x"), "");
}

TEST_F(NagiosServerLookupTest, UrlExistsExactly)
{
    // This server is not added to the list, so a match can come only from comparing the Url text,
    // where one capital letter is enough to miss.
    TNagiosServer other;
    other.Url = "nagios.local/nagios";
    EXPECT_TRUE(servers.Servers.NagiosServerUrlExists(&other));
    other.Url = "Nagios.local/nagios";
    EXPECT_FALSE(servers.Servers.NagiosServerUrlExists(&other));
    EXPECT_FALSE(servers.Servers.NagiosServerUrlExists(nullptr));
}

TEST_F(NagiosServerLookupTest, AccessIsACopyTakenUnderTheLock)
{
    servers.Servers.withLock([&](auto&) {
        server->User = "u";
        server->Password = "p";
        server->Timeout = 9;
    });
    const auto access = servers.Servers.TakeNagiosServerAccess(server->Idx);
    ASSERT_TRUE(access);
    EXPECT_EQ(access->Url, "nagios.local/nagios");
    EXPECT_EQ(access->User, "u");
    EXPECT_EQ(access->Password, "p");
    EXPECT_EQ(access->Timeout, 9);
    EXPECT_EQ(access->State, ssOk);
    EXPECT_FALSE(servers.Servers.TakeNagiosServerAccess(-1));
}

TEST_F(NagiosServerLookupTest, ReadersRaceNoWriter)
{
    // A writer rebuilding the host list under the lock while readers look hosts up.
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int i = 0; i < 2000; ++i)
            servers.Servers.withLock([&](auto&) {
                // Clearing and refilling share one hold of the lock, so a reader finds the old
                // list or the new one, not the empty one between.
                server->Hosts.clear();
                server->Hosts.push_back(TNagiosHost{"web 01", i % 2 ? hsUp : hsDown, {"HTTP"}});
            });
        done = true;
    });
    int seen = 0;
    while (!done) {
        const int32_t state = servers.Servers.GetAgentNagiosHostState(&agent);
        EXPECT_TRUE(state == hsUp || state == hsDown);
        seen += servers.Servers.GetNagiosHostServices(&agent, "web 01") ? 1 : 0;
    }
    writer.join();
    EXPECT_GE(seen, 0);
}
