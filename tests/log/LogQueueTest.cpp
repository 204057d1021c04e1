#include "log/LogQueue.h"

#include "tests/support/TestClocks.h"

#include "common/LogMessage.h"

#include <gtest/gtest.h>

#include <ctime>
#include <map>
#include <thread>
#include <vector>

namespace {

TEST(LogQueueTest, ConcurrentProducersLoseNothingAndKeepEachThreadsOrder)
{
    TLogQueue queue;
    queue.SetLogLevel(4);
    constexpr int kThreads = 6;
    constexpr int kPerThread = 800; // 4800 in all: below the cap
    std::vector<std::thread> producers;
    for (int t = 0; t < kThreads; ++t) {
        producers.emplace_back([&queue, t] {
            for (int i = 0; i < kPerThread; ++i)
                queue.EnqueueLog(QStringLiteral("%1:%2").arg(t).arg(i), 3, true, {});
        });
    }
    // A drain running meanwhile takes batches while the producers go on.
    std::vector<TLogListEntry> taken;
    while (taken.size() < std::size_t(kThreads * kPerThread)) {
        for (auto& e : queue.TakeAll())
            taken.push_back(std::move(e));
    }
    for (auto& p : producers)
        p.join();
    for (auto& e : queue.TakeAll())
        taken.push_back(std::move(e));

    ASSERT_EQ(taken.size(), std::size_t(kThreads * kPerThread));
    std::map<int, int> next;
    for (const auto& e : taken) {
        const QStringList parts = e.Text.split(':');
        const int t = parts[0].toInt();
        EXPECT_EQ(parts[1].toInt(), next[t]) << "thread " << t;
        next[t] = parts[1].toInt() + 1;
    }
}

TEST(LogQueueTest, LevelsAboveTheLogLevelAndEmptyTextsAreDropped)
{
    TLogQueue queue;
    queue.SetLogLevel(3);
    queue.EnqueueLog("debug", 4, true, {});
    queue.EnqueueLog("", 1, true, {});
    queue.EnqueueLog("info", 3, true, {});
    queue.EnqueueLog("system", 0, true, {});
    queue.SetLogLevel(1);
    queue.EnqueueLog("system at 1", 0, true, {});
    queue.EnqueueLog("warning at 1", 2, true, {});
    const auto taken = queue.TakeAll();
    ASSERT_EQ(taken.size(), 3u);
    EXPECT_EQ(taken[0].Text, "info");
    EXPECT_EQ(taken[1].Text, "system");
    EXPECT_EQ(taken[2].Text, "system at 1");
}

// A burst of a few hundred thousand lines between two drains (every agent of a large list logs at
// its connect) waits whole; only beyond the queue's memory are the oldest pushed out, and the
// drain says first how many, at the time of the first one lost. Cases: entries, text length,
// entries expected lost.
TEST(LogQueueTest, WaitingEntriesArePushedOutOnlyBeyondTheQueuesMemoryAndTheDrainSaysHowMany)
{
    struct TCase {
        int Entries;
        int Chars;
        int Lost;
    };
    const int big = 1024 * 1024; // characters: 2 MiB an entry, 32 of them fill the queue
    const std::size_t bigBytes = TLogQueue::EntryBytes(TLogListEntry{QString(big, 'x'), 3, true, {}});
    const int fit = static_cast<int>(TLogQueue::kMaxWaitingBytes / bigBytes);
    const QDateTime first(QDate(2024, 5, 31), QTime(0, 0));
    for (const TCase& c : {TCase{5002, 8, 0}, TCase{200000, 40, 0}, TCase{fit, big, 0}, TCase{fit + 3, big, 3}}) {
        SCOPED_TRACE(testing::Message() << c.Entries << " x " << c.Chars);
        TLogQueue queue;
        for (int i = 0; i < c.Entries; ++i) {
            QString text = QString::number(i);
            text += QString(c.Chars - text.size(), '.');
            queue.EnqueueLog(text, 3, true, i == 0 ? first : QDateTime());
        }
        EXPECT_EQ(queue.Count(), static_cast<std::size_t>(c.Entries - c.Lost));
        auto taken = queue.TakeAll();
        ASSERT_EQ(taken.size(), static_cast<std::size_t>(c.Entries - c.Lost + (c.Lost ? 1 : 0)));
        if (c.Lost) {
            EXPECT_EQ(taken.front().Text, QString("Log queue full : %1 entries lost").arg(c.Lost));
            EXPECT_EQ(taken.front().Level, LOG_SYS);
            EXPECT_EQ(taken.front().Time, first);
            taken.pop_front();
        }
        EXPECT_TRUE(taken.front().Text.startsWith(QString::number(c.Lost) + "."));
        EXPECT_TRUE(taken.back().Text.startsWith(QString::number(c.Entries - 1) + "."));
        EXPECT_EQ(queue.Count(), 0u);
        // Said once: the next entries come alone.
        queue.EnqueueLog("after", 3, true, {});
        taken = queue.TakeAll();
        ASSERT_EQ(taken.size(), 1u);
        EXPECT_EQ(taken.front().Text, "after");
    }
}

TEST(LogQueueTest, TheInstalledSinkQueuesLogMessageWithTheClocksTime)
{
    TLogQueue queue;
    const QDateTime when(QDate(2024, 5, 31), QTime(12, 0, 1, 250));
    const TTestWallClock clock([when] { return when; });
    InstallLogQueueSink(queue);
    LogMessage("from the console", LOG_WARNING);
    SetLogSink({});
    LogMessage("dropped", LOG_WARNING);
    const auto taken = queue.TakeAll();
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].Text, "from the console");
    EXPECT_EQ(taken[0].Level, 2);
    EXPECT_TRUE(taken[0].Tag);
    EXPECT_EQ(taken[0].Time, when);
}

// The wall clock's stamps show the local time of the zone in force, as the file and the window
// print them.
TEST(LogQueueTest, TheWallClockStampsWithTheLocalTime)
{
    const QByteArray savedTz = qgetenv("TZ");
    for (const char* zone : {"Europe/Berlin", "America/New_York", "UTC"}) {
        qputenv("TZ", zone);
        tzset();
        TLogQueue queue;
        InstallLogQueueSink(queue);
        const QDateTime before = QDateTime::currentDateTime();
        LogMessage("now", LOG_INFO);
        SetLogSink({});
        const auto taken = queue.TakeAll();
        ASSERT_EQ(taken.size(), 1u);
        const QDateTime stamp = taken[0].Time;
        EXPECT_LE(before.msecsTo(stamp), 2000) << zone;
        EXPECT_GE(before.msecsTo(stamp), 0) << zone;
        EXPECT_EQ(stamp.offsetFromUtc(), before.offsetFromUtc()) << zone;
        EXPECT_EQ(stamp.toString("dd.MM.yyyy HH:mm"), stamp.toLocalTime().toString("dd.MM.yyyy HH:mm")) << zone;
    }
    if (savedTz.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", savedTz);
    tzset();
}

TEST(LogQueueTest, ClearEmptiesTheQueue)
{
    TLogQueue queue;
    queue.EnqueueLog("a", 1, true, {});
    queue.ClearLogList();
    EXPECT_EQ(queue.Count(), 0u);
}

} // namespace
