#pragma once
// Sends every entry of the mail queue as mail to each of its agent's mail receivers, one SMTP
// transfer per receiver, and then rests 100 ms. A receiver that cannot be reached is logged and
// the next one follows; the entry is done once every receiver has had its try. Takes the queue's
// lock only to take the entries out (see NotifyQueueDrain.h) and the agent's Nagios lock to copy
// its name and receivers. Owned by the main window's thread set; Start() resumes it, Stop() ends
// and joins it, also in the middle of a transfer.

#include "common/NotifyEntry.h"
#include "common/ThreadList.h"
#include "monitoring/WorkerThread.h"
#include "notify/NotifyOptions.h"

#include <chrono>

class TNotifyMsgThread {
public:
    static constexpr std::chrono::milliseconds kPause{100};

    // The queue is borrowed and must outlive the thread.
    explicit TNotifyMsgThread(TThreadList<TNotifyEntry>& queue, TNotifyOptions options = {});
    TNotifyMsgThread();

    void Start() { m_worker.Start(); }
    void Stop() { m_worker.Stop(); }

    // One drain in the calling thread (the thread's loop runs this; tests call it directly).
    void Drain();

private:
    TThreadList<TNotifyEntry>& m_queue;
    TNotifyOptions m_options;
    TWorkerThread m_worker;
};
