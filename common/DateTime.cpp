#include "common/DateTime.h"

#include "platform/WallClock.h"

#include <cmath>

namespace {

const QDate kEpoch(1899, 12, 30);
constexpr double kMsecsPerDay = 86400000.0;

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
    const QDateTime now = Platform::WallClockNow();
    // The real clock's reading carries the local offset already: no zone look-up.
    return Platform::WallClockReplaced() ? DateTimeFromQDateTime(now) : DaysOf(now);
}

double DateTimeSecondsBetween(TDateTime a, TDateTime b)
{
    return std::floor(QDateTimeFromDateTime(a).msecsTo(QDateTimeFromDateTime(b)) / 1000.0);
}
