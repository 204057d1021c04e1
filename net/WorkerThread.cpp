#include "net/WorkerThread.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

TWorkerThread::TWorkerThread(std::function<void()> pass, std::chrono::milliseconds pause)
    : m_pass([pass = std::move(pass), pause] {
        pass();
        return pause;
    })
{
}

TWorkerThread::TWorkerThread(std::function<std::chrono::milliseconds()> timedPass) : m_pass(std::move(timedPass)) {}

TWorkerThread::TWorkerThread(std::function<std::chrono::milliseconds()> timedPass,
                             std::function<void(const std::stop_token&)> waitForWork)
    : m_pass(std::move(timedPass)), m_waitForWork(std::move(waitForWork))
{
}

TWorkerThread::~TWorkerThread()
{
    Stop();
}

void TWorkerThread::Start()
{
    std::lock_guard lock(m_controlMutex);
    if (m_started || m_stop.stop_requested())
        return;
    m_started = true;
    m_thread = std::thread([this] { Loop(); });
}

void TWorkerThread::Stop()
{
    std::lock_guard lock(m_controlMutex);
    m_stop.request_stop();
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void TWorkerThread::Wake()
{
    {
        std::lock_guard lock(m_waitMutex);
        m_woken = true;
    }
    m_wake.notify_all();
}

void TWorkerThread::Loop()
{
    // The lowest priority of the process's threads; failing leaves the normal one.
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 19);
    const std::stop_token stop = m_stop.get_token();
    // A pass that throws keeps the previous pause.
    std::chrono::milliseconds pause { 1000 };
    while (!stop.stop_requested()) {
        try {
            pause = m_pass();
        } catch (...) {
            // No exception leaves a worker thread; the next pass starts afresh.
        }
        if (pause == kUntilWork) {
            if (!m_waitForWork) {
                pause = std::chrono::milliseconds(1000);
            } else {
                try {
                    m_waitForWork(stop);
                } catch (...) {
                }
                continue;
            }
        }
        // A Wake() during the pass ends this pause at once, so no change is missed.
        std::unique_lock lock(m_waitMutex);
        m_wake.wait_for(lock, stop, pause, [this] { return m_woken; });
        m_woken = false;
    }
}
