/*
 * Log entries are put into a queue and drained through the daily writer, and the tests compare the
 * resulting files byte by byte. Time and free disk space come from variables of the fixture, so a
 * change of day or a full disk takes one assignment. Nothing reaches a file before a drain, which
 * also returns the lines for the on-screen list. The last test fills the queue from several
 * threads while the main thread drains it.
 */
#include "log/DailyLogWriter.h"
#include "log/LogDrain.h"

#include "tests/log/LogTestFiles.h"
#include "tests/support/TestClocks.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "common/LogMessage.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <thread>

namespace {

using LogTestFiles::readAll;

// An ASSERT leaves only this helper, not the calling test, and it needs a function that returns
// void.
void touch(const QString& name)
{
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

// Holds one writer with its queue and the values they depend on. The callbacks keep the address of
// this object and read now and freeBytes at each call, so tests can change both at any time, but
// the fixture must not be copied or moved.
struct WriterFixture {
    explicit WriterFixture(const QString& dirName)
        : dir(TestEnv::freshDir(dirName) + "Log_1/")
        , writer([this](const QString&) { return freeBytes; })
    {
        writer.SetInstance(1);
        writer.SetLogPath(dir);
        // Level 4 lets through the levels 0 to 3 that the tests use, so a line absent from a file
        // was held back by the writer and not by the queue.
        queue.SetLogLevel(4);
    }
    std::vector<TLogLine> drain() { return DrainLogQueue(queue, writer, false); }

    QString dir;
    // Half a second before midnight, so that a small step of the clock reaches the next day. It is
    // declared before the clock that reads it.
    QDateTime now{QDate(2024, 5, 30), QTime(23, 59, 59, 500)};
    TTestWallClock wallClock{[this] { return now; }};
    // Exactly the limit still counts as enough; one byte less is too little.
    qint64 freeBytes = TDailyLogWriter::kMinFreeBytes;
    TDailyLogWriter writer;
    TLogQueue queue;
};

TEST(DailyLogWriterTest, WritesEachEntryIntoTheDailyFileOfItsInstance)
{
    WriterFixture f("writer_basic");
    // Only the number at the start of the file name follows this call; the folder stays Log_1 as
    // the path was set by the fixture.
    f.writer.SetInstance(3);
    // An entry without a time gets that of the clock, the next one brings its own, a second
    // earlier. The writer keeps the order of the queue and does not sort by time.
    f.queue.EnqueueLog("first\nsecond", 1, true, {});
    f.queue.EnqueueLog("third", 3, true, f.now.addSecs(-1));
    const auto shown = f.drain();
    // Two entries give three lines, because the line break in the first one starts a line of its
    // own, indented and without a time stamp.
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(f.writer.LogFileName(), f.dir + "3_2024_05_30.log");
    EXPECT_EQ(readAll(f.dir + "3_2024_05_30.log"),
              "23:59:59,500 [err] first\r\n      second\r\n23:59:58,500 [inf] third\r\n");
    // Logs hold server addresses and replies: only the user may read them.
    const QFileDevice::Permissions owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // Qt reports the owner's rights twice, once for the owner and once for the current user. The
    // mask 0x7077 leaves out the user's bits (0x0700) and keeps owner, group and others.
    EXPECT_EQ(QFileInfo(f.dir + "3_2024_05_30.log").permissions() & 0x7077, owner);
    EXPECT_EQ(QFileInfo(f.dir).permissions() & 0x7077, owner | QFileDevice::ExeOwner);
}

TEST(DailyLogWriterTest, TheDayChangeStartsANewFileAndReportsTheOldOnes)
{
    WriterFixture f("writer_day");
    QDir().mkpath(f.dir);
    touch(f.dir + "1_2024_05_29.log");
    touch(f.dir + "2_2024_05_29.log");   // another instance's
    touch(f.dir + "notes.log");          // someone else's

    f.queue.EnqueueLog("before midnight", 3, true, {});
    f.drain();
    // The report about a new file can be taken once; the second call below comes back empty. The
    // old files listed in it are those of the same instance.
    auto created = f.writer.TakeNewDailyFile();
    ASSERT_TRUE(created);
    EXPECT_EQ(created->FileName, f.dir + "1_2024_05_30.log");
    EXPECT_EQ(created->OldLogFiles, QStringList{f.dir + "1_2024_05_29.log"});
    EXPECT_FALSE(f.writer.TakeNewDailyFile());

    // Moving the clock does nothing by itself: the new file is started by the next entry that is
    // written. The file of the 30th has become an old one by then and joins the list.
    f.now = QDateTime(QDate(2024, 5, 31), QTime(0, 0, 0, 1));
    f.queue.EnqueueLog("after midnight", 3, true, {});
    f.drain();
    created = f.writer.TakeNewDailyFile();
    ASSERT_TRUE(created);
    EXPECT_EQ(created->FileName, f.dir + "1_2024_05_31.log");
    EXPECT_EQ(created->OldLogFiles,
              (QStringList{f.dir + "1_2024_05_29.log", f.dir + "1_2024_05_30.log"}));
    EXPECT_EQ(readAll(f.dir + "1_2024_05_30.log"), "23:59:59,500 [inf] before midnight\r\n");
    EXPECT_EQ(readAll(f.dir + "1_2024_05_31.log"), "00:00:00,001 [inf] after midnight\r\n");
}

TEST(DailyLogWriterTest, ADayWhoseFileExistsIsAppendedToWithoutHousekeeping)
{
    WriterFixture f("writer_exists");
    QDir().mkpath(f.dir);
    {
        // The inner block closes the file before the writer opens it for appending.
        QFile existing(f.dir + "1_2024_05_30.log");
        ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
        existing.write("earlier\r\n");
    }
    f.queue.EnqueueLog("later", 2, true, {});
    f.drain();
    // The report belongs to the creation of a daily file. A restart on the same day finds the file
    // and so gives none.
    EXPECT_FALSE(f.writer.TakeNewDailyFile());
    EXPECT_EQ(readAll(f.dir + "1_2024_05_30.log"), "earlier\r\n23:59:59,500 [wrn] later\r\n");
}

// Below the limit the bulk of the log stays out of the file, but a failure and the stop still
// leave their trace there while the file takes them.
TEST(DailyLogWriterTest, LowDiskSpaceStopsTheFileWithOneNoticeButErrorsAndTheStopStillReachIt)
{
    WriterFixture f("writer_disk");
    f.queue.EnqueueLog("one", 3, true, {});
    f.drain();
    f.freeBytes = TDailyLogWriter::kMinFreeBytes - 1;
    // The second check finds the same shortage and must not write the notice again.
    f.writer.CheckDiskSpace();
    f.writer.CheckDiskSpace();
    EXPECT_FALSE(f.writer.FileActive());
    // Levels 3 and 2 stay out of the file during the shortage, levels 1 and 0 still go in. The
    // text expected below therefore lacks "two" and "warned".
    f.queue.EnqueueLog("two", 3, true, {});
    f.queue.EnqueueLog("warned", 2, true, {});
    f.queue.EnqueueLog("Save CurrAgentList.xml failed", 1, true, {});
    f.queue.EnqueueLog("stopped", 0, true, {});
    EXPECT_EQ(f.drain().size(), 4u); // the list still gets them all
    f.freeBytes = TDailyLogWriter::kMinFreeBytes;
    // Writing resumes with the check, not with the space itself, and the return leaves no line in
    // the file.
    f.writer.CheckDiskSpace();
    EXPECT_TRUE(f.writer.FileActive());
    f.queue.EnqueueLog("three", 3, true, {});
    f.drain();
    EXPECT_EQ(readAll(f.dir + "1_2024_05_30.log"),
              "23:59:59,500 [inf] one\r\nDisk full : lower than 2GB free\r\n"
              "23:59:59,500 [err] Save CurrAgentList.xml failed\r\n23:59:59,500 [sys] stopped\r\n"
              "23:59:59,500 [inf] three\r\n");
}

// A check that comes before the first line of the day still leaves the notice in the file.
TEST(DailyLogWriterTest, LowDiskSpaceBeforeTheFirstLineStillGivesTheNotice)
{
    WriterFixture f("writer_disk_first");
    QDir().mkpath(f.dir);
    f.freeBytes = TDailyLogWriter::kMinFreeBytes - 1;
    // No entry has opened the daily file yet, so the notice has to create it and stands as its
    // first line.
    f.writer.CheckDiskSpace();
    f.queue.EnqueueLog("dropped", 3, true, {});
    f.queue.EnqueueLog("start", 0, true, {});
    f.drain();
    EXPECT_EQ(readAll(f.dir + "1_2024_05_30.log"), "Disk full : lower than 2GB free\r\n23:59:59,500 [sys] start\r\n");
}

TEST(DailyLogWriterTest, AnUnwritableFolderDropsTheRestOfTheEntryAndTheNextTriesAgain)
{
    WriterFixture f("writer_fail");
    // A plain file where the log folder should be: nothing can be created below it.
    touch(f.dir.chopped(1));
    // The first entry fails on its line "a"; "b" and "c" are then dropped from the list too. The
    // failure does not last: "d" is a new attempt and shows up again.
    f.queue.EnqueueLog("a\nb\nc", 3, true, {});
    f.queue.EnqueueLog("d", 3, true, {});
    const auto shown = f.drain();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].Text, "a");
    EXPECT_EQ(shown[1].Text, "d");
}

