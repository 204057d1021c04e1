/*
 * Checks points in time held as a double, whole days from a zero day plus the time as a fraction,
 * against QDateTime in both directions, and the current time taken from a replaced clock and from
 * the real one.
 */
#include "common/DateTime.h"
#include "platform/WallClock.h"

#include <gtest/gtest.h>

#include <ctime>

TEST(DateTime, DaysSinceTheEpochDay)
{
    // Before the zero day the fraction still counts forward from midnight: six o'clock on day -1
    // is -1.25, not -0.75.
    const struct {
        QDateTime when;
        double days;
    } cases[] = {
        {QDateTime(QDate(1899, 12, 30), QTime(0, 0)), 0.0},
        {QDateTime(QDate(1899, 12, 31), QTime(12, 0)), 1.5},
        {QDateTime(QDate(1900, 1, 1), QTime(6, 0)), 2.25},
        {QDateTime(QDate(2024, 2, 29), QTime(18, 0)), 45351.75},
        {QDateTime(QDate(1899, 12, 29), QTime(6, 0)), -1.25},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(DateTimeFromQDateTime(c.when), c.days) << c.when.toString().toStdString();
        EXPECT_EQ(QDateTimeFromDateTime(c.days), c.when) << c.days;
    }
}

TEST(DateTime, ReplaceableClock)
{
    const QDateTime fixed(QDate(2026, 1, 2), QTime(3, 4, 5));
    // The lambda holds a reference to fixed, so the clock has to be replaced before this test
    // ends; the empty function below does that.
    Platform::SetWallClock([&] { return fixed; });
    EXPECT_EQ(QDateTimeFromDateTime(NowDateTime()), fixed);
    Platform::SetWallClock({});
    EXPECT_GT(NowDateTime(), DateTimeFromQDateTime(fixed.addYears(-1)));
    EXPECT_EQ(DateTimeSecondsBetween(DateTimeFromQDateTime(fixed), DateTimeFromQDateTime(fixed.addSecs(90))), 90);
}

// The real clock gives the local time of the zone in force, also right after the zone changed.
TEST(DateTime, TheRealClockFollowsTheLocalZone)
{
    const QByteArray savedTz = qgetenv("TZ");
    for (const char* zone : {"Europe/Berlin", "America/New_York", "Asia/Kolkata", "UTC"}) {
        qputenv("TZ", zone);
        // Makes the C library take up the changed TZ.
        tzset();
        const QDateTime before = QDateTime::currentDateTime();
        const TDateTime now = NowDateTime();
        const QDateTime local = Platform::CurrentLocalDateTime();
        EXPECT_EQ(local.offsetFromUtc(), before.offsetFromUtc()) << zone;
        EXPECT_GE(before.msecsTo(local), 0) << zone;
        EXPECT_LE(before.msecsTo(local), 2000) << zone;
        // The tolerance of 1e-9 days, about 0.09 ms, absorbs rounding in the double.
        EXPECT_GE(now, DateTimeFromQDateTime(before) - 1e-9) << zone;
        EXPECT_LE(now, DateTimeFromQDateTime(before.addSecs(2))) << zone;
    }
    // A null result means that TZ was not set, which differs from being set to nothing.
    if (savedTz.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", savedTz);
    tzset();
}
