#pragma once
// Milliseconds on the monotonic clock, for measuring intervals (never for showing a time).
// The source can be replaced so that tests move time themselves.

#include <cstdint>
#include <functional>

namespace Platform {

// Milliseconds since an arbitrary fixed point; never goes backwards.
std::uint64_t TickCountMs();

// Replaces the clock (an empty function restores the monotonic clock).
void SetTickSource(std::function<std::uint64_t()> source);

} // namespace Platform
