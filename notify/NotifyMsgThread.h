#pragma once
// Sends every entry of the mail queue as mail to each of its agent's mail receivers, one SMTP
// transfer per receiver, and then rests 100 ms. A receiver that cannot be reached is logged and
// the next one follows; the entry is done once every receiver has had its try. Takes the queue's
// lock only to take the entries out (see NotifyQueueDrain.h) and the agent's Nagios lock to copy
// its name and receivers. Owned by the console session's thread set; Start() resumes it, Stop()
// ends and joins it, also in the middle of a transfer.

#include "notify/NotifyQueueThread.h"

class TNotifyMsgThread : public TNotifyQueueThread {
public:
    // The queue is borrowed and must outlive the thread.
    explicit TNotifyMsgThread(TThreadList<TNotifyEntry>& queue, TNotifyOptions options = {});

    // One drain in the calling thread (the thread's loop runs this; tests call it directly).
    void Drain();
};
