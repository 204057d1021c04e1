#include "monitoring/NagiosHttpClient.h"

#include "model/NagiosUrl.h"
#include "tests/monitoring/FakeStatusServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

class NagiosHttpClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        server.LoadFixtures();
        client.SetCredentials("nagiosadmin", "s3cret");
        client.SetTimeoutSeconds(10);
    }
    QString Url(const char* query) const { return server.BaseUrl() + "cgi-bin/statusjson.cgi?" + query; }

    TFakeStatusServer server;
    TNagiosHttpClient client;
};

} // namespace

TEST_F(NagiosHttpClientTest, GetsTheReplyWithBasicAuthentication)
{
    const THttpReply reply = client.Get(Url("query=programstatus"));
    ASSERT_TRUE(reply.ok) << reply.error;
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, TFakeStatusServer::Fixture("programstatus.json"));
    ASSERT_EQ(server.RequestCount(), 1);
    EXPECT_EQ(server.Requests()[0].authorization, "Basic bmFnaW9zYWRtaW46czNjcmV0");
}

TEST_F(NagiosHttpClientTest, RefusedLoginAndOtherStatusesAreErrors)
{
    client.SetCredentials("nagiosadmin", "wrong");
    THttpReply reply = client.Get(Url("query=programstatus"));
    EXPECT_FALSE(reply.ok);
    EXPECT_EQ(reply.status, 401);

    client.SetCredentials("", "");
    reply = client.Get(Url("query=programstatus"));
    EXPECT_FALSE(reply.ok);
    EXPECT_EQ(server.Requests().back().authorization, "");

    client.SetCredentials("nagiosadmin", "s3cret");
    server.SetMode(TFakeStatusServer::Mode::Status500);
    reply = client.Get(Url("query=programstatus"));
    EXPECT_FALSE(reply.ok);
    EXPECT_EQ(reply.status, 500);
    EXPECT_EQ(reply.error, "HTTP status 500");
}

TEST_F(NagiosHttpClientTest, QueryValuesAskForThemselves)
{
    const QString url = NagiosServiceUrl(server.BaseUrl(), "a&b", "c+d #1");
    client.Get(url);
    ASSERT_EQ(server.RequestCount(), 1);
    EXPECT_EQ(server.Requests()[0].key, "query=service&hostname=a&b&servicedescription=c+d #1");
    EXPECT_EQ(server.Requests()[0].target,
              "/nagios/cgi-bin/statusjson.cgi?query=service&hostname=a%26b&servicedescription=c%2Bd+%231");
}

TEST_F(NagiosHttpClientTest, BrokenOffNonJsonAndHugeReplies)
{
    server.SetMode(TFakeStatusServer::Mode::BreakOff);
    THttpReply reply = client.Get(Url("query=hostlist"));
    EXPECT_FALSE(reply.ok);
    EXPECT_FALSE(reply.error.empty());

    server.SetMode(TFakeStatusServer::Mode::NotJson);
    reply = client.Get(Url("query=hostlist"));
    EXPECT_TRUE(reply.ok); // the transfer is fine; the reader rejects it
    EXPECT_EQ(reply.body.rfind("<html>", 0), 0u);

    server.SetMode(TFakeStatusServer::Mode::Huge);
    client.SetTimeoutSeconds(30);
    reply = client.Get(Url("query=hostlist"));
    EXPECT_FALSE(reply.ok);
    EXPECT_LE(reply.body.size(), TNagiosHttpClient::kMaxReplyBytes);
    EXPECT_NE(reply.error.find("larger"), std::string::npos) << reply.error;
}

TEST_F(NagiosHttpClientTest, HangingServerEndsAfterTheTimeout)
{
    server.SetMode(TFakeStatusServer::Mode::Hang);
    client.SetTimeoutSeconds(1);
    const THttpReply reply = client.Get(Url("query=programstatus"));
    EXPECT_FALSE(reply.ok);
    EXPECT_EQ(reply.status, 0);
    server.ReleaseHangs();
}

TEST_F(NagiosHttpClientTest, StopRequestEndsATransferAtOnce)
{
    std::stop_source stop;
    TNagiosHttpClient stoppable(stop.get_token());
    stoppable.SetCredentials("nagiosadmin", "s3cret");
    stoppable.SetTimeoutSeconds(600);
    server.SetMode(TFakeStatusServer::Mode::Hang);
    std::thread stopper([&] {
        while (server.RequestCount() == 0)
            std::this_thread::yield();
        stop.request_stop();
    });
    const THttpReply reply = stoppable.Get(Url("query=programstatus"));
    stopper.join();
    EXPECT_FALSE(reply.ok);
    EXPECT_EQ(reply.error, "stopped");
    EXPECT_EQ(stoppable.Get(Url("query=programstatus")).error, "stopped");
    server.ReleaseHangs();
}

TEST_F(NagiosHttpClientTest, TimeoutIsNeverZero)
{
    client.SetTimeoutSeconds(0);
    EXPECT_EQ(client.TimeoutMs(), 1000);
    client.SetTimeoutSeconds(-5);
    EXPECT_EQ(client.TimeoutMs(), 1000);
    client.SetTimeoutSeconds(7);
    EXPECT_EQ(client.TimeoutMs(), 7000);
}

TEST_F(NagiosHttpClientTest, RedirectsAreNotFollowed)
{
    server.SetReply("query=hostlist", 302, "");
    const THttpReply reply = client.Get(Url("query=hostlist"));
    EXPECT_FALSE(reply.ok);
    EXPECT_EQ(reply.status, 302);
}

TEST_F(NagiosHttpClientTest, OtherSchemesAreRefused)
{
    const THttpReply reply = client.Get("file:///etc/passwd");
    EXPECT_FALSE(reply.ok);
    EXPECT_TRUE(reply.body.empty());
}

TEST_F(NagiosHttpClientTest, OneConnectionServesAPass)
{
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(client.Get(Url("query=hostlist")).ok);
    EXPECT_EQ(server.RequestCount(), 5);
}
