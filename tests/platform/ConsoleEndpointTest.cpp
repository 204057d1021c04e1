// The console endpoint hands on the messages of the same user's processes and drops others.
#include "platform/ConsoleEndpoint.h"
#include "platform/WindowMessages.h"
#include "tests/support/LocalPeers.h"
#include "tests/support/StderrCapture.h"
#include "tests/support/TestClocks.h"
#include "tests/support/TestEnv.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QLocalServer>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Platform;

namespace {

// Runs the event loop until pred holds or a generous deadline passes (I/O, not a timer).
template <typename Pred>
bool RunUntil(Pred pred)
{
    QDeadlineTimer deadline(10000);
    while (!pred() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return pred();
}

// Posts from a forked process so that the endpoint's event loop keeps running meanwhile.
pid_t PostFromChild(const QString& name, int message, uid_t asUser)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (asUser != ::geteuid() && ::setuid(asUser) != 0)
            ::_exit(5);
        ::_exit(PostConsoleMessage(name, message) ? 0 : 1);
    }
    return pid;
}

// An endpoint listening under a fresh name, and the messages it has handed on.
struct TListening {
    TListening(int instance, const char* dir) : name(ConsoleEndpointName(instance, TestEnv::freshDir(dir)))
    {
        listening = endpoint.Listen(name);
        QObject::connect(&endpoint, &TConsoleEndpoint::MessageReceived, [this](int m) { received.push_back(m); });
    }
    const QString name;
    TConsoleEndpoint endpoint;
    bool listening = false;
    std::vector<int> received;
};

