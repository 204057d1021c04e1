// The real console program ended by a signal, as a logout or a service manager ends it, and the
// core files it must not leave.
#include "tests/session/AgentListXml.h"
#include "tests/console/ConsoleProcess.h"

#include "log/LogProperties.h"

#include <QCoreApplication>

#include <csignal>

using namespace ConsoleProcess;

// SIGTERM, SIGINT and SIGHUP close the console as its window's close does, without the question
// (AskClosing is on by default): the settings and the agent list are saved, the "stopped" line is
// written, and the close endpoint with its token is gone.
TEST_F(ConsoleRun, ATerminationSignalRunsTheShutdown)
{
    for (const int signo : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signo);
        World world(QString("run-signal-%1").arg(signo));
        auto console = world.Start();
        ASSERT_TRUE(console->waitForStarted(10000));
        ASSERT_TRUE(WaitFor([&] { return QFileInfo::exists(world.Endpoint(1)) && LogHas(world, 1, "start: "); }))
            << console->readAllStandardError().toStdString();
        const QString agentList = world.dataDir + "CurrAgentList.xml";
        ASSERT_FALSE(QFileInfo::exists(agentList)); // the default tree is written by the shutdown

        ASSERT_EQ(::kill(static_cast<pid_t>(console->processId()), signo), 0);
        ASSERT_TRUE(console->waitForFinished(20000)) << "console did not end";
        EXPECT_EQ(console->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(console->exitCode(), 0) << console->readAllStandardError().toStdString();
        EXPECT_TRUE(ReadAll(agentList).contains("<AGENT"));
        EXPECT_TRUE(QFileInfo::exists(world.dataDir + "brakovel_orvanta.ini"));
        EXPECT_TRUE(LogHas(world, 1, "[sys] brakovel-Orvanta stopped"));
        EXPECT_TRUE(LogHas(world, 1, " received: the console closes"));
        EXPECT_FALSE(QFileInfo::exists(world.Endpoint(1)));
        EXPECT_TRUE(Platform::ReadCloseToken(world.Endpoint(1)).isEmpty());
    }
}

// A core file would hold the passwords in clear: the console runs without them, unless the
// debugging switch asks for them.
TEST_F(ConsoleRun, TheConsoleRunsWithoutCoreFilesUnlessAskedFor)
{
    for (const bool allow : {false, true}) {
        SCOPED_TRACE(allow);
        World world(allow ? "run-core-allowed" : "run-core");
        if (allow)
            world.extraEnv.insert("ORVANTA_ALLOW_CORE", "1");
        auto console = world.Start();
        ASSERT_TRUE(console->waitForStarted(10000));
        ASSERT_TRUE(WaitFor([&] { return QFileInfo::exists(world.Endpoint(1)) && LogHas(world, 1, "start: "); }));
        const QString limits = CoreLimits(console->processId());
        if (allow)
            EXPECT_EQ(limits, CoreLimits(QCoreApplication::applicationPid()));
        else
            EXPECT_EQ(limits, "0 0");
        CloseForUpdate(world, 1, *console);
    }
}

// One NUL byte in the settings file, through the real program: the file is set aside byte for
// byte while the start-up's message is up; the signal that then ends the console (the message
// dismissed) leads to the normal shutdown, whose save writes a fresh file and leaves the copy.
TEST_F(ConsoleRun, ASettingsFileThatCannotBeReadWholeIsSetAsideAndKept)
{
    World world("run-settings-nul");
    ASSERT_TRUE(QDir().mkpath(world.dataDir));
    const QByteArray damaged = QByteArray("[General]\nAskClosing=0\n") + QByteArray(1, '\0') +
                               "[SMTP]\nPw=UFZDMjAwAAAAAAAAAAAAAAAAAAAAAAAAAAAA\n";
    {
        QFile file(world.dataDir + "brakovel_orvanta.ini");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(damaged);
    }
    auto console = world.Start();
    ASSERT_TRUE(console->waitForStarted(10000));
    auto copies = [&] { return QDir(world.dataDir).entryList({"brakovel_orvanta_*.bak"}); };
    ASSERT_TRUE(WaitFor([&] { return copies().size() == 1 && LogHas(world, 1, "unreadable settings file moved to"); }))
        << console->readAllStandardError().toStdString();

    ASSERT_EQ(::kill(static_cast<pid_t>(console->processId()), SIGTERM), 0);
    ASSERT_TRUE(console->waitForFinished(20000)) << "console did not end";
    EXPECT_EQ(console->exitStatus(), QProcess::NormalExit);
    EXPECT_TRUE(LogHas(world, 1, "[sys] brakovel-Orvanta stopped"));
    ASSERT_EQ(copies().size(), 1);
    QFile copy(world.dataDir + copies()[0]);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), damaged);
    const QString fresh = ReadAll(world.dataDir + "brakovel_orvanta.ini");
    EXPECT_TRUE(fresh.contains("AskClosing=1")) << fresh.toStdString();
}

