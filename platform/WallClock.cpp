/*
 * Gives the local time with a cached UTC offset, or the reading of a replacement clock.
 * WallClockNow checks the atomic flag first and takes the mutex only to copy the replacement's
 * shared pointer, then calls it unlocked. The offset cache is per thread, so it needs no lock.
 */
#include "platform/WallClock.h"

#include <atomic>
#include <cstdlib>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace Platform {

namespace {
// The flag keeps the real clock's path free of the lock: it is read for every log line.
std::atomic<bool> g_replaced{false};
std::mutex g_mutex;
std::shared_ptr<const std::function<QDateTime()>> g_clock;
} // namespace

QDateTime CurrentLocalDateTime()
{
    thread_local qint64 cachedSecond = std::numeric_limits<qint64>::min();
    thread_local int cachedOffset = 0;
    thread_local std::string cachedZone;
    const qint64 ms = QDateTime::currentMSecsSinceEpoch();
    // Rounds down before the epoch too: -1 ms belongs to second -1, where plain division would
    // give 0.
    const qint64 second = ms >= 0 ? ms / 1000 : (ms - 999) / 1000;
    const char* zone = std::getenv("TZ");
    // The marker keeps an unset TZ apart from one set to an empty text.
    const std::string_view zoneNow = zone ? std::string_view(zone) : std::string_view("\x01unset");
    if (second != cachedSecond || zoneNow != cachedZone) {
        cachedOffset = QDateTime::fromMSecsSinceEpoch(second * 1000).offsetFromUtc();
        cachedSecond = second;
        cachedZone = zoneNow;
    }
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::OffsetFromUTC, cachedOffset);
}

QDateTime WallClockNow()
{
    if (!g_replaced.load(std::memory_order_acquire))
        return CurrentLocalDateTime();
    std::shared_ptr<const std::function<QDateTime()>> clock;
    {
        std::lock_guard lock(g_mutex);
        clock = g_clock;
    }
    // Null when the real clock was restored between the flag's check and the copy.
    return clock ? (*clock)() : CurrentLocalDateTime();
}

bool WallClockReplaced()
{
    return g_replaced.load(std::memory_order_acquire);
}

void SetWallClock(std::function<QDateTime()> clock)
{
    auto next = clock ? std::make_shared<const std::function<QDateTime()>>(std::move(clock)) : nullptr;
    std::lock_guard lock(g_mutex);
    // A reader that sees the flag set early waits at the mutex, which is held until the pointer is
    // in place.
    g_replaced.store(next != nullptr, std::memory_order_release);
    g_clock = std::move(next);
}

} // namespace Platform
