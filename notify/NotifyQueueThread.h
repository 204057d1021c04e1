#pragma once
// What the mail and SMS threads share: the queue they drain (borrowed, it outlives the thread),
// their transfer limits and the worker loop that runs the drain every 100 ms. Start() resumes the
// loop, Stop() ends and joins it; the loop stops before anything here goes away.

#include "common/NotifyEntry.h"
#include "common/ThreadList.h"
#include "monitoring/WorkerThread.h"
#include "notify/NotifyOptions.h"

#include <chrono>
#include <functional>

class TNotifyQueueThread {
public:
    static constexpr std::chrono::milliseconds kPause{100};

    void Start() { m_worker.Start(); }
    void Stop() { m_worker.Stop(); }

protected:
    TNotifyQueueThread(TThreadList<TNotifyEntry>& queue, TNotifyOptions options, std::function<void()> drain)
        : m_queue(queue), m_options(std::move(options)), m_worker(std::move(drain), kPause)
    {
    }

    TThreadList<TNotifyEntry>& m_queue;
    TNotifyOptions m_options;
    TWorkerThread m_worker; // last: destroyed (and joined) first
};
