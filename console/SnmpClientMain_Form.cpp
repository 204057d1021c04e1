#include "console/SnmpClientMain_Form.h"

#include "ui/AgentTree_Frame.h"
#include "ui/AgentTreeInfo_Panel.h"
#include "ui/NagiosDialogs.h"
#include "ui/AgentTreeModel.h"
#include "ui/ConsoleViews.h"
#include "ui/StaticSiteView_Form.h"
#include "ui/TreeViewCommands.h"
#include "ui/ViewGlobals.h"

#include "common/AppEnv.h"
#include "common/LogMessage.h"
#include "common/ModelGlobals.h"
#include "common/MonitorGeometry.h"
#include "common/ProcessKill.h"
#include "common/VeskDataDefs.h"
#include "console/About_Form.h"
#include "console/AgentListBackup.h"
#include "console/ConsoleDialogs.h"
#include "console/License_Form.h"
#include "console/Splash_Form.h"
#include "console/Status_Frame.h"
#include "controls/CommonDialogs.h"
#include "log/LogProperties.h"
#include "log/LogQueue.h"
#include "console/MapApp.h"
#include "console/MapStateImages.h"
#include "model/XmlDocPool.h"
#include "log/window/Log_Form.h"
#include "model/AgentListFile.h"
#include "model/AgentRegistry.h"
#include "model/AgentTree.h"
#include "console/AgentTreeStates.h"
#include "platform/AdminCheck.h"
#include "platform/ConsoleEndpoint.h"
#include "platform/DesktopOpen.h"
#include "platform/InstanceMarker.h"
#include "platform/ProgramPaths.h"
#include "platform/StatusSink.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>
#include <QWindow>

#include <curl/curl.h>

namespace {

const QString MAIN_WINDOW_KEY = QStringLiteral("main");
const QString COMPACT_WINDOW_KEY = QStringLiteral("veskager_console_main_min");
constexpr int DEFAULT_WIDTH = 850;
constexpr int DEFAULT_HEIGHT = 600;
constexpr int CLOSE_FALLBACK_MS = 3000;

QTimer* MakeTimer(QObject* owner, int interval, bool singleShot)
{
    auto* timer = new QTimer(owner);
    timer->setInterval(interval);
    timer->setSingleShot(singleShot);
    return timer;
}

bool CurlHasTls()
{
    const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
    return info && (info->features & CURL_VERSION_SSL);
}

} // namespace

TSnmpClientMain_Form::TSnmpClientMain_Form(TConsoleSetup setup, QWidget* parent)
    : QWidget(parent), m_setup(std::move(setup))
{
    m_splash = m_setup.Splash;
    FormCreate();
}

TSnmpClientMain_Form::~TSnmpClientMain_Form()
{
    // Threads still running here (a window destroyed without shutdown, as in tests) are ended
    // before anything they use goes away.
    if (m_workers)
        m_workers->StopAll();
    if (m_registry)
        m_registry->SetViews(nullptr);
    SetLogSink({});
}

QDateTime TSnmpClientMain_Form::Now() const
{
    return m_setup.Clock ? m_setup.Clock() : QDateTime::currentDateTime();
}

void TSnmpClientMain_Form::EndProcess()
{
    if (m_setup.EndProcess) {
        m_setup.EndProcess();
        return;
    }
    winId();
    KillWindowProcess(windowHandle());
}

