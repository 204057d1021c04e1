/*
 * Log folders are filled with files of chosen ages, one housekeeping pass runs over them, and the
 * names left are compared with the expected ones. A pass packs the listed daily files into
 * archives and deletes old ones by count and by age. Every folder also holds files that only
 * resemble the instance's own, and each comparison demands that they are still there. Most tests
 * call the pass directly with a fixed time; one goes through the housekeeper and its thread.
 */
#include "log/LogDirThread.h"

#include "tests/support/TestClocks.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

const QDateTime kNow(QDate(2024, 5, 31), QTime(12, 0, 0));

// A log folder for instance 1, filled at once with the foreign files. Tests add their own files
// with an age and compare names() with expect().
struct Folder {
    explicit Folder(const QString& name) : dir(TestEnv::freshDir(name) + "Log_1/")
    {
        QDir().mkpath(dir);
        // Someone else's files, all old enough to go if they were ours.
        for (const char* foreign : {"notes.log", "2_2024_01_01.log", "log_2_2024_01_01.zip",
                                    "log_backup.zip", "1_2024_01_01.log.bak", "x1_2024_01_01.log"})
            add(foreign, 400 * 24);
        // The link's name fits a daily file of the instance, but it is not a regular file and
        // points to someone else's. It has to survive as well.
        QFile::link(dir + "notes.log", dir + "1_2024_01_02.log");
    }

    // A file written hoursAgo before kNow.
    QString add(const QString& bare, qint64 hoursAgo)
    {
        const QString name = dir + bare;
        QFile f(name);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(("content of " + bare + "\r\n").toUtf8());
        // The content is flushed first and the time set on a second opening, as a write at closing
        // would put the current time back. ReadWrite keeps the content, whereas WriteOnly would
        // empty the file.
        f.close();
        EXPECT_TRUE(f.open(QIODevice::ReadWrite));
        EXPECT_TRUE(f.setFileTime(kNow.addSecs(-hoursAgo * 3600), QFileDevice::FileModificationTime));
        return name;
    }

    // Folders are not listed, only files and links.
    QStringList names() const
    {
        QStringList list = QDir(dir).entryList(QDir::Files | QDir::System, QDir::Name);
        return list;
    }

    QStringList foreign() const
    {
        return {"1_2024_01_01.log.bak", "1_2024_01_02.log", "2_2024_01_01.log",
                "log_2_2024_01_01.zip", "log_backup.zip",   "notes.log",
                "x1_2024_01_01.log"};
    }

    // Adds the foreign files to the own ones and sorts, since names() comes back in the order of
    // names. A missing foreign file fails the comparison just like an own file too many.
    QStringList expect(QStringList own) const
    {
        own += foreign();
        own.sort();
        return own;
    }

    QString dir;
};

// A 0 for files or days switches that limit off.
TLogProperties limits(int files, int days, bool zip)
{
    TLogProperties p;
    p.NoOfFiles = files;
    p.OldestFile = days;
    p.ZipArchive = zip;
    return p;
}

TEST(LogDirThreadTest, CountLimitDeletesTheOldestOwnFilesArchivesIncluded)
{
    Folder f("hk_count");
    f.add("log_1_2024_05_25.zip", 6 * 24);
    f.add("1_2024_05_26.log", 5 * 24);
    f.add("log_1_2024_05_27.zip", 4 * 24);
    f.add("1_2024_05_28.log", 3 * 24);
    f.add("1_2024_05_29.log", 2 * 24);
    const QString current = f.add("1_2024_05_31.log", 0);
    // Six own files stand against a limit of 5. Archives and daily files are counted together, the
    // one being written included, so only the oldest goes: the archive of the 25th.
    RunLogDirPass(limits(5, 0, false), current, {}, kNow);
    EXPECT_EQ(f.names(), f.expect({"1_2024_05_26.log", "1_2024_05_28.log", "1_2024_05_29.log",
                                   "1_2024_05_31.log", "log_1_2024_05_27.zip"}));
}

TEST(LogDirThreadTest, AgeLimitDeletesWhatIsOlderThanTheWholeDays)
{
    Folder f("hk_age");
    f.add("1_2024_04_20.log", 41 * 24);
    f.add("log_1_2024_04_30.zip", 31 * 24);
    // An age of 30 days and 23 hours is 30 whole days, which is not more than the limit and stays;
    // 31 days are too many.
    f.add("1_2024_05_01.log", 30 * 24 + 23);
    f.add("1_2024_05_10.log", 21 * 24);
    const QString current = f.add("1_2024_05_31.log", 0);
    RunLogDirPass(limits(0, 30, false), current, {}, kNow);
    EXPECT_EQ(f.names(), f.expect({"1_2024_05_01.log", "1_2024_05_10.log", "1_2024_05_31.log"}));
}

TEST(LogDirThreadTest, NoLimitsDeleteNothing)
{
    Folder f("hk_none");
    f.add("1_2020_01_01.log", 5000 * 24);
    const QString current = f.add("1_2024_05_31.log", 0);
    RunLogDirPass(limits(0, 0, false), current, {}, kNow);
    EXPECT_EQ(f.names(), f.expect({"1_2020_01_01.log", "1_2024_05_31.log"}));
}

