#include "common/DateTime.h"

#include <cmath>
#include <memory>
#include <mutex>

namespace {

const QDate kEpoch(1899, 12, 30);
constexpr double kMsecsPerDay = 86400000.0;

std::mutex g_clockMutex;
std::shared_ptr<const std::function<QDateTime()>> g_clock;

} // namespace

TDateTime DateTimeFromQDateTime(const QDateTime& dt)
{
    if (!dt.isValid())
        return DateTimeNever;
    const QDateTime local = dt.toLocalTime();
    const double days = static_cast<double>(kEpoch.daysTo(local.date()));
    const double fraction = local.time().msecsSinceStartOfDay() / kMsecsPerDay;
    return days >= 0 ? days + fraction : days - fraction;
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
    return DateTimeFromQDateTime(clock && *clock ? (*clock)() : QDateTime::currentDateTime());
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
