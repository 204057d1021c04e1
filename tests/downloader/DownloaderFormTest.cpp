// The downloader window against a local HTTPS server and a console endpoint of its own: the
// console is asked to close only after the setup arrived whole from the update server, and
// every refused case runs nothing and leaves the console alone.
#include "console/AppDownloader.h"
#include "controls/BevelLabel.h"
#include "controls/CanvasPanelEx.h"
#include "controls/DialogSeam.h"
#include "downloader/DownloadErrors.h"
#include "downloader/Downloader.h"
#include "downloader/Downloader_Form.h"
#include "platform/ConsoleEndpoint.h"
#include "platform/WindowMessages.h"
#include "tests/downloader/EventLoopWait.h"
#include "tests/support/HttpsTestServer.h"
#include "tests/console/ConsoleProcess.h"
#include "tests/support/TestClocks.h"
#include "tests/support/TestEnv.h"
#include "tests/support/WindowManagerRun.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QScreen>
#include <QImage>
#include <QProcess>
#include <QProgressBar>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using ctl::DialogSeam;

namespace {

// Another process's file, written with one echo: polled with a deadline until it has its text (the
// shell creates the file before it writes to it).
bool WaitForFile(const QString& path)
{
    return ConsoleProcess::WaitFor([&] { return QFileInfo(path).size() > 0; });
}

QByteArray Description(const QString& url, const char* fn, const char* ver)
{
    return "<?xml version=\"1.0\"?>\n<brakovel_download>\n  <download_entry>\n    <appname>brakovel-Orvanta</appname>\n"
           "    <fn>" + QByteArray(fn) + "</fn>\n    <ver>" + ver + "</ver>\n    <path>x</path>\n    <url>" +
           url.toUtf8() + "</url>\n  </download_entry>\n</brakovel_download>\n";
}

class DownloaderForm : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(TestCertificates().ok);
        ASSERT_TRUE(server.Running());
        QApplication::setQuitOnLastWindowClosed(false);
        DialogSeam::reset();
        dir = TestEnv::freshDir("form");
        marker = dir + "installed";
        setupScript = "#!/bin/sh\necho installed > '" + QFile::encodeName(marker) + "'\n";
        server.Serve("/files/setup.sh", setupScript);
        endpoint = std::make_unique<Platform::TConsoleEndpoint>();
        ASSERT_TRUE(endpoint->Listen(Platform::ConsoleEndpointName(1, dir)));
        // The console ends on a close request, as the real one does.
        QObject::connect(endpoint.get(), &Platform::TConsoleEndpoint::MessageReceived, [this](int m) {
            received.push_back(m);
            QMetaObject::invokeMethod(qApp, [this] { endpoint.reset(); }, Qt::QueuedConnection);
        });
        launcher.SetUpdUrl(server.Base() + "/Download/download_orvanta.xml");
        launcher.SetCurrVersion("4.1.0.0");
        launcher.SetAppHwnd(4321);
        launcher.SetAppSetup(true);
        launcher.SetAutoStart(true);
        launcher.SetFlags(1);
        launcher.SetAppEndpoint(endpoint->Name());
        launcher.SetCloseToken(endpoint->CloseToken());
    }
    void TearDown() override { DialogSeam::reset(); }

    void Offer(const QString& url, const char* fn, const char* ver)
    {
        server.Serve("/Download/download_orvanta.xml", Description(url, fn, ver));
    }

    // The window on the launcher's configuration, through its description download.
    std::unique_ptr<TDownloader_Form> Open()
    {
        const QString config = dir + QString::number(++configs) + ".xml";
        EXPECT_TRUE(launcher.WriteConfig(config));
        TDownloaderFormSetup setup;
        setup.ConfigFile = config;
        setup.DownloadPage = "https://page.example/download";
        setup.PrivateBase = dir;
        auto form = std::make_unique<TDownloader_Form>(std::move(setup));
        EXPECT_TRUE(form->Created());
        EXPECT_FALSE(QFileInfo::exists(config));
        form->BeginUpdate();
        form->Show_TimerTimer();
        EXPECT_TRUE(RunUntil([&] { return !form->Downloader() || !form->Downloader()->Running(); }));
        RunUntil([&] { return form->Closed() || form->isVisible(); });
        return form;
    }

    // Through the setup download started by the automatic start.
    void Install(TDownloader_Form& form)
    {
        ASSERT_TRUE(form.isVisible());
        ASSERT_TRUE(form.Start_Timer->isActive());
        form.Start_TimerTimer();
        ASSERT_TRUE(RunUntil([&] { return form.Closed(); }));
    }

    QStringList DialogTexts() const
    {
        QStringList texts;
        for (const auto& s : DialogSeam::shown())
            texts << s.text;
        return texts;
    }

    TTrustTestCa trust;
    THttpsTestServer server;
    QString dir, marker;
    QByteArray setupScript;
    std::unique_ptr<Platform::TConsoleEndpoint> endpoint;
    std::vector<int> received;
    TAppDownloader launcher{"brakovel-Orvanta"};
    int configs = 0;
};

} // namespace

