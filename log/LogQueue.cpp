/*
 * Collects log entries from any thread under one mutex and hands them over in a single swap.
 * Appending keeps a running byte count and pushes out the oldest entries once the bound would be
 * passed; TakeAll turns the number lost into a leading entry and starts counting afresh.
 */
#include "log/LogQueue.h"

#include "common/LogMessage.h"
#include "platform/WallClock.h"

std::size_t TLogQueue::EntryBytes(const TLogListEntry& entry)
{
    // The text's characters and the entry with its string's and deque's bookkeeping.
    return static_cast<std::size_t>(entry.Text.size()) * sizeof(QChar) + sizeof(TLogListEntry) + 32;
}

QString TLogQueue::LostLinesText(std::size_t lost)
{
    return QStringLiteral("Log queue full : %1 entries lost").arg(lost);
}

void TLogQueue::EnqueueLog(const QString& text, int level, bool tag, const QDateTime& time)
{
    if (text.isEmpty() || level > LogLevel())
        return;
    TLogListEntry entry{text, level, tag, time};
    const std::size_t bytes = EntryBytes(entry);
    std::lock_guard lock(m_mutex);
    // Stops at an empty queue, so an entry larger than the whole bound is still queued, alone.
    while (!m_entries.empty() && m_bytes + bytes > kMaxWaitingBytes) {
        // Only the first loss since the last drain or clear sets the time.
        if (m_lost++ == 0)
            m_firstLost = m_entries.front().Time;
        m_bytes -= EntryBytes(m_entries.front());
        m_entries.pop_front();
    }
    m_bytes += bytes;
    m_entries.push_back(std::move(entry));
}

std::deque<TLogListEntry> TLogQueue::TakeAll()
{
    std::deque<TLogListEntry> taken;
    std::lock_guard lock(m_mutex);
    taken.swap(m_entries);
    m_bytes = 0;
    if (m_lost > 0) {
        taken.push_front(TLogListEntry{LostLinesText(m_lost), LOG_SYS, true, m_firstLost});
        m_lost = 0;
    }
    return taken;
}

void TLogQueue::ClearLogList()
{
    // Declared outside the locked block, so the entries are destroyed after the mutex is released
    // and producers do not wait for it.
    std::deque<TLogListEntry> dropped;
    {
        std::lock_guard lock(m_mutex);
        dropped.swap(m_entries);
        m_bytes = 0;
        m_lost = 0;
    }
}

std::size_t TLogQueue::Count() const
{
    std::lock_guard lock(m_mutex);
    return m_entries.size();
}

TLogQueue& LogList()
{
    static TLogQueue queue;
    return queue;
}

void InstallLogQueueSink(TLogQueue& queue)
{
    // The sink holds a reference, so the queue must outlive it.
    SetLogSink([&queue](const QString& text, int level) {
        queue.EnqueueLog(text, level, true, Platform::WallClockNow());
    });
}