TEST(DailyLogWriterTest, LinesOfManyThreadsAllReachTheFileInEachThreadsOrder)
{
    WriterFixture f("writer_threads");
    // With a fixed time away from midnight, all the lines get the same prefix and land in one
    // file.
    f.now = QDateTime(QDate(2024, 5, 30), QTime(8, 0));
    // From here on LogMessage() puts its entries into the fixture's queue, from whichever thread
    // it is called.
    InstallLogQueueSink(f.queue);
    constexpr int kThreads = 4;
    constexpr int kPerThread = 1000;
    std::atomic<int> running{kThreads};
    std::vector<std::thread> producers;
    for (int t = 0; t < kThreads; ++t) {
        producers.emplace_back([t, &running] {
            for (int i = 0; i < kPerThread; ++i)
                LogMessage(QStringLiteral("t%1 n%2\ncontinued").arg(t).arg(i), LOG_INFO);
            --running;
        });
    }
    // Drains while the producers are still writing, which is the situation under test; a single
    // drain at the end would not mix reading and writing.
    while (running > 0)
        f.drain();
    for (auto& p : producers)
        p.join();
    // The last entries may have come after the loop's final drain, so one more is needed when all
    // threads have ended.
    f.drain();
    // The sink refers to the queue in f, which dies at the end of this test; a later message must
    // not reach it.
    SetLogSink({});

    const QList<QByteArray> lines = readAll(f.dir + "1_2024_05_30.log").split('\n');
    std::map<int, int> next;
    int entries = 0;
    // Each entry takes two lines, and a pair that was torn apart by another thread fails here.
    // Splitting at the last line break leaves one empty element, which the condition i + 1 skips.
    for (qsizetype i = 0; i + 1 < lines.size(); i += 2) {
        ASSERT_TRUE(lines[i].startsWith("08:00:00,000 [inf] t")) << lines[i].toStdString();
        ASSERT_EQ(lines[i + 1], "      continued\r");
        // The prefix up to and including the "t" is 20 characters long. From "t2 n17" this leaves
        // "2" and "n17", thread and running number.
        const QList<QByteArray> words = lines[i].mid(20).trimmed().split(' ');
        const int t = words[0].toInt();
        const int n = words[1].mid(1).toInt();
        // The map starts each thread at 0, so a lost, doubled or swapped entry breaks the sequence
        // of its thread. The order between threads is free.
        EXPECT_EQ(n, next[t]) << "thread " << t;
        next[t] = n + 1;
        ++entries;
    }
    EXPECT_EQ(entries, kThreads * kPerThread);
}

} // namespace
