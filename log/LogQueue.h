#pragma once
// The thread-safe log queue: every thread appends, the log window's drain takes the entries
// out in one swap and writes them outside the lock, so no producer ever waits on the disk.
// The program has one (LogList()); tests make their own.

#include "log/LogListEntry.h"

#include <atomic>
#include <deque>
#include <mutex>

class TLogQueue {
public:
    // More waiting entries than this push out the oldest; the queue holds at most one more.
    static constexpr std::size_t kMaxWaiting = 5000;

    // Highest level queued; level 0 passes any non-negative setting. Read by every producer.
    void SetLogLevel(int level) { m_logLevel.store(level, std::memory_order_relaxed); }
    int LogLevel() const { return m_logLevel.load(std::memory_order_relaxed); }

    // Any thread. Empty texts and levels above the log level are dropped.
    void EnqueueLog(const QString& text, int level, bool tag, const QDateTime& time);

    // Takes every waiting entry, oldest first.
    std::deque<TLogListEntry> TakeAll();

    void ClearLogList();
    std::size_t Count() const;

private:
    std::atomic<int> m_logLevel{3};
    mutable std::mutex m_mutex;
    std::deque<TLogListEntry> m_entries;
};

// The console's one log queue.
TLogQueue& LogList();

// Routes LogMessage(text, level) of every thread into the queue, stamped with the wall clock.
void InstallLogQueueSink(TLogQueue& queue = LogList());
