#include "console/ConsoleStart.h"

#include "common/AppEnv.h"
#include "common/CipherPasswords.h"
#include "common/LogMessage.h"
#include "console/Console.h"
#include "console/ConsoleCommandLine.h"
#include "session/DataPaths.h"
#include "console/SnmpClientMain_Form.h"
#include "console/Splash_Form.h"
#include "controls/WaitForm.h"
#include "log/LogQueue.h"
#include "common/IpcLibBinding.h"
#include "log/window/Log_Form.h"
#include "platform/ConsoleEndpoint.h"
#include "platform/InstanceMarker.h"
#include "platform/ProgramPaths.h"
#include "platform/TermSignals.h"

#include <QApplication>
#include <QMessageBox>

#include <memory>
#include <optional>

namespace {

// The map link's library, bound before any thread exists and released after they have ended.
struct TIpcLibScope {
    TIpcLibScope() { LoadIpcLib(); }
    ~TIpcLibScope() { FreeIpcLib(); }
    TIpcLibScope(const TIpcLibScope&) = delete;
    TIpcLibScope& operator=(const TIpcLibScope&) = delete;
};

// What the process holds from its instance claim to its end, built by BuildProcess in this order
// and released by TearDownProcess in the reverse one.
struct TConsoleProcess {
    std::optional<TIpcLibScope> IpcLib;
    std::unique_ptr<TLog_Form> LogForm;
    std::unique_ptr<TConsole> Console; // the session, then its window; holds the instance marker
    std::unique_ptr<ctl::TWait_Form> WaitForm;
};

void BuildProcess(TConsoleProcess& process, Platform::TInstanceClaim claim, const QString& runtimeDir)
{
    process.IpcLib.emplace();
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
    process.LogForm = std::make_unique<TLog_Form>(logSetup);

    TConsoleSetup setup;
    setup.Instance = claim.Instance;
    setup.Paths = paths;
    setup.Marker = std::move(claim.Marker);
    setup.EndpointName = Platform::ConsoleEndpointName(claim.Instance, runtimeDir);
    setup.LogForm = process.LogForm.get();
    setup.Splash = splash;
    setup.Ciphers = LoadOrCreateCipherPasswords(DefaultCipherPasswordsPath());
    process.Console = std::make_unique<TConsole>(std::move(setup));
    process.WaitForm = std::make_unique<ctl::TWait_Form>();
    ctl::Wait_Form = process.WaitForm.get();
}

void TearDownProcess(TConsoleProcess& process)
{
    if (process.LogForm)
        process.LogForm->Log_TimerTimer(); // the last lines of the shutdown into the file
    ctl::Wait_Form = nullptr;
    process.WaitForm.reset();
    process.Console.reset(); // the window, then the session with the instance marker; the log sink
    process.LogForm.reset();
    process.IpcLib.reset();
}

void PlainMessage(const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, TSnmpClientMain_Form::APP_TITLE, text, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace

int RunConsole(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(TSnmpClientMain_Form::APP_TITLE);
    // The main window decides when the program ends (its shutdown), not the last window closed.
    QApplication::setQuitOnLastWindowClosed(false);

    // A logout or a service manager ends the console with a signal: it closes as the window's
    // close does, without the question. Before the main window exists nothing needs saving.
    Platform::TTermSignals termSignals;
    TSnmpClientMain_Form* mainWindow = nullptr;
    int earlySignal = 0;
    QObject::connect(&termSignals, &Platform::TTermSignals::Received, &app, [&](int signo) {
        if (mainWindow) {
            mainWindow->CloseOnSignal(signo);
            return;
        }
        earlySignal = signo;
        if (QWidget* box = QApplication::activeModalWidget())
            box->close();
    });

    const QString runtimeDir = Platform::RuntimeDirectory();
    Platform::TInstanceClaim claim = Platform::ClaimInstance(runtimeDir, RequestedInstance(app.arguments().mid(1)));
    if (claim.Error)
        PlainMessage(QStringLiteral("general error: try to start as administrator"));
    if (earlySignal)
        return 1;
    if (claim.Instance < 1) {
        if (!claim.Error || claim.Instance != Platform::INSTANCE_ALL_USED)
            PlainMessage(InstanceStartMessage(claim.Instance));
        return 1;
    }

    TConsoleProcess process;
    BuildProcess(process, std::move(claim), runtimeDir);
    TSnmpClientMain_Form& mainForm = process.Console->Window();
    mainWindow = &mainForm;
    if (earlySignal)
        mainForm.CloseOnSignal(earlySignal);
    mainForm.show();
    const int status = app.exec();
    mainWindow = nullptr;
    TearDownProcess(process);
    return status;
}