TEST_F(DownloaderForm, ANewerSetupIsCheckedThenTheConsoleClosesThenTheSetupRuns)
{
    Offer(server.Base() + "/files/", "setup.sh", "4.2.0.0");
    DialogSeam::setNextAnswer(1); // install the new version
    DialogSeam::setNextAnswer(1); // close the console
    auto form = Open();
    EXPECT_EQ(DialogTexts(), QStringList{"A new version is available - do you want to install it?"});
    EXPECT_TRUE(received.empty()) << "nothing is asked of the console before the setup is here";
    EXPECT_EQ(form->windowTitle(), "Tessmark - plug-in installation");
    EXPECT_EQ(form->size(), QSize(355, 135));
    EXPECT_EQ(form->StatusText(), "Ready");
    Install(*form);
    EXPECT_EQ(form->DownloadState(), dsInstallation);
    EXPECT_EQ(DialogTexts().back(), "The current application has to be closed - are you sure?");
    EXPECT_EQ(received, std::vector<int>{UM_CLOSE_FOR_UPDATE});
    EXPECT_EQ(form->SizeText(), QString::number(setupScript.size()));
    ASSERT_TRUE(WaitForFile(marker));
    QFile f(marker);
    f.open(QIODevice::ReadOnly);
    EXPECT_EQ(f.readAll(), "installed\n");
    EXPECT_EQ(QFileInfo(QFileInfo(form->SetupFile()).absolutePath()).permissions() & 0x0077, 0) << "a private folder";
}

// The operator may take longer to answer the close question than the console keeps a quiet line
// open: the downloader opens the line again, and the console still closes before the setup runs.
TEST_F(DownloaderForm, TheConsoleClosesWhenTheOperatorAnswersAfterItsLineWasClosed)
{
    std::atomic<std::uint64_t> now { 5'000'000 };
    TTestTicks ticks([&] { return now.load(); });
    Offer(server.Base() + "/files/", "setup.sh", "4.2.0.0");
    DialogSeam::setNextAnswer(1); // install the new version
    DialogSeam::setNextHandler([&](QDialog&) {
        EXPECT_TRUE(RunUntil([&] { return endpoint->ConnectionCount() == 1; })) << "the downloader's line is open";
        now += Platform::TConsoleEndpoint::IdleMs;
        endpoint->CloseIdleConnections();
        EXPECT_EQ(endpoint->ConnectionCount(), 0u);
        return 1; // close the console
    });
    auto form = Open();
    Install(*form);
    EXPECT_EQ(DialogTexts().back(), "The current application has to be closed - are you sure?");
    EXPECT_EQ(received, std::vector<int>{UM_CLOSE_FOR_UPDATE});
    EXPECT_EQ(form->DownloadState(), dsInstallation);
    EXPECT_TRUE(WaitForFile(marker));
}

