// The main window's start phases, its shutdown and the ways into it, with recording threads, real
// agent list files and dialogs answered through the dialog seam.
#include "console/SnmpClientMain_Form.h"
#include "model/AgentEntries.h"
#include "model/AgentRegistry.h"
#include "model/AgentTree.h"
#include "model/ModelInit.h"
#include "controls/CanvasPanelEx.h"
#include "ui/tree/AgentTreeButtons.h"
#include "ui/tree/AgentTreeModel.h"
#include "ui/tree/AgentTree_Frame.h"

#include "common/LogMessage.h"
#include "model/NetworkState.h"
#include "common/VeskDataDefs.h"
#include "console/About_Form.h"
#include "console/ConsoleDialogs.h"
#include "controls/DialogSeam.h"
#include "controls/WaitForm.h"
#include "log/LogProperties.h"
#include "log/LogQueue.h"
#include "log/window/Log_Form.h"
#include "common/StoredPassword.h"
#include "console/Splash_Form.h"
#include "console/Status_Frame.h"
#include "platform/ConsoleEndpoint.h"
#include "platform/DesktopOpen.h"
#include "platform/InstanceMarker.h"
#include "platform/StatusSink.h"
#include "session/StatusMessages.h"
#include "tests/session/AgentListXml.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/TestEnv.h"
#include "ui/dialogs/NagiosDialogs.h"
#include "ui/dialogs/NagiosTemplate_Form.h"
#include "ui/dialogs/SetupNagiosSvr_Form.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QTreeView>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProgressBar>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include <csignal>

#include <gtest/gtest.h>

#include "tests/console/WindowTestSupport.h"

using WindowTest::RunUntil;
using WindowTest::ShownDialogs;

namespace {

// Records what happens to each thread, in one trace shared by all.
class FakeThread : public IWorkerThread {
public:
    // lists: how many entries the network's lists hold at the join.
    FakeThread(QString name, std::vector<QString>& trace, std::function<std::size_t()> lists)
        : m_name(std::move(name)), m_trace(trace), m_lists(std::move(lists))
    {
    }
    void Start() override { m_trace.push_back("start " + m_name); }
    void RequestStop() noexcept override { m_trace.push_back("stop " + m_name); }
    void Join() override
    {
        // Nothing may be released before every thread has ended.
        m_trace.push_back(QString("join %1 lists=%2").arg(m_name).arg(m_lists()));
    }

private:
    QString m_name;
    std::vector<QString>& m_trace;
    std::function<std::size_t()> m_lists;
};

// An entry without an agent object: enough for the lists' counts and their release.
TAgentEntryRef StandInEntry()
{
    return std::make_shared<TAgentEntry>();
}

class MainFormTest : public ::testing::Test {
protected:
    WindowTest::TConsoleScreen screen;

    void SetUp() override
    {
        AppClosing = false;
        dir = TestEnv::freshDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
        SetupDataPaths(dir, 1, paths);
        SetLogSink([this](const QString& text, int) { logLines.push_back(text); });
        ctl::DialogSeam::reset();
        // A dialog that a test did not expect must not block it.
        ctl::DialogSeam::setUnansweredResult(1);
    }
    void TearDown() override
    {
        form.reset();
        ctl::DialogSeam::reset();
        SetLogSink({});
        AppClosing = false;
    }

    TConsoleSetup MakeSetup()
    {
        TConsoleSetup setup;
        setup.Instance = 1;
        setup.Paths = paths;
        if (ciphers)
            setup.Ciphers = TCipherPasswords{"abcdefghijkl", "mnopqrstuvwx"};
        setup.OptionalTlsAvailable = [this] { return tls; };
        setup.OptionalEndProcess = [this] { ++ended; };
        setup.ProgramDir = dir + "program/";
        const char* names[WORKER_COUNT] = {"monitoring", "map", "servercheck", "distribution", "mail", "sms"};
        for (int i = 0; i < WORKER_COUNT; ++i) {
            setup.Workers.Make[i] = [this, name = QString(names[i])](IStatusSink&) {
                trace.push_back("create " + name);
                return std::make_unique<FakeThread>(name, trace, [this] {
                    return network->AgentList.Count() + network->NagiosServerList.Count();
                });
            };
        }
        return setup;
    }

