#pragma once
// Every 10 ms releases up to 100 entries from the front of the trap queue, and once the agent
// event list has drained below half of [General] MainDistrCnt after a producer set QueueFull,
// clears the flag and posts its release message. While the trap queue is empty and the flag clear it
// sleeps until an entry is appended or the flag is set (or it is asked to stop), instead of
// waking every 10 ms to find nothing. Takes TrapQueue and then AgentEventList, never both at once;
// the released entries are freed after the lock is given back. Owned by the console session's
// thread set; Start() resumes it, Stop() ends and joins it.

#include "net/WorkerThread.h"
#include "platform/StatusSink.h"

#include <chrono>

class TNetworkState;

class TMainDistributionThread {
public:
    static constexpr std::chrono::milliseconds kPause{10};
    static constexpr int kTrapsPerPass = 100;

    // The network's queues and flag are used; released: what the clearing of QueueFull posts. Both
    // are borrowed and must outlive the thread.
    TMainDistributionThread(TNetworkState& network, TStatusPost released);

    void Start() { m_worker.Start(); }
    void Stop() { m_worker.Stop(); }

    // One pass in the calling thread (the thread's loop runs this; tests call it directly): the
    // pause before the next, kPause while traps are left or QueueFull is set, else
    // TWorkerThread::kUntilWork.
    std::chrono::milliseconds RunPass();

private:
    TNetworkState& m_network;
    TStatusPost m_released;
    TWorkerThread m_worker;
};
