/*
 * Carries one console session from construction to shutdown. The constructor loads the settings
 * and builds the registry, the tree, the state fold and the workers, but leaves its timers
 * stopped. AttachWindow has to follow before FirstShow, which uses the window unchecked. FirstShow
 * opens the agent list and arms the one-shot Start_Timer, whose tick starts the remaining workers
 * and the repeating timers. The tree and the network are the shared data: loading rebuilds them
 * and saving reads them. ShutdownConsole therefore stops the timers and saves first, ends the
 * threads next and frees the lists last.
 */
#include "session/ConsoleSession.h"

#include "common/AppEnv.h"
#include "common/LogMessage.h"
#include "common/XmlTree.h"
#include "model/NetworkState.h"
#include "model/ModelInit.h"
#include "session/AgentListBackup.h"
#include "session/ConsoleWorkers.h"
#include "session/StatusMessages.h"
#include "model/AgentEntries.h"
#include "model/AgentRegistry.h"
#include "model/AgentTree.h"
#include "model/AgentTreeRebuild.h"
#include "model/VeskAgent.h"
#include "model/VeskCluster.h"
#include "model/XmlDocPool.h"
#include "monitoring/NagiosHttpClient.h"
#include "platform/StatusSink.h"
#include "platform/WallClock.h"

#include <QFileInfo>
#include <QTimer>

#include <utility>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// The delay between a repeated ShutdownConsole call and the forced end of the process.
constexpr int CLOSE_FALLBACK_MS = 3000;

// The timer comes back stopped. Its owner is its Qt parent and deletes it, so callers keep plain
// pointers.
QTimer* MakeTimer(QObject* owner, int interval, bool singleShot)
{
    auto* timer = new QTimer(owner);
    timer->setInterval(interval);
    timer->setSingleShot(singleShot);
    return timer;
}

} // namespace

// The setup is moved into m_setup first, so the body must read m_setup and not the emptied
// parameter. The sink is made before the body because the registry and the workers are handed it
// there.
TConsoleSession::TConsoleSession(TConsoleSetup setup, QObject* parent)
    : QObject(parent), m_setup(std::move(setup)), m_sink(std::make_unique<TQtStatusSink>(this))
{
    // Without cipher passwords a null pointer is passed. m_settingsState records how the read
    // went: SetAsideUnreadableSettings branches on it, and SaveSettings is given it again later.
    m_settings = LoadSettings(m_setup.Paths.SettingsFile, m_setup.Instance,
                              m_setup.Ciphers ? &*m_setup.Ciphers : nullptr, &m_settingsState);
    SetAsideUnreadableSettings();
    PublishSettings(m_settings);

    // The flag lives outside this object. Left true by an earlier session in the same process, it
    // would make the start tick return at once and the first shutdown call skip its work.
    AppClosing = false;
    m_registry = std::make_unique<TAgentRegistry>(m_network, m_settings, m_setup.Instance, TStatusPost(m_sink.get(), ST_CLUSTER_TICK));
    m_tree = std::make_unique<TAgentTree>();
    // Registry and tree refer to each other, so both have to exist before they are joined.
    m_registry->SetTree(m_tree.get());
    m_tree->SetFactory(m_registry.get());
    m_tree->SetAgentListFileName(m_settings.General.AgentListFn);
    m_tree->SetShowIdx(m_settings.AgentTree.ShowIdx);
    // The fold writes the images into the nodes and tells the tree's view which rows changed.
    m_treeState = std::make_unique<TAgentTreeState>(*m_tree, static_cast<IStateHost&>(*this));

    // The monitoring thread marks an agent's reset pending itself; the registry only carries it
    // over to the window thread.
    TWorkerFactory own = ConsoleWorkers(m_network, [this](TVeskAgent* agent) { m_registry->HandOverPendingReset(agent); });
    AddMapSender(own, m_network, m_setup.Instance, &m_mapImages);
    // A factory supplied by the setup wins; only the empty slots get the session's own. A setup
    // that fills one slot keeps that one and receives the defaults for the others.
    for (int i = 0; i < WORKER_COUNT; ++i)
        if (!m_setup.Workers.Make[i])
            m_setup.Workers.Make[i] = own.Make[i];
    m_workers = std::make_unique<TWorkerThreads>(m_setup.Workers, *m_sink);
    m_docPool = std::make_unique<TXmlDocPool>(20);

    Start_Timer = MakeTimer(this, 1000, true);
    Status_Timer = MakeTimer(this, 1000, false);
    AgentStateUpdate_Timer = MakeTimer(this, 200, false);
    Paint_Timer = MakeTimer(this, 1000, false);
    Sys_Timer = MakeTimer(this, 1000, false);
    CloseAction_Timer = MakeTimer(this, CLOSE_FALLBACK_MS, true);
    connect(Start_Timer, &QTimer::timeout, this, &TConsoleSession::Start_TimerTimer);
    // The dispatcher does not exist until AttachWindow, so the lambdas look m_status up at each
    // tick instead of binding to an object now.
    connect(Status_Timer, &QTimer::timeout, this, [this] { m_status->Status_TimerTimer(); });
    connect(AgentStateUpdate_Timer, &QTimer::timeout, this, [this] { m_status->AgentStateUpdate_TimerTimer(); });
    connect(Paint_Timer, &QTimer::timeout, this, &TConsoleSession::FoldTick);
    connect(CloseAction_Timer, &QTimer::timeout, this, &TConsoleSession::CloseAction_TimerTimer);

    // Asked once and kept; the operator hears of a negative answer only in Start_TimerTimer, when
    // there is a window to show it.
    m_tlsAvailable = m_setup.OptionalTlsAvailable ? m_setup.OptionalTlsAvailable() : TNagiosHttpClient::TlsAvailable();
}