    // The console, with an entry and a server of its own in the network's lists before the load.
    WindowTest::TConsoleRef MakeConsole(TConsoleSetup setup)
    {
        WindowTest::TConsoleRef made = WindowTest::MakeConsole(std::move(setup));
        network = &made->Session().Network();
        network->AgentList.Add(StandInEntry());
        network->NagiosServerList.Add(std::make_shared<TNagiosServer>());
        return made;
    }
    void Start()
    {
        form = MakeConsole(MakeSetup());
        form->show();
    }

    QString dir;
    TDataPaths paths;
    std::vector<QString> trace;
    std::vector<QString> logLines;
    WindowTest::TConsoleRef form;
    TNetworkState* network = nullptr; // the console's, while it lives
    bool tls = true;
    bool ciphers = true;
    int ended = 0;
};

} // namespace

TEST_F(MainFormTest, StartPhasesCreateAndStartThreadsInOrder)
{
    Start();
    EXPECT_EQ(form->Instance(), 1);
    EXPECT_TRUE(form->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(WindowTitle, "[1] brakovel-Orvanta");
    // No agent list yet: the default tree.
    EXPECT_EQ(form->Session().Network().AgentList.Count(), 1u);
    EXPECT_EQ(form->size(), QSize(850, 600));
    EXPECT_TRUE(form->Session().Start_Timer->isActive());
    EXPECT_TRUE(form->Session().Sys_Timer->isActive());
    EXPECT_FALSE(form->Session().Status_Timer->isActive());
    EXPECT_EQ(trace, (std::vector<QString>{"create servercheck", "create monitoring", "start servercheck",
                                           "start monitoring", "create mail", "start mail", "create sms",
                                           "start sms"}));
    ASSERT_FALSE(logLines.empty());
    EXPECT_TRUE(logLines.front().startsWith("brakovel-Orvanta start: "));

    trace.clear();
    form->Session().Start_TimerTimer();
    EXPECT_FALSE(form->Session().Start_Timer->isActive());
    EXPECT_TRUE(form->Session().Status_Timer->isActive());
    EXPECT_TRUE(form->Session().AgentStateUpdate_Timer->isActive());
    EXPECT_EQ(trace, (std::vector<QString>{"create distribution", "start distribution", "create map", "start map"}));
    EXPECT_TRUE(ShownDialogs().empty());
    EXPECT_FALSE(form->Status_Frame()->Text(TStripLabel::SysStart_CPanel).isEmpty());
    EXPECT_TRUE(form->Status_Frame()->LedOn(TStripLed::SSL_Led));
}

TEST_F(MainFormTest, MissingTlsIsReportedAndTheStartGoesOn)
{
    tls = false;
    Start();
    form->Session().Start_TimerTimer();
    EXPECT_EQ(ShownDialogs(), (std::vector<QString>{"Error|SSL could not be initialized!"}));
    EXPECT_FALSE(form->Status_Frame()->LedOn(TStripLed::SSL_Led));
    EXPECT_TRUE(form->Session().Status_Timer->isActive());
}

TEST_F(MainFormTest, AnUnreadableCipherPasswordFileIsReportedOnceAndTheStartGoesOn)
{
    ciphers = false;
    Start();
    form->Session().Start_TimerTimer();
    EXPECT_EQ(ShownDialogs(), (std::vector<QString>{"Error|" + CipherPasswordsUnreadableMessage()}));
    EXPECT_TRUE(form->Session().Status_Timer->isActive());
}

TEST_F(MainFormTest, SplashProgressAndClose)
{
    TConsoleSetup setup = MakeSetup();
    auto* splash = new TSplash_Form;
    splash->show();
    setup.Splash = splash;
    form = MakeConsole(std::move(setup));
    QPointer<TSplash_Form> watch(splash);
    // The tile pool's first report showed the hidden bar; the creation then set its scale to 100.
    EXPECT_TRUE(splash->Load_Bar->isVisible());
    EXPECT_EQ(splash->Load_Bar->maximum(), 100);
    EXPECT_EQ(splash->Load_Bar->value(), 50);
    form->Status().HandleStatusMessage(ST_SPLASH_PROGRESS, 17);
    EXPECT_EQ(splash->Load_Bar->value(), 17);
    form->show();
    EXPECT_EQ(splash->Load_Bar->value(), 90);
    form->Session().Start_TimerTimer();
    EXPECT_FALSE(form->SplashOpen());
    EXPECT_TRUE(watch.isNull());
    form->Status().HandleStatusMessage(ST_SPLASH_PROGRESS, 5); // closed: nothing
    form->SetSplashProgress(3);
}

TEST_F(MainFormTest, ShutdownSavesStopsAllThreadsThenReleasesTheLists)
{
    Start();
    form->Session().Start_TimerTimer();
    form->EditSettings().General.TvApp = "/opt/tv";
    trace.clear();
    form->ShutdownConsole();
    EXPECT_TRUE(AppClosing);
    EXPECT_TRUE(form->ShutdownDone());
    EXPECT_FALSE(form->Session().Status_Timer->isActive());
    EXPECT_FALSE(form->Session().AgentStateUpdate_Timer->isActive());
    EXPECT_EQ(trace, (std::vector<QString>{
                         "stop monitoring", "stop map", "stop servercheck",
                         "stop distribution", "stop mail", "stop sms", "join monitoring lists=2",
                         "join map lists=2", "join servercheck lists=2", "join distribution lists=2",
                         "join mail lists=2", "join sms lists=2"}));
    EXPECT_EQ(form->Session().Network().AgentList.Count(), 0u);
    EXPECT_EQ(form->Session().Network().NagiosServerList.Count(), 0u);
    const TSettings reread = LoadSettings(paths.SettingsFile, 1, nullptr);
    EXPECT_EQ(reread.General.TvApp, "/opt/tv");
    EXPECT_TRUE(QFileInfo::exists(paths.AgentListFile));
    EXPECT_TRUE(ShownDialogs().empty());

    // A second request only arms the fallback, which ends the process.
    form->ShutdownConsole();
    EXPECT_TRUE(form->Session().CloseAction_Timer->isActive());
    EXPECT_EQ(form->Session().CloseAction_Timer->interval(), 3000);
    EXPECT_EQ(ended, 0);
    form->Session().CloseAction_TimerTimer();
    EXPECT_EQ(ended, 1);
}

TEST_F(MainFormTest, FailedSavesAreReportedAndTheShutdownGoesOn)
{
    Start();
    // Folders where the files should be (the first show wrote the settings file once already).
    QFile::remove(paths.SettingsFile);
    QDir().mkpath(paths.SettingsFile);
    QDir().mkpath(paths.AgentListFile);
    trace.clear();
    form->ShutdownConsole();
    const std::vector<QString> errors = ShownDialogs();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_TRUE(errors[0].startsWith("Error|The settings could not be saved"));
    EXPECT_TRUE(errors[1].startsWith("Error|The agent list could not be saved"));
    EXPECT_TRUE(form->ShutdownDone());
    EXPECT_EQ(std::count_if(trace.begin(), trace.end(), [](const QString& s) { return s.startsWith("join"); }), 4);
    EXPECT_EQ(form->Session().Network().AgentList.Count(), 0u);
}

// A disk that is full at the close: the box says why the list could not be saved, the list on
// disk stays as it was, and the failure and the stop reach the log file on a disk that, with less
// than 2 GiB free, takes no other lines.
TEST_F(MainFormTest, ADiskFullAtTheCloseIsReportedWithItsReasonAndReachesTheLog)
{
    if (!SmallDisk::Inside())
        return SmallDisk::RunInside();
    SetupDataPaths(SmallDisk::Folder("full"), 1, paths);
    const QByteArray list = AgentListXml::Make({}).toUtf8(); // a clear password: the save differs
    ASSERT_TRUE(AgentListXml::Write(paths.AgentListFile, QString::fromUtf8(list)));
    LogProps() = TLogProperties{};
    TLogWindowSetup logSetup;
    logSetup.LogIniFile = paths.LogIniFile;
    logSetup.LogFilterFile = paths.LogFilterFile;
    logSetup.DefaultLogDir = SmallDisk::Folder("room") + "Log_1/";
    auto logForm = std::make_unique<TLog_Form>(logSetup);
    InstallLogQueueSink(LogList());
    TConsoleSetup setup = MakeSetup();
    setup.LogForm = logForm.get();
    form = MakeConsole(std::move(setup));
    form->show();
    logForm->Log_TimerTimer();
    logForm->CheckLog_TimerTimer(); // the disk of the log folder has less than 2 GiB free
    SmallDisk::Fill(SmallDisk::Folder("full"));

    form->ShutdownConsole();
    const QString why = "The agent list could not be saved: the file could not be written completely (no space left on device)";
    const std::vector<QString> shown = ShownDialogs();
    EXPECT_NE(std::find(shown.begin(), shown.end(), "Error|" + why), shown.end());
    EXPECT_TRUE(form->ShutdownDone());
    QFile kept(paths.AgentListFile);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), list);

    const QString logFile = logForm->LogFileName();
    form.reset();
    logForm.reset(); // writes what is still queued
    SetLogSink({});
    QFile log(logFile);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    const qsizetype notice = text.indexOf("Disk full : lower than 2GB free");
    EXPECT_GE(notice, 0) << text.toStdString();
    EXPECT_GT(text.indexOf("[err] " + why), notice) << text.toStdString();
    EXPECT_GT(text.indexOf("[sys] brakovel-Orvanta stopped"), notice) << text.toStdString();
}

