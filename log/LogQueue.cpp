#include "log/LogQueue.h"

#include "common/LogMessage.h"

#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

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

namespace {

// The local wall clock for log stamps. QDateTime::currentDateTime() asks the C library for the
// time zone on every call, which stats /etc/localtime each time when TZ is unset: with a line
// for every step of a Nagios request that was the larger part of what logging costs. The offset
// from UTC is looked up once a second (a zone's offset only changes at a whole second) or when
// TZ changes, and the stamp carries it, so it shows the same local time.
QDateTime LocalLogTime()
{
    thread_local qint64 cachedSecond = std::numeric_limits<qint64>::min();
    thread_local int cachedOffset = 0;
    thread_local std::string cachedZone;
    const qint64 ms = QDateTime::currentMSecsSinceEpoch();
    const qint64 second = ms >= 0 ? ms / 1000 : (ms - 999) / 1000;
    const char* zone = std::getenv("TZ");
    const std::string_view zoneNow = zone ? std::string_view(zone) : std::string_view("\x01unset");
    if (second != cachedSecond || zoneNow != cachedZone) {
        cachedOffset = QDateTime::fromMSecsSinceEpoch(second * 1000).offsetFromUtc();
        cachedSecond = second;
        cachedZone = zoneNow;
    }
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::OffsetFromUTC, cachedOffset);
}

} // namespace

void InstallLogQueueSink(TLogQueue& queue, std::function<QDateTime()> clock)
{
    if (!clock)
        clock = LocalLogTime;
    SetLogSink([&queue, clock = std::move(clock)](const QString& text, int level) {
        queue.EnqueueLog(text, level, true, clock());
    });
}
