#pragma once
// The console's private messages and the value that UM_STATUS carries beside its event code:
// UM_STATUS reaches the console session, UM_LOG_BUTTON its status dispatcher, UM_CLOSE_FOR_UPDATE
// the main window. Worker threads, frames and timers reach the window thread only through these
// (see StatusSink.h); the event codes are the receiver's own.

#include <cstdint>

inline constexpr int UM_STATUS = 0xAA00;
inline constexpr int UM_CLOSE_FOR_UPDATE = 0xAB91;
inline constexpr int UM_LOG_BUTTON = 0xAF00;

// The value that goes with an event code: an index, a position or a flag.
using TStatusValue = std::intptr_t;
