#pragma once
// The console's main window: layout, tray icon, splash, geometry, the status strip, the agent
// tree frame and the views it really has. It shows the console session (ConsoleSession.h), which
// runs the lists, threads, timers, start phases and shutdown, receives the threads' messages and
// folds the tree's states; the window is its view (IConsoleWindow, the view side of the status
// messages and the registry's window part included) and receives the update downloader's. The
// tiles and cluster windows are its TConsoleViews', which answers the registry itself; the tree
// frame's commands are its TConsoleTreeHost's. Created once by the start-up after the session and
// destroyed before it (console/Console.h); everything here runs in the window thread. A new view
// plugs in through IRegistryViews (model/RegistryViews.h) and the refresh in RefreshAgent.

#include "common/CipherPasswords.h"
#include "common/Settings.h"
#include "common/SettingsFile.h"
#include "console/ConsoleDialogs.h"
#include "session/ConsoleSession.h"
#include "session/DataPaths.h"
#include "console/Splash_Form.h"
#include "session/StatusDispatcher.h"
#include "session/WorkerThreads.h"
#include "ui/dialogs/DialogSet.h"
#include "platform/InstanceMarker.h"

#include <QDateTime>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QSystemTrayIcon;
class QTimer;
class TAbout_Form;
class TLicense_Form;
class TLog_Form;
class TStatus_Frame;
class TAppDownloader;
class TConsoleTreeHost;
class TConsoleViews;
struct TConsoleViewLinks;
class TNagiosDialogs;
struct TAgentTreeWindowActions;

class IStatusSink;
class TAgentRegistry;
class TAgentTree;
class TAgentTree_Frame;
namespace Platform {
class TConsoleEndpoint;
class TInstanceMarker;
} // namespace Platform

class TSnmpClientMain_Form;
// The session and the window that shows it, connected both ways (the start-up's one place).
void ConnectConsole(TConsoleSession& session, TSnmpClientMain_Form& window);

class TSnmpClientMain_Form : public QWidget, private IConsoleWindow {
    Q_OBJECT
public:
    // Shows session (borrowed: built before the window and gone after it); ConnectConsole then
    // connects the two.
    explicit TSnmpClientMain_Form(TConsoleSession& session, QWidget* parent = nullptr);
    ~TSnmpClientMain_Form() override;

    static inline const QString APP_TITLE = QStringLiteral("brakovel-Orvanta");

    int Instance() const { return Setup().Instance; }
    TConsoleSession& Session() { return *m_session; }
    const TSettings& Settings() const { return m_session->Settings(); }
    TSettings& EditSettings() { return m_session->EditSettings(); }
    TStatusDispatcher& Status() { return m_session->Status(); }
    TStatus_Frame* Status_Frame() const { return m_statusFrame; }
    IStatusSink& StatusSink() { return m_session->StatusSink(); }
    TAbout_Form* AboutForm() const { return m_about; }
    bool LogButtonDown() const { return m_logButtonDown; }
    bool ShutdownDone() const { return m_session->ShutdownDone(); }
    TAgentTree& Tree() { return *m_tree; }
    TAgentTree_Frame& TreeFrame() { return *m_treeFrame; }
    TAgentRegistry& Registry() { return m_session->Registry(); }
    TAgentTreeState& TreeState() { return m_session->TreeState(); }
    TConsoleViews& Views() { return *m_views; }
    // The dialogs, created once with the window.
    TNagiosDialogs& NagiosDialogs() { return *m_nagiosDialogs; }
    const TDialogSet& DialogSet() const { return m_dialogSet; }
    // The close endpoint's name and its current token, for the update launcher; empty without one.
    QString CloseEndpointName() const;
    QByteArray CloseToken() const;

    // Saves the settings file now; false (logged and reported to the caller) when it failed.
    bool SaveSettingsFile(QString* error = nullptr) { return m_session->SaveSettingsFile(error); }

    // Frame commands.
    void ToggleShowHide();
    // The slot of the help action (F1, and the tree's help button).
    void ShowHelpIndex();
    QString HelpIndexFile() const;
    void ShowLogWindow(bool show);
    void ShowAboutBox();
    // The settings dialog; after OK the settings file is written and the settings published.
    void ShowSettingsDialog();
    void CloseMainWindow();
    // The wait window over the main window, and a hard error for the operator.
    void ShowWaitForm() override;
    void HideWaitForm() override;
    void ShowError(const QString& caption, const QString& text) override;
    void SetSplashProgress(int position);
    void CloseSplash();
    bool SplashOpen() const { return m_splash != nullptr; }

