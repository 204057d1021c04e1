#include "controls/ControlSeams.h"

#include <QCursor>
#include <QElapsedTimer>

namespace ctl {

namespace {
std::function<QPoint()>& cursorSource()
{
    static std::function<QPoint()> source;
    return source;
}
std::function<std::int64_t()>& clockSource()
{
    static std::function<std::int64_t()> source;
    return source;
}
} // namespace

QPoint cursorPos()
{
    if (cursorSource())
        return cursorSource()();
    return QCursor::pos();
}

void setCursorPosSource(std::function<QPoint()> source) { cursorSource() = std::move(source); }

std::int64_t monotonicMs()
{
    if (clockSource())
        return clockSource()();
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer.elapsed();
}

void setMonotonicClock(std::function<std::int64_t()> clock) { clockSource() = std::move(clock); }

} // namespace ctl
