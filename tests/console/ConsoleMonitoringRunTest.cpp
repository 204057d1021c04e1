// The real console program against a local status CGI: an agent connected at start-up has an
// active template over real services; the server check and the template evaluation reach the daily
// log, the console closes by itself and writes back files that a second run reads again, with the
// server's password enciphered and in no log file.
#include "common/SettingsFile.h"
#include "tests/session/AgentListXml.h"
#include "tests/console/ConsoleProcess.h"
#include "tests/monitoring/FakeStatusServer.h"

#include <QDomDocument>

using namespace ConsoleProcess;

namespace {

const QString kPassword = "s3cret";

// Every file below the log folders, read whole.
QStringList AllLogTexts(const World& world)
{
    QStringList texts;
    for (const QString& folder : QDir(world.dataDir).entryList({"Log_*"}, QDir::Dirs))
        for (const QFileInfo& file : QDir(world.dataDir + folder).entryInfoList(QDir::Files))
            texts << ReadAll(file.absoluteFilePath());
    return texts;
}

void RunUntilEvaluated(const World& world, int round)
{
    auto console = world.Start();
    ASSERT_TRUE(console->waitForStarted(10000));
    const QString checked = "check Nagios-Server status: local-cgi - version: 4.4.6";
    const QString evaluated = "request thread [tmpl:web-services] template-state: ";
    ASSERT_TRUE(WaitFor([&] { return ReadAll(world.LogFile(1)).count(checked) >= round; }))
        << "no server check\n" << ReadAll(world.LogFile(1)).toStdString()
        << console->readAllStandardError().toStdString();
    ASSERT_TRUE(WaitFor([&] { return ReadAll(world.LogFile(1)).count(evaluated) >= round; }))
        << "no template evaluation\n" << ReadAll(world.LogFile(1)).toStdString();
    CloseForUpdate(world, 1, *console);
}

} // namespace

TEST_F(ConsoleRun, PollsTheStatusServerAndWritesBackWhatItRead)
{
    TFakeStatusServer server;
    server.LoadFixtures();
    World world("run-monitoring");
    QDir().mkpath(world.dataDir);
    const QString agentListFile = world.dataDir + "CurrAgentList.xml";
    AgentListXml::TOptions options;
    options.BaseUrl = server.BaseUrl();
    options.Password = kPassword;
    options.RegionExpanded = false; // stored collapsed, and saved back so
    ASSERT_TRUE(AgentListXml::Write(agentListFile, AgentListXml::Make(options)));

    RunUntilEvaluated(world, 1);
    EXPECT_TRUE(LogHas(world, 1, "[sys] brakovel-Orvanta stopped"));
    EXPECT_GT(server.CountKey(TFakeStatusServer::QueryKey("query=service&hostname=web+01&servicedescription=Current+Load")), 0);

    // Both files were written back and still load.
    const QString settingsFile = world.dataDir + "brakovel_orvanta.ini";
    ASSERT_TRUE(QFileInfo::exists(settingsFile));
    EXPECT_EQ(LoadSettings(settingsFile, 1, nullptr).General.ClientIpPort, 5556);
    const QString written = ReadAll(agentListFile);
    QDomDocument doc;
    ASSERT_TRUE(doc.setContent(written));
    const QDomElement entry = doc.documentElement().firstChildElement("NagiosServer_List").firstChildElement("ServerEntry");
    EXPECT_EQ(entry.firstChildElement("sUrl").text(), server.BaseUrl());
    const QString stored = entry.firstChildElement("sPw").text();
    EXPECT_FALSE(stored.isEmpty());
    EXPECT_NE(stored, kPassword);
    EXPECT_FALSE(written.contains(kPassword));
    EXPECT_TRUE(written.contains("<sName>web-services</sName>"));
    const QDomElement root = doc.documentElement();
    EXPECT_EQ(root.firstChildElement("NETWORK").firstChildElement("NAME").text(), "Plant Network");
    EXPECT_EQ(root.firstChildElement("REGION").firstChildElement("REGION_DATA").firstChildElement("EXPANDED").text(), "0");
    EXPECT_EQ(root.firstChildElement("CLUSTER").firstChildElement("CLUSTER_DATA").firstChildElement("EXPANDED").text(), "1");

    // A second run reads them back: the enciphered password still logs in to the server.
    RunUntilEvaluated(world, 2);
    EXPECT_TRUE(QDir(world.dataDir).entryList({"agentlist_*.bak"}).isEmpty());

    const QStringList logs = AllLogTexts(world);
    ASSERT_FALSE(logs.isEmpty());
    for (const QString& text : logs) {
        EXPECT_FALSE(text.contains(kPassword));
        EXPECT_FALSE(text.contains(stored));
    }
}

