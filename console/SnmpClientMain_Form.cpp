/*
 * Builds the console's main window, a frameless widget with the agent tree above a status strip,
 * and ties the tray icon, dialogs, views, close endpoint and updater launcher to it. The
 * constructor creates these parts through FormCreate, ConnectConsole then joins the window to the
 * session, and the first show event restores the geometry and starts the session's first display.
 * The tree and the settings belong to the session; the window reads and edits them through it.
 * Closing by user, tray, endpoint message or signal leads to RunClose, which shuts the console
 * down before it ends the event loop.
 */
#include "console/SnmpClientMain_Form.h"

#include "console/AppDownloader.h"
#include "console/ConsoleTreeHost.h"
#include "console/MapApp.h"
#include "session/MapStateImages.h"
#include "platform/VersionInfo.h"

#include "ui/tree/AgentTree_Frame.h"
#include "ui/tree/AgentTreeInfo_Panel.h"
#include "ui/views/ConsoleViews.h"
#include "ui/dialogs/NagiosDialogs.h"
#include "ui/dialogs/NagiosServerList_Frame.h"
#include "ui/dialogs/Settings_Form.h"
#include "ui/views/SNMPClient_Frame.h"
#include "ui/views/StaticSiteView_Form.h"
#include "ui/views/TreeViewCommands.h"
#include "ui/views/ViewGlobals.h"
#include "ui/tree/AgentTreeModel.h"

#include "common/AppEnv.h"
#include "common/LogMessage.h"
#include "model/NetworkState.h"
#include "common/MonitorGeometry.h"
#include "common/ProcessKill.h"
#include "common/VeskDataDefs.h"
#include "console/About_Form.h"
#include "session/AgentListBackup.h"
#include "console/ConsoleDialogs.h"
#include "console/License_Form.h"
#include "session/MapActionThread.h"
#include "console/Splash_Form.h"
#include "console/Status_Frame.h"
#include "controls/CommonDialogs.h"
#include "controls/DialogSeam.h"
#include "log/LogProperties.h"
#include "log/LogQueue.h"
#include "log/window/Log_Form.h"
#include "model/AgentListFile.h"
#include "model/AgentRegistry.h"
#include "model/AgentTree.h"
#include "platform/AdminCheck.h"
#include "platform/ConsoleEndpoint.h"
#include "platform/DesktopOpen.h"
#include "platform/InstanceMarker.h"
#include "platform/ProgramPaths.h"
#include "platform/StatusSink.h"
#include "session/StatusMessages.h"
#include "platform/TermSignals.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QElapsedTimer>
#include <QThread>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <QWindow>

namespace {

const QString MAIN_WINDOW_KEY = QStringLiteral("main");
const QString COMPACT_WINDOW_KEY = QStringLiteral("veskager_console_main_min");
constexpr int DEFAULT_WIDTH = 850;
constexpr int DEFAULT_HEIGHT = 600;
// Every caller of the wait window asks for the mode that shows its "... please wait ...".
constexpr int WAIT_FORM_MODE = 1;
// A frame of a 60 Hz screen.
constexpr qint64 kSplashFrameMs = 16;

} // namespace

TSnmpClientMain_Form::TSnmpClientMain_Form(TConsoleSession& session, QWidget* parent)
    : QWidget(parent), m_session(&session)
{
    // May be null, so each use below tests it first. CloseSplash deletes the object, which makes
    // this window responsible for the end of the splash.
    m_splash = Setup().Splash;
    FormCreate();
}

TSnmpClientMain_Form::~TSnmpClientMain_Form()
{
    // The session's tree outlives the window: it forgets the window's hook.
    m_tree->OptionalAgentNodeAdded = {};
    // The frame is a child widget: QWidget's destructor deletes it after this class's own members,
    // m_treeHost among them, are already gone. Without this call the frame would keep a pointer to
    // a destroyed host.
    m_treeFrame->SetHost(nullptr);
}