TEST_F(DownloaderForm, RefusedUpdatesRunNothingAndLeaveTheConsoleRunning)
{
    THttpsTestServer untrusted(THttpsTestServer::TCert::Untrusted);
    untrusted.Serve("/Download/download_orvanta.xml", Description(untrusted.Base() + "/files/", "setup.sh", "4.2.0.0"));
    untrusted.Serve("/files/setup.sh", setupScript);
    server.Truncate("/files/trunc.sh", setupScript, setupScript.size() + 100);
    server.Redirect("/files/redir.sh", QStringLiteral("http://127.0.0.1:%1/files/setup.sh").arg(server.Port()).toStdString());
    const QString port = QString::number(server.Port());
    struct Case {
        const char* name;
        QString updUrl; // empty: the server's description
        QString url;
        const char* fn;
        const char* ver;
        int error; // 0: no failure, the window just closes
        QString reason = {}; // the failure dialog's line after the code
    };
    const Case cases[] = {
        {"description over http", "http://127.0.0.1:" + port + "/Download/download_orvanta.xml", server.Base() + "/files/",
         "setup.sh", "4.2.0.0", DownloadError::NoAnswer, "Only https is accepted ("},
        {"setup on another host", "", "https://localhost:" + port + "/files/", "setup.sh", "4.2.0.0",
         DownloadError::OriginRefused},
        {"host-suffix trick", "", "https://127.0.0.1.evil.example:" + port + "/files/", "setup.sh", "4.2.0.0",
         DownloadError::OriginRefused},
        {"user-part trick", "", "https://127.0.0.1:" + port + "@localhost:" + port + "/files/", "setup.sh", "4.2.0.0",
         DownloadError::OriginRefused},
        {"setup over http", "", "http://127.0.0.1:" + port + "/files/", "setup.sh", "4.2.0.0", DownloadError::OriginRefused},
        {"a directory in the name", "", server.Base() + "/", "files/setup.sh", "4.2.0.0", DownloadError::OriginRefused},
        {"redirect to http", "", server.Base() + "/files/", "redir.sh", "4.2.0.0", 302,
         "HTTP status 302: a redirect to http://127.0.0.1:" + port + "/files/setup.sh, which is not followed"},
        {"truncated body", "", server.Base() + "/files/", "trunc.sh", "4.2.0.0", DownloadError::TransferFailed,
         QStringLiteral("The transfer broke off after %1 bytes (").arg(setupScript.size())},
        {"certificate nobody signed", untrusted.Base() + "/Download/download_orvanta.xml", "", "setup.sh", "4.2.0.0",
         DownloadError::NoAnswer, "The server's certificate is not trusted (SSL certificate problem: "},
        {"an older version", "", server.Base() + "/files/", "setup.sh", "4.0.9.0", 0},
        {"the same version", "", server.Base() + "/files/", "setup.sh", "4.1.0.0", 0},
    };
    DialogSeam::setUnansweredResult(1); // yes to every question, OK to every message
    for (const Case& c : cases) {
        Offer(c.url, c.fn, c.ver);
        launcher.SetUpdUrl(c.updUrl.isEmpty() ? server.Base() + "/Download/download_orvanta.xml" : c.updUrl);
        auto form = Open();
        if (form->isVisible() && form->Start_Timer->isActive())
            form->Start_TimerTimer();
        ASSERT_TRUE(RunUntil([&] { return form->Closed(); })) << c.name;
        EXPECT_EQ(form->ErrorCode(), c.error) << c.name;
        if (c.error) {
            EXPECT_EQ(form->StatusText(), QStringLiteral("Failure (%1)").arg(c.error)) << c.name;
            const QString head = QStringLiteral("Error - Download failure! (%1)\n").arg(c.error);
            EXPECT_TRUE(DialogTexts().back().startsWith(head + c.reason)) << c.name << ": "
                                                                          << DialogTexts().back().toStdString();
        }
        EXPECT_TRUE(received.empty()) << c.name;
        ASSERT_TRUE(endpoint) << c.name;
        EXPECT_FALSE(QFileInfo::exists(marker)) << c.name;
    }
    EXPECT_EQ(server.Hits("/files/setup.sh"), 0) << "nothing was fetched from elsewhere through a redirect";
}