void TSnmpClientMain_Form::FormCreate()
{
    // The window draws no caption of its own; the tree's top panel shows the title.
    setWindowFlag(Qt::FramelessWindowHint, true);
    setWindowTitle(APP_TITLE);

    m_sink = std::make_unique<TQtStatusSink>(this);
    if (!m_setup.EndpointName.isEmpty()) {
        m_endpoint = std::make_unique<Platform::TConsoleEndpoint>();
        if (m_endpoint->Listen(m_setup.EndpointName))
            connect(m_endpoint.get(), &Platform::TConsoleEndpoint::MessageReceived, this,
                    &TSnmpClientMain_Form::HandleEndpointMessage);
        else
            LogMessage(QStringLiteral("close endpoint could not be opened: ") + m_setup.EndpointName, LOG_ERROR);
    }

    m_settings = LoadSettings(m_setup.Paths.SettingsFile, m_setup.Instance,
                              m_setup.Ciphers ? &*m_setup.Ciphers : nullptr, &m_settingsState);
    PublishSettings(m_settings);

    AppClosing = false;
    NextAgentIndex = 0;
    NextRegionIndex = 0;
    NextClusterIndex = 0;
    m_registry = std::make_unique<TAgentRegistry>(m_settings, m_setup.Instance, m_sink.get());
    m_treeFrame = new TAgentTree_Frame(this);
    m_tree = &m_treeFrame->Tree();
    // The panel's visibility is a setting, saved at once with every change.
    m_treeFrame->InfoPanelShown = [this](bool shown) {
        m_settings.General.ShowAgentInfo = shown;
        QString reason;
        if (!SaveSettingsFile(&reason))
            LogMessage(QStringLiteral("The settings could not be saved: ") + reason, LOG_ERROR);
    };
    m_treeFrame->Info_Panel->AgentListFileName = [this] { return m_settings.General.AgentListFn; };
    m_treeFrame->Info_Panel->NodeInfoShown = [this] { RefreshNetworkLabel(); };
    m_registry->SetTree(m_tree);
    m_registry->SetViews(static_cast<IRegistryViews*>(this));
    m_tree->SetFactory(m_registry.get());
    m_tree->SetAgentListFileName(m_settings.General.AgentListFn);
    m_treeNodes = std::make_unique<TAgentTreeStates>(*m_tree);
    m_nagiosDialogs = std::make_unique<TNagiosDialogs>(m_tree);
    // The fold writes the images into the nodes and tells the tree's view which rows changed.
    m_treeState = std::make_unique<TAgentTreeState>(*m_treeNodes, static_cast<IStateHost&>(*this));
    CreateViews();

    m_status = std::make_unique<TStatusDispatcher>(static_cast<IStatusHost&>(*this), *(m_statusFrame = new TStatus_Frame(this)), [this] {
        TStatusSettings s;
        s.ForceRepaint = m_settings.General.ForceRepaint;
        s.BindClient = m_settings.General.BindClient;
        s.ClientIpAddr = m_settings.General.ClientIpAddr;
        return s;
    });

    m_titlePanel = new QLabel(this);
    m_titlePanel->setAlignment(Qt::AlignCenter);
    m_titlePanel->setTextFormat(Qt::PlainText);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_titlePanel);
    layout->addWidget(m_treeFrame, 1);
    layout->addWidget(m_statusFrame);

    if (m_settings.General.NotifyIcon)
        CreateTrayIcon();
    m_statusFrame->SetLed(TStripLed::Admin_Led, false);

    QApplication::setApplicationName(APP_TITLE);
    WindowTitle = QStringLiteral("[%1] ").arg(m_setup.Instance) + APP_TITLE;
    // The pool reports its progress straight to the splash handler: posting and pumping events
    // here would run timers and queued calls in the middle of the window's creation.
    m_views->CreatePool(m_settings.General.MaxAgentCnt, [this](int position) {
        m_status->HandleStatusMessage(ST_SPLASH_PROGRESS, position);
        if (m_splash && m_splash->isVisible())
            m_splash->Load_Bar->repaint();
    });
    SetSplashProgress(0);
    if (m_splash && m_splash->isVisible())
        m_splash->Load_Bar->setMaximum(100);
    SetSplashProgress(50);

    m_tlsAvailable = m_setup.TlsAvailable ? m_setup.TlsAvailable() : CurlHasTls();
    if (m_setup.LogForm) {
        m_setup.LogForm->setWindowTitle(m_setup.LogForm->windowTitle() + QStringLiteral(" - ") + APP_TITLE);
        m_setup.LogForm->SetInstance(m_setup.Instance);
        connect(m_setup.LogForm, &TLog_Form::LogButton, this,
                [this](int code, int value) { m_status->HandleLogButtonMessage(code, value); });
    }

    m_license = new TLicense_Form(this);
    m_about = new TAbout_Form(m_license, this);
    m_dialogSet = CreateDialogSet(this, &m_nagiosDialogs->ReceiverAddrForm());
    if (!m_setup.ProgramDir.isEmpty()) {
        m_license->SetLicenseFileName(m_setup.ProgramDir + QStringLiteral("License/license-readme.txt"));
        m_about->SetCreditsFileName(m_setup.ProgramDir + QStringLiteral("License/MPL-readme.txt"));
    }

    Start_Timer = MakeTimer(this, 1000, true);
    Status_Timer = MakeTimer(this, 1000, false);
    AgentStateUpdate_Timer = MakeTimer(this, 200, false);
    Paint_Timer = MakeTimer(this, 1000, false);
    Sys_Timer = MakeTimer(this, 1000, false);
    CloseAction_Timer = MakeTimer(this, CLOSE_FALLBACK_MS, true);
    connect(Start_Timer, &QTimer::timeout, this, &TSnmpClientMain_Form::Start_TimerTimer);
    connect(Status_Timer, &QTimer::timeout, this, [this] { m_status->Status_TimerTimer(); });
    connect(AgentStateUpdate_Timer, &QTimer::timeout, this, [this] { m_status->AgentStateUpdate_TimerTimer(); });
    connect(Paint_Timer, &QTimer::timeout, this, [this] {
        m_treeState->Paint_TimerTimer();
        PublishMapStateImages();
    });
    connect(CloseAction_Timer, &QTimer::timeout, this, &TSnmpClientMain_Form::CloseAction_TimerTimer);

    m_workers = std::make_unique<TWorkerThreads>(m_setup.Workers, *m_sink);
    m_docPool = std::make_unique<TXmlDocPool>(20);

    m_statusFrame->SetLed(TStripLed::Admin_Led, Platform::IsAdministrator());
    m_statusFrame->SetLed(TStripLed::SSL_Led, m_tlsAvailable);
}