int ExitCode(pid_t pid)
{
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

TEST(ConsoleEndpoint, DeliversMessagesOfTheSameUser)
{
    const QString name = ConsoleEndpointName(4, TestEnv::freshDir("endpoint"));
    EXPECT_TRUE(name.endsWith("/brakovel_Orvanta_Console_4"));
    TConsoleEndpoint endpoint;
    ASSERT_TRUE(endpoint.Listen(name));
    std::vector<int> received;
    QObject::connect(&endpoint, &TConsoleEndpoint::MessageReceived, [&](int m) { received.push_back(m); });

    const pid_t a = PostFromChild(name, UM_CLOSE_FOR_UPDATE, ::geteuid());
    ASSERT_TRUE(RunUntil([&] { return received.size() == 1; }));
    EXPECT_EQ(ExitCode(a), 0);
    const pid_t b = PostFromChild(name, WM_CLOSE_MESSAGE, ::geteuid());
    ASSERT_TRUE(RunUntil([&] { return received.size() == 2; }));
    EXPECT_EQ(ExitCode(b), 0);
    EXPECT_EQ(received, (std::vector<int>{UM_CLOSE_FOR_UPDATE, WM_CLOSE_MESSAGE}));
}

TEST(ConsoleEndpoint, ASocketLeftByAnEndedConsoleIsReplaced)
{
    const QString name = ConsoleEndpointName(2, TestEnv::freshDir("endpoint-stale"));
    QFile stale(name);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    TConsoleEndpoint endpoint;
    EXPECT_TRUE(endpoint.Listen(name));
    EXPECT_EQ(endpoint.Name(), name);
}

TEST(ConsoleEndpoint, NoListenerMeansNotPosted)
{
    EXPECT_FALSE(PostConsoleMessage(ConsoleEndpointName(9, TestEnv::freshDir("endpoint-none")), 1, 500));
}

TEST(ConsoleEndpoint, DropsMessagesOfAnotherUser)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to post as another user";
    // A folder and socket that the other user can reach, so that only the peer check stops it.
    char pattern[] = "/tmp/orvanta-endpoint-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    ::chmod(pattern, 0711);
    const QString name = ConsoleEndpointName(3, QString::fromLocal8Bit(pattern));
    TConsoleEndpoint endpoint;
    ASSERT_TRUE(endpoint.Listen(name));
    ::chmod(QFile::encodeName(name).constData(), 0777);
    std::vector<int> received;
    QObject::connect(&endpoint, &TConsoleEndpoint::MessageReceived, [&](int m) { received.push_back(m); });

    const pid_t stranger = PostFromChild(name, UM_CLOSE_FOR_UPDATE, 65534);
    // Wait for the stranger to finish, then let a message of our own show that the loop ran past it.
    while (::waitpid(stranger, nullptr, WNOHANG) == 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    const pid_t own = PostFromChild(name, WM_CLOSE_MESSAGE, ::geteuid());
    ASSERT_TRUE(RunUntil([&] { return !received.empty(); }));
    EXPECT_EQ(ExitCode(own), 0);
    RunUntil([] { return true; });
    EXPECT_EQ(received, (std::vector<int>{WM_CLOSE_MESSAGE}));
    QFile::remove(name);
    ::rmdir(pattern);
}

TEST(ConsoleEndpoint, OnlyTheCurrentTokenClosesAndOnlyOnce)
{
    const QString name = ConsoleEndpointName(5, TestEnv::freshDir("endpoint-token"));
    TConsoleEndpoint endpoint;
    ASSERT_TRUE(endpoint.Listen(name));
    const QByteArray token = endpoint.CloseToken();
    EXPECT_EQ(token.size(), 64);
    EXPECT_EQ(ReadCloseToken(name), token);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(name + ".token").constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    EXPECT_FALSE(endpoint.AcceptCloseToken(""));
    EXPECT_FALSE(endpoint.AcceptCloseToken(token.left(63) + "x"));
    EXPECT_TRUE(endpoint.AcceptCloseToken(token));
    EXPECT_NE(endpoint.CloseToken(), token) << "a token is good for one message";
    EXPECT_FALSE(endpoint.AcceptCloseToken(token));
    EXPECT_EQ(ReadCloseToken(name), endpoint.CloseToken());

    int message = 0;
    QByteArray parsed;
    EXPECT_TRUE(ParseEndpointMessage(FormatEndpointMessage(43921, "ab"), &message, &parsed));
    EXPECT_EQ(message, 43921);
    EXPECT_EQ(parsed, "ab");
    for (const char* bad : {"43921", "43921 ", "x ab", "1 a b", ""})
        EXPECT_FALSE(ParseEndpointMessage(bad, &message, &parsed)) << bad;
}

TEST(ConsoleEndpoint, AMessageWithAWrongTokenIsDropped)
{
    const QString name = ConsoleEndpointName(6, TestEnv::freshDir("endpoint-wrong"));
    TConsoleEndpoint endpoint;
    ASSERT_TRUE(endpoint.Listen(name));
    std::vector<int> received;
    QObject::connect(&endpoint, &TConsoleEndpoint::MessageReceived, [&](int m) { received.push_back(m); });
    const pid_t wrong = ::fork();
    if (wrong == 0)
        ::_exit(PostConsoleMessage(name, UM_CLOSE_FOR_UPDATE, QByteArray("0123456789")) ? 0 : 1);
    while (::waitpid(wrong, nullptr, WNOHANG) == 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    const pid_t right = PostFromChild(name, WM_CLOSE_MESSAGE, ::geteuid());
    ASSERT_TRUE(RunUntil([&] { return !received.empty(); }));
    EXPECT_EQ(ExitCode(right), 0);
    RunUntil([] { return true; });
    EXPECT_EQ(received, (std::vector<int>{WM_CLOSE_MESSAGE}));
}

TEST(ConsoleEndpoint, AReceiverMayRunItsOwnEventLoopWhileTheSocketGoesAway)
{
    const QString name = ConsoleEndpointName(6, TestEnv::freshDir("endpoint-loop"));
    TConsoleEndpoint endpoint;
    ASSERT_TRUE(endpoint.Listen(name));
    std::vector<int> received;
    // A direct connection, as a dialog would run it: the event loop turns, the client's
    // disconnect arrives and the socket is deleted before the handler returns.
    QObject::connect(&endpoint, &TConsoleEndpoint::MessageReceived, [&](int m) {
        received.push_back(m);
        for (int i = 0; i < 20; ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    });
    const pid_t child = PostFromChild(name, WM_CLOSE_MESSAGE, ::geteuid());
    ASSERT_TRUE(RunUntil([&] { return received.size() == 1; }));
    EXPECT_EQ(ExitCode(child), 0);
    const pid_t second = PostFromChild(name, UM_CLOSE_FOR_UPDATE, ::geteuid());
    ASSERT_TRUE(RunUntil([&] { return received.size() == 2; }));
    EXPECT_EQ(ExitCode(second), 0);
    EXPECT_EQ(received, (std::vector<int>{WM_CLOSE_MESSAGE, UM_CLOSE_FOR_UPDATE}));
}

// A stuck or runaway local program must not exhaust the console, and the downloader's close
// request must still get through: of many idle connections the endpoint keeps 16, closing the
// least recently active to take a new one, and says so once.
TEST(ConsoleEndpoint, ManyIdleConnectionsAreBoundedAndTheDownloaderStillGetsThrough)
{
    TListening l(7, "endpoint-many");
    ASSERT_TRUE(l.listening);
    TStderrCapture err(TestEnv::freshDir("endpoint-many-err") + "stderr.txt");
    std::vector<int> idle;
    for (int i = 1; i <= 40; ++i) {
        idle.push_back(LocalPeers::Connect(l.name));
        ASSERT_TRUE(RunUntil([&] {
            return l.endpoint.ConnectionCount() == static_cast<size_t>(std::min(i, 16))
                && LocalPeers::CountClosed(idle) == std::max(0, i - 16);
        })) << i << ": " << LocalPeers::CountClosed(idle) << " closed";
    }

    const pid_t post = PostFromChild(l.name, UM_CLOSE_FOR_UPDATE, ::geteuid());
    ASSERT_TRUE(RunUntil([&] { return l.received.size() == 1; }));
    EXPECT_EQ(ExitCode(post), 0);
    EXPECT_LE(l.endpoint.ConnectionCount(), 16u);
    LocalPeers::CloseAll(idle);
    err.Restore();
    EXPECT_EQ(err.Count("limit of 16 connections"), 1) << err.Text().toStdString();
}

// A line that has sent nothing for a minute is closed at the idle timer's next tick, however
// many there are (one notice for all), and not a millisecond before.
TEST(ConsoleEndpoint, ConnectionsQuietForAMinuteAreClosed)
{
    std::atomic<std::uint64_t> now { 5'000'000 };
    TTestTicks ticks([&] { return now.load(); });
    const QString name = ConsoleEndpointName(8, TestEnv::freshDir("endpoint-idle"));
    TConsoleEndpoint endpoint;
    ASSERT_TRUE(endpoint.Listen(name));
    TStderrCapture err(TestEnv::freshDir("endpoint-idle-err") + "stderr.txt");
    std::vector<int> quiet;
    for (const char* sent : { "", "", "1 ab" }) {
        quiet.push_back(LocalPeers::Connect(name));
        ASSERT_TRUE(LocalPeers::Send(quiet.back(), sent, std::strlen(sent)));
    }
    ASSERT_TRUE(RunUntil([&] { return endpoint.ConnectionCount() == 3; }));

    now += TConsoleEndpoint::IdleMs - 1;
    endpoint.CloseIdleConnections();
    EXPECT_EQ(endpoint.ConnectionCount(), 3u);
    EXPECT_EQ(LocalPeers::CountClosed(quiet), 0);
    now += 1;
    endpoint.CloseIdleConnections();
    EXPECT_EQ(endpoint.ConnectionCount(), 0u);
    EXPECT_EQ(LocalPeers::CountClosed(quiet), 3);
    LocalPeers::CloseAll(quiet);
    err.Restore();
    EXPECT_EQ(err.Count("stayed quiet for 60 s"), 1) << err.Text().toStdString();
}

// The endpoint reads no more than one message's worth of a line: a longer line, with or without
// its line feed, closes the connection with one notice, and the next message still counts.
TEST(ConsoleEndpoint, ALineLongerThanAMessageClosesItsConnection)
{
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const std::vector<Case> cases {
        { "long line", QByteArray(200, '1') + '\n' },
        { "no line feed", QByteArray(1 << 20, '1') },
    };
    for (const Case& c : cases) {
        TListening l(9, "endpoint-long");
        ASSERT_TRUE(l.listening);
        TStderrCapture err(TestEnv::freshDir("endpoint-long-err") + "stderr.txt");
        const int peer = LocalPeers::Connect(l.name);
        ASSERT_GE(peer, 0);
        // Sent from a thread of its own: the endpoint reads on this one.
        std::thread sender([&] { LocalPeers::Send(peer, c.bytes.constData(), static_cast<size_t>(c.bytes.size())); });
        EXPECT_TRUE(RunUntil([&] { return LocalPeers::Closed(peer); })) << c.name;
        sender.join();
        EXPECT_EQ(l.endpoint.ConnectionCount(), 0u) << c.name;
        const pid_t post = PostFromChild(l.name, WM_CLOSE_MESSAGE, ::geteuid());
        ASSERT_TRUE(RunUntil([&] { return l.received.size() == 1; })) << c.name;
        EXPECT_EQ(ExitCode(post), 0) << c.name;
        ::close(peer);
        err.Restore();
        EXPECT_EQ(err.Count("more than 96 bytes without a message"), 1) << c.name << ": " << err.Text().toStdString();
    }
}
