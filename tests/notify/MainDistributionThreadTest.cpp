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
    TNetworkState network;
    TRecordingStatusSink sink;
    TMainDistributionThread thread(network, {&sink, kReleased});
    for (int i = 0; i < 250; ++i)
        network.TrapQueue.Add({QByteArray::number(i)});
    thread.RunPass();
    ASSERT_EQ(network.TrapQueue.Count(), 150u);
    EXPECT_EQ(network.TrapQueue.Snapshot().front().Packet, "100"); // from the front
    thread.RunPass();
    thread.RunPass();
    EXPECT_EQ(network.TrapQueue.Count(), 0u);
    EXPECT_TRUE(sink.Messages().empty());
}

TEST(MainDistributionThread, ClearsQueueFullOnceTheEventListIsBelowHalf)
{
    TNetworkState network;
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
        network.AgentEventList.Clear();
        for (int i = 0; i < c.events; ++i)
            network.AgentEventList.Add(std::make_shared<TVeskAgent>(i));
        network.QueueFull = c.full;
        TRecordingStatusSink sink;

        TMainDistributionThread(network, {&sink, kReleased}).RunPass();

        EXPECT_EQ(network.QueueFull.load(), c.full && !c.cleared);
        EXPECT_EQ(sink.Count(kReleased, 0), c.cleared ? 1 : 0);
        EXPECT_EQ(sink.Messages().size(), c.cleared ? 1u : 0u);
    }
}

// While nothing is left to do a pass sends its thread to sleep until there is (kUntilWork).
TEST(MainDistributionThread, APassSleepsUntilThereIsWork)
{
    TNetworkState network;
    TNotifyEnvironment env;
    env.Settings.General.MainDistrCnt = 6;
    env.Publish();
    TMainDistributionThread thread(network, {});
    EXPECT_EQ(thread.RunPass(), TWorkerThread::kUntilWork);
    for (int i = 0; i < 150; ++i)
        network.TrapQueue.Add({QByteArray::number(i)});
    EXPECT_EQ(thread.RunPass(), TMainDistributionThread::kPause);
    EXPECT_EQ(thread.RunPass(), TWorkerThread::kUntilWork);
    // A full event list keeps the 10 ms passes until it has drained.
    for (int i = 0; i < 3; ++i)
        network.AgentEventList.Add(std::make_shared<TVeskAgent>(i));
    network.QueueFull = true;
    EXPECT_EQ(thread.RunPass(), TMainDistributionThread::kPause);
    network.AgentEventList.Clear();
    EXPECT_EQ(thread.RunPass(), TWorkerThread::kUntilWork);
    EXPECT_FALSE(network.QueueFull.load());
}

// The running thread asleep on an empty queue: a trap, the flag and the stop each wake it.
TEST(MainDistributionThread, TheSleepingThreadWakesForATrapTheFlagAndTheStop)
{
    TNetworkState network;
    TNotifyEnvironment env;
    env.Publish();
    TRecordingStatusSink sink;
    TMainDistributionThread thread(network, {&sink, kReleased});
    thread.Start();
    network.TrapQueue.Add({"trap"});
    while (network.TrapQueue.Count() > 0)
        std::this_thread::yield();
    network.QueueFull = true;
    while (network.QueueFull.load())
        std::this_thread::yield();
    thread.Stop();
    EXPECT_EQ(sink.Count(kReleased, 0), 1);
}

} // namespace
