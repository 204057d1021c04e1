#pragma once
// The console's one wall clock: the current local time, for values that are shown, stamped or
// written (intervals are measured on the monotonic clock, TickCountMs). Tests replace it with one
// seam; every thread may read it.

#include <QDateTime>

#include <functional>

namespace Platform {

// The current local time, carrying the zone's present offset from UTC. Cheap enough for every log
// line: QDateTime::currentDateTime() asks the C library for the zone each time, which stats
// /etc/localtime when TZ is unset; this looks the offset up once a second (an offset only changes
// at a whole second) or when TZ changes. The real source of WallClockNow.
QDateTime CurrentLocalDateTime();

// The wall clock: CurrentLocalDateTime() unless a test replaced it.
QDateTime WallClockNow();
// True while a test's clock stands in (its readings may be in any time spec).
bool WallClockReplaced();

// Replaces the wall clock (an empty function restores the real one).
void SetWallClock(std::function<QDateTime()> clock);

} // namespace Platform
