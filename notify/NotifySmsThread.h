#pragma once
// Hands every entry of the SMS queue to the gateway script with one HTTP GET (see SmsRequest.h)
// and then rests 100 ms. Only a reply with status 200 counts as sent. A failed request is logged
// and ends this drain, so a gateway that is down is not asked once per waiting entry; the entries
// not yet tried go back to the queue for the next drain. Takes the queue's lock only to take the
// entries out and the agent's Nagios lock to copy its name and receivers. Owned by the main
// window's thread set; Start() resumes it, Stop() ends and joins it, also during a request.

#include "notify/NotifyQueueThread.h"

class TNotifySmsThread : public TNotifyQueueThread {
public:
    // The queue is borrowed and must outlive the thread.
    explicit TNotifySmsThread(TThreadList<TNotifyEntry>& queue, TNotifyOptions options = {});

    // One drain in the calling thread (the thread's loop runs this; tests call it directly).
    void Drain();
};
