#pragma once
// The two outside readings of the painted controls, replaceable so tests never move a real
// pointer or sleep: the screen cursor position and a monotonic millisecond clock.
// Pass an empty function to go back to the real source.

#include <QPoint>

#include <cstdint>
#include <functional>

namespace ctl {

// Global cursor position (QCursor::pos() unless replaced).
QPoint cursorPos();
void setCursorPosSource(std::function<QPoint()> source);

// Milliseconds on a monotonic clock (QElapsedTimer unless replaced).
std::int64_t monotonicMs();
void setMonotonicClock(std::function<std::int64_t()> clock);

} // namespace ctl
