// The console session on its own, without widgets: a recording view stands where the main window
// is, idle threads where the workers are. What the session does is driven by its own start
// phases, timers' handlers and shutdown.
#include "session/ConsoleSession.h"

#include "common/LogMessage.h"
#include "model/NetworkState.h"
#include "model/AgentEntries.h"
#include "model/AgentRegistry.h"
#include "model/RegistryViews.h"
#include "model/VeskAgent.h"
#include "model/AgentTree.h"
#include "session/DataPaths.h"
#include "session/StatusStrip.h"
#include "tests/session/AgentListXml.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTimer>

#include <QCoreApplication>

#include <algorithm>
#include <thread>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

using TLog = std::vector<QString>;

// A thread that never runs and says when it is asked to stop and joined.
class TRecordingThread : public IWorkerThread {
public:
    // The log is borrowed, not copied, so it must outlive the thread. The fixture declares its log
    // before the session that owns the threads.
    TRecordingThread(TLog& log, QString name) : m_log(log), m_name(std::move(name)) {}
    void Start() override { m_log.push_back("start " + m_name); }
    void RequestStop() noexcept override { m_log.push_back("stop " + m_name); }
    void Join() override { m_log.push_back("join " + m_name); }

private:
    TLog& m_log;
    QString m_name;
};

// The window's part, written down in the order the session asks for it.
class TRecordingView : public IConsoleWindow, public IStatusStrip {
public:
    explicit TRecordingView(TLog& log) : m_log(log) {}

    // Caption and text go into one entry with a bar between them, so a test can check both with a
    // single prefix.
    void ShowError(const QString& caption, const QString& text) override { m_log.push_back("error " + caption + "|" + text); }
    void ShowWaitForm() override { m_log.push_back("show wait"); }
    void HideWaitForm() override { m_log.push_back("hide wait"); }
    void SaveWindowStates() override { m_log.push_back("save window states"); }
    void SaveColumnLayout() override { m_log.push_back("save column layout"); }
    bool SaveLogSettings() override
    {
        m_log.push_back("save log settings");
        return true;
    }
    void FinalizeTree() override { m_log.push_back("finalize tree"); }
    void KillProcess() override { m_log.push_back("kill process"); }
    void FlushLog() override { m_log.push_back("flush log"); }
    void StartUpdateCheck() override { m_log.push_back("update check"); }
    // The calls with empty bodies leave no trace in the log. Tests that compare the whole log
    // therefore need not expect them.
    void ToggleAgentCheck(TAgentEntry&, int, int) override {}
    void RepaintTree() override {}
    void RefreshNetworkLabel() override {}

    void SplashProgress(TStatusValue) override {}
    void ResetLogButton() override {}
    void RefreshAgentViews(TAgentEntry&, const TAgentStatusBlock&, bool) override {}
    void RepaintMainWindow() override {}
    void NagiosServersChecked() override {}
    void ShowSetupAgentDialog() override {}
    void ResetToolButton(TStatusValue) override {}
    void LightSiteTileData(TAgentEntry&) override {}

    bool LedOn(TStripLed) const override { return false; }
    void SetLed(TStripLed, bool) override {}
    void SetText(TStripLabel, const QString&) override {}

private:
    TLog& m_log;
};