void ConnectConsole(TConsoleSession& session, TSnmpClientMain_Form& window)
{
    // The session's side: the window shows it and lends it the status strip; the registry's
    // tiles and cluster windows are the views'.
    session.AttachWindow(window, *window.m_statusFrame);
    // Needs a window whose constructor has finished, because FormCreate makes both m_views and
    // m_statusFrame. The registry gets its views and the signals are connected before ShowSession
    // fills the tile pool.
    session.Registry().SetViews(window.m_views.get());
    QObject::connect(&session, &TConsoleSession::TreeReloading, &window, &TSnmpClientMain_Form::TreeReloading);
    QObject::connect(&session, &TConsoleSession::TreeReloaded, &window, &TSnmpClientMain_Form::TreeReloaded);
    QObject::connect(&session, &TConsoleSession::SplashProgressChanged, &window, &TSnmpClientMain_Form::SetSplashProgress);
    QObject::connect(&session, &TConsoleSession::SplashDone, &window, &TSnmpClientMain_Form::CloseSplash);
    QObject::connect(&session, &TConsoleSession::StartTimeShown, &window, &TSnmpClientMain_Form::ShowStartTime);
    // The window's side: the tile pool filled while the splash shows the progress, and the log
    // window's button.
    window.ShowSession();
}

void TSnmpClientMain_Form::KillProcess()
{
    // A hook set in the setup replaces the real kill completely.
    if (Setup().OptionalEndProcess) {
        Setup().OptionalEndProcess();
        return;
    }
    // Asking for the id makes Qt create the native window. Until then windowHandle() may return
    // null for this widget, and the next call would have no window to work on.
    winId();
    KillWindowProcess(windowHandle());
}

// Runs the log window's timer handler at once, without waiting for the next tick of the timer that
// FormShow starts.
void TSnmpClientMain_Form::FlushLog()
{
    if (Setup().LogForm)
        Setup().LogForm->Log_TimerTimer();
}