void TSnmpClientMain_Form::CreateTrayIcon()
{
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return;
    m_tray = new QSystemTrayIcon(this);
    m_tray->setToolTip(APP_TITLE);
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
    if (!m_shownOnce) {
        m_shownOnce = true;
        FormShow();
    }
}

void TSnmpClientMain_Form::RestoreGeometry()
{
    int storedHeight = 0;
    int storedWidth = 0;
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
        move(std::max(0, area.x() + (area.width() - width()) / 2), std::max(0, area.y() + (area.height() - height()) / 2));
    }
}

void TSnmpClientMain_Form::FormShow()
{
    if (m_setup.LogForm) {
        ShowLogWindow(LogProps().ShowLog);
        m_setup.LogForm->SetLogTimer(true, 500);
    }
    LogMessage(APP_TITLE + QStringLiteral(" start: ") + Now().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), LOG_SYS);
    m_titlePanel->setText(WindowTitle);
    m_statusFrame->SetLed(TStripLed::MapApp_LED, CheckMapApp(m_settings.General.WendlorApp));
    m_treeFrame->LoadColumnLayout();
    m_treeFrame->SetInfoPanelVisible(m_settings.General.ShowAgentInfo);
    MainWindowHidden = false;
    Sys_Timer->start();
    RestoreGeometry();

    m_workers->Create(TWorker::NagiosServerCheck);
    m_workers->Create(TWorker::NagiosMonitoring);

    SetSplashProgress(60);
    const QString agentList = m_settings.General.AgentListFn;
    const TAgentListOpen opened =
        m_setup.OpenAgentList ? m_setup.OpenAgentList(agentList, true) : OpenAgentList(agentList, true);
    if (opened == TAgentListOpen::Unreadable) {
        m_setup.Dialogs->ShowError(this, APP_TITLE, QStringLiteral("Load Agentlist - General Error"));
        const QString copy = SetAsideAgentList(agentList, Now());
        if (copy.isEmpty())
            LogMessage(QStringLiteral("agent list could not be set aside, left in place: ") + agentList, LOG_ERROR);
        else
            LogMessage(QStringLiteral("unreadable agent list moved to ") + copy, LOG_ERROR);
        EndProcess();
        return;
    }
    if (opened == TAgentListOpen::ConnectFailed)
        LogMessage(QStringLiteral("agent list loaded, but not every agent could be connected"), LOG_ERROR);

    SetSplashProgress(90);
    m_workers->Start(TWorker::NagiosServerCheck);
    m_workers->Start(TWorker::NagiosMonitoring);
    Start_Timer->start();
    for (TWorker notifier : {TWorker::NotifyMsg, TWorker::NotifySms})
        if (m_workers->Create(notifier))
            m_workers->Start(notifier);
}