    void ShutdownConsole() { m_session->ShutdownConsole(); }
    // A termination signal (SIGTERM, SIGINT, SIGHUP): the window's close without the question.
    // Open dialogs and menus are dismissed first and the shutdown runs once the code that opened
    // them has returned to the main loop; during the shutdown it is a second close request.
    void CloseOnSignal(int signo);
    void HandleCloseForUpdate();
    void HandleEndpointMessage(int message);

public slots:
    void Start_TimerTimer() { m_session->Start_TimerTimer(); }
    void CloseAction_TimerTimer() { m_session->CloseAction_TimerTimer(); }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    friend void ConnectConsole(TConsoleSession& session, TSnmpClientMain_Form& window);
    const TConsoleSetup& Setup() const { return m_session->Setup(); }
    void FormCreate();
    // The window's part of ConnectConsole, once the session knows the window.
    void ShowSession();
    void FormShow();
    void CreateTrayIcon();
    void RestoreGeometry();
    void RunClose();
    void CloseWhenIdle();

    // The session's signals (ConnectConsole).
    void TreeReloading();
    void TreeReloaded();
    void ShowStartTime(const QString& text);

    // IConsoleWindow
    void SaveWindowStates() override;
    void SaveColumnLayout() override;
    bool SaveLogSettings() override;
    void FinalizeTree() override;
    void KillProcess() override;
    void FlushLog() override;
    void StartUpdateCheck() override;

    void CreateViews();
    TSettingsFormLinks SettingsFormLinks();
    void SetupSettingsForm();
    void ShowTrayIcon(bool shown);
    // The update launcher of the run, made on first use.
    TAppDownloader& Launcher();
    static QString UpdateDescriptionUrl();

    // IConsoleWindow: the registry's window part.
    void ToggleAgentCheck(TAgentEntry& entry, int a, int b) override;
    void RepaintTree() override;
    void RefreshNetworkLabel() override;

    // IConsoleWindow: the view side of the status messages.
    void SplashProgress(TStatusValue position) override;
    void ResetLogButton() override;
    void RefreshAgentViews(TAgentEntry& entry, const TAgentStatusBlock& block, bool forceRepaint) override;
    void RepaintMainWindow() override;
    void NagiosServersChecked() override;
    void ShowSetupAgentDialog() override;
    void ResetToolButton(TStatusValue button) override;
    void LightSiteTileData(TAgentEntry& entry) override;
    // What the views ask of the window's tree and dialogs.
    TConsoleViewLinks ViewLinks();

    // Main window commands.
public:
    // The tree's menu entries that are the window's, the slots of its actions (CreateTreeActions).
    void pmiRegionAddSiteViewClick();
    void pmiRegionRemoveSiteViewClick();
    void pmiRegionAddStatusViewClick();
    void pmiRegionRemoveStatusViewClick();
    void pmiClusterAddSiteViewClick();
    void pmiClusterRemoveSiteViewClick();
    void pmiClusterAddStatusViewClick();
    void pmiClusterRemoveStatusViewClick();
    void pmiAgentAddStatusViewClick();
    void pmiAgentRemoveStatusViewClick();
    // Replaces the network by an agent list file the operator chooses; a file that cannot be
    // read changes nothing.
    void Import1Click();
    // Saves the network to a file the operator chooses.
    void Export1Click();
    void GoToAgent(TVeskAgent* agent);
    // The full window or the status strip alone (MinMax_TB).
    void ToggleCompactMode();
    bool CompactMode() const;

private:
    // The window's commands that the tree frame offers, made before the frame.
    TAgentTreeWindowActions CreateTreeActions();
    // Questions and the wait window of the commands.
    bool ConfirmNetworkWide(const QString& text);
    template <typename Work>
    void WithWaitForm(Work&& work);
    // The network saved to backupFile, then disconnected and freed with its tree and tile pool.
    void BackupAndClearModel(const QString& backupFile);
    // The agent list file read in after the model was cleared: the tree and tiles built anew.
    bool LoadImportedList();
    // The chosen file of a file dialog through the dialog seam; empty when cancelled.
    QString ChooseFile(bool save, const QString& directory, const QString& proposed);

    TQtConsoleDialogs m_dialogs;
    TConsoleSession* m_session; // borrowed
    TAgentTree_Frame* m_treeFrame = nullptr; // child widget; owns the tree and its item model
    TAgentTree* m_tree = nullptr;
    std::unique_ptr<TNagiosDialogs> m_nagiosDialogs;
    std::unique_ptr<TConsoleViews> m_views;
    std::unique_ptr<TConsoleTreeHost> m_treeHost; // the tree frame's host, made before the frame
    std::unique_ptr<TAppDownloader> m_launcher;
    TDialogSet m_dialogSet;
    std::unique_ptr<Platform::TConsoleEndpoint> m_endpoint;
    TStatus_Frame* m_statusFrame = nullptr;
    QSystemTrayIcon* m_tray = nullptr;
    TLicense_Form* m_license = nullptr;
    TAbout_Form* m_about = nullptr;
    QPointer<TSplash_Form> m_splash;
    bool m_shownOnce = false;
    bool m_closingOnSignal = false;
    bool m_logButtonDown = false;
};
