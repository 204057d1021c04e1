// The small services of the platform layer: starting programs, desktop handler, administrator
// rule, ending the own process, the tick count and the screen list.
#include "platform/AdminCheck.h"
#include "platform/DesktopOpen.h"
#include "platform/ProcessEnd.h"
#include "platform/ProgramStart.h"
#include "platform/Screens.h"
#include "platform/TickCount.h"
#include "platform/WallClock.h"

#include "tests/support/TestEnv.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// Waits (bounded) for a detached program to leave its trace; not a timing assertion.
bool waitForFile(const QString& path)
{
    // Polls every 20 ms for up to 10 seconds. The file is looked up once more at the end, so one
    // that appears during the last sleep still counts.
    QElapsedTimer t;
    t.start();
    while (!QFileInfo::exists(path) && t.elapsed() < 10000)
        QThread::msleep(20);
    return QFileInfo::exists(path);
}

} // namespace

TEST(ProgramStart, ArgumentsReachTheProgramUntouched)
{
    const QString dir = TestEnv::freshDir("start");
    // Characters a shell would act on must arrive as plain text.
    const QString name = "a b;touch evil|$(x)`y`";
    qint64 pid = 0;
    ASSERT_TRUE(Platform::StartProgram("/usr/bin/touch", {dir + name}, {}, &pid));
    EXPECT_GT(pid, 0);
    ASSERT_TRUE(waitForFile(dir + name));
    // Listing the whole folder also catches stray files: an argument split at its first blank
    // would have left a file named "a" instead of the full name.
    EXPECT_EQ(QDir(dir).entryList(QDir::Files), QStringList{name});
}

// A program that can't be started must show in the return value, for a path that doesn't exist as
// for an empty one.
TEST(ProgramStart, MissingProgramFails)
{
    EXPECT_FALSE(Platform::StartProgram("/nonexistent/program", {}));
    EXPECT_FALSE(Platform::StartProgram("", {}));
}

TEST(DesktopOpen, TargetsOfTexts)
{
    struct Case {
        QString text;
        QString url;
    };
    // Text with a scheme passes unchanged, an absolute path becomes a file URL with its blank
    // written as %20, blanks around the text are dropped, and empty text gives an empty URL.
    const Case cases[] = {
        {"https://example.org/a?b=1", "https://example.org/a?b=1"},
        {"mailto:ops@example.org", "mailto:ops@example.org"},
        {"/var/log/x y.log", "file:///var/log/x%20y.log"},
        {"  /tmp/  ", "file:///tmp/"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Platform::DesktopTarget(c.text).toString(QUrl::FullyEncoded), c.url) << c.text.toStdString();
    // A relative path is resolved against the current directory, so the expected URL can only be
    // built at run time.
    EXPECT_EQ(Platform::DesktopTarget("rel/file.txt"), QUrl::fromLocalFile(QDir::currentPath() + "/rel/file.txt"));
}

TEST(DesktopOpen, HandsTheTargetToTheHandler)
{
    QList<QUrl> seen;
    Platform::SetDesktopOpener([&](const QUrl& u) {
        seen << u;
        return true;
    });
    EXPECT_TRUE(Platform::OpenWithDesktop("https://example.org/"));
    EXPECT_TRUE(Platform::OpenWithDesktop("/tmp"));
    // Blank text is refused before the handler is called, which is why the list below has two
    // entries and not three.
    EXPECT_FALSE(Platform::OpenWithDesktop("   "));
    // The handler refers to the local list, so it must be taken out before the test ends.
    Platform::SetDesktopOpener({});
    EXPECT_EQ(seen, (QList<QUrl>{QUrl("https://example.org/"), QUrl::fromLocalFile("/tmp")}));
}

TEST(AdminCheck, Rule)
{
    struct Case {
        uid_t euid;
        std::vector<gid_t> groups;
        std::vector<gid_t> admin;
        bool expected;
    };
    // User 0 passes without any group. Others need one group in common with the admin list: {1000,
    // 10} against {27, 10} passes through 10, while {1000, 100} shares none. An empty admin list
    // admits no one but user 0.
    const Case cases[] = {
        {0, {}, {}, true},
        {1000, {1000, 27}, {27}, true},
        {1000, {1000, 10}, {27, 10}, true},
        {1000, {1000, 100}, {27, 10}, false},
        {1000, {1000}, {}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Platform::IsAdminIdentity(c.euid, c.groups, c.admin), c.expected) << c.euid;
    // Only for root is the answer known beforehand; for other users it depends on the groups of
    // the machine.
    if (::geteuid() == 0) {
        EXPECT_TRUE(Platform::IsAdministrator());
    }
}

TEST(ProcessEnd, EndsAtOnceWithTheCode)
{
    // EXPECT_EXIT runs the call in a child process, so the test program itself survives. The empty
    // pattern accepts whatever the child prints.
    EXPECT_EXIT(Platform::EndOwnProcess(7), ::testing::ExitedWithCode(7), "");
}

TEST(TickCount, MonotonicAndReplaceable)
{
    const auto a = Platform::TickCountMs();
    const auto b = Platform::TickCountMs();
    // Two calls may fall into the same millisecond, so equal values are allowed.
    EXPECT_LE(a, b);
    std::uint64_t now = 5000;
    // The source reads the local by reference: adding 250 shows at the next call without setting
    // it again, and the source must be cleared before the local goes.
    Platform::SetTickSource([&] { return now; });
    EXPECT_EQ(Platform::TickCountMs(), 5000u);
    now += 250;
    EXPECT_EQ(Platform::TickCountMs(), 5250u);
    Platform::SetTickSource({});
    EXPECT_GE(Platform::TickCountMs(), b);
}

TEST(WallClock, ReplaceableAndRealAgainWhenCleared)
{
    const QDateTime fixed(QDate(2026, 1, 2), QTime(3, 4, 5));
    EXPECT_FALSE(Platform::WallClockReplaced());
    Platform::SetWallClock([&] { return fixed; });
    EXPECT_TRUE(Platform::WallClockReplaced());
    EXPECT_EQ(Platform::WallClockNow(), fixed);
    Platform::SetWallClock({});
    EXPECT_FALSE(Platform::WallClockReplaced());
    const QDateTime now = Platform::WallClockNow();
    // The two clock readings happen one after the other, so up to 2000 ms between them is
    // accepted.
    EXPECT_LE(std::abs(now.msecsTo(QDateTime::currentDateTime())), 2000);
    // msecsTo compares instants and would not notice a result given in UTC; the offset shows that
    // it is local time.
    EXPECT_EQ(now.offsetFromUtc(), QDateTime::currentDateTime().offsetFromUtc());
}

TEST(Screens, SystemListWithoutGuiIsEmptyAndTestsCanReplaceIt)
{
    EXPECT_TRUE(Platform::CurrentScreens().Screens().empty());
    auto fake = std::make_shared<Platform::TFixedScreens>(std::vector<Platform::TScreenInfo>{
        {QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1040), true}});
    Platform::SetScreens(fake);
    ASSERT_EQ(Platform::CurrentScreens().Screens().size(), 1u);
    // The work area is 40 pixels lower than the monitor and must come back as given, not as the
    // full 1080.
    EXPECT_EQ(Platform::CurrentScreens().Screens()[0].available, QRect(0, 0, 1920, 1040));
    Platform::SetScreens(nullptr);
    EXPECT_TRUE(Platform::CurrentScreens().Screens().empty());
}
