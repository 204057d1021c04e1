#pragma once
// The painted controls' outside reading of the screen cursor, replaceable so tests never move a
// real pointer (their clock is the monotonic one, Platform::TickCountMs). Pass an empty function
// to go back to the real source.

#include <QPoint>

#include <functional>

namespace ctl {

// Global cursor position (QCursor::pos() unless replaced).
QPoint cursorPos();
void setCursorPosSource(std::function<QPoint()> source);

} // namespace ctl
