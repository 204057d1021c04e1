// The map link's IPC library through the binding the console uses: loading by name, a message
// from client to server, the peer's end noticed, and the failures the map sender relies on.

#include "common/IpcLibBinding.h"
#include "tests/support/TestEnv.h"
#include "tests/platform/ScopedEnv.h"
#include "tests/support/TestMapServer.h"

#include "platform/InstanceMarker.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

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
    EXPECT_TRUE(QFileInfo::exists(Platform::RuntimeDirectory() + "dynsimpleipc-orvanta_8"));
}

// A connection that waits while the process has no descriptor left: the server says so once
// (not once per attempt, which would be a spin that also fills the log), leaves the socket alone
// for a while and accepts the connection once descriptors are free again.
TEST_F(IpcLibBindingTest, AnAcceptWithoutDescriptorsIsReportedOnceAndRetriedLater)
{
    TTestMapServer server("orvanta_6");
    ASSERT_TRUE(server.Started());
    const QString errFile = TestEnv::freshDir("ipc-accept") + "stderr.txt";
    const int savedErr = ::dup(2);
    const int errFd = ::open(QFile::encodeName(errFile).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(errFd, 0);
    ::dup2(errFd, 2);
    ::close(errFd);

    sockaddr_un addr {};
    addr.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(Platform::RuntimeDirectory() + "dynsimpleipc-orvanta_6");
    std::memcpy(addr.sun_path, path.constData(), static_cast<size_t>(path.size()) + 1);
    const int client = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(client, 0);
    const int readFd = ::open(QFile::encodeName(errFile).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(readFd, 0);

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
    ASSERT_EQ(::connect(client, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);

    // Read through a descriptor opened before there were none left.
    auto errText = [readFd] {
        char text[4096];
        const ssize_t n = ::pread(readFd, text, sizeof text - 1, 0);
        return QString::fromUtf8(text, n > 0 ? static_cast<int>(n) : 0);
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!errText().contains("cannot accept") && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    const bool reported = errText().contains("cannot accept");
    for (const int fd : filler)
        ::close(fd);
    ::setrlimit(RLIMIT_NOFILE, &saved);

    // Accepted now: a framed message is delivered and acknowledged.
    const char frame[] = { 2, 0, 0, 0, '4', '1' };
    EXPECT_EQ(::send(client, frame, sizeof frame, MSG_NOSIGNAL), static_cast<ssize_t>(sizeof frame));
    pollfd ack { client, POLLIN, 0 };
    EXPECT_EQ(::poll(&ack, 1, 10000), 1);
    char byte = 0;
    EXPECT_EQ(::recv(client, &byte, 1, 0), 1);
    EXPECT_EQ(byte, 0x06);
    ::close(client);
    ::dup2(savedErr, 2);
    ::close(savedErr);

    const QString said = errText();
    ::close(readFd);
    EXPECT_TRUE(reported);
    EXPECT_EQ(said.count("cannot accept"), 1) << said.toStdString();
    EXPECT_EQ(server.Texts(), (std::vector<std::string> { "41" }));
}

} // namespace