void TSnmpClientMain_Form::FormCreate()
{
    // The window draws no caption of its own; the tree's top panel shows the title.
    setWindowFlag(Qt::FramelessWindowHint, true);
    setWindowTitle(APP_TITLE);

    // With no endpoint name m_endpoint stays null, and CloseEndpointName and CloseToken then
    // return empty values.
    if (!Setup().EndpointName.isEmpty()) {
        m_endpoint = std::make_unique<Platform::TConsoleEndpoint>();
        if (m_endpoint->Listen(Setup().EndpointName))
            // The endpoint hands its messages on after the socket's read has returned, so that a
            // dialog a message leads to never runs inside it.
            connect(m_endpoint.get(), &Platform::TConsoleEndpoint::MessageReceived, this,
                    &TSnmpClientMain_Form::HandleEndpointMessage);
        else
            LogMessage(QStringLiteral("close endpoint could not be opened: ") + Setup().EndpointName, LOG_ERROR);
    }

    m_tree = &m_session->Tree();
    m_treeHost = std::make_unique<TConsoleTreeHost>(*m_session, *this);
    TAgentTreeFrameLinks treeLinks;
    // m_views does not exist yet at this point. The lambdas look it up when they are called, so
    // CreateViews may follow further down, but none of these links may run before it.
    treeLinks.ToggleClusterSiteView = [this](TClusterEntry* cluster) { m_views->Commands().ToggleClusterSiteView(cluster); };
    treeLinks.ToggleClusterStatusView = [this](TClusterEntry* cluster) { m_views->Commands().ToggleClusterStatusView(cluster); };
    // The panel's visibility is a setting, saved at once with every change.
    treeLinks.InfoPanelShown = [this](bool shown) {
        m_session->EditSettings().General.ShowAgentInfo = shown;
        QString reason;
        if (!m_session->SaveSettingsFile(&reason))
            LogMessage(QStringLiteral("The settings could not be saved: ") + reason, LOG_ERROR);
    };
    treeLinks.Info.AgentListFileName = [this] { return Settings().General.AgentListFn; };
    treeLinks.Info.NodeInfoShown = [this] { RefreshNetworkLabel(); };
    treeLinks.Actions = CreateTreeActions();
    // The links are moved into the frame, so each of them must be set before this line. The frame
    // itself is owned by its Qt parent, this window.
    m_treeFrame = new TAgentTree_Frame(*m_tree, m_session->Network(), std::move(treeLinks), this);
    m_treeFrame->SetHost(m_treeHost.get());
    m_nagiosDialogs = std::make_unique<TNagiosDialogs>(m_session->Network(), m_tree);
    CreateViews();

    m_statusFrame = new TStatus_Frame(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The stretch factor of 1 gives extra height to the tree; the status strip below it has none
    // and keeps its own height.
    layout->addWidget(m_treeFrame, 1);
    layout->addWidget(m_statusFrame);
    connect(m_statusFrame->MinMax_TB, &QToolButton::clicked, this, &TSnmpClientMain_Form::ToggleCompactMode);

    if (Settings().General.NotifyIcon)
        CreateTrayIcon();
    // Unlit for now; the end of this method sets the LED from the administrator check.
    m_statusFrame->SetLed(TStripLed::Admin_Led, false);

    QApplication::setApplicationName(APP_TITLE);
    // Instance 2 gives "[2] " followed by the application title. FormShow puts this text in the
    // tree's top panel, while the Qt window title set above stays without the number.
    WindowTitle = QStringLiteral("[%1] ").arg(Setup().Instance) + APP_TITLE;
    // The console shows the log settings' two data options.
    LogProps().DataOptionsVisible = true;
    if (Setup().LogForm) {
        // Appends to the title the log window already has, so a second run on the same log window
        // would add the application title twice.
        Setup().LogForm->setWindowTitle(Setup().LogForm->windowTitle() + QStringLiteral(" - ") + APP_TITLE);
        Setup().LogForm->SetInstance(Setup().Instance);
    }

    m_license = new TLicense_Form(this);
    m_about = new TAbout_Form(m_license, this);
    TAgentDialogContext agentContext;
    agentContext.Tree = m_tree;
    agentContext.RdpDir = Setup().Paths.RdpDir;
    // Both lambdas read the setting at the time of the call, so a value changed in the settings
    // dialog counts without building the dialogs again.
    agentContext.MapAppPresent = [this] { return CheckMapApp(Settings().General.WendlorApp); };
    agentContext.StartMapApp = [this] { ::StartMapApp(Settings().General.WendlorApp); };
    m_dialogSet = CreateDialogSet(this, *m_nagiosDialogs, std::move(agentContext), SettingsFormLinks());
    SetupSettingsForm();
    if (!Setup().ProgramDir.isEmpty()) {
        // The directory and the relative path are joined without a separator, so ProgramDir must
        // end with a slash. HelpIndexFile and Launcher rely on the same rule.
        m_license->SetLicenseFileName(Setup().ProgramDir + QStringLiteral("License/license-readme.txt"));
        m_about->SetCreditsFileName(Setup().ProgramDir + QStringLiteral("License/MPL-readme.txt"));
    }

    m_statusFrame->SetLed(TStripLed::Admin_Led, Platform::IsAdministrator());
    m_statusFrame->SetLed(TStripLed::SSL_Led, m_session->TlsAvailable());
}

void TSnmpClientMain_Form::ShowSession()
{
    // The pool reports its progress straight to the splash handler: posting and pumping events
    // here would run timers and queued calls in the middle of the console's creation. The bar is
    // drawn again at most once a frame: a tile takes microseconds, a drawing of the splash about
    // a millisecond, and no screen shows more than one drawing a frame.
    QElapsedTimer sinceDrawn;
    // sinceDrawn is captured by reference and lives on this method's stack, so the callback must
    // not be kept or called after CreatePool returns.
    m_views->CreatePool(Settings().General.MaxAgentCnt, [this, &sinceDrawn](int position) {
        // Each position is passed on before the frame test below, so a skipped drawing never loses
        // progress. The timer is invalid until its first start, so the first call draws at once;
        // after that, a call 5 ms after a drawing returns early and one at 16 ms draws again.
        Status().HandleStatusMessage(ST_SPLASH_PROGRESS, position);
        if (!m_splash || !m_splash->isVisible() || (sinceDrawn.isValid() && sinceDrawn.elapsed() < kSplashFrameMs))
            return;
        m_splash->Load_Bar->repaint();
        sinceDrawn.start();
    });
    // Empties the bar before its range changes to end at 100, then sets it to the middle.
    // SetSplashProgress does nothing while the bar is hidden.
    SetSplashProgress(0);
    if (m_splash && m_splash->isVisible())
        m_splash->Load_Bar->setMaximum(100);
    SetSplashProgress(50);
    if (Setup().LogForm)
        connect(Setup().LogForm, &TLog_Form::LogButton, this,
                [this](int code, int value) { Status().HandleLogButtonMessage(code, value); });
}

TSettingsFormLinks TSnmpClientMain_Form::SettingsFormLinks()
{
    TSettingsFormLinks links;
    links.ShowTrayIcon = [this](bool shown) { ShowTrayIcon(shown); };
    links.CheckForUpdate = [this](int monitor) {
        // The same launcher object also serves StartUpdateCheck, so the hint, endpoint name and
        // close token are set again before each start; otherwise values from the other use would
        // remain.
        TAppDownloader& launcher = Launcher();
        // Asked by the operator: an up-to-date result is reported too.
        launcher.SetAppVerHint(1);
        launcher.SetAppEndpoint(CloseEndpointName());
        launcher.SetCloseToken(CloseToken());
        launcher.Start(monitor);
    };
    links.DownloaderExists = [this] { return Launcher().DownloaderExists(); };
    links.ApplyClusterViewSettings = [this](int tileSize, int statusColumns, int siteColumns) {
        m_views->Commands().ApplyClusterViewSettings(tileSize, statusColumns, siteColumns);
    };
    links.SaveNagiosServerFile = [this](QString* error) { return m_session->SaveNagiosServerFile(error); };
    links.ConfirmLogSettings = [this] {
        if (Setup().LogForm)
            Setup().LogForm->ConfirmLogSettings();
    };
    return links;
}

void TSnmpClientMain_Form::SetupSettingsForm()
{
    // Must run after CreateDialogSet: the form pointer is used here without a test.
    TSettings_Form* form = m_dialogSet.Settings_Form;
    if (Setup().LogForm)
        form->SetLogFrame(Setup().LogForm->LogSettingFrame);
    form->SetIpcName(TMapActionThread::GetMapIpcName(Setup().Instance));
}

void TSnmpClientMain_Form::ShowSettingsDialog()
{
    // The dialog works on the session's own settings object, so what follows reads its changes
    // from Settings(). A failed save is logged and shown, but the steps after it still run with
    // the settings held in memory.
    if (m_dialogSet.Settings_Form->Execute(EditSettings()) == QDialog::Accepted) {
        ShowWaitForm();
        QString reason;
        const bool saved = SaveSettingsFile(&reason);
        // The wait window goes before a possible error box opens, so that it does not stay up
        // while the operator reads the message.
        HideWaitForm();
        if (!saved) {
            LogMessage(QStringLiteral("The settings could not be saved: ") + reason, LOG_ERROR);
            ShowError(APP_TITLE, QStringLiteral("The settings could not be saved: ") + reason);
        }
    }
    // The switches the dialog changes at once (tray, program paths) hold also after Cancel.
    PublishSettings(Settings());
    // The captions depend on this switch, so they are rebuilt right after it is set.
    m_tree->SetShowIdx(Settings().AgentTree.ShowIdx);
    m_tree->RefreshCaptions();
    if (m_views->StaticView().isVisible())
        m_views->StaticView().SNMPClient_Frame1->LayoutMonitorCells();
    m_statusFrame->SetLed(TStripLed::MapApp_LED, CheckMapApp(Settings().General.WendlorApp));
}

void TSnmpClientMain_Form::NagiosServersChecked()
{
    if (m_dialogSet.Settings_Form && m_dialogSet.Settings_Form->isVisible())
        m_dialogSet.Settings_Form->NagiosList_Frame->FillList();
}

void TSnmpClientMain_Form::ShowTrayIcon(bool shown)
{
    // The icon is created on the first request and from then on just shown or hidden. Where the
    // desktop has no system tray, CreateTrayIcon leaves m_tray null and the next request to show
    // it tries again.
    if (shown && !m_tray)
        CreateTrayIcon();
    else if (m_tray)
        m_tray->setVisible(shown);
}

void TSnmpClientMain_Form::CreateTrayIcon()
{
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return;
    m_tray = new QSystemTrayIcon(this);
    m_tray->setToolTip(APP_TITLE);
    // The tray icon does not take ownership of its context menu, so the window is the menu's
    // parent and deletes it.
    auto* menu = new QMenu(this);
    menu->addAction(QStringLiteral("Show/Hide"), this, &TSnmpClientMain_Form::ToggleShowHide);
    menu->addSeparator();
    menu->addAction(QStringLiteral("Exit"), this, &TSnmpClientMain_Form::CloseMainWindow);
    m_tray->setContextMenu(menu);
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::DoubleClick)
            ToggleShowHide();
    });
    m_tray->show();
}

