// The real console program: first start without files, the close request of the update
// downloader, two consoles started together, and a console that was killed.
#include "common/SettingsFile.h"
#include "tests/console/ConsoleProcess.h"
#include "tests/support/SmallDisk.h"

#include <sys/stat.h>

using namespace ConsoleProcess;

TEST_F(ConsoleRun, FirstStartWithoutFilesThenCloseForUpdate)
{
    World world("run-first");
    auto console = world.Start();
    ASSERT_TRUE(console->waitForStarted(10000));
    ASSERT_TRUE(WaitFor([&] { return LogHas(world, 1, "[sys] brakovel-Orvanta start: "); }))
        << console->readAllStandardError().toStdString();
    EXPECT_TRUE(QFileInfo(world.runtimeDir + "brakovel_Orvanta_Instance_1").exists());
    for (const char* folder : {"Log_1", "Temp", "Rdp", "BAK", "AgentLists"})
        EXPECT_TRUE(QFileInfo(world.dataDir + folder).isDir()) << folder;

    CloseForUpdate(world, 1, *console);
    const QString settingsFile = world.dataDir + "brakovel_orvanta.ini";
    ASSERT_TRUE(QFileInfo::exists(settingsFile));
    EXPECT_EQ(QFileInfo(settingsFile).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
    const TSettings settings = LoadSettings(settingsFile, 1, nullptr);
    EXPECT_EQ(settings.General.ClientIpPort, 5556);
    EXPECT_TRUE(LogHas(world, 1, "[sys] brakovel-Orvanta stopped"));

    // The default tree was built and written back: root, network, region, cluster and agent.
    const QString agentList = ReadAll(world.dataDir + "CurrAgentList.xml");
    EXPECT_TRUE(agentList.contains("<Orvanta_Agent_List"));
    for (const char* element : {"<NETWORK", "<REGION", "<CLUSTER", "<AGENT"})
        EXPECT_TRUE(agentList.contains(element)) << element;
    EXPECT_EQ(QFileInfo(world.dataDir + "CurrAgentList.xml").permissions() &
                  (QFileDevice::ReadOther | QFileDevice::ReadGroup),
              0);

    // The stored passwords never reach a log file.
    const QString ini = ReadAll(settingsFile);
    EXPECT_TRUE(ini.contains("Pw="));
    for (const QString& line : ini.split('\n'))
        if (line.startsWith("Pw=") && line.size() > 3) {
            EXPECT_FALSE(ReadAll(world.LogFile(1)).contains(line.mid(3)));
        }

    // The second start reads both files back and writes the same tree again (the descriptions
    // now end their lines); a third close leaves the unchanged list as it is.
    auto again = world.Start();
    ASSERT_TRUE(again->waitForStarted(10000));
    ASSERT_TRUE(WaitFor([&] { return ReadAll(world.LogFile(1)).count("start: ") == 2; }));
    CloseForUpdate(world, 1, *again);
    EXPECT_TRUE(QDir(world.dataDir).entryList({"agentlist_*.bak"}).isEmpty());
    const QString rewritten = ReadAll(world.dataDir + "CurrAgentList.xml");
    EXPECT_EQ(rewritten.count("<AGENT"), agentList.count("<AGENT"));
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(world.dataDir + "CurrAgentList.xml").constData(), &before), 0);
    auto third = world.Start();
    ASSERT_TRUE(third->waitForStarted(10000));
    ASSERT_TRUE(WaitFor([&] { return ReadAll(world.LogFile(1)).count("start: ") == 3; }));
    CloseForUpdate(world, 1, *third);
    EXPECT_EQ(ReadAll(world.dataDir + "CurrAgentList.xml"), rewritten);
    struct stat after {};
    ASSERT_EQ(::stat(QFile::encodeName(world.dataDir + "CurrAgentList.xml").constData(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "not written again";
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
}

TEST_F(ConsoleRun, TwoConsolesStartedTogetherGetOneAndTwo)
{
    World world("run-two");
    auto first = world.Start();
    auto second = world.Start();
    ASSERT_TRUE(first->waitForStarted(10000));
    ASSERT_TRUE(second->waitForStarted(10000));
    ASSERT_TRUE(WaitFor([&] { return LogHas(world, 1, "start: ") && LogHas(world, 2, "start: "); }));
    EXPECT_TRUE(QFileInfo(world.dataDir + "Log_1").isDir());
    EXPECT_TRUE(QFileInfo(world.dataDir + "Log_2").isDir());
    EXPECT_FALSE(QFileInfo::exists(world.dataDir + "Log_3"));

    // Which process got which number is open; close both by number.
    ASSERT_TRUE(Platform::PostConsoleMessage(world.Endpoint(1), UM_CLOSE_FOR_UPDATE));
    ASSERT_TRUE(Platform::PostConsoleMessage(world.Endpoint(2), UM_CLOSE_FOR_UPDATE));
    for (QProcess* p : {first.get(), second.get()}) {
        ASSERT_TRUE(p->waitForFinished(20000));
        EXPECT_EQ(p->exitCode(), 0);
    }
    // Both wrote the one file; it holds the port of whichever saved first, and still loads.
    const TSettings settings = LoadSettings(world.dataDir + "brakovel_orvanta.ini", 1, nullptr);
    EXPECT_TRUE(settings.General.ClientIpPort == 5556 || settings.General.ClientIpPort == 5557);
}

TEST_F(ConsoleRun, AKilledConsoleLeavesItsNumberFree)
{
    World world("run-killed");
    auto killed = world.Start();
    ASSERT_TRUE(killed->waitForStarted(10000));
    ASSERT_TRUE(WaitFor([&] { return QFileInfo::exists(world.Endpoint(1)) && LogHas(world, 1, "start: "); }));
    killed->kill();
    ASSERT_TRUE(killed->waitForFinished(10000));
    EXPECT_TRUE(QFileInfo::exists(world.Endpoint(1))); // the socket file stays behind

    auto next = world.Start();
    ASSERT_TRUE(next->waitForStarted(10000));
    ASSERT_TRUE(WaitFor([&] { return ReadAll(world.LogFile(1)).count("start: ") == 2; }));
    EXPECT_FALSE(QFileInfo::exists(world.dataDir + "Log_2"));
    CloseForUpdate(world, 1, *next);
}

// A log folder on a disk with less than 2 GiB free takes the notice and then no ordinary lines,
// but the stop of the console still reaches it.
TEST_F(ConsoleRun, OnANearlyFullDiskTheLogStillGetsTheStop)
{
    if (!SmallDisk::Inside())
        return SmallDisk::RunInside();
    World world("run-log-low");
    ASSERT_TRUE(QDir().mkpath(world.dataDir));
    ASSERT_TRUE(QFile::link(SmallDisk::Folder("room"), world.dataDir + "Log_1"));
    auto console = world.Start();
    ASSERT_TRUE(console->waitForStarted(10000));
    ASSERT_TRUE(WaitFor([&] { return LogHas(world, 1, "start: ") && LogHas(world, 1, "Disk full : lower than 2GB free"); }))
        << console->readAllStandardError().toStdString();
    CloseForUpdate(world, 1, *console);
    const QString log = ReadAll(world.LogFile(1));
    EXPECT_GT(log.indexOf("[sys] brakovel-Orvanta stopped"), log.indexOf("Disk full : lower than 2GB free")) << log.toStdString();
}
