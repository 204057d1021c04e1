/*
 * Checks how a cluster keeps agents waiting for a reconnect and how its notify and repaint timers
 * tick. Most tests call the tick methods directly on a fake clock, so no real time passes. The
 * last one runs real timers through the event loop to check the ticker that all clusters of a
 * thread share. Settings are global, so the fixture saves them before changing the reconnect time
 * and publishes them again at the end.
 */
#include "model/VeskCluster.h"

#include "common/Settings.h"
#include "model/SharedTicker.h"
#include "model/VeskAgent.h"
#include "platform/StatusSink.h"
#include "tests/model/ModelTestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace {

// The code of the repaint post: the receiver chooses it, any does here.
constexpr int kRepaint = 1;

class VeskClusterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved = *CurrentSettings();
        SetReconnectTime(10);
        cluster.OnNotify = [this](TVeskCluster*, TVeskAgent* agent, int32_t code) {
            served.push_back({agent, code});
            cluster.RemovePending(agent); // the reconnect path does this; must not deadlock
        };
        cluster.OnTick = [this](TVeskCluster*) { ++tickEvents; };
    }
    void TearDown() override { PublishSettings(saved); }
    static void SetReconnectTime(int32_t seconds)
    {
        // The current settings are copied and published whole, so that only the reconnect time
        // differs.
        TSettings settings = *CurrentSettings();
        settings.Agent.ReconnectTime = seconds;
        PublishSettings(settings);
    }

    TSettings saved;
    TFakeTicks ticks;
    TRecordingStatusSink sink;
    TVeskCluster cluster{4, {&sink, kRepaint}};
    std::shared_ptr<TVeskAgent> agent = std::make_shared<TVeskAgent>(1);
    std::vector<std::pair<TVeskAgent*, int32_t>> served;
    int tickEvents = 0;
};

} // namespace