void TSnmpClientMain_Form::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Show events come again whenever the window returns from hiding, for example through
    // ToggleShowHide, but FormShow initialises the tree and must run once. The flag is set before
    // the call, so a show event raised inside FormShow cannot start it again.
    if (!m_shownOnce) {
        m_shownOnce = true;
        FormShow();
    }
}

void TSnmpClientMain_Form::RestoreGeometry()
{
    int storedHeight = 0;
    int storedWidth = 0;
    // LoadFormSize takes the height first and resize the width first. A stored size with a zero or
    // negative side counts as missing.
    if (LoadFormSize(MAIN_WINDOW_KEY, storedHeight, storedWidth) && storedHeight > 0 && storedWidth > 0)
        resize(storedWidth, storedHeight);
    else
        resize(DEFAULT_WIDTH, DEFAULT_HEIGHT);
    int left = 0;
    int top = 0;
    if (LoadFormPos(MAIN_WINDOW_KEY, left, top)) {
        move(left, top);
    } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        // Uses the size set above, so the resize has to come first. On a 1920 x 1080 screen at 0,0
        // the default 850 x 600 window lands at 535,240. A window larger than the screen would
        // give a negative corner, which is raised to 0.
        move(std::max(0, area.x() + (area.width() - width()) / 2), std::max(0, area.y() + (area.height() - height()) / 2));
    }
    // A size and position stored on another or a larger screen are brought back inside this one's
    // work area: cut to it first, then moved in.
    const QRect fitted = FitRectIntoArea(QRect(pos(), size()), WorkAreaNearest(x(), y()));
    resize(fitted.size());
    move(fitted.topLeft());
}