void TSnmpClientMain_Form::PublishMapStateImages()
{
    if (!m_setup.MapImages)
        return;
    // The entries are collected under the list's lock and looked up in the tree after it, so the
    // tree is never walked with the list locked.
    const std::vector<TAgentEntryRef> entries = AgentList.withLock([](auto& list) { return list; });
    std::unordered_map<int32_t, int32_t> images;
    images.reserve(entries.size());
    for (const TAgentEntryRef& entry : entries)
        if (entry && entry->Agent)
            images[entry->Agent->Data.Index] = m_treeState->GetAgentStateImage(entry->Agent.get());
    m_setup.MapImages->Publish(std::move(images));
}

void TSnmpClientMain_Form::Start_TimerTimer()
{
    Start_Timer->stop();
    if (!m_tlsAvailable)
        m_setup.Dialogs->ShowError(this, QStringLiteral("Error"), QStringLiteral("SSL could not be initialized!"));
    if (!m_setup.Ciphers)
        m_setup.Dialogs->ShowError(this, QStringLiteral("Error"), CipherPasswordsUnreadableMessage());
    m_statusFrame->SetText(TStripLabel::SysStart_CPanel, Now().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    if (m_workers->Create(TWorker::MainDistribution))
        m_workers->Start(TWorker::MainDistribution);
    if (m_setup.StartClusterTimers)
        m_setup.StartClusterTimers();
    Status_Timer->start();
    SetSplashProgress(100);
    CloseSplash();
    if (m_workers->Create(TWorker::MapAction))
        m_workers->Start(TWorker::MapAction);
    AgentStateUpdate_Timer->start();
    Paint_Timer->start();

    const QString programDir = m_setup.ProgramDir.isEmpty() ? Platform::ProgramDirectory() : m_setup.ProgramDir;
    const bool autoUpdate = ReadRegBool(ProductRegistryKey, QStringLiteral("AutoUpdate"), false);
    if (m_setup.StartUpdateCheck && autoUpdate && m_setup.Instance < 2 &&
        QFileInfo(programDir + QStringLiteral("fennup")).isExecutable())
        m_setup.StartUpdateCheck(MonitorIndexAt(x(), y()));
}

bool TSnmpClientMain_Form::SaveSettingsFile(QString* error)
{
    QString reason;
    const bool saved = SaveSettings(m_setup.Paths.SettingsFile, m_settings,
                                    m_setup.Ciphers ? &*m_setup.Ciphers : nullptr, &m_settingsState, &reason);
    if (saved)
        PublishSettings(m_settings);
    if (error)
        *error = reason;
    return saved;
}

void TSnmpClientMain_Form::ReportShutdownFailure(const QString& text)
{
    LogMessage(text, LOG_ERROR);
    m_setup.Dialogs->ShowError(this, QStringLiteral("Error"), text);
}

void TSnmpClientMain_Form::SaveGeometryOnShutdown()
{
    SaveFormPos(COMPACT_WINDOW_KEY, x(), y());
    WriteSplashMonIdx(MonitorIndexAt(x(), y()));
    SaveFormPos(MAIN_WINDOW_KEY, x(), y());
    SaveFormSize(MAIN_WINDOW_KEY, height(), width());
}

void TSnmpClientMain_Form::ShutdownConsole()
{
    if (AppClosing) {
        if (!CloseAction_Timer->isActive())
            CloseAction_Timer->start();
        return;
    }
    AppClosing = true;
    Status_Timer->stop();
    AgentStateUpdate_Timer->stop();
    Paint_Timer->stop();
    Sys_Timer->stop();
    Start_Timer->stop();
    SaveGeometryOnShutdown();
    m_treeFrame->SaveColumnLayout();

    // A file that cannot be written is reported, and the shutdown goes on: the console must
    // not stay half closed.
    ctl::ShowWaitForm(0, this);
    QString reason;
    if (!SaveSettingsFile(&reason))
        ReportShutdownFailure(QStringLiteral("The settings could not be saved: ") + reason);
    const bool listSaved = m_setup.SaveAgentList ? m_setup.SaveAgentList(m_settings.General.AgentListFn, &reason)
                                                 : SaveAgentList(m_settings.General.AgentListFn, &reason);
    if (!listSaved)
        ReportShutdownFailure(QStringLiteral("The agent list could not be saved: ") + reason);
    ctl::HideWaitForm();

    if (m_setup.DisconnectAllAgents)
        m_setup.DisconnectAllAgents();
    else
        DisconnectAllAgents();
    m_workers->StopAll();
    ChangedAgentList.withLock([](auto& items) { items.clear(); });
    m_treeFrame->ClearTree();
    ReleaseLists();
    m_docPool.reset();
    if (m_tray)
        m_tray->hide();
    LogMessage(APP_TITLE + QStringLiteral(" stopped"), LOG_SYS);
    m_shutdownDone = true;
}

std::optional<QString> TSnmpClientMain_Form::AgentListCipher() const
{
    // The agent list's passwords are kept under the deployment's first cipher password; without
    // the file the list's passwords are neither deciphered nor enciphered (never under no key).
    if (!m_setup.Ciphers)
        return std::nullopt;
    return m_setup.Ciphers->Mail;
}

TAgentListOpen TSnmpClientMain_Form::OpenAgentList(const QString& file, bool createDefault)
{
    TAgentListFile io(*m_tree, m_settings, m_setup.Instance, AgentListCipher());
    const TAgentListLoadResult loaded = io.LoadAgentList(file);
    if (loaded.Status == TAgentListLoadStatus::ReadFailed) {
        LogMessage(QStringLiteral("agent list could not be read: ") + loaded.Error, LOG_ERROR);
        return TAgentListOpen::Unreadable;
    }
    const bool missing = loaded.Status == TAgentListLoadStatus::Missing;
    // A file without any node gets the default tree; one that holds regions or clusters but no
    // agent keeps them, so that the next save does not write the operator's structure away.
    if ((missing && createDefault) || (!missing && m_tree->Empty())) {
        m_tree->ClearTree();
        m_tree->CreateDefaultTree();
    } else if (!missing && AgentList.Count() == 0) {
        LogMessage(QStringLiteral("agent list holds no agent: ") + file, LOG_WARNING);
    }
    m_tree->SetLoaded(true);
    try {
        m_registry->ConnectMarkedAgents();
    } catch (const std::exception& e) {
        LogMessage(QStringLiteral("connecting the agents failed: ") + QString::fromUtf8(e.what()), LOG_ERROR);
        return TAgentListOpen::ConnectFailed;
    }
    return TAgentListOpen::Loaded;
}

bool TSnmpClientMain_Form::SaveAgentList(const QString& file, QString* error)
{
    TAgentListFile io(*m_tree, m_settings, m_setup.Instance, AgentListCipher());
    return io.SaveAgentList(file, error);
}

void TSnmpClientMain_Form::DisconnectAllAgents()
{
    // Unlocked: the agents' disconnect events look the list up again.
    for (const TAgentEntryRef& entry : AgentList.Snapshot())
        if (entry && entry->Agent && entry->Agent->Connected())
            entry->Agent->Disconnect(0, false);
}

void TSnmpClientMain_Form::CreateViews()
{
    m_views = std::make_unique<TConsoleViews>(*m_registry, *m_tree, m_settings, this);
    const auto ref = [](TAgentEntry* entry) {
        return AgentList.withLock([&](auto& items) -> TAgentEntryRef {
            for (const TAgentEntryRef& item : items)
                if (item.get() == entry)
                    return item;
            return nullptr;
        });
    };
    m_views->UpdateSiteViewMarker = [this, ref](TAgentEntry* entry) {
        if (const TAgentEntryRef r = ref(entry))
            m_treeState->UpdateSiteViewMarker(r, r->SiteTile != nullptr, m_views->StaticView().AgentEntry == entry);
    };
    m_views->UpdateStatusViewMarker = [this, ref](TAgentEntry* entry) {
        if (const TAgentEntryRef r = ref(entry); r && r->Agent)
            m_treeState->UpdateStatusViewMarker(r, r->Agent->Data.StatViewShow);
    };
    m_views->ShowError = [this](const QString& caption, const QString& text) { m_setup.Dialogs->ShowError(this, caption, text); };
    m_views->RevealAgentNode = [this](TAgentEntry* entry) {
        if (TAgentTreeNode* node = m_tree->FindAgentNode(entry)) {
            const QModelIndex index = m_treeFrame->Model().IndexOf(node);
            m_treeFrame->Agent_VST->setCurrentIndex(index);
            m_treeFrame->Agent_VST->scrollTo(index, QAbstractItemView::PositionAtCenter);
        }
    };
    // A new agent node that keeps its site view gets a tile from the pool.
    m_tree->OnAgentNodeAdded = [this](TAgentTreeNode* node) {
        TAgentEntry* entry = node ? node->Data.AgentEntry : nullptr;
        if (entry && entry->Agent && entry->Agent->Data.SiteViewShow)
            m_views->AddSiteView(entry, false, -1);
    };
    m_treeFrame->ToggleClusterSiteView = [this](TClusterEntry* cluster) { m_views->Commands().ToggleClusterSiteView(cluster); };
    m_treeFrame->ToggleClusterStatusView = [this](TClusterEntry* cluster) { m_views->Commands().ToggleClusterStatusView(cluster); };
}

QObject* TSnmpClientMain_Form::CreateStatusTile(TAgentEntry& entry, const QString& name)
{
    return m_views->CreateStatusTile(entry, name);
}

void TSnmpClientMain_Form::CreateClusterWindows(TClusterEntry& entry, const QString& statusName, const QString& siteName)
{
    m_views->CreateClusterWindows(entry, statusName, siteName);
}

void TSnmpClientMain_Form::SetStatusTileState(TAgentEntry& entry, int state)
{
    m_views->SetStatusTileState(entry, state);
}

void TSnmpClientMain_Form::AddToShownViews(TAgentEntry& entry, TClusterEntry& cluster)
{
    m_views->AddToShownViews(entry, cluster);
}

void TSnmpClientMain_Form::RemoveFromShownViews(TAgentEntry& entry, TClusterEntry& cluster)
{
    m_views->RemoveFromShownViews(entry, cluster);
}

void TSnmpClientMain_Form::ReleaseAgentViews(TAgentEntry& entry)
{
    m_views->ReleaseAgentViews(entry);
}

void TSnmpClientMain_Form::SiteTileConnected(TAgentEntry& entry, bool connected)
{
    m_views->SiteTileConnected(entry, connected);
}

void TSnmpClientMain_Form::RelayoutSiteTile(TAgentEntry& entry)
{
    m_views->RelayoutSiteTile(entry);
}

int TSnmpClientMain_Form::CloseClusterViews(TClusterEntry& cluster)
{
    return m_views->CloseClusterViews(cluster);
}

void TSnmpClientMain_Form::ShowClusterViews(TClusterEntry& cluster, int shown)
{
    m_views->ShowClusterViews(cluster, shown);
}

void TSnmpClientMain_Form::QueueAgentUpdate(TAgentEntry& entry)
{
    const TAgentEntryRef ref = AgentList.withLock([&](auto& items) -> TAgentEntryRef {
        for (const TAgentEntryRef& item : items)
            if (item.get() == &entry)
                return item;
        return nullptr;
    });
    m_status->QueueAgentUpdate(ref);
}

void TSnmpClientMain_Form::ShowWaitForm()
{
    ctl::ShowWaitForm(0, this);
}

void TSnmpClientMain_Form::HideWaitForm()
{
    ctl::HideWaitForm();
}

void TSnmpClientMain_Form::ReleaseLists()
{
    m_registry->FreeAll();
    AgentEventList.withLock([](auto& items) { items.clear(); });
    RegionList.clear();
    ClusterList.clear();
    AgentList.withLock([](auto& items) { items.clear(); });
    NagiosServerList.withLock([](auto& items) { items.clear(); });
    NagiosAgentList.withLock([](auto& items) { items.clear(); });
    TrapQueue.Clear();
    MailQueue.Clear();
    SmsQueue.Clear();
}

void TSnmpClientMain_Form::closeEvent(QCloseEvent* event)
{
    if (!AppClosing && m_settings.General.AskClosing &&
        !m_setup.Dialogs->AskYesNo(this, APP_TITLE, APP_TITLE + QStringLiteral(" is terminated! Are you sure?"))) {
        event->ignore();
        return;
    }
    ShutdownConsole();
    event->accept();
    if (m_setup.LogForm)
        m_setup.LogForm->hide();
    QCoreApplication::quit();
}

void TSnmpClientMain_Form::HandleCloseForUpdate()
{
    ShutdownConsole();
    if (m_setup.LogForm)
        m_setup.LogForm->hide();
    QCoreApplication::quit();
}

QString TSnmpClientMain_Form::CloseEndpointName() const
{
    return m_endpoint ? m_endpoint->Name() : QString();
}

QByteArray TSnmpClientMain_Form::CloseToken() const
{
    return m_endpoint ? m_endpoint->CloseToken() : QByteArray();
}

void TSnmpClientMain_Form::HandleEndpointMessage(int message)
{
    if (message == UM_CLOSE_FOR_UPDATE)
        HandleCloseForUpdate();
    else if (message == Platform::WM_CLOSE_MESSAGE)
        close();
}

void TSnmpClientMain_Form::CloseAction_TimerTimer()
{
    CloseAction_Timer->stop();
    EndProcess();
}

void TSnmpClientMain_Form::customEvent(QEvent* event)
{
    if (event->type() == TStatusEvent::EventType()) {
        const auto* status = static_cast<const TStatusEvent*>(event);
        m_status->HandleStatusMessage(status->Code(), status->Value());
        return;
    }
    QWidget::customEvent(event);
}

void TSnmpClientMain_Form::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        event->accept();
        ShowHelpIndex();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Frame commands.

void TSnmpClientMain_Form::ToggleShowHide()
{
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
    const QString programDir = m_setup.ProgramDir.isEmpty() ? Platform::ProgramDirectory() : m_setup.ProgramDir;
    return programDir + QStringLiteral("Help/index.html");
}

void TSnmpClientMain_Form::ShowHelpIndex()
{
    if (!Platform::OpenWithDesktop(HelpIndexFile()))
        LogMessage(QStringLiteral("help could not be opened: ") + HelpIndexFile(), LOG_WARNING);
}

void TSnmpClientMain_Form::ShowLogWindow(bool show)
{
    if (m_setup.LogForm) {
        if (show) {
            m_setup.LogForm->showNormal();
            m_setup.LogForm->raise();
        } else {
            m_setup.LogForm->hide();
        }
    }
    m_logButtonDown = show;
}

void TSnmpClientMain_Form::ShowAboutBox()
{
    m_about->exec();
}

void TSnmpClientMain_Form::CloseMainWindow()
{
    close();
}

void TSnmpClientMain_Form::SetSplashProgress(int position)
{
    if (m_splash && m_splash->Load_Bar->isVisible())
        m_splash->Load_Bar->setValue(position);
}

void TSnmpClientMain_Form::CloseSplash()
{
    if (!m_splash)
        return;
    m_splash->close();
    QCoreApplication::processEvents();
    delete m_splash.data();
    m_splash = nullptr;
}

// IStatusHost. Agents and clusters are looked up in the registry; the tiles and views are not
// part of this window yet.

TAgentEntryRef TSnmpClientMain_Form::FindAgentEntry(TStatusValue agent)
{
    // Compared by address against the list; never dereferenced unless found.
    return m_registry->FindAgentEntry(reinterpret_cast<const TVeskAgent*>(agent));
}

TAgentEntryRef TSnmpClientMain_Form::FindAgentEntryById(TStatusValue index)
{
    return m_registry->FindAgentEntryById(static_cast<int32_t>(index));
}

bool TSnmpClientMain_Form::AgentConnected(const TAgentEntryRef& entry)
{
    return entry && entry->Agent && entry->Agent->Connected();
}

void TSnmpClientMain_Form::LightSiteTileData(const TAgentEntryRef& entry)
{
    if (entry)
        m_views->LightSiteTileData(*entry);
}
void TSnmpClientMain_Form::ClusterRepaintTick(TStatusValue cluster)
{
    m_registry->ClusterRepaintTick(reinterpret_cast<TVeskCluster*>(cluster));
}
void TSnmpClientMain_Form::ClearAgentMark(TStatusValue) {}
void TSnmpClientMain_Form::RefreshAgentNode(TStatusValue) {}

void TSnmpClientMain_Form::SplashProgress(TStatusValue position)
{
    if (!m_splash || !m_splash->isVisible())
        return;
    QProgressBar* bar = m_splash->Load_Bar;
    if (bar->isVisible()) {
        bar->setValue(static_cast<int>(position));
    } else {
        bar->setVisible(true);
        bar->setValue(0);
        bar->setMaximum(static_cast<int>(position));
    }
}

void TSnmpClientMain_Form::NagiosServersChecked() {}
void TSnmpClientMain_Form::ShowSetupAgentDialog() {}
void TSnmpClientMain_Form::ResetToolButton(TStatusValue) {}

void TSnmpClientMain_Form::ResetLogButton()
{
    m_logButtonDown = false;
}

void TSnmpClientMain_Form::RefreshAgent(const TAgentEntryRef& entry, bool forceRepaint)
{
    if (!entry || !entry->Agent || !m_treeState)
        return;
    TAgentStatusBlock block;
    entry->Agent->GetStatus(block);
    m_treeState->SetAgentState(entry, block);
    m_views->RefreshAgentViews(*entry, block, forceRepaint);
    if (forceRepaint)
        RepaintTree();
}

// IRegistryViews: the tree's state lights.

void TSnmpClientMain_Form::SetAgentConnected(TAgentEntry& entry, bool connected)
{
    if (m_treeState)
        m_treeState->SetAgentConnected(TAgentEntryRef(TAgentEntryRef(), &entry), connected);
}

void TSnmpClientMain_Form::ResetAgentTreeState(TAgentEntry& entry)
{
    if (m_treeState)
        m_treeState->ResetAgentState(entry.Agent.get());
}

void TSnmpClientMain_Form::RepaintTree()
{
    update();
}

// IStateHost

void TSnmpClientMain_Form::SetGlobalLeds(TStateImageIndex image)
{
    m_status->SetGlobalLeds(image);
}

void TSnmpClientMain_Form::AgentChanged(const TVeskAgent* agent)
{
    m_sink->Post(ST_AGENT_CHANGED, reinterpret_cast<TStatusValue>(agent));
}

void TSnmpClientMain_Form::ResetAgentRecords(const TVeskAgent* agent)
{
    // The tree holds the agent only by address; it is changed through the registry's entry.
    const TAgentEntryRef entry = m_registry->FindAgentEntry(agent);
    if (!entry || !entry->Agent)
        return;
    {
        auto lock = entry->Agent->LockNagios();
        entry->Agent->Data.Status.Status = asUnknown;
    }
    entry->Agent->ResetNagiosStates();
}

void TSnmpClientMain_Form::RepaintMainWindow()
{
    repaint();
}

void TSnmpClientMain_Form::CountNagiosServers(int& active, int& failed)
{
    active = 0;
    failed = 0;
    NagiosServerList.withLock([&](auto& servers) {
        for (const auto& server : servers) {
            if (!server)
                continue;
            active += server->Active ? 1 : 0;
            failed += server->State == ssError ? 1 : 0;
        }
    });
}