TEST_F(VeskClusterTest, ServedOnTheFirstTickAfterMoreThanReconnectTime)
{
    cluster.AddPending(agent.get(), 0);
    // Waiting is counted in whole seconds and must exceed the 10 set: 10,999 ms is still 10, while
    // 11,000 ms is 11 and gets the agent served.
    ticks.AdvanceMs(10'999);
    cluster.NotifyTimerTick();
    EXPECT_TRUE(served.empty());
    ticks.AdvanceMs(1);
    cluster.NotifyTimerTick();
    ASSERT_EQ(served.size(), 1u);
    EXPECT_EQ(served[0].first, agent.get());
    EXPECT_EQ(cluster.PendingCount(), 0u);
    EXPECT_EQ(tickEvents, 2);
}

TEST_F(VeskClusterTest, OtherCodesAreNeverServed)
{
    cluster.AddPending(agent.get(), 3);
    ticks.AdvanceMs(100'000);
    cluster.NotifyTimerTick();
    EXPECT_TRUE(served.empty());
    EXPECT_EQ(cluster.PendingCount(), 1u);
}

TEST_F(VeskClusterTest, DuplicateKeepsTheFirstTime)
{
    cluster.AddPending(agent.get(), 0);
    ticks.AdvanceMs(6'000);
    cluster.AddPending(agent.get(), 0);
    EXPECT_EQ(cluster.PendingCount(), 1u);
    // 6,000 and 5,000 ms make 11 s since the first entry, enough to be served. Had the second
    // entry restarted the wait, only 5 s would have passed.
    ticks.AdvanceMs(5'000);
    cluster.NotifyTimerTick();
    EXPECT_EQ(served.size(), 1u);
}

TEST_F(VeskClusterTest, NoReconnectTimeServesNothing)
{
    for (int32_t reconnect : {0, -5}) {
        SetReconnectTime(reconnect);
        // In the second pass the agent is still pending from the first, so this adds nothing and
        // the count stays at 1.
        cluster.AddPending(agent.get(), 0);
        ticks.AdvanceMs(1'000'000);
        cluster.NotifyTimerTick();
        EXPECT_TRUE(served.empty());
        EXPECT_EQ(cluster.PendingCount(), 1u);
    }
}

TEST_F(VeskClusterTest, RemovedOrFreedAgentsAreNotServed)
{
    auto other = std::make_shared<TVeskAgent>(2);
    cluster.AddPending(agent.get(), 0);
    cluster.AddPending(other.get(), 0);
    cluster.RemovePending(agent.get());
    // This was the only owner, so the agent is destroyed while pending. Its entry has to disappear
    // without OnNotify being called with a dead pointer.
    other.reset();
    ticks.AdvanceMs(20'000);
    cluster.NotifyTimerTick();
    EXPECT_TRUE(served.empty());
    EXPECT_EQ(cluster.PendingCount(), 0u);
}

TEST_F(VeskClusterTest, RepaintTickPostsTheClusterByItsIndex)
{
    cluster.RepaintTimerTick();
    EXPECT_EQ(sink.Count(kRepaint, static_cast<TStatusValue>(cluster.Data.Index)), 1);
}

TEST_F(VeskClusterTest, TimersStartOffAndStopTicking)
{
    EXPECT_FALSE(cluster.NotifyTimerActive());
    EXPECT_FALSE(cluster.RepaintTimerActive());
    cluster.SetRepaintTimer(true);
    EXPECT_TRUE(cluster.RepaintTimerActive());
    // Stopped before any event is processed, so the timer has had no chance to post a repaint.
    cluster.SetRepaintTimer(false);
    EXPECT_FALSE(cluster.RepaintTimerActive());
    QCoreApplication::processEvents();
    EXPECT_EQ(sink.Count(kRepaint), 0);
    EXPECT_EQ(cluster.Data.Index, 4);
}

namespace {

// Runs the window thread's events until `done` holds (or a generous minute has passed).
template <class Done>
bool RunEventsUntil(Done done)
{
    QElapsedTimer since;
    since.start();
    while (!done() && since.elapsed() < 60'000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    return done();
}

} // namespace

// The clusters' ticks share one timer of the window thread; each cluster still ticks on its own,
// and one stopped or deleted by another's tick handler, before its turn in the same pass, never
// ticks again (nor once more).
TEST(ClusterTicksTest, ManyClustersTickOnTheirOwnAndAStoppedOrDeletedOneNoMore)
{
    constexpr int kClusters = 50;
    TRecordingStatusSink sink;
    std::vector<std::unique_ptr<TVeskCluster>> clusters;
    std::vector<int> ticks(kClusters, 0);
    for (int c = 0; c < kClusters; ++c) {
        clusters.push_back(std::make_unique<TVeskCluster>(100 + c, TStatusPost(&sink, kRepaint)));
        clusters.back()->OnTick = [&ticks, c](TVeskCluster*) { ++ticks[c]; };
    }
    // Cluster 0 is started first, so on its first tick clusters 1 and 2 are still waiting for
    // their turn in the same pass. It stops only the repaint timer of one and deletes the other,
    // which leaves a null pointer at index 2.
    clusters[0]->OnTick = [&](TVeskCluster*) {
        if (++ticks[0] == 1) {
            clusters[1]->SetRepaintTimer(false);
            clusters[2].reset();
        }
    };
    for (const auto& cluster : clusters) {
        cluster->SetNotifyTimer(true);
        cluster->SetRepaintTimer(true);
    }
    // Each cluster has two timers, notify and repaint, so 50 clusters make 100 entries.
    EXPECT_EQ(TSharedTicker::OfThisThread().ActiveCount(), 2u * kClusters);
    const auto repaints = [&](int c) { return sink.Count(kRepaint, static_cast<TStatusValue>(100 + c)); };
    // Waiting for the last cluster in the order to reach three of both ticks gives those before it
    // time for as many.
    ASSERT_TRUE(RunEventsUntil([&] { return ticks.back() >= 3 && repaints(kClusters - 1) >= 3; }));

    EXPECT_EQ(ticks[2], 0);
    EXPECT_EQ(repaints(2), 0);
    EXPECT_EQ(repaints(1), 0);
    EXPECT_TRUE(clusters[1]->NotifyTimerActive());
    EXPECT_FALSE(clusters[1]->RepaintTimerActive());
    for (int c : {0, 1, 3, kClusters / 2, kClusters - 1})
        EXPECT_GE(ticks[c], 3) << c;
    for (int c : {0, 3, kClusters / 2, kClusters - 1})
        EXPECT_GE(repaints(c), 3) << c;
    // Of the 100 entries three are gone: the repaint timer of cluster 1 and both timers of the
    // deleted cluster 2.
    EXPECT_EQ(TSharedTicker::OfThisThread().ActiveCount(), 2u * kClusters - 3);

    // Started again, the repaint tick comes back; once every cluster is gone nothing is left.
    clusters[1]->SetRepaintTimer(true);
    ASSERT_TRUE(RunEventsUntil([&] { return repaints(1) >= 1; }));
    clusters.clear();
    EXPECT_EQ(TSharedTicker::OfThisThread().ActiveCount(), 0u);

    // The last cluster ticking stops itself in its own tick; started again, it ticks again.
    TVeskCluster last{7, {&sink, kRepaint}};
    int lastTicks = 0;
    last.OnTick = [&](TVeskCluster* self) {
        ++lastTicks;
        // The ticker has to allow an entry to be removed while that entry's own handler is
        // running, even when it is the last one.
        self->SetNotifyTimer(false);
    };
    last.SetNotifyTimer(true);
    ASSERT_TRUE(RunEventsUntil([&] { return lastTicks == 1; }));
    EXPECT_EQ(TSharedTicker::OfThisThread().ActiveCount(), 0u);
    last.SetNotifyTimer(true);
    ASSERT_TRUE(RunEventsUntil([&] { return lastTicks == 2; }));
    EXPECT_FALSE(last.NotifyTimerActive());
}