TConsoleSession::~TConsoleSession()
{
    // Threads still running here (a session ended without shutdown) end before what they use.
    DetachWindow();
    // m_tree is declared after m_registry and is therefore destroyed before it; the registry must
    // not keep a pointer to it.
    m_registry->SetTree(nullptr);
}

// Also runs from the destructor, possibly after ShutdownConsole, so StopAll may meet threads that
// have already ended.
void TConsoleSession::DetachWindow()
{
    // The threads go first because they call into the registry, for example to hand over a pending
    // reset.
    m_workers->StopAll();
    m_registry->SetViews(nullptr);
    m_registry->SetWindow(nullptr);
    m_registry->SetStates(nullptr);
    // From here on customEvent drops thread messages that are still queued, since it checks
    // m_status before using it.
    m_status.reset();
    m_window = nullptr;
}

void TConsoleSession::AttachWindow(IConsoleWindow& window, IStatusStrip& strip)
{
    m_window = &window;
    // The dispatcher gets its settings through a function, so values changed by way of
    // EditSettings are seen at the next call without building it again. The delayed actions are
    // tied to a context object: Qt does not run them once that object is gone.
    m_status = std::make_unique<TStatusDispatcher>(*m_registry, *m_tree, *m_treeState, window, strip, [this] {
        TStatusSettings s;
        s.ForceRepaint = m_settings.General.ForceRepaint;
        s.BindClient = m_settings.General.BindClient;
        s.ClientIpAddr = m_settings.General.ClientIpAddr;
        return s;
    }, [](int ms, QObject& context, std::function<void()> action) { QTimer::singleShot(ms, &context, std::move(action)); });
    m_registry->SetWindow(&window);
    m_registry->SetStates(this);
}

QDateTime TConsoleSession::Now()
{
    return Platform::WallClockNow();
}

// NotWhole moves the file away; when the move fails, the file stays and is treated as in the
// Unreadable case. No window exists during construction, so the text waits in m_settingsProblem
// until FirstShow.
void TConsoleSession::SetAsideUnreadableSettings()
{
    // The defaults are loaded; what matters is that the operator's file, with its stored
    // passwords, is neither lost nor written over by the defaults.
    const QString file = m_setup.Paths.SettingsFile;
    using TRead = TSettingsFileState::TRead;
    if (m_settingsState.Read == TRead::NotWhole) {
        const QString copy = SetAsideFile(file, QStringLiteral("brakovel_orvanta_"), Now());
        if (copy.isEmpty()) {
            LogMessage(QStringLiteral("settings file could not be set aside, left in place and not written: ") + file, LOG_ERROR);
            m_settingsProblem = QStringLiteral("The settings file cannot be read whole:\n") + file +
                                QStringLiteral("\nIt is left as it is; the console runs with the default settings and does not save them.");
        } else {
            LogMessage(QStringLiteral("unreadable settings file moved to ") + copy, LOG_ERROR);
            m_settingsProblem = QStringLiteral("The settings file could not be read whole and was set aside as\n") + copy +
                                QStringLiteral("\nThe console runs with the default settings.");
        }
    } else if (m_settingsState.Read == TRead::Unreadable) {
        m_settingsProblem = QStringLiteral("The settings file cannot be read:\n") + file +
                            QStringLiteral("\nIt is left as it is; the console runs with the default settings and does not save them.");
    }
}