// A text longer than the reader takes, through the real program: the list is copied aside byte for
// byte while the start-up's box is up, and the close that the signal then runs saves the list as
// it was read, leaving the copy.
TEST_F(ConsoleRun, AnAgentListWithATextTooLongIsCopiedAsideBeforeItIsSaved)
{
    World world("run-agentlist-long");
    ASSERT_TRUE(QDir().mkpath(world.dataDir));
    AgentListXml::TOptions options;
    options.BaseUrl = "http://127.0.0.1:9/";
    const QByteArray list = AgentListXml::Make(options).replace("<NAME>web-agent</NAME>",
        "<NAME>web-agent</NAME><DESCRIPTION>" + QString(100000, 'd') + "</DESCRIPTION>").toUtf8();
    ASSERT_TRUE(AgentListXml::Write(world.dataDir + "CurrAgentList.xml", QString::fromUtf8(list)));
    auto console = world.Start();
    ASSERT_TRUE(console->waitForStarted(10000));
    auto copies = [&] { return QDir(world.dataDir).entryList({"agentlist_*.bak"}); };
    ASSERT_TRUE(WaitFor([&] { return copies().size() == 1 && LogHas(world, 1, "agent list with cut texts kept as it was in"); }))
        << console->readAllStandardError().toStdString();

    ASSERT_EQ(::kill(static_cast<pid_t>(console->processId()), SIGTERM), 0); // dismisses the box
    ASSERT_TRUE(console->waitForFinished(20000)) << "console did not end";
    EXPECT_EQ(console->exitStatus(), QProcess::NormalExit);
    const QString log = ReadAll(world.LogFile(1));
    EXPECT_TRUE(log.contains("[wrn] Load Agentlist CurrAgentList.xml: 1 text was longer than 65536 characters and cut to "
                             "that length (DESCRIPTION); the next save writes them so"))
        << log.left(4000).toStdString();
    EXPECT_TRUE(log.contains("[wrn] agent list with cut texts kept as it was in " + world.dataDir + copies()[0]));
    EXPECT_TRUE(log.contains("[sys] brakovel-Orvanta stopped"));
    ASSERT_EQ(copies().size(), 1);
    QFile copy(world.dataDir + copies()[0]);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), list);
    const QString saved = ReadAll(world.dataDir + "CurrAgentList.xml"); // as it was read
    EXPECT_TRUE(saved.contains(QString(65536, 'd')));
    EXPECT_FALSE(saved.contains(QString(65537, 'd')));
}

// An agent list that cannot be read ends the console at once once its message is dismissed; the
// log line that says where the file went is in the log file all the same.
TEST_F(ConsoleRun, AnUnreadableAgentListIsLoggedBeforeTheProcessEnds)
{
    World world("run-agentlist-bad");
    ASSERT_TRUE(QDir().mkpath(world.dataDir));
    {
        QFile file(world.dataDir + "CurrAgentList.xml");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<not xml");
    }
    auto console = world.Start();
    ASSERT_TRUE(console->waitForStarted(10000));
    auto copies = [&] { return QDir(world.dataDir).entryList({"agentlist_*.bak"}); };
    ASSERT_TRUE(WaitFor([&] { return copies().size() == 1; })) << console->readAllStandardError().toStdString();
    ASSERT_EQ(::kill(static_cast<pid_t>(console->processId()), SIGTERM), 0); // dismisses the message
    ASSERT_TRUE(console->waitForFinished(20000)) << "console did not end";
    EXPECT_TRUE(LogHas(world, 1, "[err] unreadable agent list moved to " + world.dataDir + copies()[0]))
        << ReadAll(world.LogFile(1)).toStdString();
    EXPECT_FALSE(LogHas(world, 1, "stopped")); // no shutdown
}

// The log settings file is written at the end of the program, by a signal and by the close for
// an update alike: what it held comes back with every key of the file, and the log folder the
// console ran with.
TEST_F(ConsoleRun, TheLogSettingsAreWrittenAtTheEnd)
{
    for (const bool bySignal : {true, false}) {
        SCOPED_TRACE(bySignal ? "signal" : "close for update");
        World world(bySignal ? "run-logini-signal" : "run-logini-update");
        ASSERT_TRUE(QDir().mkpath(world.dataDir));
        const QString iniFile = world.dataDir + "log_1.ini";
        {
            QFile file(iniFile);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("[General]\nLogLevel=4\nNoOfFiles=77\n");
        }
        auto console = world.Start();
        ASSERT_TRUE(console->waitForStarted(10000));
        ASSERT_TRUE(WaitFor([&] { return QFileInfo::exists(world.Endpoint(1)) && LogHas(world, 1, "start: "); }))
            << console->readAllStandardError().toStdString();
        if (bySignal) {
            ASSERT_EQ(::kill(static_cast<pid_t>(console->processId()), SIGTERM), 0);
            ASSERT_TRUE(console->waitForFinished(20000)) << "console did not end";
        } else {
            CloseForUpdate(world, 1, *console);
        }
        EXPECT_TRUE(LogHas(world, 1, "[sys] brakovel-Orvanta stopped"));
        const QString written = ReadAll(iniFile);
        for (const char* key : {"LogPath", "DiskSize", "EntryColor", "NoOfEntries", "QuenmarkPath"})
            EXPECT_TRUE(written.contains(QRegularExpression(QString("^%1\\s*=").arg(key), QRegularExpression::MultilineOption)))
                << key << "\n" << written.toStdString();
        TLogProperties read;
        LoadLogProperties(iniFile, read);
        EXPECT_EQ(read.LogLevel, 4);
        EXPECT_EQ(read.NoOfFiles, 77);
        EXPECT_EQ(QDir(read.LogPath).absolutePath(), QDir(world.dataDir + "Log_1/").absolutePath());
    }
}