void TSnmpClientMain_Form::FormShow()
{
    if (Setup().LogForm) {
        ShowLogWindow(LogProps().ShowLog);
        Setup().LogForm->SetLogTimer(true, 500);
    }
    m_treeFrame->SetTitle(WindowTitle);
    MainWindowHidden = false;
    RestoreGeometry();
    m_treeFrame->InitTree();
    m_statusFrame->SetLed(TStripLed::MapApp_LED, CheckMapApp(Settings().General.WendlorApp));
    m_treeFrame->LoadColumnLayout();
    m_treeFrame->SetInfoPanelVisible(Settings().General.ShowAgentInfo);
    // Comes last, when the window has its geometry and the tree frame has its title, columns and
    // info panel.
    m_session->FirstShow();
}

void TSnmpClientMain_Form::TreeReloading()
{
    m_treeFrame->BeginReload();
}

void TSnmpClientMain_Form::TreeReloaded()
{
    m_treeFrame->EndReload();
}

void TSnmpClientMain_Form::ShowError(const QString& caption, const QString& text)
{
    m_dialogs.ShowError(this, caption, text);
}

void TSnmpClientMain_Form::SaveWindowStates()
{
    // The full window's size is the one kept, also when the console closes in compact mode.
    if (CompactMode())
        ToggleCompactMode();
    // Read after compact mode has been left, so both keys receive the same position, that of the
    // full window. The size below is passed height first, the order in which RestoreGeometry loads
    // it.
    SaveFormPos(COMPACT_WINDOW_KEY, x(), y());
    WriteSplashMonIdx(MonitorIndexAt(x(), y()));
    SaveFormPos(MAIN_WINDOW_KEY, x(), y());
    SaveFormSize(MAIN_WINDOW_KEY, height(), width());
}

