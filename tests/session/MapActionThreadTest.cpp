// The map sender against a map server of our own on the IPC library: the geodata message, the
// pacing of at most 21 messages a pass, the link's states and what reaches the status strip.

#include "session/MapActionThread.h"

#include "common/CommonDefs.h"
#include "common/DateTime.h"
#include "common/IpcLibBinding.h"
#include "model/NetworkState.h"
#include "session/MapStateImages.h"
#include "session/StatusMessages.h"
#include "model/AgentEntries.h"
#include "platform/StatusSink.h"
#include "tests/model/ModelTestSupport.h"
#include "tests/platform/ScopedEnv.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TestMapServer.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Runs the sender mostly by calling Pass directly. Each call does one round and returns how long
// to wait before the next, so with a clock moved by hand the pacing can be tested without real
// waiting. Server and thread are locals of each test and are gone before TearDown frees the
// library.
class MapActionThreadTest : public ::testing::Test {
protected:
    static constexpr int Instance = 4;

    void SetUp() override
    {
        ASSERT_TRUE(LoadTestIpcLib());
    }
    void TearDown() override { FreeIpcLib(); }

    void AddAgents(int count, bool send = true, int interval = 5)
    {
        // The list stays locked for the whole batch. Indexes go on from its size, so 30 agents
        // followed by one more gives the last one index 31.
        network.AgentList.withLock([&](auto& list) {
            for (int i = 0; i < count; ++i) {
                auto entry = std::make_shared<TAgentEntry>();
                const int index = static_cast<int>(list.size()) + 1;
                entry->Agent = std::make_shared<TVeskAgent>(index);
                entry->Agent->Data.Index = index;
                entry->Agent->Data.Info.Name = QStringLiteral("agent %1").arg(index);
                entry->Agent->Data.Ipc.SendStatus = send;
                entry->Agent->Data.Ipc.SendInterval = interval;
                list.push_back(entry);
            }
        });
    }

    TMapActionThread MakeThread(bool active = true)
    {
        // The log level is read through the fixture on each request, so a test can change it
        // between passes. The active flag is copied and stays fixed for this thread.
        return TMapActionThread(&sink, network.AgentList, Instance, &images, [this] { return logLevel; }, [active] { return active; });
    }

    // Declared first, so the private runtime directory is in place before the other members are
    // built and is undone after they are gone.
    ScopedEnv runtime { "XDG_RUNTIME_DIR", TestEnv::freshDir("map").toStdString() };
    TNetworkState network;
    TRecordingStatusSink sink;
    TMapStateImages images;
    TLogRecorder log;
    TFakeTicks ticks;
    int logLevel = 3;
};

