// The two built programs start, keep running and can be ended; and ending the own program
// through one of its windows ends it at once.
#include "common/ProcessKill.h"
#include "tests/support/TestEnv.h"

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

void startAndEnd(const QString& program)
{
    if (!QFileInfo(program).isExecutable())
        GTEST_SKIP() << "not built: " << program.toStdString();
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(env);
    process.setProgram(program);
    process.start();
    ASSERT_TRUE(process.waitForStarted(10000)) << program.toStdString();
    // A program that fails at start-up ends within this time; ours stays in its event loop.
    const bool endedEarly = process.waitForFinished(1500);
    EXPECT_FALSE(endedEarly) << program.toStdString() << " ended with " << process.exitCode() << ": "
                             << process.readAllStandardError().toStdString();
    process.terminate();
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished(10000);
    }
    EXPECT_EQ(process.state(), QProcess::NotRunning);
}

} // namespace

TEST(AppStart, ConsoleStartsAndEnds)
{
    startAndEnd(QString(ORVANTA_BINARY_DIR) + "/console/orvanta");
}

TEST(AppStart, DownloaderWithoutItsConfigurationEndsAtOnce)
{
    // The downloader lies beside the console, where the console looks for it.
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(env);
    process.start(QString(ORVANTA_BINARY_DIR) + "/console/fennup", {"-f", TestEnv::freshDir("no-config") + "1.xml"});
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
}

TEST(AppStart, KillingTheOwnWindowEndsTheProgram)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            QWindow window;
            window.create();
            KillWindowProcess(&window);
            std::exit(0); // not reached
        },
        ::testing::ExitedWithCode(KILLED_PROCESS_EXIT_CODE), "");
}
