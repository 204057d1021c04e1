/*
 * Checks a list that several threads share behind one lock. withLock runs a function on the locked
 * items and LockList holds the lock for a scope, while calls such as Add and Count take the lock
 * themselves and so must not be made inside a withLock pass on the same list. WaitUntil sleeps
 * until its condition holds or a stop is requested.
 */
#include "common/ThreadList.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stop_token>
#include <thread>
#include <vector>

TEST(ThreadList, PassesUnderTheLockSeeWholeUpdates)
{
    TThreadList<int> list;
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t)
        writers.emplace_back([&] {
            for (int i = 0; i < 500; ++i)
                list.withLock([](std::vector<int>& items) {
                    // Two appends in one pass: a reader never sees an odd count.
                    items.push_back(1);
                    items.push_back(2);
                });
        });
    bool sawOdd = false;
    for (int i = 0; i < 200; ++i)
        sawOdd |= list.withLock([](std::vector<int>& items) { return items.size() % 2 == 1; });
    for (auto& w : writers)
        w.join();
    EXPECT_FALSE(sawOdd);
    // Four writers with 500 passes of two appends each: 4 * 500 * 2 = 4000.
    EXPECT_EQ(list.Count(), 4000u);
}

TEST(ThreadList, AddUniqueRemoveClear)
{
    TThreadList<std::shared_ptr<int>> list;
    auto a = std::make_shared<int>(1);
    auto b = std::make_shared<int>(2);
    EXPECT_TRUE(list.AddUnique(a));
    EXPECT_FALSE(list.AddUnique(a));
    list.Add(b);
    EXPECT_TRUE(list.Contains(b));
    EXPECT_TRUE(list.Remove(a));
    EXPECT_FALSE(list.Remove(a));
    EXPECT_EQ(list.Snapshot().size(), 1u);
    {
        // The inner block releases the lock before Clear is called, which would otherwise lock the
        // list a second time from this thread.
        auto locked = list.LockList();
        EXPECT_EQ(locked->front(), b);
    }
    list.Clear();
    EXPECT_EQ(list.Count(), 0u);
    // Only the local pointer is left, so Clear has really dropped the list's copy.
    EXPECT_EQ(b.use_count(), 1);
}

TEST(ThreadListDeathTest, LockingTwiceFromOneThreadStopsInsteadOfHanging)
{
    // This style starts the test program anew for the dying statement instead of only forking,
    // which matters once other tests have started threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TThreadList<int> list;
    EXPECT_DEATH(list.withLock([&](std::vector<int>&) { list.Count(); }), "locked a list twice");
}

// A consumer sleeping in WaitUntil wakes for an append made under the lock, for a flag beside the
// list once WakeWaiters is called, and for a stop; its own condition decides, not the wake.
TEST(ThreadList, WaitUntilWakesForAnAppendAFlagAndAStop)
{
    TThreadList<int> list;
    std::atomic<bool> flag{false};
    std::stop_source stop;
    std::atomic<int> woken{0};
    std::thread consumer([&] {
        list.WaitUntil(stop.get_token(), [](const std::vector<int>& items) { return !items.empty(); });
        ++woken;
        // Without this the item from the first wait would satisfy the next condition at once, and
        // the flag would not be tested.
        list.Clear();
        list.WaitUntil(stop.get_token(), [&](const std::vector<int>& items) { return !items.empty() || flag.load(); });
        ++woken;
        list.WaitUntil(stop.get_token(), [](const std::vector<int>&) { return false; });
        ++woken;
    });
    list.Add(1);
    while (woken.load() < 1)
        std::this_thread::yield();
    // The flag must be set before the wake: a consumer woken earlier would find its condition
    // still false and go back to sleep.
    flag = true;
    list.WakeWaiters();
    while (woken.load() < 2)
        std::this_thread::yield();
    stop.request_stop();
    consumer.join();
    EXPECT_EQ(woken.load(), 3);
}
