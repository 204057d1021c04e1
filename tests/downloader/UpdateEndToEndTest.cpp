// The whole update with the real programs: the console started with the automatic check writes
// the configuration and starts the downloader; the downloader window fetches and checks the
// setup from a local HTTPS server, the console is asked to close and ends, the setup runs.
// The real fennup runs the same way when nothing is newer, with no window at all.
#include "common/AppEnv.h"
#include "console/AppDownloader.h"
#include "controls/DialogSeam.h"
#include "downloader/Downloader.h"
#include "downloader/Downloader_Form.h"
#include "platform/RegistryStore.h"
#include "tests/console/ConsoleProcess.h"
#include "tests/downloader/EventLoopWait.h"
#include "tests/support/HttpsTestServer.h"
#include "tests/support/TestEnv.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace ConsoleProcess;
using ctl::DialogSeam;

namespace {

const QString FENNUP = QString(ORVANTA_BINARY_DIR) + "/console/fennup";

// The url is only the folder of the setup and fn the name in it: "/files/" and "setup.sh" lead to
// the served "/files/setup.sh".
QByteArray Description(const QString& url, const char* ver)
{
    return "<brakovel_download><download_entry><appname>brakovel-Orvanta</appname><fn>setup.sh</fn><ver>" +
           QByteArray(ver) + "</ver><url>" + url.toUtf8() + "</url></download_entry></brakovel_download>";
}

// The fixture splits the update in two halves that meet in a configuration file. The console runs
// as a process of its own beside a stub downloader, ProgramDir() and Handed() bring the file it
// wrote to the test, and RunWindow() feeds that file to a real downloader window inside the test
// process. The HTTPS server plays the update server for both.
class UpdateEndToEnd : public ConsoleRun {
protected:
    void SetUp() override
    {
        // A skip in the base class only ends the base's SetUp(), so it has to be asked for here
        // before the server and the certificates are checked.
        ConsoleRun::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(TestCertificates().ok);
        ASSERT_TRUE(server.Running());
        // The test application serves several tests. Closing the downloader window, the only one
        // open, must not ask it to quit.
        QApplication::setQuitOnLastWindowClosed(false);
        DialogSeam::reset();
    }
    void TearDown() override { DialogSeam::reset(); }

    // A program folder with the console and a downloader that hands its configuration to the
    // test (as the real one would read it) and notes its arguments and the file's mode.
    QString ProgramDir(const World& world)
    {
        // The console is copied, not run from its build folder, so that the program named fennup
        // beside it is the stub. The stub gets "-f" as $1 and the configuration's path as $2.
        const QString dir = world.root + "program/";
        QDir().mkpath(dir);
        QDir().mkpath(world.root + "handed");
        EXPECT_TRUE(QFile::copy(CONSOLE, dir + "orvanta"));
        QFile stub(dir + "fennup");
        stub.open(QIODevice::WriteOnly);
        const QByteArray handed = QFile::encodeName(world.root + "handed/");
        // The order of the stub's steps matters. It takes the mode from the original file, since
        // the copy has a mode of its own, and renames args to args.done last. A rename shows the
        // name at once, so whoever sees args.done also finds the mode and the whole copy.
        stub.write("#!/bin/sh\nstat -c %a \"$2\" > '" + handed + "mode'\necho \"$1\" > '" + handed + "args'\n"
                   "cp \"$2\" '" + handed + "'\nmv '" + handed + "args' '" + handed + "args.done'\n");
        stub.close();
        // A newly created file has no execute right, and without it the console could not start
        // the stub.
        stub.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return dir;
    }

    // Must run before the console starts, as the check at start-up takes its switch and address
    // from this store.
    void EnableUpdateCheck(const World& world)
    {
        Platform::TRegistryStore store(world.root + "config/brakovel/Orvanta/registry.ini");
        ASSERT_TRUE(store.WriteBool(ProductRegistryKey, "AutoUpdate", true));
        ASSERT_TRUE(store.WriteString(ProductRegistryKey, "UpdateUrl", server.Base() + "/Download/download_orvanta.xml"));
    }

    // The configuration the console handed to its downloader.
    QString Handed(const World& world)
    {
        // Waits for the stub's last step, not for the XML file itself, which could be seen half
        // copied. An empty string tells the caller that no configuration came.
        EXPECT_TRUE(WaitFor([&] { return QFileInfo::exists(world.root + "handed/args.done"); }));
        const QStringList xml = QDir(world.root + "handed").entryList({"*.xml"});
        EXPECT_EQ(xml.size(), 1);
        return xml.isEmpty() ? QString() : world.root + "handed/" + xml.first();
    }

