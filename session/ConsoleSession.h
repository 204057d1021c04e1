#pragma once
// One run of the console without its widgets: the settings, the agent registry, the worker
// threads with their start and stop order, the object that receives their messages and the
// dispatcher that handles them, the state fold over the tree, the timers and their ticks, the
// start phases, the tree model with the one path that opens and saves the agent list, and the
// shutdown order. The start-up builds it before the main window and keeps it until the window is
// gone (console/Console.h); the window shows it through IConsoleWindow. Window thread only (the
// registry's hand-over excepted).
// A new worker thread plugs in through TWorkerFactory (ConsoleWorkers.h) and starts in the phase
// that StartWorker is called from here.

#include "common/CipherPasswords.h"
#include "common/Settings.h"
#include "common/SettingsFile.h"
#include "model/AgentTreeState.h"
#include "model/NetworkState.h"
#include "session/ConsoleSetup.h"
#include "session/DataPaths.h"
#include "session/MapStateImages.h"
#include "session/StatusDispatcher.h"
#include "session/WorkerThreads.h"
#include "model/AgentListFile.h"
#include "model/RegistryViews.h"

#include <QDateTime>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>

class IStatusSink;
class QTimer;
class TAgentRegistry;
class TAgentTree;
class TXmlDocPool;
struct TClusterEntry;

// How an attempt to open the agent list ended.
enum class TAgentListOpen {
    Loaded,        // the file (or the default tree) is in the tree
    Unreadable,    // the file exists but cannot be read as an agent list
    ConnectFailed, // loaded, but connecting an agent failed
};

// What the session asks of the window that shows it: the one view interface of the main window.
// Its registry part (the tree as shown, the wait window) the session hands to the registry, its
// status part (the view side of the threads' messages) to the dispatcher.
class IConsoleWindow : public IRegistryWindow, public IStatusView {
public:
    // A hard error for the operator (through the dialog seam).
    virtual void ShowError(const QString& caption, const QString& text) = 0;
    // The shutdown's first steps on the window: compact mode left, position and size stored.
    virtual void SaveWindowStates() = 0;
    virtual void SaveColumnLayout() = 0;
    // The program's log settings written to their file; false when that failed.
    virtual bool SaveLogSettings() = 0;
    // The tree torn down at the end of the shutdown.
    virtual void FinalizeTree() = 0;
    // Ends the process at once, without shutdown.
    virtual void KillProcess() = 0;
    // Writes the queued log lines to the log file now (before the process ends at once).
    virtual void FlushLog() = 0;
    // The third start phase's update check: the downloader asked whether a newer version exists.
    virtual void StartUpdateCheck() = 0;
};

class TConsoleSession : public QObject, private IStateHost, private IRegistryStates {
    Q_OBJECT
public:
    static inline const QString APP_TITLE = QStringLiteral("brakovel-Orvanta");

    // Loads the settings file; the threads' and clusters' messages come back to this object.
    explicit TConsoleSession(TConsoleSetup setup, QObject* parent = nullptr);
    ~TConsoleSession() override;

    int Instance() const { return m_setup.Instance; }
    const TConsoleSetup& Setup() const { return m_setup; }
    const TDataPaths& Paths() const { return m_setup.Paths; }
    const TSettings& Settings() const { return m_settings; }
    TSettings& EditSettings() { return m_settings; }
    TAgentRegistry& Registry() { return *m_registry; }
    // The network the session loads, shows and monitors: the registry, the threads and the
    // windows are handed it (or one of its lists).
    TNetworkState& Network() { return m_network; }
    // The agents' state images as the window thread publishes them for the map sender.
    TMapStateImages& MapImages() { return m_mapImages; }
    bool TlsAvailable() const { return m_tlsAvailable; }
    bool ShutdownDone() const { return m_shutdownDone; }
    // The tree the agent list is read into and saved from, and the state fold works over.
    TAgentTree& Tree() { return *m_tree; }
    // The window that shows the session and its status strip (both borrowed until DetachWindow):
    // the dispatcher of the threads' messages is made with them, and the registry gets the
    // window's part and the session's state lights.
    void AttachWindow(IConsoleWindow& window, IStatusStrip& strip);
    // The threads ended and the window forgotten, before the window goes.
    void DetachWindow();
    IStatusSink& StatusSink() { return *m_sink; }
    TStatusDispatcher& Status() { return *m_status; }
    TAgentTreeState& TreeState() { return *m_treeState; }

    QTimer* Start_Timer = nullptr;
    QTimer* Status_Timer = nullptr;
    QTimer* AgentStateUpdate_Timer = nullptr;
    QTimer* Paint_Timer = nullptr;
    QTimer* Sys_Timer = nullptr;
    QTimer* CloseAction_Timer = nullptr;