TEST_F(DownloaderForm, TheFailureStateShowsTheCodeOfTheDialog)
{
    Offer(server.Base() + "/files/", "missing.sh", "4.2.0.0");
    DialogSeam::setUnansweredResult(1);
    auto form = Open();
    Install(*form);
    EXPECT_EQ(form->StatusText(), "Failure (404)");
    EXPECT_EQ(DialogTexts().back(),
              "Error - Download failure! (404)\nHTTP status 404\nPlease try to do download directly from "
              "https://page.example/download");
    EXPECT_TRUE(received.empty());
}

// The pixels of a rectangle of the window's picture that stand out from its most common colour:
// the text painted there.
int InkIn(const QImage& image, const QRect& r)
{
    QHash<QRgb, int> counts;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            ++counts[image.pixel(x, y)];
    QRgb ground = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > counts.value(ground))
            ground = it.key();
    int ink = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            ink += std::abs(qGray(image.pixel(x, y)) - qGray(ground)) > 90;
    return ink;
}

// What the operator reads of the versions and the size, and how full the bar looks (the share of
// its length painted in its chunk's colour).
struct TShown {
    int NewInk, CurrentInk, SizeInk;
    double Filled;
};

ctl::TBevelLabel* Value(TDownloader_Form& form, const char* name)
{
    return form.findChild<ctl::TBevelLabel*>(QString::fromLatin1(name));
}

TShown Shown(TDownloader_Form& form)
{
    const QImage image = form.grab().toImage();
    TShown shown{InkIn(image, Value(form, "NewVer_Label")->geometry()), InkIn(image, Value(form, "OldVer_Label")->geometry()),
                 InkIn(image, Value(form, "Size_Label")->geometry()), 0};
    auto* progress = form.findChild<QProgressBar*>("ProgressBar");
    const QRect bar = progress->geometry();
    const QColor chunk = progress->palette().color(QPalette::Highlight);
    int filled = 0;
    for (int x = bar.left(); x <= bar.right(); ++x) {
        const QColor c(image.pixel(x, bar.center().y()));
        filled += std::abs(c.hue() - chunk.hue()) < 20 && c.saturation() > 60;
    }
    shown.Filled = double(filled) / bar.width();
    return shown;
}

