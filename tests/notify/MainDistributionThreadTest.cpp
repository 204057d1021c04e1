// The distribution thread: releases at most 100 trap entries a pass and clears QueueFull, with
// one kReleased, once the agent event list is below half of [General] MainDistrCnt.
#include "notify/MainDistributionThread.h"

#include "model/NetworkState.h"
#include "model/VeskAgent.h"
#include "platform/StatusSink.h"
#include "tests/notify/NotifyTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// The code of the release post: the receiver chooses it, any does here.
constexpr int kReleased = 1;

TEST(MainDistributionThread, ReleasesAtMostAHundredTrapsAPass)
{
    TRecordingStatusSink sink;
    TMainDistributionThread thread({&sink, kReleased});
    for (int i = 0; i < 250; ++i)
        TrapQueue.Add({QByteArray::number(i)});
    thread.RunPass();
    ASSERT_EQ(TrapQueue.Count(), 150u);
    EXPECT_EQ(TrapQueue.Snapshot().front().Packet, "100"); // from the front
    thread.RunPass();
    thread.RunPass();
    EXPECT_EQ(TrapQueue.Count(), 0u);
    EXPECT_TRUE(sink.Messages().empty());
}

TEST(MainDistributionThread, ClearsQueueFullOnceTheEventListIsBelowHalf)
{
    const struct {
        bool full;
        int events;
        int distrCnt;
        bool cleared;
    } cases[] = {
        {true, 0, 5000, true},   {true, 2, 6, true},    {true, 3, 6, false},
        {true, 3, 7, false},     {false, 0, 5000, false}, {true, 4, 10, true},
    };
    TNotifyEnvironment env;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.events << " of " << c.distrCnt);
        env.Settings.General.MainDistrCnt = c.distrCnt;
        env.Publish();
        AgentEventList.Clear();
        for (int i = 0; i < c.events; ++i)
            AgentEventList.Add(std::make_shared<TVeskAgent>(i));
        QueueFull = c.full;
        TRecordingStatusSink sink;

        TMainDistributionThread({&sink, kReleased}).RunPass();

        EXPECT_EQ(QueueFull.load(), c.full && !c.cleared);
        EXPECT_EQ(sink.Count(kReleased, 0), c.cleared ? 1 : 0);
        EXPECT_EQ(sink.Messages().size(), c.cleared ? 1u : 0u);
    }
    AgentEventList.Clear();
    QueueFull = false;
}

// While nothing is left to do a pass sends its thread to sleep until there is (kUntilWork).
TEST(MainDistributionThread, APassSleepsUntilThereIsWork)
{
    TNotifyEnvironment env;
    env.Settings.General.MainDistrCnt = 6;
    env.Publish();
    TMainDistributionThread thread({});
    EXPECT_EQ(thread.RunPass(), TWorkerThread::kUntilWork);
    for (int i = 0; i < 150; ++i)
        TrapQueue.Add({QByteArray::number(i)});
    EXPECT_EQ(thread.RunPass(), TMainDistributionThread::kPause);
    EXPECT_EQ(thread.RunPass(), TWorkerThread::kUntilWork);
    // A full event list keeps the 10 ms passes until it has drained.
    for (int i = 0; i < 3; ++i)
        AgentEventList.Add(std::make_shared<TVeskAgent>(i));
    QueueFull = true;
    EXPECT_EQ(thread.RunPass(), TMainDistributionThread::kPause);
    AgentEventList.Clear();
    EXPECT_EQ(thread.RunPass(), TWorkerThread::kUntilWork);
    EXPECT_FALSE(QueueFull.load());
}

// The running thread asleep on an empty queue: a trap, the flag and the stop each wake it.
TEST(MainDistributionThread, TheSleepingThreadWakesForATrapTheFlagAndTheStop)
{
    TNotifyEnvironment env;
    env.Publish();
    AgentEventList.Clear();
    TRecordingStatusSink sink;
    TMainDistributionThread thread({&sink, kReleased});
    thread.Start();
    TrapQueue.Add({"trap"});
    while (TrapQueue.Count() > 0)
        std::this_thread::yield();
    QueueFull = true;
    while (QueueFull.load())
        std::this_thread::yield();
    thread.Stop();
    EXPECT_EQ(sink.Count(kReleased, 0), 1);
}

} // namespace