// Holds one session together with its recording view and idle threads, all writing to one log, so
// the order between window calls, thread calls and signals can be compared directly. A test writes
// its agent list first, then calls Make, then FirstShow, because the list is read during
// FirstShow.
class ConsoleSessionRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = TestEnv::freshDir("session_run") + "/";
        SetupDataPaths(dir, 1, paths);
        // The data directory must exist before the test body runs, since several tests put an
        // agent list there before there is a session.
        QDir().mkpath(paths.DataDir);
    }

    void TearDown() override
    {
        // A test may have shut the session down already or never have made one. In the other cases
        // the shutdown runs here, while the log and the view it writes to still exist.
        if (session && !session->ShutdownDone())
            session->ShutdownConsole();
        session.reset();
        // AppClosing outlives the fixture. Left at true, it would make the next test's session
        // start as if the console were closing.
        AppClosing = false;
    }

    void Make()
    {
        TConsoleSetup setup;
        setup.Instance = 1;
        setup.Paths = paths;
        setup.Ciphers = TCipherPasswords{"abcdefghijkl", "mnopqrstuvwx"};
        setup.OptionalTlsAvailable = [] { return true; };
        // Ending the process becomes a log entry, so the test program survives the failed start
        // and can check that the end was asked for.
        setup.OptionalEndProcess = [this] { log.push_back("end process"); };
        // The position in this array is the worker's slot in Make. The shutdown test expects stops
        // and joins in this same order, whereas the start phases use an order of their own.
        const char* names[WORKER_COUNT] = {"monitoring", "map", "server check", "distribution", "mail", "sms"};
        for (int i = 0; i < WORKER_COUNT; ++i)
            setup.Workers.Make[i] = [this, name = QString(names[i])](IStatusSink&) {
                // Each maker owns a copy of its name and reaches the log through the fixture, so
                // it does not depend on the loop variable or the local array after Make returns.
                return std::make_unique<TRecordingThread>(log, name);
            };
        session = std::make_unique<TConsoleSession>(std::move(setup));
        // One object plays both the window and the status strip, hence the same argument twice.
        session->AttachWindow(view, view);
        // The window's signals, as ConnectConsole connects them.
        QObject::connect(session.get(), &TConsoleSession::TreeReloading, [this] { log.push_back("tree reloading"); });
        QObject::connect(session.get(), &TConsoleSession::TreeReloaded, [this] { log.push_back("tree reloaded"); });
        // The position becomes part of the entry, so 60 is logged as "splash 60" and can serve as
        // a landmark for From.
        QObject::connect(session.get(), &TConsoleSession::SplashProgressChanged,
                         [this](int position) { log.push_back(QString("splash %1").arg(position)); });
        QObject::connect(session.get(), &TConsoleSession::SplashDone, [this] { log.push_back("close splash"); });
        QObject::connect(session.get(), &TConsoleSession::StartTimeShown, [this] { log.push_back("start time"); });
    }

    int AgentNodes()
    {
        int agents = 0;
        // Counts rows in the tree, not entries in the agent list. A test compares both numbers to
        // see that the two stay in step.
        for (TAgentTreeNode* node : session->Tree().DisplayOrder())
            agents += node->Data.Kind == nkAgent ? 1 : 0;
        return agents;
    }

    // The entries of the log from the first that starts with first on.
    TLog From(const QString& first) const
    {
        for (size_t i = 0; i < log.size(); ++i)
            if (log[i].startsWith(first))
                return TLog(log.begin() + static_cast<std::ptrdiff_t>(i), log.end());
        // Without a match the result is empty, so a comparison with the expected entries fails in
        // the ordinary way and nothing is read past the end.
        return {};
    }

    QString dir;
    TDataPaths paths;
    TLog log;
    // Order matters here: the view refers to the log above it, and the session below is destroyed
    // first, while both are still alive.
    TRecordingView view{log};
    std::unique_ptr<TConsoleSession> session;
};

TEST_F(ConsoleSessionRunTest, TheStartPhasesStartTheThreadsAndTimersInTheirOrder)
{
    Make();
    ASSERT_TRUE(session->FirstShow());
    EXPECT_TRUE(session->Sys_Timer->isActive());
    EXPECT_TRUE(session->Start_Timer->isActive());
    // The status timer must still be idle at this point; it belongs to the second phase, which the
    // start timer triggers.
    EXPECT_FALSE(session->Status_Timer->isActive());
    // Earlier splash steps are left out by starting at 60. The tree is reloaded before the first
    // thread starts, so the workers find a filled tree. Map and distribution are missing here
    // because they start in the second phase.
    EXPECT_EQ(From("splash 60"), (TLog{"splash 60", "tree reloading", "tree reloaded", "splash 90", "start server check",
                                       "start monitoring", "start mail", "start sms"}));

    log.clear();
    // The handler is called directly, so the test needs neither an event loop nor the timer's real
    // delay.
    session->Start_TimerTimer();
    EXPECT_FALSE(session->Start_Timer->isActive());
    EXPECT_TRUE(session->Status_Timer->isActive());
    EXPECT_TRUE(session->AgentStateUpdate_Timer->isActive());
    EXPECT_TRUE(session->Paint_Timer->isActive());
    // The log was cleared before, so this is the complete second phase: distribution starts before
    // the splash closes, the map thread and the update check after it.
    EXPECT_EQ(log, (TLog{"start time", "start distribution", "splash 100", "close splash", "start map", "update check"}));
}

