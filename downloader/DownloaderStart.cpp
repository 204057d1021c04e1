/*
 * Turns the command line into a running downloader window. Without "-f" and an existing file
 * behind it, the process ends with status 0 before any application object exists; a form that
 * could not be created gives status 1. Otherwise the event loop runs until the form's Finished
 * signal ends it.
 */
#include "downloader/DownloaderStart.h"

#include "common/AppEnv.h"
#include "downloader/Downloader_Form.h"
#include "platform/RegistryStore.h"

#include <QApplication>
#include <QFileInfo>

namespace {

// The maker's download page, shown when a download failed; the registry value "DownloadPage"
// names another.
const QString DEFAULT_DOWNLOAD_PAGE = QStringLiteral("https://www.brakovel.com/download");

QString DownloadPage()
{
    const std::optional<QString> page =
        Platform::CurrentUserRegistry().ReadString(ProductRegistryKey, QStringLiteral("DownloadPage"));
    return page && !page->isEmpty() ? *page : DEFAULT_DOWNLOAD_PAGE;
}

} // namespace

QString ConfigFileArgument(const QStringList& arguments)
{
    // The first "-f" counts: for {"-f", "a.xml"} at is 0 and arguments[1] is returned, while a
    // trailing "-f" fails the bound check and gives an empty string.
    const qsizetype at = arguments.indexOf(QStringLiteral("-f"));
    return at >= 0 && at + 1 < arguments.size() ? arguments[at + 1] : QString();
}

int RunDownloader(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const QString configFile = ConfigFileArgument(arguments);
    if (configFile.isEmpty() || !QFileInfo(configFile).isFile())
        return 0;

    QApplication app(argc, argv);
    // The window stays hidden while the description is fetched; its close ends the program.
    QApplication::setQuitOnLastWindowClosed(false);
    TDownloaderFormSetup setup;
    setup.ConfigFile = configFile;
    setup.DownloadPage = DownloadPage();
    TDownloader_Form form(std::move(setup));
    if (!form.Created())
        return 1;
    // Queued, so quit runs from the event loop and not inside the form's closeEvent, which emits
    // Finished.
    QObject::connect(&form, &TDownloader_Form::Finished, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    form.BeginUpdate();
    return app.exec();
}
