#pragma once
// Scoped stand-ins for the program's two clocks: while one lives, the wall clock (or the
// monotonic clock) reads the test's function; once it is gone, the real clock again.

#include "platform/TickCount.h"
#include "platform/WallClock.h"

#include <functional>
#include <utility>

class TTestWallClock {
public:
    explicit TTestWallClock(std::function<QDateTime()> clock) { Platform::SetWallClock(std::move(clock)); }
    ~TTestWallClock() { Platform::SetWallClock({}); }
    TTestWallClock(const TTestWallClock&) = delete;
    TTestWallClock& operator=(const TTestWallClock&) = delete;
};

class TTestTicks {
public:
    explicit TTestTicks(std::function<std::uint64_t()> ticks) { Platform::SetTickSource(std::move(ticks)); }
    ~TTestTicks() { Platform::SetTickSource({}); }
    TTestTicks(const TTestTicks&) = delete;
    TTestTicks& operator=(const TTestTicks&) = delete;
};
