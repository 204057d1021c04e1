#pragma once
// The console's one monotonic clock, in milliseconds, for measuring intervals (never for showing
// a time; that is the wall clock, WallClockNow). Tests replace it with one seam so that they move
// time themselves; every thread may read it.

#include <cstdint>
#include <functional>

namespace Platform {

// Milliseconds since an arbitrary fixed point; never goes backwards.
std::uint64_t TickCountMs();

// Replaces the clock (an empty function restores the monotonic clock).
void SetTickSource(std::function<std::uint64_t()> source);

} // namespace Platform
