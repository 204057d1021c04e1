#pragma once
// What the mail and SMS threads share: the queue they drain (borrowed, it outlives the thread),
// their transfer limits and the worker loop that runs the drain every 100 ms while the queue holds
// entries and sleeps until one is appended (or it is asked to stop) while it is empty. Start()
// resumes the loop, Stop() ends and joins it; the loop stops before anything here goes away.

#include "model/NotifyEntry.h"
#include "common/ThreadList.h"
#include "net/WorkerThread.h"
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
        : m_queue(queue), m_options(std::move(options)),
          m_worker(
              [this, drain = std::move(drain)] {
                  drain();
                  // Entries a failed drain put back are tried again after the pause.
                  return m_queue.Count() > 0 ? kPause : TWorkerThread::kUntilWork;
              },
              [this](const std::stop_token& stop) {
                  m_queue.WaitUntil(stop, [](const std::vector<TNotifyEntry>& items) { return !items.empty(); });
              })
    {
    }

    TThreadList<TNotifyEntry>& m_queue;
    TNotifyOptions m_options;
    TWorkerThread m_worker; // last: destroyed (and joined) first
};