// The versions and the size are painted readably while the window waits, downloads and has
// failed; after a failed download the bar is empty, not full.
TEST_F(DownloaderForm, TheWindowShowsTheVersionsAndTheSizeAndAFailedDownloadEmptiesTheBar)
{
    struct Case {
        const char* name;
        bool withLength;
        int error;
    };
    const Case cases[] = {{"404", true, 404}, {"no length", false, DownloadError::LengthMissing}};
    for (const Case& c : cases) {
        DialogSeam::reset();
        TRawTlsServer raw(true);
        ASSERT_TRUE(raw.Running());
        const QByteArray description = Description(raw.Base() + "/files/", "setup.sh", "4.2.0.15");
        raw.Serve("/Download/download_orvanta.xml", description, description.size());
        const QByteArray big(300 * 1024, 'x');
        if (c.withLength)
            raw.Answer("/files/setup.sh", "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n", QByteArray());
        else
            raw.Serve("/files/setup.sh", big, -1);
        launcher.SetUpdUrl(raw.Base() + "/Download/download_orvanta.xml");
        launcher.SetAutoStart(false);
        DialogSeam::setNextAnswer(1); // install
        auto form = Open();
        ASSERT_TRUE(form->isVisible()) << c.name;
        EXPECT_EQ(Value(*form, "NewVer_Label")->Caption(), "4.2.0.xxxx");
        EXPECT_EQ(Value(*form, "OldVer_Label")->Caption(), "4.1.0.xxxx");
        const TShown ready = Shown(*form);
        EXPECT_GT(ready.NewInk, 20) << c.name;
        EXPECT_GT(ready.CurrentInk, 20) << c.name;
        EXPECT_GT(ready.SizeInk, 3) << c.name;
        EXPECT_TRUE(form->grab().save(TestEnv::outputDir() + "downloader_ready.png"));
        std::optional<TShown> failed;
        DialogSeam::setNextHandler([&](QDialog&) {
            failed = Shown(*form);
            EXPECT_TRUE(form->grab().save(TestEnv::outputDir() + "downloader_failed_" + QString::number(c.error) + ".png"));
            return 1;
        });
        auto* start = form->findChild<ctl::TCanvasPanelEx*>("Start_TB");
        QTest::mouseClick(start, Qt::LeftButton, {}, start->rect().center());
        ASSERT_TRUE(RunUntil([&] { return form->Closed(); })) << c.name;
        EXPECT_EQ(form->ErrorCode(), c.error) << c.name;
        ASSERT_TRUE(failed) << c.name;
        EXPECT_GT(failed->NewInk, 20) << c.name;
        EXPECT_GT(failed->CurrentInk, 20) << c.name;
        EXPECT_GT(failed->SizeInk, 3) << c.name;
        EXPECT_LT(failed->Filled, 0.05) << c.name;
    }
}

// The setup download's progress reaches the window: the bar, empty while the window waits, is
// painted full once the setup has arrived, and the size reads as the server announced it.
TEST_F(DownloaderForm, TheSetupsProgressFillsTheBar)
{
    const QByteArray big(300 * 1024, 'x');
    server.Serve("/files/big.sh", big);
    Offer(server.Base() + "/files/", "big.sh", "4.2.0.0");
    launcher.SetAutoStart(false);
    DialogSeam::setNextAnswer(1); // install
    auto form = Open();
    ASSERT_TRUE(form->isVisible());
    EXPECT_LT(Shown(*form).Filled, 0.05);
    DialogSeam::setNextAnswer(1); // the box that says where the setup is kept
    auto* start = form->findChild<ctl::TCanvasPanelEx*>("Start_TB");
    QTest::mouseClick(start, Qt::LeftButton, {}, start->rect().center());
    ASSERT_TRUE(RunUntil([&] {
        return form->DownloadState() == dsSuccess && form->ProgressValue() == form->ProgressMaximum();
    }));
    EXPECT_EQ(form->ProgressMaximum(), big.size());
    EXPECT_EQ(Value(*form, "Size_Label")->Caption(), "307.200");
    EXPECT_GT(Shown(*form).Filled, 0.95);
    EXPECT_TRUE(form->grab().save(TestEnv::outputDir() + "downloader_arrived.png"));
    form->close();
}

