#pragma once
// The loop of a worker thread (the Nagios, notifier and map threads): created suspended, started
// once, runs a pass and then waits for the pause, a Wake() or a stop request, whichever comes
// first; Stop() asks it to end and joins it. A pass with nothing left to do can say so
// (kUntilWork): the loop then sleeps in the thread's own wait for work (its queue's condition)
// instead of waking every pause to find nothing. The stop token is also handed to the transfer of
// a pass and to that wait, so that a transfer or a wait ends at once too. Owned by its thread
// class; never frees itself.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <stop_token>
#include <thread>

class TWorkerThread {
public:
    TWorkerThread(std::function<void()> pass, std::chrono::milliseconds pause);
    // A loop whose pass says how long to wait before the next one.
    explicit TWorkerThread(std::function<std::chrono::milliseconds()> timedPass);
    // A pass's answer: nothing left to do; the next pass starts once waitForWork has returned.
    static constexpr std::chrono::milliseconds kUntilWork = std::chrono::milliseconds::max();
    // waitForWork blocks until there is work or the token asks to stop.
    TWorkerThread(std::function<std::chrono::milliseconds()> timedPass,
                  std::function<void(const std::stop_token&)> waitForWork);
    ~TWorkerThread();
    TWorkerThread(const TWorkerThread&) = delete;
    TWorkerThread& operator=(const TWorkerThread&) = delete;

    // Resumes the suspended thread; later calls do nothing.
    void Start();
    // Asks the loop to end and waits until it has; safe to call more than once.
    void Stop();
    bool Running() const { return m_thread.joinable(); }
    // Ends the current pause now (or the next one, when a pass is running): something the next
    // pass looks at has changed. Callable from any thread.
    void Wake();

    std::stop_token Token() const { return m_stop.get_token(); }
    bool StopRequested() const { return m_stop.stop_requested(); }

private:
    void Loop();

    std::function<std::chrono::milliseconds()> m_pass;
    std::function<void(const std::stop_token&)> m_waitForWork;
    std::stop_source m_stop;
    std::mutex m_waitMutex;
    std::condition_variable_any m_wake;
    bool m_woken = false; // under m_waitMutex
    std::mutex m_controlMutex;
    bool m_started = false;
    std::thread m_thread;
};
