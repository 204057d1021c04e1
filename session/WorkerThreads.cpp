/*
 * Fills, starts and empties a fixed array of thread slots, one per worker; an empty slot means
 * that the thread was not created or is already released.
 */
#include "session/WorkerThreads.h"

bool TWorkerThreads::Create(TWorker worker)
{
    auto& maker = m_factory.Make[Index(worker)];
    if (!maker)
        return false;
    m_threads[Index(worker)] = maker(m_sink);
    return Exists(worker);
}

bool TWorkerThreads::Start(TWorker worker)
{
    if (!Exists(worker))
        return false;
    m_threads[Index(worker)]->Start();
    return true;
}

void TWorkerThreads::StopAll()
{
    // Requests go out before the first join, so the threads wind down side by side.
    for (auto& thread : m_threads)
        if (thread)
            thread->RequestStop();
    for (auto& thread : m_threads) {
        if (thread) {
            thread->Join();
            thread.reset();
        }
    }
}