// A setup whose answer announces no length, or whose connection ends before that length (with
// or without the TLS close_notify), is a failed download: its file is gone, nothing runs, the
// console is left alone and the operator is told why.
TEST_F(DownloaderForm, ASetupCutShortIsNeitherStartedNorKept)
{
    struct Case {
        const char* name;
        bool closeNotify;
        qsizetype announced; // -1: no Content-Length
        int error;
    };
    const qsizetype whole = setupScript.size();
    const Case cases[] = {
        {"no length, TLS closed in order", true, -1, DownloadError::LengthMissing},
        {"no length, cut without close_notify", false, -1, DownloadError::LengthMissing},
        {"cut short of its length without close_notify", false, whole + 100, DownloadError::TransferFailed},
    };
    DialogSeam::setUnansweredResult(1);
    for (const Case& c : cases) {
        TRawTlsServer raw(c.closeNotify);
        ASSERT_TRUE(raw.Running());
        const QByteArray description = Description(raw.Base() + "/files/", "setup.sh", "4.2.0.0");
        raw.Serve("/Download/download_orvanta.xml", description, description.size());
        raw.Serve("/files/setup.sh", setupScript, c.announced);
        launcher.SetUpdUrl(raw.Base() + "/Download/download_orvanta.xml");
        auto form = Open();
        ASSERT_TRUE(form->isVisible()) << c.name;
        form->Start_TimerTimer();
        ASSERT_TRUE(RunUntil([&] { return form->Closed(); })) << c.name;
        EXPECT_EQ(form->ErrorCode(), c.error) << c.name;
        EXPECT_EQ(form->StatusText(), QStringLiteral("Failure (%1)").arg(c.error)) << c.name;
        EXPECT_TRUE(DialogTexts().back().startsWith(QStringLiteral("Error - Download failure! (%1)\nThe ").arg(c.error)))
            << c.name << ": " << DialogTexts().back().toStdString();
        EXPECT_TRUE(form->SetupFile().isEmpty()) << c.name;
        EXPECT_TRUE(QDir(form->PrivateDir()).entryList({"setup.sh"}, QDir::Files).isEmpty()) << c.name;
        EXPECT_TRUE(received.empty()) << c.name;
        EXPECT_FALSE(QFileInfo::exists(marker)) << c.name;
    }
}

TEST_F(DownloaderForm, BreakReturnsToReadyAndAFreshDownloadWorks)
{
    server.StallFirst("/files/slow.sh", setupScript);
    Offer(server.Base() + "/files/", "slow.sh", "4.2.0.0");
    launcher.SetAutoStart(false);
    DialogSeam::setUnansweredResult(1);
    auto form = Open();
    ASSERT_TRUE(form->isVisible());
    EXPECT_FALSE(form->Start_Timer->isActive());
    auto* start = form->findChild<ctl::TCanvasPanelEx*>("Start_TB");
    ASSERT_TRUE(start);
    QTest::mouseClick(start, Qt::LeftButton);
    EXPECT_EQ(form->StatusText(), "Downloading");
    ASSERT_TRUE(RunUntil([&] { return server.Hits("/files/slow.sh") == 1; }));
    QTest::mouseClick(start, Qt::LeftButton); // Break
    EXPECT_FALSE(form->isEnabled());
    form->Downloader()->WaitTick();
    RunUntil([&] { return form->isEnabled(); });
    EXPECT_EQ(form->StatusText(), "Ready");
    EXPECT_EQ(form->ProgressValue(), 0);

    QTest::mouseClick(start, Qt::LeftButton);
    ASSERT_TRUE(RunUntil([&] { return form->DownloadState() == dsSuccess; }));
    // Without the automatic start the file is kept and nothing is started or closed.
    EXPECT_FALSE(form->Closed());
    EXPECT_TRUE(QFileInfo::exists(form->SetupFile()));
    EXPECT_TRUE(received.empty());
    EXPECT_FALSE(QFileInfo::exists(marker));
    form->close();
}