TEST(LogDirThreadTest, TheDailyFileBeingWrittenIsNeverDeleted)
{
    Folder f("hk_current");
    const QString current = f.add("1_2024_05_31.log", 50 * 24); // an odd clock: oldest of all
    f.add("1_2024_05_30.log", 24);
    // With a limit of 1, one of the two files is too many. The oldest is the current one, which is
    // passed over, and the younger file is not deleted in its place. Being on the list of files to
    // pack does not touch the current file either.
    RunLogDirPass(limits(1, 10, true), current, {current}, kNow);
    EXPECT_EQ(f.names(), f.expect({"1_2024_05_30.log", "1_2024_05_31.log"}));
}

QString run(const QString& program, const QStringList& args, int* exitCode)
{
    QProcess p;
    p.start(program, args);
    EXPECT_TRUE(p.waitForFinished(30000));
    *exitCode = p.exitCode();
    return QString::fromUtf8(p.readAllStandardOutput());
}

TEST(LogDirThreadTest, ListedDailyFilesBecomeArchivesOfTheirOwn)
{
    Folder f("hk_zip");
    const QString a = f.add("1_2024_05_29.log", 2 * 24);
    const QString b = f.add("1_2024_05_30.log", 24);
    const QString current = f.add("1_2024_05_31.log", 0);
    // The list also names a foreign file, which is neither packed nor removed. The daily files are
    // gone once their archives exist.
    RunLogDirPass(limits(0, 0, true), current, {a, b, f.dir + "notes.log"}, kNow);
    EXPECT_EQ(f.names(), f.expect({"1_2024_05_31.log", "log_1_2024_05_29.zip", "log_1_2024_05_30.zip"}));

    for (const QString day : {"2024_05_29", "2024_05_30"}) {
        const QString zip = f.dir + "log_1_" + day + ".zip";
        int code = -1;
        // The system's unzip is used as an independent reader: -t checks the data, -Z1 lists the
        // bare names and -p prints the content. The name inside the archive must come without its
        // folder.
        const QString test = run("unzip", {"-t", zip}, &code);
        EXPECT_EQ(code, 0) << test.toStdString();
        EXPECT_TRUE(test.contains("No errors detected")) << test.toStdString();
        EXPECT_EQ(run("unzip", {"-Z1", zip}, &code).trimmed(), "1_" + day + ".log");
        EXPECT_EQ(run("unzip", {"-p", zip}, &code), "content of 1_" + day + ".log\r\n");
    }
}

TEST(LogDirThreadTest, AFileThatCannotBePackedStays)
{
    Folder f("hk_zipfail");
    const QString a = f.add("1_2024_05_29.log", 2 * 24);
    const QString b = f.add("1_2024_05_30.log", 24);
    QDir().mkpath(f.dir + "log_1_2024_05_29.zip"); // the archive's name is taken by a folder
    const QString current = f.add("1_2024_05_31.log", 0);
    // Two entries of the list fail in different ways: the archive's name is taken for the first,
    // the second does not exist. The third is packed all the same, so a failure does not end the
    // pass.
    RunLogDirPass(limits(0, 0, true), current, {a, f.dir + "1_2024_05_28.log", b}, kNow);
    EXPECT_EQ(f.names(), f.expect({"1_2024_05_29.log", "1_2024_05_31.log", "log_1_2024_05_30.zip"}));
}

TEST(LogDirThreadTest, TheHousekeeperRunsOnePassInItsThreadAndJoinsIt)
{
    Folder f("hk_thread");
    const QString a = f.add("1_2024_05_30.log", 24);
    const QString current = f.add("1_2024_05_31.log", 0);
    {
        // Declared before the keeper and so destroyed after it: a pass still running in the thread
        // is joined while the fixed clock is in place.
        const TTestWallClock clock([] { return kNow; });
        TLogHousekeeper keeper;
        ASSERT_TRUE(keeper.StartPass(limits(0, 0, true), current, {a}));
        keeper.Wait();
        EXPECT_FALSE(keeper.Running());
        // The next pass may start once the last has ended; the destructor joins it.
        EXPECT_TRUE(keeper.StartPass(limits(0, 0, true), current, {a}));
    }
    EXPECT_EQ(f.names(), f.expect({"1_2024_05_31.log", "log_1_2024_05_30.zip"}));
}

TEST(LogDirThreadTest, APassAskedToStopBeforeItBeginsTouchesNothing)
{
    Folder f("hk_stop");
    // At 90 days the file breaks the age limit of 30, is on the list to be packed, and with the
    // current file exceeds the count of 1. That it stays is due to the stop alone.
    const QString a = f.add("1_2024_05_30.log", 24 * 90);
    const QString current = f.add("1_2024_05_31.log", 0);
    std::stop_source stop;
    stop.request_stop();
    RunLogDirPass(limits(1, 30, true), current, {a}, kNow, stop.get_token());
    EXPECT_EQ(f.names(), f.expect({"1_2024_05_30.log", "1_2024_05_31.log"}));
}

} // namespace
