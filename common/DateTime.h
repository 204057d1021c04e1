#pragma once
// Points in wall-clock time as the console's records and files keep them: days since 1899-12-30
// as a double, the fraction being the time of day (0 means "never"). Only for values that are
// shown or written; intervals are measured on the monotonic clock.

#include <QDateTime>

using TDateTime = double;

inline constexpr TDateTime DateTimeNever = 0.0;

// Local wall-clock time to days and back. For values before the epoch day the sign applies to the
// day part only, the fraction still counting forward from midnight.
TDateTime DateTimeFromQDateTime(const QDateTime& dt);
QDateTime QDateTimeFromDateTime(TDateTime value);

// The current local time on the wall clock (Platform::WallClockNow, which tests replace).
TDateTime NowDateTime();

// Whole seconds from a to b (b later gives a positive count).
double DateTimeSecondsBetween(TDateTime a, TDateTime b);
