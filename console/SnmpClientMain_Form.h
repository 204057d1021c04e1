#pragma once
// The console's main window: it owns the program-wide lists for the run, the worker threads,
// the timers, the status strip and the small windows, runs the three start phases (creation,
// first show, the start timer one second later) and the shutdown, and receives the private
// messages of the threads (UM_STATUS) and of the update downloader. Created once by the
// start-up; everything here runs in the window thread.

#include "common/CipherPasswords.h"
#include "common/Settings.h"
#include "common/SettingsFile.h"
#include "console/AgentTreeState.h"
#include "console/DataPaths.h"
#include "console/Splash_Form.h"
#include "console/StatusDispatcher.h"
#include "console/WorkerThreads.h"
#include "model/RegistryViews.h"
#include "ui/DialogSet.h"
#include "platform/InstanceMarker.h"

#include <QDateTime>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class IConsoleDialogs;
class QLabel;
class QSystemTrayIcon;
class QTimer;
class TAbout_Form;
class TLicense_Form;
class TLog_Form;
class TStatus_Frame;
class TMapStateImages;
class TXmlDocPool;
class TConsoleViews;

class IStatusSink;
class TAgentRegistry;
class TAgentTree;
class TAgentTree_Frame;
class TAgentTreeStates;
class TNagiosDialogs;
namespace Platform {
class TConsoleEndpoint;
class TInstanceMarker;
} // namespace Platform

// How an attempt to open the agent list ended.
enum class TAgentListOpen {
    Loaded,        // the file (or the default tree) is in the tree
    Unreadable,    // the file exists but cannot be read as an agent list
    ConnectFailed, // loaded, but connecting an agent failed
};

// What the main window works with; the start-up fills it, tests replace the outside world.
struct TConsoleSetup {
    int Instance = 1;
    TDataPaths Paths;
    std::unique_ptr<Platform::TInstanceMarker> Marker; // held for the run
    QString EndpointName;                              // the close endpoint; empty: none
    IConsoleDialogs* Dialogs = nullptr;                // required
    TLog_Form* LogForm = nullptr;                      // borrowed; may be absent in tests
    TSplash_Form* Splash = nullptr;                    // taken over; released in the third phase
    TWorkerFactory Workers;
    TMapStateImages* MapImages = nullptr; // filled after each fold for the map sender; may be absent
    std::optional<TCipherPasswords> Ciphers;
    // Replace the window's own agent list handling (tests): loading into the tree (the default
    // tree when missing and createDefault) with connecting the agents marked so, saving, and
    // disconnecting every agent at shutdown.
    std::function<TAgentListOpen(const QString& file, bool createDefault)> OpenAgentList;
    std::function<bool(const QString& file, QString* error)> SaveAgentList;
    std::function<void()> DisconnectAllAgents;
    std::function<void()> StartClusterTimers;
    std::function<void(int monitor)> StartUpdateCheck;
    std::function<bool()> TlsAvailable;
    // Ends the process at once, without shutdown. Default: the process of the main window.
    std::function<void()> EndProcess;
    std::function<QDateTime()> Clock;
    QString ProgramDir; // empty: the running program's folder
};

class TSnmpClientMain_Form : public QWidget, private IStatusHost, private IRegistryViews, private IStateHost {
    Q_OBJECT
public:
    explicit TSnmpClientMain_Form(TConsoleSetup setup, QWidget* parent = nullptr);
    ~TSnmpClientMain_Form() override;

    static inline const QString APP_TITLE = QStringLiteral("brakovel-Orvanta");

    int Instance() const { return m_setup.Instance; }
    const TSettings& Settings() const { return m_settings; }
    TSettings& EditSettings() { return m_settings; }
    TStatusDispatcher& Status() { return *m_status; }
    TStatus_Frame* Status_Frame() const { return m_statusFrame; }
    IStatusSink& StatusSink() { return *m_sink; }
    TAbout_Form* AboutForm() const { return m_about; }
    const TDialogSet& DialogSet() const { return m_dialogSet; }
    bool LogButtonDown() const { return m_logButtonDown; }
    bool ShutdownDone() const { return m_shutdownDone; }
    TAgentTree& Tree() { return *m_tree; }
    // The Nagios and receiver dialogs, created once with the window.
    TNagiosDialogs& NagiosDialogs() { return *m_nagiosDialogs; }
    TAgentRegistry& Registry() { return *m_registry; }
    TAgentTreeState& TreeState() { return *m_treeState; }
    TConsoleViews& Views() { return *m_views; }
    QTimer* Start_Timer = nullptr;
    QTimer* Status_Timer = nullptr;
    QTimer* AgentStateUpdate_Timer = nullptr;
    QTimer* Paint_Timer = nullptr;
    QTimer* Sys_Timer = nullptr;
    QTimer* CloseAction_Timer = nullptr;

    // Saves the settings file now; false (logged and reported to the caller) when it failed.
    bool SaveSettingsFile(QString* error = nullptr);

