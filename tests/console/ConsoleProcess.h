#pragma once
// The real console program as a process for the end-to-end tests: a private world of data,
// configuration and runtime folders, the daily log file of an instance, polling with a deadline
// and the close request of the update downloader.

#include "log/LogFileNames.h"
#include "platform/ConsoleEndpoint.h"
#include "platform/WindowMessages.h"
#include "tests/support/ConsoleWorld.h"
#include "tests/support/TestEnv.h"

#include <QDate>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <memory>

namespace ConsoleProcess {

inline const QString CONSOLE = QString(ORVANTA_BINARY_DIR) + "/console/orvanta";

// One private world for the consoles of a test: data, configuration and runtime folders.
struct World {
    explicit World(const QString& name)
        : folders(TestEnv::freshDir(name)), root(folders.Root), dataDir(folders.DataDir), runtimeDir(folders.RunDir)
    {
    }

    std::unique_ptr<QProcess> Start(const QStringList& args = {}, const QString& program = CONSOLE) const
    {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment env = folders.Environment();
        for (auto it = extraEnv.cbegin(); it != extraEnv.cend(); ++it)
            env.insert(it.key(), it.value());
        process->setProcessEnvironment(env);
        process->setProgram(program);
        process->setArguments(args);
        process->start();
        return process;
    }

    QString Endpoint(int instance) const { return Platform::ConsoleEndpointName(instance, runtimeDir); }
    QString LogFile(int instance) const
    {
        return DailyLogFileName(dataDir + QString("Log_%1/").arg(instance), instance, QDate::currentDate());
    }

    TConsoleWorld folders; // first: the names below are its
    QString root;
    QString dataDir;
    QString runtimeDir;
    QMap<QString, QString> extraEnv; // set for the consoles started after
};

inline QString ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The soft and hard limits of "Max core file size" in /proc/<pid>/limits, as "soft hard". A
// program that allows core files runs with the limits it inherited: those of this test.
inline QString CoreLimits(qint64 pid)
{
    const QString limits = ReadAll(QString("/proc/%1/limits").arg(pid));
    const QRegularExpressionMatch m = QRegularExpression("Max core file size\\s+(\\S+)\\s+(\\S+)").match(limits);
    return m.hasMatch() ? m.captured(1) + " " + m.captured(2) : QString("<none>");
}

// Polls for something another process does, within a generous limit.
template <typename Pred>
bool WaitFor(Pred pred, int ms = 20000)
{
    QDeadlineTimer deadline(ms);
    QProcess idle;
    while (!pred() && !deadline.hasExpired())
        idle.waitForFinished(50); // a wait that returns at once without a process; keeps it short
    return pred();
}

inline bool LogHas(const World& world, int instance, const QString& text)
{
    return ReadAll(world.LogFile(instance)).contains(text);
}

inline void CloseForUpdate(const World& world, int instance, QProcess& process)
{
    ASSERT_TRUE(Platform::PostConsoleMessage(world.Endpoint(instance), UM_CLOSE_FOR_UPDATE));
    ASSERT_TRUE(process.waitForFinished(20000)) << "console did not end";
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
}

class ConsoleRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!QFileInfo(CONSOLE).isExecutable())
            GTEST_SKIP() << "not built: " << CONSOLE.toStdString();
    }
};

} // namespace ConsoleProcess
