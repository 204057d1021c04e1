#include "log/LogQueue.h"

#include "common/LogMessage.h"
#include "platform/WallClock.h"

void TLogQueue::EnqueueLog(const QString& text, int level, bool tag, const QDateTime& time)
{
    if (text.isEmpty() || level > LogLevel())
        return;
    TLogListEntry entry{text, level, tag, time};
    std::lock_guard lock(m_mutex);
    while (m_entries.size() > kMaxWaiting)
        m_entries.pop_front();
    m_entries.push_back(std::move(entry));
}

std::deque<TLogListEntry> TLogQueue::TakeAll()
{
    std::deque<TLogListEntry> taken;
    std::lock_guard lock(m_mutex);
    taken.swap(m_entries);
    return taken;
}

void TLogQueue::ClearLogList()
{
    std::deque<TLogListEntry> dropped;
    {
        std::lock_guard lock(m_mutex);
        dropped.swap(m_entries);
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
    SetLogSink([&queue](const QString& text, int level) {
        queue.EnqueueLog(text, level, true, Platform::WallClockNow());
    });
}