    // The current time of the program's one clock.
    static QDateTime Now();

    // The second start phase's engine steps: the Nagios threads, the agent list, the notifiers.
    // False when the agent list could not be read (the process has been ended then).
    bool FirstShow();
    // Loads the agent list into the tree (the default tree when it is missing or holds no agent
    // and createDefault is set) and connects the agents marked for it.
    // A list whose texts were cut on loading is first copied aside as it was; the box that says
    // so waits in TakeAgentListNotice for a moment when the operator can read it.
    TAgentListOpen OpenAgentList(const QString& file, bool createDefault);
    // The box of the last OpenAgentList, once; empty: nothing to say.
    QString TakeAgentListNotice();
    bool SaveAgentList(const QString& file, QString* error);
    bool SaveSettingsFile(QString* error = nullptr);
    // The Nagios server list alone, in the data folder's server file.
    bool SaveNagiosServerFile(QString* error = nullptr);
    void StartClusterTimers();
    // Every agent disconnected (logged, when asked), with the list unlocked.
    void DisconnectAllAgents(bool log);
    // The whole network freed: regions, clusters, agents, their events, the trap queue and the
    // Nagios servers with their hosts; the next indices start at 0 again. The monitoring thread
    // keeps what it has queued alive itself (the template owned, the agent weakly), so nothing
    // it still holds is freed under it.
    void ClearNetwork();
    void ShutdownConsole();

signals:
    // Around the session's build of the tree: the view ignores the tree's changes during it and
    // shows the new tree after it.
    void TreeReloading();
    void TreeReloaded();
    // The start phases' progress, 0 to 100; the splash is closed after 100.
    void SplashProgressChanged(int position);
    void SplashDone();
    void StartTimeShown(const QString& text);

public slots:
    void Start_TimerTimer();
    void CloseAction_TimerTimer();

protected:
    // The threads' messages (UM_STATUS), handed to the dispatcher.
    void customEvent(QEvent* event) override;

private:
    // IStateHost
    void SetGlobalLeds(TStateImageIndex image) override;
    void AgentChanged(const TVeskAgent* agent) override;
    void ResetAgentRecords(const TVeskAgent* agent) override;

    // IRegistryStates: the fold's lights and the dispatcher's refresh queue.
    void SetAgentConnected(TAgentEntry& entry, bool connected, const TAgentNodeFound& found) override;
    void ResetAgentTreeState(TAgentEntry& entry) override;
    void QueueAgentUpdate(TAgentEntry& entry) override;

    // The fold's pass of the one-second timer, its images then published for the map sender.
    void FoldTick();
    void PublishMapStateImages();
    std::optional<QString> AgentListCipher() const;
    // The tree built anew, from file or (empty file) as the default tree, with the view told.
    TAgentListLoadResult ReloadTree(const QString& file);
    void StartWorker(TWorker worker);
    void ReportShutdownFailure(const QString& text);
    void ReleaseLists();
    void EndProcess();
    // A settings file that could not be read whole moved aside, with its log line and the text
    // of the box that the first show puts up.
    void SetAsideUnreadableSettings();
    void KeepCutAgentList(const QString& file, const TAgentListLoadResult& loaded);

    TConsoleSetup m_setup;
    TNetworkState m_network; // outlives everything below that works on it
    IConsoleWindow* m_window = nullptr;
    std::unique_ptr<IStatusSink> m_sink; // posts to this object
    TSettings m_settings;
    TSettingsFileState m_settingsState;
    std::unique_ptr<TAgentRegistry> m_registry;
    TMapStateImages m_mapImages; // read by the map sender: outlives the threads
    std::unordered_map<int32_t, int32_t> m_imageRound; // the images of the next publication
    // What the last publication was made from: while no fold changed a light, no record was
    // replaced (a mark for the map is part of it) and the list stayed, it holds.
    struct TPublished {
        std::uint64_t Work = 0, Listed = 0;
        std::size_t Agents = 0;
        bool operator==(const TPublished&) const = default;
    };
    std::optional<TPublished> m_published;
    std::unique_ptr<TWorkerThreads> m_workers;
    std::unique_ptr<TAgentTree> m_tree;
    std::unique_ptr<TAgentTreeState> m_treeState;
    std::unique_ptr<TStatusDispatcher> m_status;
    std::unique_ptr<TXmlDocPool> m_docPool;
    QString m_settingsProblem; // the box about an unreadable settings file; empty: none
    QString m_agentListNotice; // the box about an agent list whose texts were cut; empty: none
    bool m_tlsAvailable = false;
    bool m_shutdownDone = false;
};