// The setup may read its own file while it runs, so the private folder outlives the downloader;
// the next start removes it once the setup has ended, and never the folder of a living run.
TEST_F(DownloaderForm, TheNextStartRemovesThePrivateFolderOfAnEndedSetup)
{
    // The stand-in setup waits at a gate the test opens.
    const QString gate = dir + "gate";
    ASSERT_EQ(::mkfifo(QFile::encodeName(gate).constData(), 0600), 0);
    server.Serve("/files/gated.sh", "#!/bin/sh\nread x < '" + QFile::encodeName(gate) + "'\necho installed > '" +
                                        QFile::encodeName(marker) + "'\n");
    Offer(server.Base() + "/files/", "gated.sh", "4.2.0.0");
    launcher.SetAppHwnd(0);
    DialogSeam::setUnansweredResult(1);
    auto installed = Open();
    Install(*installed);
    ASSERT_EQ(installed->DownloadState(), dsInstallation);
    const QString used = installed->PrivateDir();
    installed.reset();
    ASSERT_TRUE(QFileInfo::exists(used + "/gated.sh")) << "the running setup keeps its file";
    const QString crashed = dir + "fennup-crash1";
    ASSERT_TRUE(QDir().mkpath(crashed));

    Offer(server.Base() + "/files/", "gated.sh", "4.0.0.0"); // nothing newer: the next runs just end
    auto whileRunning = Open();
    EXPECT_TRUE(QFileInfo::exists(used + "/gated.sh")) << "its setup still runs";
    EXPECT_FALSE(QFileInfo::exists(crashed)) << "nothing runs from a folder without a setup";

    // Open the gate: the setup ends.
    int fd = -1;
    ASSERT_TRUE(ConsoleProcess::WaitFor([&] {
        fd = ::open(QFile::encodeName(gate).constData(), O_WRONLY | O_NONBLOCK);
        return fd >= 0;
    }));
    ASSERT_EQ(::write(fd, "\n", 1), 1);
    ::close(fd);
    ASSERT_TRUE(WaitForFile(marker));
    QFile pidFile(used + "/setup.pid");
    ASSERT_TRUE(pidFile.open(QIODevice::ReadOnly));
    const QString proc = "/proc/" + QString::fromLatin1(pidFile.readAll().trimmed());
    pidFile.close();
    ASSERT_TRUE(ConsoleProcess::WaitFor([&] {
        QFile stat(proc + "/stat");
        return !stat.open(QIODevice::ReadOnly) || stat.readAll().contains(") Z");
    }));

    const QString living = whileRunning->PrivateDir();
    ASSERT_TRUE(QFileInfo::exists(living));
    auto next = Open();
    EXPECT_FALSE(QFileInfo::exists(used)) << "the setup has ended";
    EXPECT_TRUE(QFileInfo::exists(living)) << "the folder of a run that still lives stays";
}

// A setup that arrived whole but was not started is the operator's to start: the window says
// where it is, closing the window keeps it there, and the next start's clean-up leaves it until
// the operator has removed it.
TEST_F(DownloaderForm, ASetupThatIsNotStartedStaysWhereTheOperatorIsTold)
{
    const struct {
        const char* name;
        bool autoStart;
        int closeConsole; // the answer to closing the console (0: not asked)
    } cases[] = {
        {"without the automatic start, the window closed by its Exit button", false, 0},
        {"the console is not to close", true, 7},
    };
    auto click = [](QWidget* button) {
        ASSERT_TRUE(button);
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DialogSeam::reset();
        Offer(server.Base() + "/files/", "setup.sh", "4.2.0.0");
        launcher.SetAutoStart(c.autoStart);
        DialogSeam::setNextAnswer(1); // install the new version
        if (c.closeConsole)
            DialogSeam::setNextAnswer(c.closeConsole);
        DialogSeam::setUnansweredResult(1);
        auto form = Open();
        ASSERT_TRUE(form->isVisible());
        click(form->findChild<QWidget*>("Start_TB"));
        ASSERT_TRUE(RunUntil([&] { return form->DownloadState() == dsSuccess || form->Closed(); }));
        const QString kept = QFileInfo(form->SetupFile()).absoluteFilePath();
        const QString folder = form->PrivateDir();
        ASSERT_FALSE(form->SetupFile().isEmpty());
        EXPECT_EQ(DialogTexts().back(), "The setup program was not started; it is kept as\n" + kept);
        if (!c.closeConsole) {
            EXPECT_FALSE(form->Closed());
            EXPECT_EQ(form->StatusText(), "Success");
            click(form->findChild<QWidget*>("Exit_TB"));
        }
        ASSERT_TRUE(form->Closed());
        form.reset();
        QFile setup(kept);
        ASSERT_TRUE(setup.open(QIODevice::ReadOnly)) << "closing the window keeps it";
        EXPECT_EQ(setup.readAll(), setupScript);
        setup.close();
        EXPECT_TRUE(received.empty());
        EXPECT_FALSE(QFileInfo::exists(marker));

        Offer(server.Base() + "/files/", "setup.sh", "4.0.0.0"); // nothing newer: the next runs just end
        Open();
        EXPECT_TRUE(QFileInfo::exists(kept)) << "the next start leaves it";
        ASSERT_TRUE(QFile::remove(kept));
        Open();
        EXPECT_FALSE(QFileInfo::exists(folder)) << "once it is gone, its folder goes too";
    }
}