void TSnmpClientMain_Form::SaveColumnLayout()
{
    m_treeFrame->SaveColumnLayout();
}

bool TSnmpClientMain_Form::SaveLogSettings()
{
    // Without a log window nothing was read from the file, and nothing is written over it.
    return !Setup().LogForm || Setup().LogForm->SaveLogSettings();
}

void TSnmpClientMain_Form::ShowStartTime(const QString& text)
{
    m_statusFrame->SetText(TStripLabel::SysStart_CPanel, text);
}

void TSnmpClientMain_Form::StartUpdateCheck()
{
    // A missing value counts as false, so the automatic check must be switched on explicitly.
    // Instance 2 and higher return as well, which keeps several consoles on one machine from each
    // starting the updater.
    const bool autoUpdate = ReadRegBool(ProductRegistryKey, QStringLiteral("AutoUpdate"), false);
    if (!autoUpdate || Setup().Instance >= 2)
        return;
    TAppDownloader& launcher = Launcher();
    if (!QFileInfo(launcher.DownloaderExe()).isExecutable())
        return;
    // Hint 0, unlike the 1 in SettingsFormLinks, because no operator asked for this check.
    launcher.SetAppVerHint(0);
    launcher.SetAppEndpoint(CloseEndpointName());
    launcher.SetCloseToken(CloseToken());
    launcher.Start(MonitorIndexAt(x(), y()));
}

TAppDownloader& TSnmpClientMain_Form::Launcher()
{
    // Created on first use and kept. The values set here stay the same for the whole run; those
    // that differ per start are set by the callers.
    if (!m_launcher) {
        const QString programDir = Setup().ProgramDir.isEmpty() ? Platform::ProgramDirectory() : Setup().ProgramDir;
        m_launcher = std::make_unique<TAppDownloader>(APP_TITLE);
        m_launcher->SetUpdUrl(UpdateDescriptionUrl());
        m_launcher->SetCurrVersion(Platform::OwnVersionInfo().FileVersion);
        // Passes this process's id, not a window handle.
        m_launcher->SetAppHwnd(static_cast<int32_t>(QCoreApplication::applicationPid()));
        m_launcher->SetAppSetup(true);
        m_launcher->SetAutoStart(true);
        m_launcher->SetFlags(1);
        m_launcher->SetDownloaderExe(programDir + QStringLiteral("fennup"));
    }
    return *m_launcher;
}

QString TSnmpClientMain_Form::UpdateDescriptionUrl()
{
    // The update description on the download server; the registry value "UpdateUrl" names another.
    const std::optional<QString> url = Platform::CurrentUserRegistry().ReadString(ProductRegistryKey, QStringLiteral("UpdateUrl"));
    // An empty value is treated like a missing one, so clearing the entry brings the default back.
    return url && !url->isEmpty() ? *url : QStringLiteral("https://download.brakovel.com/Download/download_orvanta.xml");
}

QString TSnmpClientMain_Form::CloseEndpointName() const
{
    return m_endpoint ? m_endpoint->Name() : QString();
}

QByteArray TSnmpClientMain_Form::CloseToken() const
{
    return m_endpoint ? m_endpoint->CloseToken() : QByteArray();
}

void TSnmpClientMain_Form::FinalizeTree()
{
    // The column layout was saved with the settings; the tree goes now.
    m_treeFrame->ClearTree();
    // Takes the icon off the tray during the shutdown; the object itself lives until its parent
    // window is destroyed.
    if (m_tray)
        m_tray->hide();
}