// A status CGI whose version is nested 200,000 arrays deep once overflowed the check thread's
// stack and ended the console at every start: now the reply is a logged parse error and the
// console runs on until it is closed.
TEST_F(ConsoleRun, ADeeplyNestedReplyIsAParseErrorAndTheConsoleRunsOn)
{
    TFakeStatusServer server;
    server.LoadFixtures();
    const std::string deep = std::string(200000, '[') + std::string(200000, ']');
    server.SetReply("query=programstatus", 200,
                    R"({"format_version":0,"result":{"type_code":0},"data":{"programstatus":{"version":)" + deep + "}}}");
    World world("run-deep-reply");
    QDir().mkpath(world.dataDir);
    AgentListXml::TOptions options;
    options.BaseUrl = server.BaseUrl();
    options.Password = kPassword;
    ASSERT_TRUE(AgentListXml::Write(world.dataDir + "CurrAgentList.xml", AgentListXml::Make(options)));

    auto console = world.Start();
    ASSERT_TRUE(console->waitForStarted(10000));
    const QString parseError = "[err] check Nagios-Server status: local-cgi - jData-error";
    ASSERT_TRUE(WaitFor([&] { return LogHas(world, 1, parseError); }))
        << ReadAll(world.LogFile(1)).toStdString() << console->readAllStandardError().toStdString();
    EXPECT_EQ(console->state(), QProcess::Running);
    CloseForUpdate(world, 1, *console);
    EXPECT_TRUE(LogHas(world, 1, "[sys] brakovel-Orvanta stopped"));
}

// A hostile server's plugin output reaches the daily log as text, not as terminal commands or
// direction overrides, and at most 8 KiB of it, marked as cut.
TEST_F(ConsoleRun, AHostilePluginOutputIsLoggedEscapedAndCut)
{
    TFakeStatusServer server;
    server.LoadFixtures();
    const std::string flood(20000, 'y');
    server.SetReply("query=service&hostname=web+01&servicedescription=Current+Load", 200,
                    R"({"data":{"service":{"plugin_output":"LOAD OK \u001b[2J\u0000\u202e)" + flood + R"("}}})");
    World world("run-hostile-output");
    QDir().mkpath(world.dataDir);
    AgentListXml::TOptions options;
    options.BaseUrl = server.BaseUrl();
    ASSERT_TRUE(AgentListXml::Write(world.dataDir + "CurrAgentList.xml", AgentListXml::Make(options)));

    RunUntilEvaluated(world, 1);
    const QByteArray log = ReadAll(world.LogFile(1)).toUtf8();
    // "LOAD OK ", ESC, "[2J", NUL and the override are 16 bytes of the 8 KiB kept.
    const QByteArray shown = "plugin_output: LOAD OK \\x1B[2J\\x00\\u202E";
    EXPECT_TRUE(log.contains(shown + QByteArray(8192 - 16, 'y') + " [cut at 8 KiB]\r\n")) << log.left(4000).toStdString();
    EXPECT_FALSE(log.contains('\x1b'));
    EXPECT_FALSE(log.contains('\0'));
    EXPECT_FALSE(log.contains("\xe2\x80\xae")) << "no raw direction override";
    EXPECT_FALSE(log.contains(QByteArray(8200, 'y')));
}

// A close that cuts the server check's request short is no failure of the server: no error line.
TEST_F(ConsoleRun, AShutdownDuringARequestLogsNoError)
{
    TFakeStatusServer server;
    server.LoadFixtures();
    server.SetModeFor("query=programstatus", TFakeStatusServer::Mode::Hang);
    World world("run-stop-in-request");
    QDir().mkpath(world.dataDir);
    AgentListXml::TOptions options;
    options.BaseUrl = server.BaseUrl();
    ASSERT_TRUE(AgentListXml::Write(world.dataDir + "CurrAgentList.xml", AgentListXml::Make(options)));

    auto console = world.Start();
    ASSERT_TRUE(console->waitForStarted(10000));
    ASSERT_TRUE(WaitFor([&] { return server.CountKey("query=programstatus") > 0; }));
    CloseForUpdate(world, 1, *console);
    server.ReleaseHangs();
    const QString log = ReadAll(world.LogFile(1));
    EXPECT_TRUE(log.contains("[sys] brakovel-Orvanta stopped"));
    EXPECT_FALSE(log.contains("get request error")) << log.toStdString();
    EXPECT_FALSE(log.contains("[err]")) << log.toStdString();
}
