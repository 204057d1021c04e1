#include "common/DateTime.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace {

const QDate kEpoch(1899, 12, 30);
constexpr double kMsecsPerDay = 86400000.0;

std::mutex g_clockMutex;
std::shared_ptr<const std::function<QDateTime()>> g_clock;

// The date and time as they stand, already in local time.
TDateTime DaysOf(const QDateTime& local)
{
    const double days = static_cast<double>(kEpoch.daysTo(local.date()));
    const double fraction = local.time().msecsSinceStartOfDay() / kMsecsPerDay;
    return days >= 0 ? days + fraction : days - fraction;
}

} // namespace

TDateTime DateTimeFromQDateTime(const QDateTime& dt)
{
    if (!dt.isValid())
        return DateTimeNever;
    return DaysOf(dt.toLocalTime());
}

QDateTime CurrentLocalDateTime()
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

QDateTime QDateTimeFromDateTime(TDateTime value)
{
    const double days = std::trunc(value);
    const double fraction = std::fabs(value - days);
    qint64 msecs = std::llround(fraction * kMsecsPerDay);
    qint64 dayCount = static_cast<qint64>(days);
    if (msecs >= static_cast<qint64>(kMsecsPerDay)) { // rounding up to the next midnight
        msecs = 0;
        dayCount += value >= 0 ? 1 : -1;
    }
    return QDateTime(kEpoch.addDays(dayCount), QTime::fromMSecsSinceStartOfDay(static_cast<int>(msecs)));
}

TDateTime NowDateTime()
{
    std::shared_ptr<const std::function<QDateTime()>> clock;
    {
        std::lock_guard lock(g_clockMutex);
        clock = g_clock;
    }
    return clock && *clock ? DateTimeFromQDateTime((*clock)()) : DaysOf(CurrentLocalDateTime());
}

void SetNowDateTimeClock(std::function<QDateTime()> clock)
{
    auto next = clock ? std::make_shared<const std::function<QDateTime()>>(std::move(clock)) : nullptr;
    std::lock_guard lock(g_clockMutex);
    g_clock = std::move(next);
}

double DateTimeSecondsBetween(TDateTime a, TDateTime b)
{
    return std::floor(QDateTimeFromDateTime(a).msecsTo(QDateTimeFromDateTime(b)) / 1000.0);
}