    // Drives the window without waiting for its timers: the ticks are called directly, while
    // network and process events run in RunUntil(). It returns the form after the wait for its
    // closing, so that the caller can still ask for the final state.
    std::unique_ptr<TDownloader_Form> RunWindow(const World& world, const QString& config)
    {
        TDownloaderFormSetup setup;
        setup.ConfigFile = config;
        setup.PrivateBase = world.runtimeDir;
        auto form = std::make_unique<TDownloader_Form>(std::move(setup));
        EXPECT_TRUE(form->Created());
        form->BeginUpdate();
        form->Show_TimerTimer();
        // The first wait ends either way: with nothing to install the form closes without having
        // been shown, otherwise it becomes visible.
        EXPECT_TRUE(RunUntil([&] { return form->Closed() || form->isVisible(); }));
        // The tick is given by hand only while the timer is pending. If the timer already fired
        // during the wait, a second call would start the work twice.
        if (form->isVisible() && form->Start_Timer->isActive())
            form->Start_TimerTimer();
        EXPECT_TRUE(RunUntil([&] { return form->Closed(); }, 40000));
        return form;
    }

    // Members are built in the order of their declaration and destroyed in reverse, so this one
    // exists before the server and outlives it.
    TTrustTestCa trust;
    THttpsTestServer server;
};

} // namespace

// Both halves run here: the console hands over its configuration, and the window then works on
// that file while the same console is still running.
TEST_F(UpdateEndToEnd, TheConsoleClosesForANewerSetupWhichThenRuns)
{
    World world("update-run");
    // The setup's only effect is this file, so its existence proves that the downloaded script was
    // executed and not just stored.
    const QString marker = world.root + "installed";
    server.Serve("/files/setup.sh", "#!/bin/sh\necho installed > '" + QFile::encodeName(marker) + "'\n");
    server.Serve("/Download/download_orvanta.xml", Description(server.Base() + "/files/", "99.0.0.0"));
    EnableUpdateCheck(world);
    auto console = world.Start({}, ProgramDir(world) + "orvanta");
    ASSERT_TRUE(console->waitForStarted(10000)) << console->errorString().toStdString();
    const QString config = Handed(world);
    ASSERT_FALSE(config.isEmpty());
    // The mode as the stub saw it on the console's own file: readable and writable by the user
    // only.
    EXPECT_EQ(ReadAll(world.root + "handed/mode").trimmed(), "600");
    EXPECT_TRUE(config.endsWith(".xml"));
    const QString xml = ReadAll(config);
    EXPECT_TRUE(xml.contains("<updUrl>" + server.Base() + "/Download/download_orvanta.xml</updUrl>"));
    EXPECT_TRUE(xml.contains("<appEndpoint>" + world.Endpoint(1) + "</appEndpoint>"));
    EXPECT_TRUE(xml.contains("<flags>1</flags>"));

    // Answers are used up in the order of the questions, so these two lines must stay in the order
    // in which the window asks.
    DialogSeam::setNextAnswer(1); // install
    DialogSeam::setNextAnswer(1); // close the console
    auto form = RunWindow(world, config);
    EXPECT_EQ(form->DownloadState(), dsInstallation);
    ASSERT_TRUE(console->waitForFinished(20000)) << "the console did not end";
    EXPECT_EQ(console->exitCode(), 0);
    // The setup is a separate process that may still be running when the window has closed, hence
    // a wait and not a single look.
    EXPECT_TRUE(WaitFor([&] { return QFileInfo::exists(marker); }));
}

TEST_F(UpdateEndToEnd, AnOlderVersionLeavesTheConsoleRunning)
{
    World world("update-older");
    server.Serve("/files/setup.sh", "#!/bin/sh\ntouch '" + QFile::encodeName(world.root + "installed") + "'\n");
    server.Serve("/Download/download_orvanta.xml", Description(server.Base() + "/files/", "1.0.0.0"));
    EnableUpdateCheck(world);
    auto console = world.Start({}, ProgramDir(world) + "orvanta");
    ASSERT_TRUE(console->waitForStarted(10000)) << console->errorString().toStdString();
    // Any question that came up unexpectedly would be answered with 1, the answer that installs in
    // the test above. A wrong prompt would therefore lead to a download, which the hit count of 0
    // rules out.
    DialogSeam::setUnansweredResult(1);
    auto form = RunWindow(world, Handed(world));
    EXPECT_TRUE(form->Closed());
    EXPECT_EQ(server.Hits("/files/setup.sh"), 0);
    EXPECT_EQ(console->state(), QProcess::Running);
    // The console is still running and has to be ended by the test. The marker is looked for only
    // afterwards, so a setup started late would show too.
    CloseForUpdate(world, 1, *console);
    EXPECT_FALSE(QFileInfo::exists(world.root + "installed"));
}

