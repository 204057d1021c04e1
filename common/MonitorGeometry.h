#pragma once
// The geometry of the display monitors: count, rectangles, the extent of all of them, centring a
// window, the monitor under a point. Monitors are numbered from 1 in the system's order (the
// primary first). The list comes from Platform::CurrentScreens(), which tests can replace.

#include <QPoint>
#include <QRect>

#include <cstdint>

// A rectangle in virtual-desktop pixels; right and bottom are exclusive.
struct TMonitorRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    bool operator==(const TMonitorRect&) const = default;
};

// Flags word of TMonitorRects: set for the primary monitor.
constexpr std::uint32_t MONITOR_FLAG_PRIMARY = 1;

struct TMonitorRects {
    TMonitorRect Monitor; // the whole monitor
    TMonitorRect Work;    // without panels and task bars
    std::uint32_t Flags = 0;
};

struct TMonitorsExtent {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    int Width = 0;  // of the virtual screen: the bounding box of all monitors
    int Height = 0;
};

int GetMonitorCount();

// All rectangles zero when no monitor has that number.
TMonitorRects GetMonitorRects(int monitor);

// The union of all monitor rectangles and of the point (0, 0).
TMonitorsExtent GetMonitorsExtent();
int GetMonitorsLeft();
int GetMonitorsTop();
int GetMonitorsRight();
int GetMonitorsBottom();

// Top-left corner at which a width x height window is centred on the monitor (a number out of
// range means monitor 1). A window larger than the monitor starts at the monitor's edge.
QPoint CenterOnMonitor(int monitor, int width, int height);

// The first monitor whose rectangle holds the point; 1 when none does.
int MonitorIndexAt(int x, int y);

// The monitor holding the point, or else the one closest to it; 1 without monitors.
int MonitorNearestTo(int x, int y);

// The point moved right and down onto the top-left corner of its monitor where it lies left of
// or above it.
QPoint FitToMonitor(int x, int y);

// The work area of the monitor holding the point, or else of the one closest to it; an empty
// rectangle without monitors.
QRect WorkAreaNearest(int x, int y);

// The window rectangle moved, and cut where it is larger, so that it lies inside area.
QRect FitRectIntoArea(const QRect& window, const QRect& area);
