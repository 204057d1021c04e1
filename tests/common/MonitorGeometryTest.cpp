// Monitor count, rectangles, extent, centring and the monitor under a point, over fake lists.
#include "common/MonitorGeometry.h"

#include "tests/platform/FakeScreens.h"

#include <gtest/gtest.h>

namespace {

// The primary monitor 1920 x 1080 with a 40 pixel task bar, a second one left of it and higher.
std::vector<Platform::TScreenInfo> twoMonitors()
{
    return {Monitor(0, 0, 1920, 1080, 40, true), Monitor(-1280, -200, 1280, 1024)};
}

} // namespace

TEST(MonitorGeometry, CountAndRectangles)
{
    FakeScreens screens(twoMonitors());
    EXPECT_EQ(GetMonitorCount(), 2);
    const TMonitorRects first = GetMonitorRects(1);
    EXPECT_EQ(first.Monitor, (TMonitorRect{0, 0, 1920, 1080}));
    EXPECT_EQ(first.Work, (TMonitorRect{0, 0, 1920, 1040}));
    EXPECT_EQ(first.Flags, MONITOR_FLAG_PRIMARY);
    const TMonitorRects second = GetMonitorRects(2);
    EXPECT_EQ(second.Monitor, (TMonitorRect{-1280, -200, 0, 824}));
    EXPECT_EQ(second.Flags, 0u);
    for (int n : {0, -1, 3}) {
        const TMonitorRects none = GetMonitorRects(n);
        EXPECT_EQ(none.Monitor, TMonitorRect{}) << n;
        EXPECT_EQ(none.Work, TMonitorRect{}) << n;
    }
}

TEST(MonitorGeometry, ExtentIncludesOrigin)
{
    {
        FakeScreens screens(twoMonitors());
        const TMonitorsExtent e = GetMonitorsExtent();
        EXPECT_EQ(e.Left, -1280);
        EXPECT_EQ(e.Top, -200);
        EXPECT_EQ(e.Right, 1920);
        EXPECT_EQ(e.Bottom, 1080);
        EXPECT_EQ(e.Width, 3200);
        EXPECT_EQ(e.Height, 1280);
        EXPECT_EQ(GetMonitorsLeft(), -1280);
        EXPECT_EQ(GetMonitorsTop(), -200);
        EXPECT_EQ(GetMonitorsRight(), 1920);
        EXPECT_EQ(GetMonitorsBottom(), 1080);
    }
    {
        // A lone monitor away from the origin: the extent still reaches (0, 0).
        FakeScreens screens({Monitor(100, 50, 800, 600)});
        const TMonitorsExtent e = GetMonitorsExtent();
        EXPECT_EQ(e.Left, 0);
        EXPECT_EQ(e.Top, 0);
        EXPECT_EQ(e.Right, 900);
        EXPECT_EQ(e.Bottom, 650);
        EXPECT_EQ(e.Width, 800);
        EXPECT_EQ(e.Height, 600);
    }
}

TEST(MonitorGeometry, CenterOnMonitor)
{
    FakeScreens screens(twoMonitors());
    struct Case {
        int monitor, w, h;
        QPoint expected;
    };
    const Case cases[] = {
        {1, 600, 400, {660, 340}},
        {0, 600, 400, {660, 340}},
        {-3, 600, 400, {660, 340}},
        {3, 600, 400, {660, 340}},
        {2, 600, 400, {-1280 + 340, -200 + 312}},
        {1, 601, 401, {660, 340}},
        // Larger than the monitor: starts at the monitor's edge, not beyond it.
        {1, 2400, 1200, {0, 0}},
        {2, 1500, 400, {-1280, -200 + 312}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CenterOnMonitor(c.monitor, c.w, c.h), c.expected) << c.monitor << " " << c.w << "x" << c.h;
}

TEST(MonitorGeometry, MonitorIndexAtAndNearest)
{
    FakeScreens screens(twoMonitors());
    struct Case {
        int x, y;
        int at, nearest;
    };
    const Case cases[] = {
        {0, 0, 1, 1},
        {1919, 1079, 1, 1},
        {1920, 500, 1, 1},   // on the right edge: outside
        {500, 1080, 1, 1},   // on the bottom edge: outside
        {-1, 0, 2, 2},
        {-1280, -200, 2, 2},
        {-100, 900, 1, 2},   // below the second monitor, in no monitor
        {5000, 5000, 1, 1},
        {-5000, -5000, 1, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MonitorIndexAt(c.x, c.y), c.at) << c.x << "," << c.y;
        EXPECT_EQ(MonitorNearestTo(c.x, c.y), c.nearest) << c.x << "," << c.y;
    }
}

TEST(MonitorGeometry, FitToMonitor)
{
    FakeScreens screens({Monitor(0, 0, 1920, 1080, 0, true), Monitor(1920, 100, 1280, 1024)});
    struct Case {
        int x, y;
        QPoint expected;
    };
    const Case cases[] = {
        {10, 10, {10, 10}},
        {2000, 500, {2000, 500}},
        {-50, -20, {0, 0}},      // in no monitor: measured against monitor 1
        {3500, 50, {3500, 50}},  // right of every monitor: unchanged
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitToMonitor(c.x, c.y), c.expected) << c.x << "," << c.y;
}

TEST(MonitorGeometry, NoMonitorsAtAll)
{
    FakeScreens screens({});
    EXPECT_EQ(GetMonitorCount(), 0);
    EXPECT_EQ(CenterOnMonitor(1, 600, 400), QPoint(0, 0));
    EXPECT_EQ(MonitorIndexAt(5, 5), 1);
    EXPECT_EQ(GetMonitorsExtent().Width, 0);
    EXPECT_TRUE(WorkAreaNearest(5, 5).isEmpty());
}

TEST(MonitorGeometry, WorkAreaNearestAndFitRectIntoArea)
{
    FakeScreens screens(twoMonitors());
    EXPECT_EQ(WorkAreaNearest(100, 100), QRect(0, 0, 1920, 1040));
    EXPECT_EQ(WorkAreaNearest(-2000, 0), QRect(-1280, -200, 1280, 1024));
    struct Case {
        QRect window;
        QRect expected;
    };
    const QRect area(0, 0, 1280, 720);
    const Case cases[] = {
        {{100, 50, 400, 300}, {100, 50, 400, 300}},   // inside: unchanged
        {{215, 60, 760, 965}, {215, 0, 760, 720}},    // taller: cut and moved up
        {{1000, 600, 400, 300}, {880, 420, 400, 300}}, // over the right and lower edges
        {{-30, -10, 200, 100}, {0, 0, 200, 100}},
        {{-30, -10, 3000, 2000}, {0, 0, 1280, 720}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitRectIntoArea(c.window, area), c.expected) << c.window.x() << "," << c.window.y();
    EXPECT_EQ(FitRectIntoArea(QRect(5, 5, 10, 10), QRect()), QRect(5, 5, 10, 10));
}
