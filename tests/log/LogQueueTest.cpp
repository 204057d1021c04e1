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

TEST(LogQueueTest, The5002ndWaitingEntryPushesOutTheOldest)
{
    TLogQueue queue;
    for (int i = 0; i < 5002; ++i)
        queue.EnqueueLog(QString::number(i), 3, true, {});
    EXPECT_EQ(queue.Count(), 5001u);
    const auto taken = queue.TakeAll();
    EXPECT_EQ(taken.front().Text, "1");
    EXPECT_EQ(taken.back().Text, "5001");
    EXPECT_EQ(queue.Count(), 0u);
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