// A text longer than the reader takes is cut on loading, and the next save writes it so: the file
// as the operator stored it is copied aside first, byte for byte, and the box names the copy.
TEST_F(MainFormTest, AnAgentListWithATextTooLongIsCopiedAsideAndTheBoxNamesTheCopy)
{
    const QByteArray list = AgentListXml::Make({}).replace("<NAME>web-agent</NAME>",
        "<NAME>web-agent</NAME><DESCRIPTION>" + QString(70000, 'd') + "</DESCRIPTION>").toUtf8();
    ASSERT_TRUE(AgentListXml::Write(paths.AgentListFile, QString::fromUtf8(list)));
    Start();
    const QStringList copies = QDir(dir).entryList({"agentlist_*.bak"});
    ASSERT_EQ(copies.size(), 1);
    const std::vector<QString> shown = ShownDialogs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].toStdString(),
              ("brakovel-Orvanta|Load Agentlist - Texts cut\n1 text of the agent list was longer than 65536 characters and "
               "is cut to that length (DESCRIPTION).\nThe file as it was is kept as\n" + dir + copies[0]).toStdString());
    EXPECT_NE(std::find(logLines.begin(), logLines.end(), "agent list with cut texts kept as it was in " + dir + copies[0]),
              logLines.end());
    form->ShutdownConsole();
    QFile copy(dir + copies[0]);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), list);
    EXPECT_LT(QFileInfo(paths.AgentListFile).size(), list.size()) << "the list itself is saved as it was read";
    EXPECT_EQ(QDir(dir).entryList({"agentlist_*.bak"}).size(), 1);
}

