#include "common/LogMessage.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

TEST(LogMessage, ReachesTheSinkFromAnyThreadAndIsDroppedWithout)
{
    LogMessage("before any sink", LOG_SYS); // dropped, no crash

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
