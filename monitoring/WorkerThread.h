#pragma once
// The loop of a Nagios worker thread: created suspended, started once, runs a pass and then waits
// for the pause or a stop request, whichever comes first; Stop() asks it to end and joins it. The
// stop token is also handed to the HTTP client of a pass, so that a transfer ends at once too.
// Owned by its thread class; never frees itself.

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
    ~TWorkerThread();
    TWorkerThread(const TWorkerThread&) = delete;
    TWorkerThread& operator=(const TWorkerThread&) = delete;

    // Resumes the suspended thread; later calls do nothing.
    void Start();
    // Asks the loop to end and waits until it has; safe to call more than once.
    void Stop();
    bool Running() const { return m_thread.joinable(); }

    std::stop_token Token() const { return m_stop.get_token(); }
    bool StopRequested() const { return m_stop.stop_requested(); }

private:
    void Loop();

    std::function<std::chrono::milliseconds()> m_pass;
    std::stop_source m_stop;
    std::mutex m_waitMutex;
    std::condition_variable_any m_wake;
    std::mutex m_controlMutex;
    bool m_started = false;
    std::thread m_thread;
};