    // Frame commands.
    void ToggleShowHide();
    void ShowHelpIndex();
    QString HelpIndexFile() const;
    void ShowLogWindow(bool show);
    void ShowAboutBox();
    void CloseMainWindow();
    void SetSplashProgress(int position);
    void CloseSplash();
    bool SplashOpen() const { return m_splash != nullptr; }

    // The close endpoint's name and its current token, for the update launcher; empty without one.
    QString CloseEndpointName() const;
    QByteArray CloseToken() const;

    void ShutdownConsole();
    void HandleCloseForUpdate();
    void HandleEndpointMessage(int message);

public slots:
    void Start_TimerTimer();
    void CloseAction_TimerTimer();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void customEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    void CreateViews();
    void CreateTrayIcon();
    void RestoreGeometry();
    void SaveGeometryOnShutdown();
    void ReportShutdownFailure(const QString& text);
    void ReleaseLists();
    void PublishMapStateImages();
    TAgentListOpen OpenAgentList(const QString& file, bool createDefault);
    bool SaveAgentList(const QString& file, QString* error);
    void DisconnectAllAgents();
    std::optional<QString> AgentListCipher() const;

    // IRegistryViews: the tiles and windows are TConsoleViews'.
    QObject* CreateStatusTile(TAgentEntry& entry, const QString& name) override;
    void CreateClusterWindows(TClusterEntry& entry, const QString& statusName, const QString& siteName) override;
    void SetStatusTileState(TAgentEntry& entry, int state) override;
    void AddToShownViews(TAgentEntry& entry, TClusterEntry& cluster) override;
    void RemoveFromShownViews(TAgentEntry& entry, TClusterEntry& cluster) override;
    void ReleaseAgentViews(TAgentEntry& entry) override;
    void SiteTileConnected(TAgentEntry& entry, bool connected) override;
    void RelayoutSiteTile(TAgentEntry& entry) override;
    int CloseClusterViews(TClusterEntry& cluster) override;
    void ShowClusterViews(TClusterEntry& cluster, int shown) override;
    void QueueAgentUpdate(TAgentEntry& entry) override;
    void SetAgentConnected(TAgentEntry& entry, bool connected) override;
    void ResetAgentTreeState(TAgentEntry& entry) override;
    void RepaintTree() override;
    void ShowWaitForm() override;
    void HideWaitForm() override;
    void EndProcess();
    QDateTime Now() const;

    // IStatusHost
    TAgentEntryRef FindAgentEntry(TStatusValue agent) override;
    TAgentEntryRef FindAgentEntryById(TStatusValue index) override;
    bool AgentConnected(const TAgentEntryRef& entry) override;
    void LightSiteTileData(const TAgentEntryRef& entry) override;
    void ClusterRepaintTick(TStatusValue cluster) override;
    void ClearAgentMark(TStatusValue agent) override;
    void RefreshAgentNode(TStatusValue index) override;
    void SplashProgress(TStatusValue position) override;
    void NagiosServersChecked() override;
    void ShowSetupAgentDialog() override;
    void ResetToolButton(TStatusValue buttonVariable) override;
    void ResetLogButton() override;
    void RefreshAgent(const TAgentEntryRef& entry, bool forceRepaint) override;
    void RepaintMainWindow() override;
    void CountNagiosServers(int& active, int& failed) override;

    // IStateHost
    void SetGlobalLeds(TStateImageIndex image) override;
    void AgentChanged(const TVeskAgent* agent) override;
    void ResetAgentRecords(const TVeskAgent* agent) override;

    TConsoleSetup m_setup;
    TSettings m_settings;
    TSettingsFileState m_settingsState;
    std::unique_ptr<IStatusSink> m_sink;
    std::unique_ptr<TStatusDispatcher> m_status;
    std::unique_ptr<TWorkerThreads> m_workers;
    TAgentTree_Frame* m_treeFrame = nullptr; // child widget; owns the tree and its item model
    TAgentTree* m_tree = nullptr;
    std::unique_ptr<TAgentRegistry> m_registry;
    std::unique_ptr<TAgentTreeStates> m_treeNodes;
    std::unique_ptr<TNagiosDialogs> m_nagiosDialogs;
    std::unique_ptr<TAgentTreeState> m_treeState;
    std::unique_ptr<TXmlDocPool> m_docPool;
    std::unique_ptr<TConsoleViews> m_views;
    std::unique_ptr<Platform::TConsoleEndpoint> m_endpoint;
    TStatus_Frame* m_statusFrame = nullptr;
    QLabel* m_titlePanel = nullptr;
    QSystemTrayIcon* m_tray = nullptr;
    TLicense_Form* m_license = nullptr;
    TAbout_Form* m_about = nullptr;
    TDialogSet m_dialogSet;
    QPointer<TSplash_Form> m_splash;
    bool m_shownOnce = false;
    bool m_shutdownDone = false;
    bool m_logButtonDown = false;
    bool m_tlsAvailable = false;
};
