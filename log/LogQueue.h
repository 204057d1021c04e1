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
    // The window thread drains the queue every 500 ms, but a long stretch of its own work (an
    // agent list of 12,800 agents logs a line or two for each at the start, connect and
    // disconnect of all do too) or of the workers' meanwhile must not push lines out: the bound is
    // the memory the waiting entries take, room for a few hundred thousand lines. Beyond it the
    // oldest are pushed out, and the next drain says how many first (LostLinesText).
    static constexpr std::size_t kMaxWaitingBytes = 64u * 1024 * 1024;
    // What one waiting entry is counted as against that bound.
    static std::size_t EntryBytes(const TLogListEntry& entry);
    static QString LostLinesText(std::size_t lost);

    // Highest level queued; level 0 passes any non-negative setting. Read by every producer.
    void SetLogLevel(int level) { m_logLevel.store(level, std::memory_order_relaxed); }
    int LogLevel() const { return m_logLevel.load(std::memory_order_relaxed); }

    // Any thread. Empty texts and levels above the log level are dropped.
    void EnqueueLog(const QString& text, int level, bool tag, const QDateTime& time);

    // Takes every waiting entry, oldest first; after entries were pushed out, an entry that says so
    // (level sys, the time of the first one lost) comes first.
    std::deque<TLogListEntry> TakeAll();

    void ClearLogList();
    std::size_t Count() const;

private:
    std::atomic<int> m_logLevel{3};
    mutable std::mutex m_mutex;
    std::deque<TLogListEntry> m_entries;
    std::size_t m_bytes = 0;
    std::size_t m_lost = 0;
    QDateTime m_firstLost;
};

// The console's one log queue.
TLogQueue& LogList();

// Routes LogMessage(text, level) of every thread into the queue, stamped with the wall clock.
void InstallLogQueueSink(TLogQueue& queue = LogList());