TEST_F(DownloaderForm, WithoutAConsoleNothingIsAskedOrSent)
{
    Offer(server.Base() + "/files/", "setup.sh", "4.2.0.0");
    launcher.SetAppHwnd(0);
    DialogSeam::setUnansweredResult(1);
    auto form = Open();
    Install(*form);
    EXPECT_EQ(DialogTexts(), QStringList{"A new version is available - do you want to install it?"});
    EXPECT_TRUE(received.empty());
    EXPECT_TRUE(WaitForFile(marker));
}

// Under a real window manager (Xvfb and openbox, in a child process of this test): the question
// and the downloader window open centred on the monitor the console named, their frames wholly
// inside the work area.
TEST_F(DownloaderForm, ItsWindowAndItsQuestionsOpenCentredOnTheirMonitorUnderAWindowManager)
{
    if (!WindowManagerRun::InChild()) {
        const QString missing = WindowManagerRun::Missing();
        if (!missing.isEmpty())
            GTEST_SKIP() << "no window manager to test under: " << missing.toStdString();
        const QString failures = WindowManagerRun::FailuresOnScreens(
            QStringLiteral("DownloaderForm.ItsWindowAndItsQuestionsOpenCentredOnTheirMonitorUnderAWindowManager"),
            {QSize(1280, 720), QSize(1366, 768)});
        EXPECT_TRUE(failures.isEmpty()) << failures.toStdString();
        return;
    }
    const QRect monitor = QGuiApplication::primaryScreen()->geometry();
    const QRect workArea = QGuiApplication::primaryScreen()->availableGeometry();
    const auto expectCentred = [&](QWidget& w, const char* name) {
        const WindowManagerRun::TXFrame x = WindowManagerRun::WaitForTheWindowManager(w);
        const QPoint off = x.Frame().center() - monitor.center();
        EXPECT_LE(std::abs(off.x()), 1) << name << " at " << WindowManagerRun::Where(x).toStdString();
        EXPECT_LE(std::abs(off.y()), 1) << name << " at " << WindowManagerRun::Where(x).toStdString();
        EXPECT_TRUE(workArea.contains(x.Frame())) << name << " at " << WindowManagerRun::Where(x).toStdString();
    };
    Offer(server.Base() + "/files/", "setup.sh", "4.2.0.0");
    launcher.SetAutoStart(false);
    int asked = 0;
    DialogSeam::setNextHandler([&](QDialog& d) {
        d.show();
        expectCentred(d, "the question");
        ++asked;
        d.hide();
        return 1;
    });
    auto form = Open();
    EXPECT_EQ(asked, 1);
    ASSERT_TRUE(form->isVisible());
    expectCentred(*form, "the downloader window");
    form->close();
}

TEST_F(DownloaderForm, TheOperatorSaysNo)
{
    Offer(server.Base() + "/files/", "setup.sh", "4.2.0.0");
    DialogSeam::setNextAnswer(7);
    auto form = Open();
    EXPECT_TRUE(form->Closed());
    EXPECT_FALSE(form->isVisible());
    DialogSeam::setNextAnswer(1);
    DialogSeam::setNextAnswer(7); // do not close the console
    DialogSeam::setNextAnswer(1); // where the setup is kept: OK
    auto second = Open();
    Install(*second);
    EXPECT_TRUE(received.empty());
    EXPECT_FALSE(QFileInfo::exists(marker));
}