void TConsoleSession::EndProcess()
{
    // The lines that say why the process ends reach the log file before it ends.
    m_window->FlushLog();
    // The setup's hook takes the place of killing the process and may return, so callers still
    // have to leave in an orderly way, as FirstShow does by returning false.
    if (m_setup.OptionalEndProcess)
        m_setup.OptionalEndProcess();
    else
        m_window->KillProcess();
}

// When Create returns false the worker is simply not started, and no error is reported here.
void TConsoleSession::StartWorker(TWorker worker)
{
    if (m_workers->Create(worker))
        m_workers->Start(worker);
}

bool TConsoleSession::FirstShow()
{
    InitNetworkData(m_network.NetworkData);
    LogMessage(APP_TITLE + QStringLiteral(" start: ") + Now().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), LOG_SYS);
    Sys_Timer->start();

    // Only created here. They are started after the list is open, so that they do not work on the
    // network while ReloadTree frees and rebuilds it; with an unreadable list they are never
    // started.
    m_workers->Create(TWorker::NagiosServerCheck);
    m_workers->Create(TWorker::NagiosMonitoring);

    if (!m_settingsProblem.isEmpty())
        m_window->ShowError(APP_TITLE, m_settingsProblem);

    emit SplashProgressChanged(60);
    const QString agentList = m_settings.General.AgentListFn;
    const TAgentListOpen opened = OpenAgentList(agentList, true);
    if (opened == TAgentListOpen::Unreadable) {
        // Set aside first, so that the box can name the copy; the log is written before the end.
        const QString copy = SetAsideAgentList(agentList, Now());
        QString text = QStringLiteral("Load Agentlist - General Error");
        if (copy.isEmpty()) {
            LogMessage(QStringLiteral("agent list could not be set aside, left in place: ") + agentList, LOG_ERROR);
            text += QStringLiteral("\nThe file could not be set aside and is left in place:\n") + agentList;
        } else {
            LogMessage(QStringLiteral("unreadable agent list moved to ") + copy, LOG_ERROR);
            text += QStringLiteral("\nThe file was set aside as\n") + copy;
        }
        m_window->FlushLog();
        m_window->ShowError(APP_TITLE, text);
        EndProcess();
        return false;
    }
    // Not fatal, unlike Unreadable: the start goes on with what is in the tree.
    if (opened == TAgentListOpen::ConnectFailed)
        LogMessage(QStringLiteral("agent list loaded, but not every agent could be connected"), LOG_ERROR);
    if (const QString notice = TakeAgentListNotice(); !notice.isEmpty())
        m_window->ShowError(APP_TITLE, notice);

    emit SplashProgressChanged(90);
    m_workers->Start(TWorker::NagiosServerCheck);
    m_workers->Start(TWorker::NagiosMonitoring);
    // Needs the event loop: the rest of the start runs from the timer's tick, one second from now
    // at the earliest.
    Start_Timer->start();
    StartWorker(TWorker::NotifyMsg);
    StartWorker(TWorker::NotifySms);
    return true;
}

