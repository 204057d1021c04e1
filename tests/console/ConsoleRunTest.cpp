// The real console program: first start without files, the close request of the update
// downloader, two consoles started together, and a console that was killed.
#include "common/SettingsFile.h"
#include "log/LogFileNames.h"
#include "platform/ConsoleEndpoint.h"
#include "platform/WindowMessages.h"
#include "tests/support/TestEnv.h"

#include <QDate>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QString CONSOLE = QString(ORVANTA_BINARY_DIR) + "/console/orvanta";

// One private world for the consoles of a test: data, configuration and runtime folders.
struct World {
    explicit World(const QString& name)
        : root(TestEnv::freshDir(name)), dataDir(root + "appdata/brakovel/Orvanta/"), runtimeDir(root + "run/")
    {
        QDir().mkpath(root + "appdata");
        QDir().mkpath(root + "config");
        QDir().mkpath(runtimeDir);
        QFile::setPermissions(runtimeDir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    std::unique_ptr<QProcess> Start(const QStringList& args = {}) const
    {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("APPDATA", root + "appdata");
        env.insert("XDG_CONFIG_HOME", root + "config");
        env.insert("XDG_DATA_HOME", root + "data");
        env.insert("XDG_RUNTIME_DIR", runtimeDir);
        process->setProcessEnvironment(env);
        process->setProgram(CONSOLE);
        process->setArguments(args);
        process->start();
        return process;
    }

    QString Endpoint(int instance) const { return Platform::ConsoleEndpointName(instance, runtimeDir); }
    QString LogFile(int instance) const
    {
        return DailyLogFileName(dataDir + QString("Log_%1/").arg(instance), instance, QDate::currentDate());
    }

    QString root;
    QString dataDir;
    QString runtimeDir;
};

QString ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Polls for something another process does, within a generous limit.
template <typename Pred>
bool WaitFor(Pred pred, int ms = 20000)
{
    QDeadlineTimer deadline(ms);
    QProcess idle;
    while (!pred() && !deadline.hasExpired())
        idle.waitForFinished(50); // a wait that returns at once without a process; keeps it short
    return pred();
}

bool LogHas(const World& world, int instance, const QString& text)
{
    return ReadAll(world.LogFile(instance)).contains(text);
}

void CloseForUpdate(const World& world, int instance, QProcess& process)
{
    ASSERT_TRUE(Platform::PostConsoleMessage(world.Endpoint(instance), UM_CLOSE_FOR_UPDATE));
    ASSERT_TRUE(process.waitForFinished(20000)) << "console did not end";
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
}

class ConsoleRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!QFileInfo(CONSOLE).isExecutable())
            GTEST_SKIP() << "not built: " << CONSOLE.toStdString();
    }
};

} // namespace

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
        if (line.startsWith("Pw=") && line.size() > 3)
            EXPECT_FALSE(ReadAll(world.LogFile(1)).contains(line.mid(3)));

    // The second start reads both files back and writes the same tree again.
    auto again = world.Start();
    ASSERT_TRUE(again->waitForStarted(10000));
    ASSERT_TRUE(WaitFor([&] { return ReadAll(world.LogFile(1)).count("start: ") == 2; }));
    CloseForUpdate(world, 1, *again);
    EXPECT_TRUE(QDir(world.dataDir).entryList({"agentlist_*.bak"}).isEmpty());
    const QString rewritten = ReadAll(world.dataDir + "CurrAgentList.xml");
    EXPECT_EQ(rewritten.count("<AGENT"), agentList.count("<AGENT"));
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
