#include "net/WorkerThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

// A pause of an hour ends at a Wake(), and a Stop() ends the next one and joins the thread.
TEST(WorkerThread, WakeEndsThePauseAndStopEndsTheLoop)
{
    std::atomic<int> passes{0};
    TWorkerThread worker([&] { ++passes; }, std::chrono::hours(1));
    worker.Start();
    while (passes.load() < 1)
        std::this_thread::yield();
    worker.Wake();
    while (passes.load() < 2)
        std::this_thread::yield();
    worker.Stop();
    EXPECT_FALSE(worker.Running());
    EXPECT_EQ(passes.load(), 2);
}

// A pass with nothing left sleeps in the thread's own wait for work, which the stop token ends.
TEST(WorkerThread, NothingLeftWaitsForWorkUntilTheStop)
{
    std::mutex mutex;
    std::condition_variable_any work;
    std::atomic<int> passes{0};
    std::atomic<bool> waiting{false};
    TWorkerThread worker(
        [&] {
            ++passes;
            return TWorkerThread::kUntilWork;
        },
        [&](const std::stop_token& stop) {
            std::unique_lock lock(mutex);
            waiting = true;
            work.wait(lock, stop, [] { return false; });
        });
    worker.Start();
    while (!waiting.load())
        std::this_thread::yield();
    worker.Stop();
    EXPECT_EQ(passes.load(), 1);
}
