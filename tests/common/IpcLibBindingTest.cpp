// The map link's IPC library through the binding the console uses: loading by name, a message
// from client to server, the peer's end noticed, and the failures the map sender relies on.

#include "common/IpcLibBinding.h"
#include "tests/support/TestEnv.h"
#include "tests/platform/ScopedEnv.h"
#include "tests/support/LocalPeers.h"
#include "tests/support/StderrCapture.h"
#include "tests/support/TestMapServer.h"

#include "ipc/IpcFraming.h"

#include "platform/InstanceMarker.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

namespace {

QString SocketPath(const char* name)
{
    return Platform::RuntimeDirectory() + "dynsimpleipc-" + name;
}

class IpcLibBindingTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(LoadTestIpcLib()); }
    void TearDown() override { FreeIpcLib(); }

    ScopedEnv runtime { "XDG_RUNTIME_DIR", TestEnv::freshDir("ipc").toStdString() };
};

TEST_F(IpcLibBindingTest, LoadsEveryEntryPoint)
{
    EXPECT_TRUE(IpcLibLoaded());
    for (const void* entry : { (void*)sIpcCreateServer, (void*)sIpcStartServer, (void*)sIpcFreeServer,
             (void*)sIpcExecOnMsg, (void*)sIpcExecOnMsgExt, (void*)sIpcCreateClient, (void*)sIpcFreeClient,
             (void*)sIpcStartClient, (void*)sIpcSendStringMsg, (void*)sIpcServerRunning, (void*)sIpcLibVersion })
        EXPECT_NE(entry, nullptr);
    EXPECT_GT(sIpcLibVersion(), 0);
}

TEST_F(IpcLibBindingTest, MissingLibraryLeavesEveryEntryPointEmpty)
{
    EXPECT_FALSE(LoadIpcLib("libno-such-ipc-library.so"));
    EXPECT_FALSE(IpcLibLoaded());
    EXPECT_EQ(sIpcCreateClient, nullptr);
    EXPECT_EQ(sIpcStartClient, nullptr);
    EXPECT_EQ(sIpcSendStringMsg, nullptr);
    EXPECT_EQ(sIpcLibVersion, nullptr);
}

TEST_F(IpcLibBindingTest, ClientTextsReachTheServerInOrderAndItsEndIsNoticed)
{
    auto server = std::make_unique<TTestMapServer>("orvanta_3");
    ASSERT_TRUE(server->Started());
    EXPECT_FALSE(TTestMapServer("orvanta_3").Started()) << "one server per name";

    TIpcClientHandle client = nullptr;
    ASSERT_EQ(sIpcCreateClient(&client), 0);
    ASSERT_EQ(sIpcStartClient(client, "orvanta_3"), 0);
    EXPECT_EQ(sIpcServerRunning(client), 1);
    const std::string big(100000, 'A');
    EXPECT_EQ(sIpcSendStringMsg(client, "3C67656F"), 0);
    EXPECT_EQ(sIpcSendStringMsg(client, big.c_str()), 0);
    EXPECT_EQ(sIpcSendStringMsg(client, ""), 0);
    // Delivery is acknowledged after the server's routine ran, so the texts are there now.
    EXPECT_EQ(server->Texts(), (std::vector<std::string> { "3C67656F", big, "" }));

    server.reset();
    EXPECT_EQ(sIpcServerRunning(client), 0);
    EXPECT_NE(sIpcSendStringMsg(client, "41"), 0);
    sIpcFreeClient(client);
}

TEST_F(IpcLibBindingTest, RefusesWhatCannotBeAServerName)
{
    TIpcClientHandle client = nullptr;
    ASSERT_EQ(sIpcCreateClient(&client), 0);
    EXPECT_NE(sIpcStartClient(client, "orvanta_9"), 0) << "no server of that name";
    for (const char* name : { "", "../orvanta_1", "a/b", ".hidden" })
        EXPECT_NE(sIpcStartClient(client, name), 0) << name;
    EXPECT_EQ(sIpcServerRunning(client), 0);
    EXPECT_NE(sIpcSendStringMsg(client, "41"), 0);
    sIpcFreeClient(client);
}