void TConsoleSession::Start_TimerTimer()
{
    Start_Timer->stop();
    // Closing may begin within that first second; no worker or timer may be started after it.
    if (AppClosing)
        return;
    if (!m_tlsAvailable)
        m_window->ShowError(QStringLiteral("Error"), QStringLiteral("SSL could not be initialized!"));
    if (!m_setup.Ciphers)
        m_window->ShowError(QStringLiteral("Error"), CipherPasswordsUnreadableMessage());
    emit StartTimeShown(Now().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    m_registry->LogAgentList();
    StartWorker(TWorker::MainDistribution);
    StartClusterTimers();
    Status_Timer->start();
    emit SplashProgressChanged(100);
    emit SplashDone();
    StartWorker(TWorker::MapAction);
    AgentStateUpdate_Timer->start();
    Paint_Timer->start();
    m_window->StartUpdateCheck();
}

// Reaches only the clusters in the list at the time of the call; ShutdownConsole switches the same
// two timers off again.
void TConsoleSession::StartClusterTimers()
{
    for (const TClusterEntryRef& entry : m_network.ClusterList) {
        if (!entry || !entry->Cluster)
            continue;
        entry->Cluster->SetNotifyTimer(true);
        entry->Cluster->SetRepaintTimer(true);
    }
}

std::optional<QString> TConsoleSession::AgentListCipher() const
{
    // The agent list's passwords are kept under the deployment's first cipher password; without
    // the file the list's passwords are neither deciphered nor enciphered (never under no key).
    if (!m_setup.Ciphers)
        return std::nullopt;
    return m_setup.Ciphers->Mail;
}

// An empty file name leaves load unset, which selects the default tree. The freeing of the old
// agents is passed as a callback, so RebuildAgentTree decides when it happens.
TAgentListLoadResult TConsoleSession::ReloadTree(const QString& file)
{
    std::function<TAgentListLoadResult()> load;
    // The lambda holds file by reference and must not be kept beyond this call.
    if (!file.isEmpty())
        load = [this, &file] {
            TAgentListFile io(*m_tree, m_network, m_settings, m_setup.Instance, AgentListCipher());
            return io.LoadAgentList(file);
        };
    emit TreeReloading();
    const TAgentListLoadResult result = RebuildAgentTree(*m_tree, [this] { m_registry->FreeAll(); }, load);
    // Sent for a ReadFailed result too, so the view does not go on ignoring the tree's changes.
    emit TreeReloaded();
    return result;
}

TAgentListOpen TConsoleSession::OpenAgentList(const QString& file, bool createDefault)
{
    try {
        TAgentListLoadResult loaded;
        // Stays Missing when the file does not exist; ReloadTree is then skipped and the present
        // tree is left alone.
        loaded.Status = TAgentListLoadStatus::Missing;
        if (QFileInfo::exists(file))
            loaded = ReloadTree(file);
        if (loaded.Status == TAgentListLoadStatus::ReadFailed) {
            LogMessage(QStringLiteral("agent list could not be read: ") + loaded.Error, LOG_ERROR);
            return TAgentListOpen::Unreadable;
        }
        if (loaded.LongTexts > 0)
            KeepCutAgentList(file, loaded);
        const bool missing = loaded.Status == TAgentListLoadStatus::Missing;
        // A missing file brings the default tree only with createDefault; without it nothing is
        // rebuilt and the result is still Loaded. A file that was read but leaves 0 agents brings
        // the default tree whatever createDefault says.
        if ((missing && createDefault) || (!missing && m_network.AgentList.Count() == 0)) {
            if (!missing)
                LogMessage(QStringLiteral("agent list holds no agent, the default tree replaces it: ") + file, LOG_WARNING);
            ReloadTree(QString());
        }
        m_registry->ConnectMarkedAgents();
    } catch (const std::exception& e) {
        LogMessage(QStringLiteral("opening the agent list failed: ") + QString::fromUtf8(e.what()), LOG_ERROR);
        return TAgentListOpen::ConnectFailed;
    }
    return TAgentListOpen::Loaded;
}

void TConsoleSession::KeepCutAgentList(const QString& file, const TAgentListLoadResult& loaded)
{
    // The next save writes the cut texts over the file: what the operator stored survives in
    // the copy, and the operator learns where it is.
    const bool one = loaded.LongTexts == 1;
    // With LongTexts 1 this reads "1 text ... was longer ... and is cut", with 3 "3 texts ... were
    // longer ... and are cut". The joined list is filled in last, so a "%5" inside it is not taken
    // for a placeholder.
    QString text = QStringLiteral("Load Agentlist - Texts cut\n%1 %2 of the agent list %3 longer than %4 characters and %5 cut "
                                  "to that length (%6).")
                       .arg(loaded.LongTexts)
                       .arg(one ? QStringLiteral("text") : QStringLiteral("texts"), one ? QStringLiteral("was") : QStringLiteral("were"))
                       .arg(MaxXmlText)
                       .arg(one ? QStringLiteral("is") : QStringLiteral("are"))
                       .arg(loaded.LongTextsIn.join(QStringLiteral(", ")));
    const QString copy = CopyAsideFile(file, AgentListAsideStem, Now());
    if (copy.isEmpty()) {
        LogMessage(QStringLiteral("agent list with cut texts could not be copied aside; the next save writes over it: ") + file,
                   LOG_ERROR);
        text += QStringLiteral("\nThe file could not be copied: keep a copy of it before the console saves the list:\n") + file;
    } else {
        LogMessage(QStringLiteral("agent list with cut texts kept as it was in ") + copy, LOG_WARNING);
        text += QStringLiteral("\nThe file as it was is kept as\n") + copy;
    }
    // Only one notice is kept: a further cut list replaces one that has not been taken yet.
    m_agentListNotice = text;
}

QString TConsoleSession::TakeAgentListNotice()
{
    return std::exchange(m_agentListNotice, QString());
}

bool TConsoleSession::SaveAgentList(const QString& file, QString* error)
{
    TAgentListFile io(*m_tree, m_network, m_settings, m_setup.Instance, AgentListCipher());
    return io.SaveAgentList(file, error);
}

bool TConsoleSession::SaveNagiosServerFile(QString* error)
{
    TAgentListFile io(*m_tree, m_network, m_settings, m_setup.Instance, AgentListCipher());
    return io.SaveNagiosServerFile(m_setup.Paths.NagiosServerFile, error);
}

bool TConsoleSession::SaveSettingsFile(QString* error)
{
    QString reason;
    const bool saved = SaveSettings(m_setup.Paths.SettingsFile, m_settings,
                                    m_setup.Ciphers ? &*m_setup.Ciphers : nullptr, &m_settingsState, &reason);
    // After a failed save the settings published earlier stay in force, although m_settings
    // already holds the edited ones.
    if (saved)
        PublishSettings(m_settings);
    // Written on success too, so a caller's earlier text does not survive the call.
    if (error)
        *error = reason;
    return saved;
}

void TConsoleSession::ReportShutdownFailure(const QString& text)
{
    LogMessage(text, LOG_ERROR);
    m_window->ShowError(QStringLiteral("Error"), text);
}

void TConsoleSession::DisconnectAllAgents(bool log)
{
    // Unlocked: the agents' disconnect events look the list up again.
    m_registry->DisconnectMany([&] {
        // The loop walks a snapshot, so a disconnect event that changes the list does not disturb
        // it.
        for (const TAgentEntryRef& entry : m_network.AgentList.Snapshot())
            if (entry && entry->Agent && entry->Agent->Connected())
                entry->Agent->Disconnect(0, log);
    });
}

void TConsoleSession::ShutdownConsole()
{
    // A repeated call arms the fallback once and does not extend it. With calls at 0, 1 and 2
    // seconds, the process is ended at about 4 seconds unless it has gone by then.
    if (AppClosing) {
        if (!CloseAction_Timer->isActive())
            CloseAction_Timer->start();
        return;
    }
    AppClosing = true;
    m_window->SaveWindowStates();
    // The ticks read the tree and the lists that are freed below, so they stop before anything is
    // torn down. CloseAction_Timer is left out: it must still be able to fire.
    Status_Timer->stop();
    AgentStateUpdate_Timer->stop();
    Paint_Timer->stop();
    Sys_Timer->stop();
    Start_Timer->stop();
    for (const TClusterEntryRef& entry : m_network.ClusterList) {
        if (entry && entry->Cluster) {
            entry->Cluster->SetNotifyTimer(false);
            entry->Cluster->SetRepaintTimer(false);
        }
    }

    // A file that cannot be written is reported, and the shutdown goes on: the console must
    // not stay half closed.
    m_window->ShowWaitForm();
    QString reason;
    if (!SaveSettingsFile(&reason))
        ReportShutdownFailure(QStringLiteral("The settings could not be saved: ") + reason);
    m_window->SaveColumnLayout();
    if (!m_window->SaveLogSettings())
        ReportShutdownFailure(QStringLiteral("The log settings could not be saved to %1.").arg(m_setup.Paths.LogIniFile));
    // Has to come before ReleaseLists, or an emptied network would be written over the operator's
    // list.
    if (!SaveAgentList(m_settings.General.AgentListFn, &reason))
        ReportShutdownFailure(QStringLiteral("The agent list could not be saved: ") + reason);
    m_window->HideWaitForm();

    // The rest of the shutdown frees millions of small records at once (a list of thousands of
    // agents). glibc would keep each in a fast bin and then, at the first large free, merge them
    // all again, which more than doubled the release. Freed memory is merged as it goes from here on.
#if defined(__GLIBC__)
    mallopt(M_MXFAST, 0);
#endif
    DisconnectAllAgents(false);
    // The threads work on the network, so they end before its lists are emptied.
    m_workers->StopAll();
    m_network.ChangedAgentList.withLock([](auto& items) { items.clear(); });
    m_window->FinalizeTree();
    m_docPool.reset();
    ReleaseLists();
    LogMessage(APP_TITLE + QStringLiteral(" stopped"), LOG_SYS);
    // Set at the very end, so ShutdownDone stays false while a shutdown is still under way.
    m_shutdownDone = true;
}

// The agents are freed through the registry before the network's lists are cleared; ReleaseLists
// keeps the same order and differs only in the argument to Clear.
void TConsoleSession::ClearNetwork()
{
    m_registry->FreeAll();
    m_network.Clear();
}

void TConsoleSession::ReleaseLists()
{
    m_registry->FreeAll();
    m_network.Clear(true);
}

// Nothing is saved here: what the first shutdown call has not written by now is lost.
void TConsoleSession::CloseAction_TimerTimer()
{
    CloseAction_Timer->stop();
    EndProcess();
}
