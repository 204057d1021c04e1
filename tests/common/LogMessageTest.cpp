/*
 * Checks that lines given to LogMessage reach the one sink set with SetLogSink, from several
 * threads at once, and that a throwing or self-replacing sink does not disturb the caller. The
 * sink is shared by the whole process, so the tests set an empty one before the locals it captured
 * go away.
 */
#include "common/LogMessage.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <atomic>
#include <thread>
#include <vector>

TEST(LogMessage, ReachesTheSinkFromAnyThreadAndIsDroppedWithout)
{
    LogMessage("before any sink", LOG_SYS); // dropped, no crash

    // Atomic because the sink can run on several threads at once; 4 threads with 250 lines each
    // make the 1000 expected below.
    std::atomic<int> count{0};
    SetLogSink([&](const QString& text, int level) {
        if (text == "line" && level == LOG_WARNING)
            ++count;
    });
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([] { for (int i = 0; i < 250; ++i) LogMessage("line", LOG_WARNING); });
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(count.load(), 1000);

    SetLogSink({});
    LogMessage("line", LOG_WARNING);
    EXPECT_EQ(count.load(), 1000);
}

TEST(LogMessage, ASinkThatThrowsDoesNotReachTheCaller)
{
    SetLogSink([](const QString&, int) { throw std::runtime_error("disk full"); });
    EXPECT_NO_THROW(LogMessage("x", LOG_ERROR));
    SetLogSink({});
}

TEST(LogMessage, ASinkThatReplacesItselfAndLogsAgainRunsToItsEnd)
{
    QStringList seen;
    const QString tag = QStringLiteral("first sink"); // held by the sink: read after it was replaced
    SetLogSink([&seen, tag](const QString& text, int) {
        seen << tag + ": " + text;
        if (text != "replace")
            return;
        SetLogSink([&seen](const QString& inner, int) { seen << "second sink: " + inner; });
        // Goes to the new sink at once, so its line lands between the two lines of the first.
        LogMessage("inside", LOG_INFO);
        seen << tag + ": done";
    });
    LogMessage("replace", LOG_INFO);
    LogMessage("after", LOG_INFO);
    // Another thread's lines reach the sink set last, as this thread's do.
    std::thread([] { LogMessage("other thread", LOG_INFO); }).join();
    SetLogSink({});
    LogMessage("dropped", LOG_INFO);
    EXPECT_EQ(seen, QStringList({"first sink: replace", "second sink: inside", "first sink: done", "second sink: after",
                         "second sink: other thread"}));
}