TEST(MapGeoData, MessageLinesTableOfStates)
{
    // The default locale belongs to the whole process and shapes the time text. It is pinned for
    // fixed expectations and set back to C after the American case.
    QLocale::setDefault(QLocale::c());
    const QDateTime now(QDate(2026, 3, 9), QTime(7, 5, 3));
    TMapAgent agent;
    agent.Index = 7;
    // 48.25 has an exact binary form, so the float adds no stray digits. The longitude of 1000
    // shows that neither a separator nor an exponent appears.
    agent.Latitude = 48.25f;
    agent.Longitude = 1000.0f;
    agent.Name = QStringLiteral("Depot <North> & \"Co\"");
    struct Case {
        int image;
        const char* colour;
        const char* status; // null: no status line
    };
    // Image 4 gives the same colour and status as image 1. For 5 and -1, which lie outside the
    // known images, the colour element stays but is empty, and the status line is left out
    // altogether.
    const Case cases[] = { { 0, "8421504", "0" }, { 1, "255", "1" }, { 2, "65535", "2" }, { 3, "8453888", "3" },
        { 4, "255", "1" }, { 5, "", nullptr }, { -1, "", nullptr } };
    for (const Case& c : cases) {
        agent.StateImage = c.image;
        QString expected = QStringLiteral("<geodata>\r\n<lat>48.25</lat>\r\n<long>1000</long>\r\n"
                                          "<time>09.03.2026 07:05:03</time>\r\n<extdata>\r\n<color>%1</color>\r\n"
                                          "<id>00011007</id>\r\n<name>Depot &lt;North&gt; &amp; &quot;Co&quot;</name>\r\n")
                               .arg(QString::fromLatin1(c.colour));
        if (c.status)
            expected += QStringLiteral("<status>%1</status>\r\n").arg(QString::fromLatin1(c.status));
        expected += QStringLiteral("</extdata>\r\n</geodata>\r\n");
        EXPECT_EQ(TMapActionThread::BuildGeoDataXml(agent, 1, now), expected) << c.image;
    }
    // The id is hexadecimal: instance 15 gives 000F, and index 0x2A stands at the end as 02A after
    // a 1. Instance 1 with index 7 gave 00011007.
    agent.Index = 0x2A;
    EXPECT_TRUE(TMapActionThread::BuildGeoDataXml(agent, 15, now).contains("<id>000F102A</id>"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // The date keeps its fixed form while the time follows the locale, here without a leading zero
    // and with AM.
    EXPECT_TRUE(TMapActionThread::BuildGeoDataXml(agent, 1, now).contains("<time>09.03.2026 7:05:03 AM</time>"));
    QLocale::setDefault(QLocale::c());

    const QString message = TMapActionThread::BuildGeoDataXml(agent, 1, now);
    const QByteArray payload = TMapActionThread::Payload(message);
    // The payload is the UTF-8 text written as upper-case hex digits, so "<geodata" begins with 3C
    // for the bracket and 67 for the g. Decoding it must give back the message unchanged.
    EXPECT_TRUE(payload.startsWith("3C67656F64617461"));
    EXPECT_EQ(payload, payload.toUpper());
    EXPECT_EQ(QString::fromUtf8(QByteArray::fromHex(payload)), message);
}

TEST_F(MapActionThreadTest, InactiveLinkOnlyClearsTheLampEveryFiveSeconds)
{
    // A server is listening on purpose: that nothing arrives is then due to the inactive link and
    // not to a missing partner.
    TTestMapServer server(TMapActionThread::GetMapIpcName(Instance));
    AddAgents(2);
    auto thread = MakeThread(false);
    EXPECT_EQ(thread.Pass(), 5000ms);
    EXPECT_EQ(sink.Messages(), (std::vector<TRecordingStatusSink::Message> { { ST_MAP_IPC_ERROR, 0 } }));
    EXPECT_FALSE(thread.Connected());
    EXPECT_TRUE(server.Texts().empty());
}

TEST_F(MapActionThreadTest, WithoutLibraryOrServerTheLinkStaysInError)
{
    {
        // The library must be gone before the pass tries to create the link. It is loaded again
        // for the second half, where the missing server is the cause of the failure.
        FreeIpcLib();
        auto thread = MakeThread();
        EXPECT_EQ(thread.Pass(), 5000ms);
        EXPECT_EQ(log.Count("1 IPC create general error"), 1);
        EXPECT_EQ(sink.Count(ST_MAP_IPC_ERROR, 1), 1);
        ASSERT_TRUE(LoadTestIpcLib());
    }
    auto thread = MakeThread();
    EXPECT_EQ(thread.Pass(), 5000ms);
    EXPECT_EQ(thread.Pass(), 5000ms);
    EXPECT_EQ(log.Count("1 IPC connection failed"), 2);
    // The sink collects over both threads: one error from the missing library plus two from the
    // passes without a server.
    EXPECT_EQ(sink.Count(ST_MAP_IPC_ERROR, 1), 3);
    EXPECT_EQ(sink.Count(ST_MAP_CONNECTED), 0);
}

TEST_F(MapActionThreadTest, SendsAtMostTwentyOneAPassAndEachAgentAtItsInterval)
{
    TTestMapServer server(TMapActionThread::GetMapIpcName(Instance));
    ASSERT_TRUE(server.Started());
    AddAgents(30);
    AddAgents(1, false); // not marked for the map
    // Agents 1 and 2 get an image, the rest have none. Agent 3 is checked below to show that a
    // missing image is sent as status 0.
    images.Publish({ { 1, 3 }, { 2, 1 } });
    auto thread = MakeThread();

    // The first pass just connects and sends nothing. The short wait of 10 ms brings the first
    // messages soon after.
    EXPECT_EQ(thread.Pass(), 10ms);
    EXPECT_TRUE(thread.Connected());
    EXPECT_EQ(log.Count("3 IPC connected"), 1);
    EXPECT_EQ(sink.Messages(),
        (std::vector<TRecordingStatusSink::Message> { { ST_MAP_CONNECTED, 1 }, { ST_MAP_IPC_ERROR, 0 } }));

    thread.Pass();
    std::vector<std::string> texts = server.Texts();
    ASSERT_EQ(texts.size(), 21u);
    for (int i = 0; i < 21; ++i)
        EXPECT_TRUE(TTestMapServer::Decoded(texts[i]).contains(QStringLiteral("<name>agent %1</name>").arg(i + 1)));
    EXPECT_TRUE(TTestMapServer::Decoded(texts[0]).contains("<color>8453888</color>\r\n<id>00041001</id>"));
    EXPECT_TRUE(TTestMapServer::Decoded(texts[1]).contains("<status>1</status>"));
    EXPECT_TRUE(TTestMapServer::Decoded(texts[2]).contains("<status>0</status>"));
    EXPECT_EQ(sink.Count(ST_MAP_DATA, 0), 21);
    EXPECT_EQ(log.Count(QStringLiteral("3 ipc_status [1] %1bytes").arg(texts[0].size())), 1);

    thread.Pass(); // the rest, 10 ms later
    texts = server.Texts();
    // 30 marked agents less the 21 already sent leaves nine for this pass. Agent 31 is not marked
    // and does not appear.
    ASSERT_EQ(texts.size(), 30u);
    EXPECT_TRUE(TTestMapServer::Decoded(texts[21]).contains("<name>agent 22</name>"));
    EXPECT_TRUE(TTestMapServer::Decoded(texts[29]).contains("<name>agent 30</name>"));

    // The clock has stood still since the sends, so 4999 ms is one short of the interval. The
    // single millisecond added afterwards makes all 30 due together, and again 21 go out, 51 in
    // total.
    ticks.AdvanceMs(4999);
    thread.Pass();
    EXPECT_EQ(server.Texts().size(), 30u) << "nobody is due before five whole seconds";
    ticks.AdvanceMs(1);
    logLevel = 4; // debug: the payload itself is logged
    thread.Pass();
    texts = server.Texts();
    ASSERT_EQ(texts.size(), 51u);
    // The walk goes on where the last one stopped, so agent 22 leads this time.
    EXPECT_TRUE(TTestMapServer::Decoded(texts[30]).contains("<name>agent 22</name>"));
    EXPECT_EQ(log.Count(QStringLiteral("4 ipc_status [22] ") + QString::fromStdString(texts[30])), 1);
}

TEST_F(MapActionThreadTest, AnAgentWithIntervalZeroGoesEveryPassAndLateAgentsStillGetTheirTurn)
{
    TTestMapServer server(TMapActionThread::GetMapIpcName(Instance));
    AddAgents(25, true, 0);
    auto thread = MakeThread();
    thread.Pass(); // connects
    for (int pass = 0; pass < 4; ++pass)
        thread.Pass();
    const std::vector<std::string> texts = server.Texts();
    // Four passes of 21 make 84 messages for 25 agents: three rounds for everybody and nine left
    // over. If each pass began at the front, agents 22 to 25 would get none.
    ASSERT_EQ(texts.size(), 4u * 21u);
    std::vector<int> perAgent(26, 0);
    for (const std::string& t : texts) {
        const QString m = TTestMapServer::Decoded(t);
        // 12 is the length of "<name>agent ", so the number starts right behind it and runs to the
        // closing tag.
        const int start = m.indexOf("<name>agent ") + 12;
        perAgent[m.mid(start, m.indexOf("</name>") - start).toInt()]++;
    }
    for (int agent = 1; agent <= 25; ++agent)
        EXPECT_GE(perAgent[agent], 3) << agent;
}

TEST_F(MapActionThreadTest, AMapApplicationThatEndsIsNoticedBeforeAnySendAndReconnected)
{
    auto server = std::make_unique<TTestMapServer>(TMapActionThread::GetMapIpcName(Instance));
    AddAgents(1);
    auto thread = MakeThread();
    thread.Pass();
    thread.Pass();
    ASSERT_EQ(server->Texts().size(), 1u);
    server.reset();
    sink.Clear();
    // Well past the interval of five seconds, so the agent is due and a send would be tried if the
    // loss were not noticed first.
    ticks.AdvanceMs(10000);
    EXPECT_EQ(thread.Pass(), 5000ms);
    EXPECT_FALSE(thread.Connected());
    EXPECT_EQ(log.Count("1 IPC connection loss"), 1);
    EXPECT_EQ(log.Count("failed"), 0);
    EXPECT_EQ(sink.Messages(), (std::vector<TRecordingStatusSink::Message> { { ST_MAP_IPC_ERROR, 1 } }));

    TTestMapServer again(TMapActionThread::GetMapIpcName(Instance));
    EXPECT_EQ(thread.Pass(), 10ms);
    // The agent missed its turn while the link was down, so it is still due and goes out in the
    // first pass after the reconnection.
    thread.Pass();
    EXPECT_EQ(again.Texts().size(), 1u);
}

TEST_F(MapActionThreadTest, TheThreadRunsAndStopsPromptly)
{
    TTestMapServer server(TMapActionThread::GetMapIpcName(Instance));
    AddAgents(3);
    auto thread = MakeThread();
    thread.Start();
    // Waits up to 500 times 10 ms, five seconds in all, but leaves the loop as soon as the three
    // messages are there.
    for (int i = 0; i < 500 && server.Texts().size() < 3; ++i)
        std::this_thread::sleep_for(10ms);
    thread.Stop();
    // Exactly three, although the thread ran freely: the fake clock does not move, so no agent
    // becomes due a second time.
    EXPECT_EQ(server.Texts().size(), 3u);
}

} // namespace
