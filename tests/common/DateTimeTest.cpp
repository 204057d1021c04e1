#include "common/DateTime.h"

#include <gtest/gtest.h>

TEST(DateTime, DaysSinceTheEpochDay)
{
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
    SetNowDateTimeClock([&] { return fixed; });
    EXPECT_EQ(QDateTimeFromDateTime(NowDateTime()), fixed);
    SetNowDateTimeClock({});
    EXPECT_GT(NowDateTime(), DateTimeFromQDateTime(fixed.addYears(-1)));
    EXPECT_EQ(DateTimeSecondsBetween(DateTimeFromQDateTime(fixed), DateTimeFromQDateTime(fixed.addSecs(90))), 90);
}