void TSnmpClientMain_Form::ShowWaitForm()
{
    ctl::ShowWaitForm(WAIT_FORM_MODE, this);
}

void TSnmpClientMain_Form::HideWaitForm()
{
    ctl::HideWaitForm();
}

void TSnmpClientMain_Form::closeEvent(QCloseEvent* event)
{
    // The question is skipped once a close is under way, so a running shutdown is not held up by a
    // dialog. Answering no ignores the event and the window stays open.
    if (!AppClosing && Settings().General.AskClosing &&
        !m_dialogs.AskYesNo(this, APP_TITLE, APP_TITLE + QStringLiteral(" is terminated! Are you sure?"))) {
        event->ignore();
        return;
    }
    event->accept();
    RunClose();
}

void TSnmpClientMain_Form::RunClose()
{
    // Must come before quit(), which merely ends the event loop: the shutdown works while the
    // window and session still exist. No question is asked here, so callers that need the
    // operator's consent go through close() instead.
    ShutdownConsole();
    if (Setup().LogForm)
        Setup().LogForm->hide();
    QCoreApplication::quit();
}

void TSnmpClientMain_Form::CloseOnSignal(int signo)
{
    // Three cases: after a finished shutdown the signal has no effect, during one it repeats the
    // request, and before one it starts the wait for an idle main loop.
    if (m_session->ShutdownDone())
        return;
    if (AppClosing) {
        ShutdownConsole(); // a second request: the process ends 3 seconds later at the latest
        return;
    }
    // Keeps a repeated signal from being logged again while an open dialog still delays the close.
    if (!m_closingOnSignal) {
        m_closingOnSignal = true;
        LogMessage(Platform::TTermSignals::Name(signo) + QStringLiteral(" received: the console closes"), LOG_SYS);
    }
    CloseWhenIdle();
}

void TSnmpClientMain_Form::CloseWhenIdle()
{
    if (AppClosing)
        return;
    // A dialog or a menu runs an event loop of its own inside code that goes on when it returns
    // (and uses the lists the shutdown frees); before the main loop runs, a quit would be lost.
    QWidget* modal = QApplication::activeModalWidget();
    QWidget* popup = QApplication::activePopupWidget();
    // The loop level is 0 before the main loop runs, 1 inside it and 2 or more inside a dialog's
    // or menu's own loop. Level 1 without a modal or popup window is the one state in which
    // closing may go ahead.
    if (modal || popup || QThread::currentThread()->loopLevel() != 1) {
        if (popup)
            popup->close();
        // Rejecting ends the dialog as Cancel would, so the code that opened it can return
        // normally.
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else if (modal)
            modal->close();
        // The dialog's caller needs control back before the state is tested again, so the check is
        // repeated from a timer. Each pass ends one modal window at most: two stacked dialogs take
        // at least two passes, 50 ms apart.
        QTimer::singleShot(50, this, &TSnmpClientMain_Form::CloseWhenIdle);
        return;
    }
    RunClose();
}

void TSnmpClientMain_Form::HandleCloseForUpdate()
{
    RunClose();
}

void TSnmpClientMain_Form::HandleEndpointMessage(int message)
{
    // The update message goes straight to RunClose and so never asks. The plain close message goes
    // through closeEvent, where the operator may still refuse. Other values are ignored.
    if (message == UM_CLOSE_FOR_UPDATE)
        HandleCloseForUpdate();
    else if (message == Platform::WM_CLOSE_MESSAGE)
        close();
}

// Frame commands.

void TSnmpClientMain_Form::ToggleShowHide()
{
    // Qt counts a minimised window as visible, so the first toggle hides it and the second brings
    // it back at normal size, in front and active.
    if (isVisible()) {
        hide();
    } else {
        showNormal();
        raise();
        activateWindow();
    }
}

QString TSnmpClientMain_Form::HelpIndexFile() const
{
    const QString programDir = Setup().ProgramDir.isEmpty() ? Platform::ProgramDirectory() : Setup().ProgramDir;
    return programDir + QStringLiteral("Help/index.html");
}