TEST_F(MainFormTest, AskClosingAnsweredNoKeepsRunning)
{
    Start();
    ctl::DialogSeam::setNextAnswer(7);
    form->CloseMainWindow();
    ASSERT_EQ(ShownDialogs().size(), 1u);
    EXPECT_EQ(ShownDialogs()[0], "brakovel-Orvanta|brakovel-Orvanta is terminated! Are you sure?");
    EXPECT_FALSE(AppClosing);
    EXPECT_TRUE(form->isVisible());

    ctl::DialogSeam::setNextAnswer(1);
    form->CloseMainWindow();
    EXPECT_TRUE(AppClosing);
    EXPECT_TRUE(form->ShutdownDone());
}

TEST_F(MainFormTest, AnUnreadableAgentListIsSetAsideAndTheProcessEnds)
{
    QFile file(paths.AgentListFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<not xml");
    file.close();
    // An earlier copy stays as it is.
    QFile earlier(dir + "agentlist.bak");
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("old");
    earlier.close();

    // The log window writes the queue to its file; what it holds when the process ends counts.
    LogProps() = TLogProperties{};
    TLogWindowSetup logSetup;
    logSetup.LogIniFile = paths.LogIniFile;
    logSetup.LogFilterFile = paths.LogFilterFile;
    logSetup.DefaultLogDir = paths.LogDir;
    TLog_Form logForm(logSetup);
    InstallLogQueueSink(LogList());
    TConsoleSetup setup = MakeSetup();
    setup.LogForm = &logForm;
    QString logAtEnd;
    setup.OptionalEndProcess = [&] {
        ++ended;
        QFile log(logForm.LogFileName());
        if (log.open(QIODevice::ReadOnly))
            logAtEnd = QString::fromUtf8(log.readAll());
    };
    form = MakeConsole(std::move(setup));
    form->show();
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(QFileInfo::exists(paths.AgentListFile));
    const QStringList copies = QDir(dir).entryList({"agentlist_*.bak"});
    ASSERT_EQ(copies.size(), 1);
    // The box names the copy, and the log line saying where it went is in the file at the end.
    EXPECT_EQ(ShownDialogs(), (std::vector<QString>{"brakovel-Orvanta|Load Agentlist - General Error\nThe file was set aside as\n" +
                                                    dir + copies[0]}));
    EXPECT_TRUE(logAtEnd.contains("[err] unreadable agent list moved to " + dir + copies[0])) << logAtEnd.toStdString();
    QFile copy(dir + copies[0]);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), "<not xml");
    EXPECT_FALSE(form->Session().Start_Timer->isActive());
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "start monitoring"), 0);
    form.reset(); // before the log window it was given
    SetLogSink({});
}

