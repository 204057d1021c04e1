/*
 * Checks how the external log viewer is found and started, and how file names and paths are made
 * for each instance. LogViewerExeFor turns a folder into the program's full name, which
 * StartLogViewer then takes together with the log file. One test replaces the launch by a
 * recording function, another runs a real shell script under the viewer's name.
 */
#include "log/LogViewer.h"
#include "log/LogFileNames.h"
#include "log/LogProperties.h"

#include "tests/support/TestEnv.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

namespace {

TEST(LogViewerTest, ViewerNameNeedsAnExistingFolderButNotTheProgram)
{
    const QString dir = TestEnv::freshDir("viewer_folder");
    // The folder is passed without its closing slash. LogViewerExeFor adds it to the caller's
    // string, which is why path equals dir afterwards.
    QString path = dir.chopped(1);
    EXPECT_EQ(LogViewerExeFor(path), dir + "Quenmark64.Exe");
    EXPECT_EQ(path, dir);
    QString missing = dir + "nowhere";
    EXPECT_EQ(LogViewerExeFor(missing), "");
    QString empty;
    EXPECT_EQ(LogViewerExeFor(empty), "");
}

TEST(LogViewerTest, TheViewerGetsTheFileAsOneArgumentAndAMissingProgramStartsNothing)
{
    const QString dir = TestEnv::freshDir("viewer_args");
    QString folder = dir;
    const QString exe = LogViewerExeFor(folder);
    QStringList seen;
    // Takes the place of the real launch and keeps program and arguments. It is not called at all
    // while the program file is missing.
    const auto record = [&seen](const QString& program, const QStringList& args) {
        seen = QStringList{program} + args;
        return true;
    };
    EXPECT_FALSE(StartLogViewer(exe, "/logs/1_2024_05_31.log", record));
    EXPECT_TRUE(seen.isEmpty());

    QFile program(exe);
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    program.close();
    // Quotes, a semicolon and $() would be split or run by a shell; the name must arrive as one
    // list element after "-f".
    const QString odd = "/logs/it's \"my\" $(rm -rf x); log.log";
    EXPECT_TRUE(StartLogViewer(exe, odd, record));
    EXPECT_EQ(seen, (QStringList{exe, "-f", odd}));
}

TEST(LogViewerTest, ARealProgramReceivesTheArgumentsUnchanged)
{
    const QString dir = TestEnv::freshDir("viewer_real");
    const QString exe = dir + "Quenmark64.Exe";
    const QString out = dir + "args.txt";
    {
        QFile script(exe);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // The script prints one argument per line into a temporary file and then renames it, so
        // the awaited name appears only once its content is complete.
        script.write(("#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + out + ".tmp' && mv '" + out + ".tmp' '" +
                      out + "'\n")
                         .toUtf8());
        // A file made by QFile is not executable by itself, and without this bit the script could
        // not be started.
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    }
    // A shell reading this name would run the touch command; the file it would make is looked for
    // at the end.
    const QString odd = dir + "a \"b\" $(touch pwned) `x`.log";
    ASSERT_TRUE(StartLogViewer(exe, odd));
    // The program runs on its own; wait for its answer file, not for a time.
    QDeadlineTimer deadline(20000);
    while (!QFile::exists(out) && !deadline.hasExpired())
        QThread::yieldCurrentThread();
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), "-f\n" + odd + "\n");
    EXPECT_FALSE(QFile::exists(dir + "pwned"));
}

TEST(LogViewerTest, PerInstanceNamesAndStartupPaths)
{
    EXPECT_EQ(LogIniFileName("/d/", 2), "/d/log_2.ini");
    EXPECT_EQ(LogFilterFileName("/d/", 2), "/d/logfltlist_2.xml");
    EXPECT_EQ(DefaultLogDirName("/d/", 2), "/d/Log_2/");

    const QString existing = TestEnv::freshDir("startup_paths");
    TLogProperties props;
    props.LogPath = existing;
    props.QuenmarkPath = existing + "gone/";
    // A viewer folder that is gone is cleared, while a log folder that is gone gives way to the
    // default passed in.
    ResolveStartupLogProperties(props, "/d/Log_2/");
    EXPECT_EQ(props.LogPath, existing); // the operator's choice holds
    EXPECT_EQ(props.QuenmarkPath, "");
    props.LogPath = existing + "gone/";
    ResolveStartupLogProperties(props, "/d/Log_2/");
    EXPECT_EQ(props.LogPath, "/d/Log_2/");
}

} // namespace
