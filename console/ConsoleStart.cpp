#include "console/ConsoleStart.h"

#include "common/AppEnv.h"
#include "console/AppDownloader.h"
#include "common/CipherPasswords.h"
#include "common/LogMessage.h"
#include "console/ConsoleCommandLine.h"
#include "console/ConsoleDialogs.h"
#include "console/ConsoleWorkers.h"
#include "console/DataPaths.h"
#include "console/SnmpClientMain_Form.h"
#include "console/Splash_Form.h"
#include "controls/WaitForm.h"
#include "log/LogQueue.h"
#include "common/IpcLibBinding.h"
#include "console/MapStateImages.h"
#include "log/window/Log_Form.h"
#include "model/AgentRegistry.h"
#include "platform/ConsoleEndpoint.h"
#include "platform/InstanceMarker.h"
#include "platform/ProgramPaths.h"
#include "platform/RegistryStore.h"
#include "platform/VersionInfo.h"

#include <QApplication>
#include <QMessageBox>

namespace {

void PlainMessage(const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, TSnmpClientMain_Form::APP_TITLE, text, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

// The update description on the download server; the registry value "UpdateUrl" names another.
const QString DEFAULT_UPDATE_URL = QStringLiteral("https://download.brakovel.com/Download/download_orvanta.xml");

QString UpdateDescriptionUrl()
{
    const std::optional<QString> url = Platform::CurrentUserRegistry().ReadString(ProductRegistryKey, QStringLiteral("UpdateUrl"));
    return url && !url->isEmpty() ? *url : DEFAULT_UPDATE_URL;
}

} // namespace

int RunConsole(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(TSnmpClientMain_Form::APP_TITLE);
    // The main window decides when the program ends (its shutdown), not the last window closed.
    QApplication::setQuitOnLastWindowClosed(false);

    const QString runtimeDir = Platform::RuntimeDirectory();
    Platform::TInstanceClaim claim = Platform::ClaimInstance(runtimeDir, RequestedInstance(app.arguments().mid(1)));
    if (claim.Error)
        PlainMessage(QStringLiteral("general error: try to start as administrator"));
    if (claim.Instance < 1) {
        if (!claim.Error || claim.Instance != Platform::INSTANCE_ALL_USED)
            PlainMessage(InstanceStartMessage(claim.Instance));
        return 1;
    }

    // The map link's library, bound before any thread exists and released after they have ended.
    struct TIpcLibScope {
        TIpcLibScope() { LoadIpcLib(); }
        ~TIpcLibScope() { FreeIpcLib(); }
    } ipcLib;
    TMapStateImages mapImages;

    TDataPaths& paths = DataPaths();
    SetupDataPaths(GetAppDataDir(), claim.Instance, paths);
    InstallLogQueueSink(LogList());

    auto* splash = new TSplash_Form;
    splash->show();
    QCoreApplication::processEvents();

    TLogWindowSetup logSetup;
    logSetup.LogIniFile = paths.LogIniFile;
    logSetup.LogFilterFile = paths.LogFilterFile;
    logSetup.DefaultLogDir = paths.LogDir;
    TLog_Form logForm(logSetup);

    TQtConsoleDialogs dialogs;
    TConsoleSetup setup;
    setup.Instance = claim.Instance;
    setup.Paths = paths;
    setup.Marker = std::move(claim.Marker);
    setup.EndpointName = Platform::ConsoleEndpointName(claim.Instance, runtimeDir);
    setup.Dialogs = &dialogs;
    setup.LogForm = &logForm;
    setup.Splash = splash;
    // The threads are made at the first show, when the main window exists.
    TSnmpClientMain_Form* mainWindow = nullptr;
    setup.Workers = ConsoleWorkers([&mainWindow](TVeskAgent* agent) {
        if (mainWindow)
            mainWindow->Registry().ResetAgentState(agent);
    });
    AddMapSender(setup.Workers, claim.Instance, &mapImages);
    setup.MapImages = &mapImages;
    setup.Ciphers = LoadOrCreateCipherPasswords(DefaultCipherPasswordsPath());
    TAppDownloader launcher(TSnmpClientMain_Form::APP_TITLE);
    launcher.SetUpdUrl(UpdateDescriptionUrl());
    launcher.SetCurrVersion(Platform::OwnVersionInfo().FileVersion);
    launcher.SetAppHwnd(static_cast<int32_t>(QCoreApplication::applicationPid()));
    launcher.SetAppSetup(true);
    launcher.SetAutoStart(true);
    launcher.SetFlags(1);
    launcher.SetDownloaderExe(Platform::ProgramDirectory() + QStringLiteral("fennup"));
    launcher.SetAppVerHint(0);
    setup.StartUpdateCheck = [&launcher, &mainWindow](int monitor) {
        if (mainWindow) {
            launcher.SetAppEndpoint(mainWindow->CloseEndpointName());
            launcher.SetCloseToken(mainWindow->CloseToken());
        }
        launcher.Start(monitor);
    };
    TSnmpClientMain_Form mainForm(std::move(setup));
    mainWindow = &mainForm;
    ctl::TWait_Form waitForm;
    ctl::Wait_Form = &waitForm;
    mainForm.show();
    const int status = app.exec();
    logForm.Log_TimerTimer(); // the last lines of the shutdown into the file
    return status;
}