TEST_F(ConsoleSessionRunTest, TheAgentListIsReadIntoTheSessionsOwnTree)
{
    struct Case {
        const char* name;
        bool writeList;
        bool fromFile; // the root is the file's network, not the default tree's
    };
    // Both trees hold one agent.
    for (const Case& c : {Case{"from the file", true, true}, Case{"missing: the default tree", false, false}}) {
        SCOPED_TRACE(c.name);
        // The log is shared by both rounds. Without clearing it, the second round would count two
        // "tree reloaded" entries instead of one.
        log.clear();
        // The shutdown at the end of a round writes the agent list again, so the second round
        // would find a file if it were not removed here.
        QFile::remove(paths.AgentListFile);
        if (c.writeList) {
            ASSERT_TRUE(AgentListXml::Write(paths.AgentListFile, AgentListXml::Make({})));
        }
        Make();
        ASSERT_TRUE(session->FirstShow());
        EXPECT_EQ(AgentNodes(), 1);
        EXPECT_EQ(session->Network().AgentList.Count(), 1);
        ASSERT_NE(session->Tree().FirstNode(), nullptr);
        // Compares two truth values, so the round with the default tree also proves that the
        // file's network name is absent. The actual caption is printed on failure.
        EXPECT_EQ(session->Tree().FirstNode()->Data.Caption.startsWith("Plant Network"), c.fromFile)
            << qPrintable(session->Tree().FirstNode()->Data.Caption);
        EXPECT_EQ(std::count(log.begin(), log.end(), "tree reloaded"), 1);
        // The same steps as in TearDown, done by hand, because the next round makes a new session
        // within the same test.
        session->ShutdownConsole();
        session.reset();
        AppClosing = false;
    }
}