// Runs the built downloader as a process of its own; the configuration comes from the console's
// writer class, without a console.
TEST_F(UpdateEndToEnd, TheDownloaderProgramChecksAndEndsWhenNothingIsNewer)
{
    ASSERT_TRUE(QFileInfo(FENNUP).isExecutable());
    QProcess bare;
    // Without arguments there is no configuration to work on: the program has to end by itself
    // with exit code 0.
    bare.start(FENNUP, {});
    ASSERT_TRUE(bare.waitForFinished(10000));
    EXPECT_EQ(bare.exitCode(), 0);

    World world("update-program");
    server.Serve("/Download/download_orvanta.xml", Description(server.Base() + "/files/", "4.0.0.0"));
    TAppDownloader launcher("brakovel-Orvanta");
    launcher.SetUpdUrl(server.Base() + "/Download/download_orvanta.xml");
    launcher.SetCurrVersion("4.1.0.0");
    launcher.SetAppSetup(true);
    launcher.SetAutoStart(true);
    // The name consists of digits and ".xml". The reader deletes files named like this after
    // reading, which the check after the run relies on.
    const QString config = world.root + "home/1700.xml";
    ASSERT_TRUE(launcher.WriteConfig(config));
    QProcess fennup;
    // The offscreen platform needs no display. SSL_CERT_FILE makes the TLS library of the child
    // accept the test's certificate authority, as settings made inside this process do not reach
    // another one. The XDG folders keep the user's own files out of the run.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_RUNTIME_DIR", world.runtimeDir);
    env.insert("XDG_CONFIG_HOME", world.root + "config");
    env.insert("SSL_CERT_FILE", TestCertificates().caFile);
    fennup.setProcessEnvironment(env);
    fennup.start(FENNUP, {"-f", config});
    ASSERT_TRUE(fennup.waitForFinished(20000)) << "the downloader did not end";
    EXPECT_EQ(fennup.exitCode(), 0) << fennup.readAllStandardError().toStdString();
    EXPECT_FALSE(QFileInfo::exists(config));
    EXPECT_EQ(server.Hits("/Download/download_orvanta.xml"), 1);
    EXPECT_TRUE(QDir(world.runtimeDir).entryList({"fennup-*"}, QDir::Dirs).isEmpty()) << "its private folder is gone";
}

// The downloader holds the console's close token and its update traffic: the real fennup runs
// without core files, unless the debugging switch asks for them.
TEST_F(UpdateEndToEnd, TheDownloaderProgramRunsWithoutCoreFilesUnlessAskedFor)
{
    server.Stall("/Download/stalled.xml"); // keeps the downloader in its description download
    for (const bool allow : {false, true}) {
        SCOPED_TRACE(allow);
        World world(allow ? "update-core-allowed" : "update-core");
        world.extraEnv.insert("SSL_CERT_FILE", TestCertificates().caFile);
        if (allow)
            world.extraEnv.insert("ORVANTA_ALLOW_CORE", "1");
        TAppDownloader launcher("brakovel-Orvanta");
        launcher.SetUpdUrl(server.Base() + "/Download/stalled.xml");
        launcher.SetCurrVersion("4.1.0.0");
        const QString config = world.root + "home/1700.xml";
        ASSERT_TRUE(launcher.WriteConfig(config));
        // The server lives as long as the test, so its count goes on over both passes: the first
        // waits for 1, the second for 2.
        const int hits = server.Hits("/Download/stalled.xml");
        auto fennup = world.Start({"-f", config}, FENNUP);
        ASSERT_TRUE(fennup->waitForStarted(10000));
        // The request shows that start-up is over and the limits are in place; reading them right
        // after the start could still see the inherited ones.
        ASSERT_TRUE(WaitFor([&] { return server.Hits("/Download/stalled.xml") == hits + 1; }))
            << fennup->readAllStandardError().toStdString();
        const QString limits = CoreLimits(fennup->processId());
        // A child inherits its limits. With the switch set, it must therefore have the same as
        // this test process, whatever the machine allows.
        if (allow)
            EXPECT_EQ(limits, CoreLimits(QCoreApplication::applicationPid()));
        else
            EXPECT_EQ(limits, "0 0");
        // The stalled answer keeps the program waiting, so it is killed; the next pass starts one
        // of its own.
        fennup->kill();
        ASSERT_TRUE(fennup->waitForFinished(10000));
    }
}