// Without a runtime folder the library's sockets go where the console's markers and endpoints
// go: the one rule of RuntimeDir.h, $TMPDIR before /tmp.
TEST_F(IpcLibBindingTest, WithoutARuntimeFolderTheSocketFollowsTmpdirAsTheConsoleDoes)
{
    const QString tmp = TestEnv::freshDir("ipc-tmpdir");
    ScopedEnv noRuntime { "XDG_RUNTIME_DIR", nullptr };
    ScopedEnv tmpdir { "TMPDIR", tmp.toStdString() };
    EXPECT_EQ(QDir(Platform::RuntimeDirectory()).canonicalPath(), QDir(tmp).canonicalPath());
    TTestMapServer server("orvanta_8");
    ASSERT_TRUE(server.Started());
    EXPECT_TRUE(QFileInfo::exists(SocketPath("orvanta_8")));
}

// A connection that waits while the process has no descriptor left: the server says so once
// (not once per attempt, which would be a spin that also fills the log), leaves the socket alone
// for a while and accepts the connection once descriptors are free again.
TEST_F(IpcLibBindingTest, AnAcceptWithoutDescriptorsIsReportedOnceAndRetriedLater)
{
    TTestMapServer server("orvanta_6");
    ASSERT_TRUE(server.Started());
    TStderrCapture err(TestEnv::freshDir("ipc-accept") + "stderr.txt");
    const sockaddr_un addr = LocalPeers::Address(SocketPath("orvanta_6"));
    const char first[] = { 2, 0, 0, 0, '4', '0' };
    const char frame[] = { 2, 0, 0, 0, '4', '1' };
    // One message answered first: the server's thread runs before the descriptors are gone (a
    // thread that starts only then finds none for the sanitizers' own look-ups).
    const auto deliver = [&](int peer, const char* bytes, std::size_t size) {
        EXPECT_EQ(::send(peer, bytes, size, MSG_NOSIGNAL), static_cast<ssize_t>(size));
        pollfd ack { peer, POLLIN, 0 };
        EXPECT_EQ(::poll(&ack, 1, 10000), 1);
        char byte = 0;
        EXPECT_EQ(::recv(peer, &byte, 1, 0), 1);
        EXPECT_EQ(byte, 0x06);
    };
    const int warm = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(warm, 0);
    ASSERT_EQ(::connect(warm, reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0);
    deliver(warm, first, sizeof first);
    ::close(warm);
    const int client = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(client, 0);

    // Every descriptor below a lowered limit taken.
    rlimit saved {};
    ::getrlimit(RLIMIT_NOFILE, &saved);
    int highest = 0;
    for (const QString& name : QDir("/proc/self/fd").entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot))
        highest = std::max(highest, name.toInt());
    rlimit low = saved;
    low.rlim_cur = static_cast<rlim_t>(highest) + 16;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    std::vector<int> filler;
    for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
        filler.push_back(fd);
    ASSERT_EQ(errno, EMFILE);
    ASSERT_EQ(::connect(client, reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!err.Text().contains("cannot accept") && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    const bool reported = err.Text().contains("cannot accept");
    for (const int fd : filler)
        ::close(fd);
    ::setrlimit(RLIMIT_NOFILE, &saved);

    // Accepted now: a framed message is delivered and acknowledged.
    deliver(client, frame, sizeof frame);
    ::close(client);
    err.Restore();

    EXPECT_TRUE(reported);
    EXPECT_EQ(err.Count("cannot accept"), 1) << err.Text().toStdString();
    EXPECT_EQ(server.Texts(), (std::vector<std::string> { "40", "41" }));
}

// A stuck or runaway local program must not exhaust the map application's server, and the
// console's map link must still get through: of many idle connections the server keeps 16, of
// unfinished messages of the longest kind 4 MiB in all; to take more it closes the least
// recently active peer, and says so once.
TEST_F(IpcLibBindingTest, StuckPeersAreBoundedAndTheMapLinkStillGetsThrough)
{
    std::string unfinished = IpcFraming::Frame(std::string(1u << 20, 'A'));
    unfinished.pop_back();
    struct Case {
        const char* name;
        int peers;
        std::string bytes; // what each peer sends before it goes quiet
        int keptAtMost;    // of the peers, once the map link is in
        const char* said;
    };
    const std::vector<Case> cases {
        { "idle connections", 40, "", 15, "limit of 16 connections" },
        { "unfinished messages", 12, unfinished, 4, "bytes of unfinished messages" },
    };
    for (const Case& c : cases) {
        TTestMapServer server("orvanta_5");
        ASSERT_TRUE(server.Started()) << c.name;
        TStderrCapture err(TestEnv::freshDir("ipc-stuck") + "stderr.txt");
        std::vector<int> peers;
        for (int i = 0; i < c.peers; ++i) {
            peers.push_back(LocalPeers::Connect(SocketPath("orvanta_5")));
            ASSERT_TRUE(LocalPeers::Send(peers.back(), c.bytes.data(), c.bytes.size())) << c.name << " " << i;
        }
        const int closedAtLeast = c.peers - c.keptAtMost - 1;
        EXPECT_TRUE(LocalPeers::WaitUntil(peers, [&] { return LocalPeers::CountClosed(peers) >= closedAtLeast; }))
            << c.name << ": " << LocalPeers::CountClosed(peers) << " closed";

        TIpcClientHandle client = nullptr;
        ASSERT_EQ(sIpcCreateClient(&client), 0);
        ASSERT_EQ(sIpcStartClient(client, "orvanta_5"), 0) << c.name;
        EXPECT_EQ(sIpcSendStringMsg(client, "3C67656F"), 0) << c.name;
        EXPECT_EQ(server.Texts(), (std::vector<std::string> { "3C67656F" })) << c.name;
        EXPECT_LE(c.peers - LocalPeers::CountClosed(peers), c.keptAtMost) << c.name;
        EXPECT_EQ(sIpcServerRunning(client), 1) << c.name;
        sIpcFreeClient(client);
        LocalPeers::CloseAll(peers);
        err.Restore();
        EXPECT_EQ(err.Count(c.said), 1) << c.name << ": " << err.Text().toStdString();
    }
}

// A message that stays unfinished is dropped after a while (a client gives its message up after
// two seconds without progress), and one that claims more than a message may hold at once; each
// says so once, and the map link goes on meanwhile.
TEST_F(IpcLibBindingTest, AnUnfinishedOrOverlongMessageIsDroppedAndTheMapLinkGoesOn)
{
    TTestMapServer server("orvanta_7");
    ASSERT_TRUE(server.Started());
    TStderrCapture err(TestEnv::freshDir("ipc-unfinished") + "stderr.txt");
    struct Case {
        const char* name;
        std::string bytes;
        const char* said;
    };
    const std::vector<Case> cases {
        { "half a message", IpcFraming::Frame("3C67656F").substr(0, 7), "stayed unfinished" },
        { "half a length", std::string(2, '\x10'), "stayed unfinished" },
        { "too long", std::string("\x01\x00\x10\x00", 4), "longer than 1048576 bytes" },
    };
    TIpcClientHandle client = nullptr;
    ASSERT_EQ(sIpcCreateClient(&client), 0);
    ASSERT_EQ(sIpcStartClient(client, "orvanta_7"), 0);
    std::vector<int> peers;
    for (const Case& c : cases) {
        peers.push_back(LocalPeers::Connect(SocketPath("orvanta_7")));
        ASSERT_TRUE(LocalPeers::Send(peers.back(), c.bytes.data(), c.bytes.size())) << c.name;
    }
    EXPECT_EQ(sIpcSendStringMsg(client, "41"), 0);
    EXPECT_TRUE(LocalPeers::WaitUntil(peers, [&] { return LocalPeers::CountClosed(peers) == 3; }));
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_TRUE(LocalPeers::Closed(peers[i])) << cases[i].name;
    EXPECT_EQ(sIpcSendStringMsg(client, "42"), 0);
    EXPECT_EQ(server.Texts(), (std::vector<std::string> { "41", "42" }));
    sIpcFreeClient(client);
    LocalPeers::CloseAll(peers);
    err.Restore();
    EXPECT_EQ(err.Count("stayed unfinished"), 1) << err.Text().toStdString();
    EXPECT_EQ(err.Count("longer than 1048576 bytes"), 1) << err.Text().toStdString();
}

} // namespace