TEST_F(ConsoleSessionRunTest, AnUnreadableAgentListIsSetAsideReportedAndEndsTheProcess)
{
    QFile file(paths.AgentListFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<not an agent list");
    // Closed before the session starts, so that the broken text is really in the file and not
    // still in a buffer.
    file.close();
    Make();
    EXPECT_FALSE(session->FirstShow());
    // The file must be gone from its usual path, or the next start would stumble over the same
    // text.
    EXPECT_FALSE(QFile::exists(paths.AgentListFile));
    const TLog tail = From("flush log");
    // Checking the size first keeps the indexes below in range. The expected four entries are
    // flush, error, flush and end process, so the log is flushed both before and after the message
    // is shown.
    ASSERT_EQ(tail.size(), 4u);
    EXPECT_TRUE(tail[1].startsWith("error " + TConsoleSession::APP_TITLE + "|Load Agentlist - General Error"));
    EXPECT_EQ(tail[2], "flush log");
    EXPECT_EQ(tail[3], "end process");
}

// The state lights' side of a reset: the row is reset through the session's fold.
class TResetViews : public TNoRegistryStates {
public:
    explicit TResetViews(TConsoleSession& session) : m_session(session) {}
    void ResetAgentTreeState(TAgentEntry& entry) override
    {
        // Counting comes first, then the call goes on to the session's own fold. The test can thus
        // tell when the reset happened and still see its effect on the agent.
        ++Resets;
        m_session.TreeState().ResetAgentState(entry.Agent.get());
    }
    int Resets = 0;

private:
    TConsoleSession& m_session;
};

TEST_F(ConsoleSessionRunTest, AResetMarkedByAThreadIsCarriedOverToTheWindowThreadAndResetsTheAgent)
{
    ASSERT_TRUE(AgentListXml::Write(paths.AgentListFile, AgentListXml::Make({})));
    Make();
    TResetViews views(*session);
    // From here on these views stand in place of the session's fold, which the registry uses by
    // itself, as the next test shows.
    session->Registry().SetStates(&views);
    // The registry only borrows the views; the shutdown in TearDown would otherwise reach them
    // after they are gone.
    const auto returnViews = qScopeGuard([this] { session->Registry().SetStates(nullptr); });
    ASSERT_TRUE(session->FirstShow());
    const std::vector<TAgentEntryRef> entries = session->Network().AgentList.Snapshot();
    ASSERT_EQ(entries.size(), 1u);
    TVeskAgent* agent = entries.front()->Agent.get();
    {
        // The lock lasts just for this block and is released before the reset is handed over,
        // since the reset changes the same status.
        auto lock = agent->LockNagios();
        agent->Data.Status.Status = asError;
    }
    // The mark must succeed first; the hand-over below deals with a reset that is already pending.
    ASSERT_TRUE(agent->MarkResetPending());

    std::thread monitoring([&] { session->Registry().HandOverPendingReset(agent); });
    // Joining before the check makes the zero below meaningful: the other thread has finished, and
    // the reset is still waiting in this thread's event queue until processEvents runs it.
    monitoring.join();
    EXPECT_EQ(views.Resets, 0); // not in the marking thread
    QCoreApplication::processEvents();
    EXPECT_EQ(views.Resets, 1);
    // The pending mark is taken down along with the reset, so it does not linger on an agent that
    // has been dealt with.
    EXPECT_FALSE(agent->ResetPending());
    {
        auto lock = agent->LockNagios();
        EXPECT_EQ(agent->Data.Status.Status, asUnknown);
    }
}

TEST_F(ConsoleSessionRunTest, TheRegistrysStateLightsAreTheSessionsOwnFoldWithoutAnyViews)
{
    ASSERT_TRUE(AgentListXml::Write(paths.AgentListFile, AgentListXml::Make({})));
    Make();
    ASSERT_TRUE(session->FirstShow());
    const std::vector<TAgentEntryRef> entries = session->Network().AgentList.Snapshot();
    ASSERT_EQ(entries.size(), 1u);
    TVeskAgent* agent = entries.front()->Agent.get();
    // The row is looked up by the address of the entry, so it is the very row that belongs to the
    // agent in the list.
    TAgentTreeNode* node = session->Tree().FindAgentNode(entries.front().get());
    ASSERT_NE(node, nullptr);

    // The connect event ticks the row's box through the fold.
    node->Data.Checked = false;
    session->Registry().OnAgentConnected(agent);
    EXPECT_TRUE(node->Data.Checked);

    // A reset a thread hands over greys the row and resets the agent's records.
    node->Data.StateImage = 1; // the error light
    {
        auto lock = agent->LockNagios();
        agent->Data.Status.Status = asError;
    }
    ASSERT_TRUE(agent->MarkResetPending());
    std::thread monitoring([&] { session->Registry().HandOverPendingReset(agent); });
    monitoring.join();
    QCoreApplication::processEvents();
    EXPECT_EQ(node->Data.StateImage, siGrey);
    // This lock is held to the end of the test body and released before TearDown shuts the session
    // down.
    auto lock = agent->LockNagios();
    EXPECT_EQ(agent->Data.Status.Status, asUnknown);
}

TEST_F(ConsoleSessionRunTest, EachFoldPublishesThePresentImagesOfTheAgentsMarkedForTheMap)
{
    ASSERT_TRUE(AgentListXml::Write(paths.AgentListFile, AgentListXml::Make({})));
    Make();
    ASSERT_TRUE(session->FirstShow());
    session->Start_TimerTimer();
    const std::vector<TAgentEntryRef> entries = session->Network().AgentList.Snapshot();
    ASSERT_EQ(entries.size(), 1u);
    const TAgentEntry& entry = *entries.front();
    const int32_t index = entry.Agent->Data.Index;
    session->TreeState().SetAgentConnected(entry, true); // a box not ticked shows grey
    // The mark is the agent dialog's: it replaces the agent's record.
    const auto mark = [&](bool send) {
        // The record is copied, changed and put back as a whole, so the test takes the same path
        // as a dialog that replaces it.
        TAgentData data = entry.Agent->Data;
        data.Ipc.SendStatus = send;
        entry.Agent->SetData(data);
    };
    mark(true);
    // Three rounds with three states: the publication reuses the map of the round before last,
    // which must not show that round's image.
    for (const int32_t state : {asOk, asError, asWarning}) {
        SCOPED_TRACE(state);
        TAgentStatusBlock block;
        block.Status = state;
        session->TreeState().SetAgentState(entry, block);
        // QTimer's timeout cannot be emitted from outside the class, so it is invoked by name. The
        // connected handler runs at once, without waiting for the interval.
        QMetaObject::invokeMethod(session->Paint_Timer, "timeout");
        const TStateImageIndex shown = session->TreeState().GetAgentStateImage(entry.Agent.get());
        // Grey is also what the map gives for an agent that is not published. Ruling it out first
        // means the equality below cannot pass just because nothing was published.
        EXPECT_NE(shown, siGrey);
        EXPECT_EQ(session->MapImages().Get(index), shown);
        // A fold with nothing changed keeps what was published.
        QMetaObject::invokeMethod(session->Paint_Timer, "timeout");
        EXPECT_EQ(session->MapImages().Get(index), shown);
    }
    // The map sender sends only marked agents: one no longer marked leaves the publication, also
    // when no light changed.
    mark(false);
    QMetaObject::invokeMethod(session->Paint_Timer, "timeout");
    // The light itself has not changed since the last round, so the fold has to notice the changed
    // mark on its own to drop the agent.
    EXPECT_EQ(session->MapImages().Get(index), siGrey);
    mark(true);
    QMetaObject::invokeMethod(session->Paint_Timer, "timeout");
    EXPECT_EQ(session->MapImages().Get(index), session->TreeState().GetAgentStateImage(entry.Agent.get()));
    EXPECT_NE(session->MapImages().Get(index), siGrey);
}

TEST_F(ConsoleSessionRunTest, TheShutdownSavesThenStopsTheThreadsThenReleasesTheTree)
{
    ASSERT_TRUE(AgentListXml::Write(paths.AgentListFile, AgentListXml::Make({})));
    Make();
    ASSERT_TRUE(session->FirstShow());
    session->Start_TimerTimer();
    // Both files are removed after the start, so finding them later proves that the shutdown wrote
    // them.
    QFile::remove(paths.AgentListFile);
    QFile::remove(paths.SettingsFile);
    log.clear();

    session->ShutdownConsole();
    EXPECT_TRUE(session->ShutdownDone());
    EXPECT_TRUE(QFile::exists(paths.AgentListFile));
    EXPECT_TRUE(QFile::exists(paths.SettingsFile));
    for (QTimer* timer : {session->Status_Timer, session->AgentStateUpdate_Timer, session->Paint_Timer, session->Sys_Timer})
        EXPECT_FALSE(timer->isActive());
    // Every worker is asked to stop before the first is joined, so they can wind down side by side
    // and the waits do not add up. The tree is finalized last, when no joined worker can still be
    // using its agents.
    EXPECT_EQ(log, (TLog{"save window states", "show wait", "save column layout", "save log settings", "hide wait", "stop monitoring", "stop map",
                         "stop server check", "stop distribution", "stop mail", "stop sms", "join monitoring", "join map",
                         "join server check", "join distribution", "join mail", "join sms", "finalize tree"}));
    EXPECT_EQ(session->Network().AgentList.Count(), 0);
}

} // namespace