void TSnmpClientMain_Form::ShowHelpIndex()
{
    if (!Platform::OpenWithDesktop(HelpIndexFile()))
        LogMessage(QStringLiteral("help could not be opened: ") + HelpIndexFile(), LOG_WARNING);
}

void TSnmpClientMain_Form::ShowLogWindow(bool show)
{
    if (Setup().LogForm) {
        if (show) {
            Setup().LogForm->showNormal();
            Setup().LogForm->raise();
        } else {
            Setup().LogForm->hide();
        }
    }
    // The stored state and the tree frame's button change together, here and in ResetLogButton.
    m_logButtonDown = show;
    m_treeFrame->SetLogButtonDown(show);
}

void TSnmpClientMain_Form::ShowAboutBox()
{
    ctl::DialogSeam::exec(*m_about);
}

void TSnmpClientMain_Form::CloseMainWindow()
{
    // Goes through closeEvent, so Exit in the tray menu can still be cancelled when the closing
    // question is switched on.
    close();
}

void TSnmpClientMain_Form::SetSplashProgress(int position)
{
    // Leaves a hidden bar hidden, unlike SplashProgress, which shows it.
    if (m_splash && m_splash->Load_Bar->isVisible())
        m_splash->Load_Bar->setValue(position);
}

void TSnmpClientMain_Form::CloseSplash()
{
    if (!m_splash)
        return;
    m_splash->close();
    // Lets the close reach the screen before the object is deleted. A later call finds m_splash
    // null and returns.
    QCoreApplication::processEvents();
    delete m_splash.data();
    m_splash = nullptr;
}

// The view side of the status messages.

void TSnmpClientMain_Form::SplashProgress(TStatusValue position)
{
    if (!m_splash || !m_splash->isVisible())
        return;
    // The position has two meanings. While the bar is hidden it is the maximum: 200 shows an empty
    // bar running to 200. Once the bar is visible it is the progress, so a following 50 fills a
    // quarter.
    QProgressBar* bar = m_splash->Load_Bar;
    if (bar->isVisible()) {
        bar->setValue(static_cast<int>(position));
    } else {
        bar->setVisible(true);
        bar->setValue(0);
        bar->setMaximum(static_cast<int>(position));
    }
}


void TSnmpClientMain_Form::ResetLogButton()
{
    // Changes the button alone and leaves the log window as it is, unlike ShowLogWindow(false).
    m_logButtonDown = false;
    m_treeFrame->SetLogButtonDown(false);
}

void TSnmpClientMain_Form::RefreshAgentViews(TAgentEntry& entry, const TAgentStatusBlock& block, bool forceRepaint)
{
    m_views->RefreshAgentViews(entry, block, forceRepaint);
    if (forceRepaint)
        RepaintTree();
}

void TSnmpClientMain_Form::RepaintTree()
{
    // update() queues the painting, and Qt merges several requests into one. A run of agent
    // refreshes therefore does not paint the window once per agent.
    update();
}

void TSnmpClientMain_Form::RepaintMainWindow()
{
    // repaint() draws before it returns, for callers that cannot wait for the event loop.
    repaint();
}

// The status and site views.

void TSnmpClientMain_Form::CreateViews()
{
    m_views = std::make_unique<TConsoleViews>(m_session->Registry(), *m_tree, m_session->EditSettings(), this, ViewLinks());
    // A new agent node shows its status-view mark; one that keeps its site view gets a tile from
    // the pool.
    m_tree->OptionalAgentNodeAdded = [this](TAgentTreeNode* node) {
        // A node without an agent entry, or whose entry has no Agent set, gets neither mark nor
        // tile. The hook captures this window, which is why the destructor clears it.
        TAgentEntry* entry = node ? node->Data.AgentEntry : nullptr;
        if (!entry || !entry->Agent)
            return;
        m_views->UpdateStatusViewMarker(*entry);
        if (entry->Agent->Data.SiteViewShow)
            m_views->AddSiteView(*entry, false, -1);
    };
}

void TSnmpClientMain_Form::LightSiteTileData(TAgentEntry& entry)
{
    m_views->LightSiteTileData(entry);
}