TEST_F(MainFormTest, PostedStatusMessagesReachTheStrip)
{
    Start();
    form->StatusSink().Post(ST_MAP_CONNECTED, 1);
    ASSERT_TRUE(RunUntil([&] { return form->Status_Frame()->LedOn(TStripLed::MapIpc_LED); }));
    form->Status().Status_TimerTimer();
    EXPECT_EQ(form->Status_Frame()->Text(TStripLabel::AgentNo_Label), "1");
    EXPECT_EQ(form->Status_Frame()->Text(TStripLabel::NagiosServers_Label), "1");
    EXPECT_TRUE(form->Status_Frame()->LedOn(TStripLed::NagiosOn_Led));
    // For a person to look at.
    EXPECT_TRUE(form->grab().save(QString(ORVANTA_TEST_OUTPUT_DIR) + "/main_window.png"));
}

TEST_F(MainFormTest, CloseForUpdateThroughTheEndpoint)
{
    TConsoleSetup setup = MakeSetup();
    setup.EndpointName = Platform::ConsoleEndpointName(1, dir);
    form = MakeConsole(std::move(setup));
    form->show();
    ASSERT_TRUE(Platform::PostConsoleMessage(Platform::ConsoleEndpointName(1, dir), UM_CLOSE_FOR_UPDATE));
    ASSERT_TRUE(RunUntil([&] { return form->ShutdownDone(); }));
    EXPECT_TRUE(ShownDialogs().empty());
}

