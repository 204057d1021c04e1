// A dialog's blocking call runs on a thread of its own: the window thread keeps serving its
// queue meanwhile, the busy widget takes no input until the call is back, and the call's result
// or its exception reaches the caller.
#include "ui/dialogs/BackgroundCall.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

TEST(BackgroundCall, TheWindowThreadServesItsQueueWhileTheCallRuns)
{
    QWidget busy;
    std::atomic<bool> served = false;
    bool disabledMeanwhile = false;
    // Queued before the call: the window thread runs it while the call waits for it.
    QTimer::singleShot(0, &busy, [&] {
        disabledMeanwhile = !busy.isEnabled();
        served = true;
    });
    const int result = ui::RunAwayFromGui(&busy, [&] {
        while (!served)
            std::this_thread::yield();
        return 42;
    });
    EXPECT_EQ(result, 42);
    EXPECT_TRUE(disabledMeanwhile);
    EXPECT_TRUE(busy.isEnabled());
}

TEST(BackgroundCall, ACallThatThrowsHandsItsExceptionToTheCaller)
{
    QWidget busy;
    EXPECT_THROW(ui::RunAwayFromGui(&busy, []() -> int { throw std::runtime_error("no route"); }), std::runtime_error);
    EXPECT_TRUE(busy.isEnabled());
}

TEST(BackgroundCall, ACallThatEndsAtOnceReturnsWithoutWaiting)
{
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(ui::RunAwayFromGui(nullptr, [i] { return i; }), i);
}
