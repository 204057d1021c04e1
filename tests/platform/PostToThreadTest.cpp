// Work a thread posts runs in the receiver's thread once its loop turns, and is dropped when the
// receiver has gone meanwhile.
#include "platform/PostToThread.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <thread>

TEST(PostToThread, AThreadsWorkRunsInTheReceiversThreadWhenItsLoopTurns)
{
    QObject receiver;
    QThread* ranIn = nullptr;
    std::thread worker([&] { Platform::PostToThreadOf(receiver, [&] { ranIn = QThread::currentThread(); }); });
    worker.join();
    EXPECT_EQ(ranIn, nullptr);
    QCoreApplication::processEvents();
    EXPECT_EQ(ranIn, receiver.thread());
}

TEST(PostToThread, WorkForAReceiverThatHasGoneIsDropped)
{
    auto receiver = std::make_unique<QObject>();
    bool ran = false;
    std::thread worker([&] { Platform::PostToThreadOf(*receiver, [&] { ran = true; }); });
    worker.join();
    receiver.reset();
    QCoreApplication::processEvents();
    EXPECT_FALSE(ran);
}
