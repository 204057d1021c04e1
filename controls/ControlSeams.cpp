/*
 * Reads the cursor through a replaceable function kept in a function-local static, with QCursor
 * answering while that function is empty.
 */
#include "controls/ControlSeams.h"

#include <QCursor>

namespace ctl {

namespace {
std::function<QPoint()>& cursorSource()
{
    static std::function<QPoint()> source;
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

} // namespace ctl