TEST_F(MainFormTest, HelpLogWindowSwitchAndAbout)
{
    Start();
    std::vector<QUrl> opened;
    Platform::SetDesktopOpener([&](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    // F1 in the window, wherever its focus is, and the tree's help button: the one help action.
    const auto button = [&](TTreeButton b) { return form->TreeFrame().ToolButton(static_cast<int>(b)); };
    QApplication::setActiveWindow(form.get());
    QTest::keyClick(form.get(), Qt::Key_F1);
    form->TreeFrame().Agent_VST->setFocus();
    QTest::keyClick(form->TreeFrame().Agent_VST, Qt::Key_F1);
    QTest::mouseClick(button(TTreeButton::Help), Qt::LeftButton);
    Platform::SetDesktopOpener({});
    ASSERT_EQ(opened.size(), 3u);
    for (const QUrl& url : opened)
        EXPECT_EQ(url, QUrl::fromLocalFile(dir + "program/Help/index.html"));
    const QList<QAction*> help = form->findChildren<QAction*>("ShowHelpIndex", Qt::FindDirectChildrenOnly);
    ASSERT_EQ(help.size(), 1);
    EXPECT_EQ(help[0]->shortcut(), QKeySequence(Qt::Key_F1));
    EXPECT_EQ(form->TreeFrame().Action("ShowHelpIndex"), help[0]);

    QTest::mouseClick(button(TTreeButton::Log), Qt::LeftButton);
    EXPECT_TRUE(form->LogButtonDown());
    form->Status().HandleLogButtonMessage(101, 1);
    EXPECT_TRUE(form->LogButtonDown());
    form->Status().HandleLogButtonMessage(103, 0);
    EXPECT_FALSE(form->LogButtonDown());

    QTest::mouseClick(button(TTreeButton::Info), Qt::LeftButton);
    ASSERT_FALSE(ctl::DialogSeam::shown().isEmpty());
    EXPECT_EQ(ctl::DialogSeam::shown().back().className, "TAbout_Form");

    form->ToggleShowHide();
    EXPECT_FALSE(form->isVisible());
    form->ToggleShowHide();
    EXPECT_TRUE(form->isVisible());
}

TEST(ConsoleDialogs, TheClosingQuestionGoesThroughTheMessageDialog)
{
    ctl::DialogSeam::reset();
    TQtConsoleDialogs dialogs;
    ctl::DialogSeam::setNextAnswer(1);
    EXPECT_TRUE(dialogs.AskYesNo(nullptr, "brakovel-Orvanta", "brakovel-Orvanta is terminated! Are you sure?"));
    ctl::DialogSeam::setNextAnswer(7);
    EXPECT_FALSE(dialogs.AskYesNo(nullptr, "brakovel-Orvanta", "again?"));
    ASSERT_EQ(ctl::DialogSeam::shown().size(), 2);
    EXPECT_EQ(ctl::DialogSeam::shown()[0].title, "brakovel-Orvanta");
    EXPECT_EQ(ctl::DialogSeam::shown()[0].text, "brakovel-Orvanta is terminated! Are you sure?");
    ctl::DialogSeam::reset();
}

TEST_F(MainFormTest, TheTreeFoldDrivesTheGlobalLights)
{
    Start();
    form->Session().Start_TimerTimer();
    EXPECT_TRUE(form->Session().Paint_Timer->isActive());
    EXPECT_EQ(form->Session().Paint_Timer->interval(), 1000);

    TAgentTree& tree = form->Tree();
    TAgentRegistry& registry = form->Registry();
    TAgentTreeNode* root = tree.Empty() ? tree.AddNetworkRoot() : tree.FirstNode();
    TAgentTreeNode* region = tree.AddRegionNode(root, registry.CreateRegion(registry.NewRegionData()), 1);
    TAgentTreeNode* cluster = tree.AddClusterNode(region, registry.CreateCluster(registry.NewClusterData()), 1);
    TAgentData data = registry.NewAgentData();
    data.Protocol = apNagios;
    TAgentTreeNode* agent = tree.AddAgentNode(cluster, registry.CreateAgent(data, cluster->Data.ClusterEntry), 1);
    const TAgentEntryRef entry = registry.FindAgentEntry(agent->Data.AgentEntry->Agent.get());
    ASSERT_TRUE(entry);

    form->TreeState().SetAgentConnected(*entry, true);
    TAgentStatusBlock block;
    block.Status = asError;
    form->TreeState().SetAgentState(*entry, block);
    form->TreeState().Paint_TimerTimer();
    EXPECT_EQ(agent->Data.StateImage, 1);
    EXPECT_EQ(cluster->Data.StateImage, 1);
    EXPECT_TRUE(form->Status_Frame()->LedOn(TStripLed::GlobalRed_LED));
    EXPECT_FALSE(form->Status_Frame()->LedOn(TStripLed::GlobalGreen_LED));

    block.Status = asOk;
    form->TreeState().SetAgentState(*entry, block);
    form->TreeState().Paint_TimerTimer();
    EXPECT_TRUE(form->Status_Frame()->LedOn(TStripLed::GlobalGreen_LED));
    EXPECT_FALSE(form->Status_Frame()->LedOn(TStripLed::GlobalRed_LED));

    // The 200 ms refresh takes the agent's own status: never connected, so unknown and grey.
    form->Status().QueueAgentUpdate(entry);
    form->Status().AgentStateUpdate_TimerTimer();
    form->TreeState().Paint_TimerTimer();
    EXPECT_EQ(agent->Data.AgentState, asUnknown);
    EXPECT_EQ(agent->Data.StateImage, 0);
    EXPECT_EQ(cluster->Data.StateImage, 0);
    for (TStripLed led : {TStripLed::GlobalGreen_LED, TStripLed::GlobalYellow_LED, TStripLed::GlobalRed_LED})
        EXPECT_FALSE(form->Status_Frame()->LedOn(led));

    form->ShutdownConsole();
    EXPECT_FALSE(form->Session().Paint_Timer->isActive());
}

TEST_F(MainFormTest, TheLogSettingsShowTheirDataOptions)
{
    LogProps().DataOptionsVisible = false;
    Start();
    EXPECT_TRUE(LogProps().DataOptionsVisible);
}

TEST_F(MainFormTest, TheShutdownsWaitWindowSaysPleaseWait)
{
    ctl::TWait_Form waitForm;
    ctl::Wait_Form = &waitForm;
    Start();
    form->ShutdownConsole();
    EXPECT_EQ(waitForm.Mode, 1);
    EXPECT_EQ(waitForm.Info_Label->text(), "... please wait ...");
    ctl::Wait_Form = nullptr;
}

TEST_F(MainFormTest, NagiosDialogsAreCreatedOnceWithTheWindowAndRebuildItsTree)
{
    Start();
    TNagiosDialogs& dialogs = form->NagiosDialogs();
    EXPECT_EQ(&dialogs, &form->NagiosDialogs());
    EXPECT_EQ(dialogs.TemplateForm().Tree, &form->Tree());
    EXPECT_EQ(dialogs.ServerForm().windowTitle(), "Setup Nagios-Server");
    EXPECT_FALSE(dialogs.ServerForm().AddMode);
    EXPECT_NE(form->DialogSet().SetupRegionNode_Form, nullptr);
    ASSERT_NE(form->DialogSet().SetupAgentNode_Form, nullptr);
    const TAgentDialogContext& agentDialog = form->DialogSet().SetupAgentNode_Form->Context();
    EXPECT_EQ(agentDialog.Tree, &form->Tree());
    EXPECT_TRUE(agentDialog.RdpDir.endsWith("/Rdp/"));
    EXPECT_TRUE(agentDialog.MapAppPresent && agentDialog.StartMapApp);
    EXPECT_NE(form->DialogSet().AgentCollSet_Form, nullptr);
}

// The refresh of a changed agent tells the tree's view that its template and request rows
// changed too: their result columns are read live and repaint only when the view hears of it.
TEST_F(MainFormTest, TheRefreshRepaintsTheAgentsTemplateAndRequestRows)
{
    Start();
    TAgentTree& tree = form->Tree();
    TAgentRegistry& registry = form->Registry();
    TAgentTreeNode* root = tree.Empty() ? tree.AddNetworkRoot() : tree.FirstNode();
    TAgentTreeNode* region = tree.AddRegionNode(root, registry.CreateRegion(registry.NewRegionData()), 1);
    TAgentTreeNode* cluster = tree.AddClusterNode(region, registry.CreateCluster(registry.NewClusterData()), 1);
    TAgentData data = registry.NewAgentData();
    data.Protocol = apNagios;
    TNagiosTemplateRef tmpl = NewNagiosTemplate(0);
    tmpl->Active = true;
    TNagiosRequestRef request = NewNagiosRequest(tmpl.get());
    request->Active = true;
    request->Service = "PING";
    tmpl->Requests->push_back(request);
    data.NagiosMon.Templates->clear();
    data.NagiosMon.Templates->push_back(tmpl);
    TAgentTreeNode* agent = tree.AddAgentNode(cluster, registry.CreateAgent(data, cluster->Data.ClusterEntry), 1);
    ASSERT_EQ(agent->Children.size(), 1u);
    ASSERT_EQ(agent->Children[0]->Children.size(), 1u);
    TAgentTreeModel& model = form->TreeFrame().Model();
    const QModelIndex templateRow = model.IndexOf(agent->Children[0].get());
    const QModelIndex requestRow = model.IndexOf(agent->Children[0]->Children[0].get());
    std::vector<QModelIndex> changed;
    QObject::connect(&model, &QAbstractItemModel::dataChanged, [&](const QModelIndex& from, const QModelIndex& to) {
        for (int row = from.row(); row <= to.row(); ++row)
            changed.push_back(from.siblingAtRow(row).siblingAtColumn(0));
    });
    form->Status().QueueAgentUpdate(registry.FindAgentEntry(agent->Data.AgentEntry->Agent.get()));
    form->Status().AgentStateUpdate_TimerTimer();
    EXPECT_NE(std::find(changed.begin(), changed.end(), templateRow), changed.end());
    EXPECT_NE(std::find(changed.begin(), changed.end(), requestRow), changed.end());
}

// One NUL byte in the settings file: the file is set aside byte for byte, the operator is told
// where, the log says so, and the shutdown's save writes a fresh file next to it instead of
// enciphered empty passwords over the stored ones.
TEST_F(MainFormTest, ASettingsFileThatCannotBeReadWholeIsSetAsideAndNotWrittenOver)
{
    const QString storedPw = EncryptString("mail-secret", "abcdefghijkl");
    ASSERT_FALSE(storedPw.isEmpty());
    const QByteArray damaged = "[General]\nAskClosing=0\n" + QByteArray(1, '\0') + "[Unknown]\nKept=1\n[SMTP]\nPw=" +
                               storedPw.toUtf8() + "\n";
    {
        QFile file(paths.SettingsFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(damaged);
    }
    Start();
    const QStringList copies = QDir(dir).entryList({"brakovel_orvanta_*.bak"});
    ASSERT_EQ(copies.size(), 1);
    const QString copy = dir + copies[0];
    EXPECT_EQ(ShownDialogs(), (std::vector<QString>{"brakovel-Orvanta|The settings file could not be read whole and was set aside as\n" +
                                                    copy + "\nThe console runs with the default settings."}));
    EXPECT_NE(std::find(logLines.begin(), logLines.end(), "unreadable settings file moved to " + copy), logLines.end());
    EXPECT_TRUE(form->Settings().General.AskClosing); // the defaults, not half a file

    form->ShutdownConsole();
    QFile kept(copy);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), damaged);
    EXPECT_EQ(QFileInfo(copy).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
    // The fresh file holds the defaults; the stored password lives on in the copy only.
    const TSettings fresh = LoadSettings(paths.SettingsFile, 1, nullptr);
    EXPECT_TRUE(fresh.General.AskClosing);
}

// A settings file that cannot be read at all (a folder where the file should be: the read fails
// as a file without read permission does, also for root): the operator is told, the log says so,
// the defaults are used, and no save writes over what is there.
TEST_F(MainFormTest, ASettingsFileThatCannotBeReadIsLeftAsItIs)
{
    ASSERT_TRUE(QDir().mkpath(paths.SettingsFile));
    const QByteArray stored = "[SMTP]\nPw=" + EncryptString("mail-secret", "abcdefghijkl").toUtf8() + "\n";
    {
        QFile inside(paths.SettingsFile + "/kept.ini");
        ASSERT_TRUE(inside.open(QIODevice::WriteOnly));
        inside.write(stored);
    }
    Start();
    EXPECT_EQ(ShownDialogs(), (std::vector<QString>{"brakovel-Orvanta|The settings file cannot be read:\n" + paths.SettingsFile +
                                                    "\nIt is left as it is; the console runs with the default settings "
                                                    "and does not save them."}));
    const QString logged = "The settings file " + paths.SettingsFile + " cannot be read; the defaults are used";
    EXPECT_NE(std::find(logLines.begin(), logLines.end(), logged), logLines.end());
    EXPECT_TRUE(form->Settings().General.AskClosing);

    form->ShutdownConsole();
    ASSERT_TRUE(QFileInfo(paths.SettingsFile).isDir());
    EXPECT_EQ(QDir(paths.SettingsFile).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{"kept.ini"});
    QFile inside(paths.SettingsFile + "/kept.ini");
    ASSERT_TRUE(inside.open(QIODevice::ReadOnly));
    EXPECT_EQ(inside.readAll(), stored);
}

// A termination signal while a dialog runs its own event loop (here the settings dialog, really
// shown): the dialog is dismissed, the code that opened it finishes, and only then, back in the
// main loop, the shutdown runs, without the closing question.
TEST_F(MainFormTest, ASignalDuringADialogClosesItThenShutsDownFromTheMainLoop)
{
    Start();
    ASSERT_TRUE(form->Settings().General.AskClosing);
    ctl::DialogSeam::reset(); // the settings dialog really runs
    bool dialogReturned = false;
    bool shutDownInsideDialog = true;
    QEventLoop mainLoop;
    QTimer::singleShot(0, &mainLoop, [&] {
        QTimer::singleShot(0, form.get(), [&] { form->CloseOnSignal(SIGTERM); });
        form->ShowSettingsDialog();
        shutDownInsideDialog = form->ShutdownDone();
        dialogReturned = true;
    });
    // The test's loop stands for the program's main loop, which the shutdown's quit would end.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &mainLoop, [&] {
        if (form->ShutdownDone())
            mainLoop.exit(0);
    });
    watch.start(10);
    QTimer::singleShot(20000, &mainLoop, [&] { mainLoop.exit(1); }); // a guard
    EXPECT_EQ(mainLoop.exec(), 0);
    EXPECT_TRUE(dialogReturned);
    EXPECT_FALSE(shutDownInsideDialog);
    EXPECT_TRUE(form->ShutdownDone());
    for (const QString& shown : ShownDialogs())
        EXPECT_FALSE(shown.contains("is terminated! Are you sure?")) << shown.toStdString();
    EXPECT_NE(std::find(logLines.begin(), logLines.end(), "SIGTERM received: the console closes"), logLines.end());
}
