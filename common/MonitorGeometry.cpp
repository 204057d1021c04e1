/*
 * Answers where windows may go on the desktop, using monitor numbers counted from 1 and rectangles
 * whose right and bottom edges lie one past the last pixel. The monitor queries read
 * Platform::CurrentScreens() anew, so a number is only meaningful while the set of screens stays
 * the same. Point look-ups yield a number, GetMonitorRects turns it into rectangles, and the
 * placement functions build on both.
 */
#include "common/MonitorGeometry.h"

#include "platform/Screens.h"

#include <QRect>

#include <algorithm>
#include <limits>

namespace {

TMonitorRect fromQRect(const QRect& r)
{
    // QRect's right() and bottom() are the last pixel; ours are one past it.
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

bool contains(const TMonitorRect& r, int x, int y)
{
    return r.Left <= x && x < r.Right && r.Top <= y && y < r.Bottom;
}

} // namespace

int GetMonitorCount()
{
    return static_cast<int>(Platform::CurrentScreens().Screens().size());
}

TMonitorRects GetMonitorRects(int monitor)
{
    const auto screens = Platform::CurrentScreens().Screens();
    // A number out of range gives value-initialised rectangles, not an error.
    if (monitor < 1 || monitor > static_cast<int>(screens.size()))
        return {};
    const Platform::TScreenInfo& s = screens[static_cast<size_t>(monitor - 1)];
    return {fromQRect(s.geometry), fromQRect(s.available), s.primary ? MONITOR_FLAG_PRIMARY : 0u};
}

TMonitorsExtent GetMonitorsExtent()
{
    TMonitorsExtent e;
    const auto screens = Platform::CurrentScreens().Screens();
    if (screens.empty())
        return e;
    // box starts from the first screen, while the edges in e start from the defaults of
    // TMonitorsExtent. Width and Height therefore span the screens alone and need not equal Right
    // - Left or Bottom - Top.
    TMonitorRect box = fromQRect(screens.front().geometry);
    for (const auto& s : screens) {
        const TMonitorRect r = fromQRect(s.geometry);
        e.Left = std::min(e.Left, r.Left);
        e.Top = std::min(e.Top, r.Top);
        e.Right = std::max(e.Right, r.Right);
        e.Bottom = std::max(e.Bottom, r.Bottom);
        box = {std::min(box.Left, r.Left), std::min(box.Top, r.Top), std::max(box.Right, r.Right),
               std::max(box.Bottom, r.Bottom)};
    }
    e.Width = box.Right - box.Left;
    e.Height = box.Bottom - box.Top;
    return e;
}

int GetMonitorsLeft() { return GetMonitorsExtent().Left; }
int GetMonitorsTop() { return GetMonitorsExtent().Top; }
int GetMonitorsRight() { return GetMonitorsExtent().Right; }
int GetMonitorsBottom() { return GetMonitorsExtent().Bottom; }

QPoint CenterOnMonitor(int monitor, int width, int height)
{
    if (monitor < 1 || monitor > GetMonitorCount())
        monitor = 1;
    const TMonitorRect r = GetMonitorRects(monitor).Monitor;
    // An 800 x 600 window on a 1920 x 1080 monitor gets dx = 960 - 400 = 560 and dy = 540 - 300 =
    // 240. A larger window gives negative offsets, which are raised to 0 so that its top left
    // corner stays on the monitor.
    const int dx = (r.Right - r.Left) / 2 - width / 2;
    const int dy = (r.Bottom - r.Top) / 2 - height / 2;
    return {r.Left + std::max(dx, 0), r.Top + std::max(dy, 0)};
}

int MonitorIndexAt(int x, int y)
{
    const auto screens = Platform::CurrentScreens().Screens();
    for (size_t i = 0; i < screens.size(); ++i) {
        if (contains(fromQRect(screens[i].geometry), x, y))
            return static_cast<int>(i) + 1;
    }
    // A point on no monitor counts as being on the first; MonitorNearestTo measures distances
    // instead.
    return 1;
}

int MonitorNearestTo(int x, int y)
{
    const auto screens = Platform::CurrentScreens().Screens();
    int best = 1;
    long long bestDistance = std::numeric_limits<long long>::max();
    for (size_t i = 0; i < screens.size(); ++i) {
        const TMonitorRect r = fromQRect(screens[i].geometry);
        if (contains(r, x, y))
            return static_cast<int>(i) + 1;
        // Distance to the nearest pixel column, 0 within the monitor's span. With columns 0 to
        // 1919, x = 1930 gives 1930 - 1919 = 11.
        const long long dx = x < r.Left ? r.Left - x : (x >= r.Right ? x - (r.Right - 1) : 0);
        const long long dy = y < r.Top ? r.Top - y : (y >= r.Bottom ? y - (r.Bottom - 1) : 0);
        // The squared distance is enough for comparing, and long long gives the squares room.
        const long long d = dx * dx + dy * dy;
        // On equal distances the lower monitor number wins.
        if (d < bestDistance) {
            bestDistance = d;
            best = static_cast<int>(i) + 1;
        }
    }
    return best;
}

QPoint FitToMonitor(int x, int y)
{
    // A point on a monitor comes back unchanged. One off all monitors is held to the left and top
    // edges of monitor 1: with that at (0, 0), (-50, 30) becomes (0, 30).
    const TMonitorRect r = GetMonitorRects(MonitorIndexAt(x, y)).Monitor;
    return {std::max(x, r.Left), std::max(y, r.Top)};
}

QRect WorkAreaNearest(int x, int y)
{
    // The empty rectangle makes FitRectIntoArea leave a window as it is.
    if (GetMonitorCount() == 0)
        return {};
    const TMonitorRect r = GetMonitorRects(MonitorNearestTo(x, y)).Work;
    return QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
}

QRect FitRectIntoArea(const QRect& window, const QRect& area)
{
    if (area.isEmpty())
        return window;
    // Shrinking comes first because std::clamp needs an upper bound not below the lower one. In an
    // area from 0 to 1920, a window 800 wide at 1500 has the upper bound 1120 and moves there.
    const int width = std::min(window.width(), area.width());
    const int height = std::min(window.height(), area.height());
    const int left = std::clamp(window.left(), area.left(), area.left() + area.width() - width);
    const int top = std::clamp(window.top(), area.top(), area.top() + area.height() - height);
    return QRect(left, top, width, height);
}
