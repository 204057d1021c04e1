/*
 * Drives a list model directly, without a view: rows go in as pairs of text and level and are read
 * back through the item roles. One test covers the colours with colouring off and then on, the
 * other the order in which trimming and clearing take rows away.
 */
#include "log/window/LogListModel.h"

#include <QBrush>

#include <gtest/gtest.h>

namespace {

TEST(LogListModelTest, RowsAreColouredByLevelOnlyWhenAskedTo)
{
    TLogListModel model;
    model.AppendRows({{"s", 0}, {"e", 1}, {"w", 2}, {"i", 3}, {"d", 4}, {"x", 7}});
    const QColor expected[] = {QColor(143, 207, 241), QColor(255, 128, 128), QColor(240, 224, 144),
                               QColor(Qt::white),     QColor(218, 218, 218), QColor(Qt::white)};
    for (int row = 0; row < 6; ++row)
        EXPECT_EQ(model.index(row).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(Qt::white));
    model.SetEntryColor(true);
    for (int row = 0; row < 6; ++row) {
        EXPECT_EQ(model.index(row).data(Qt::BackgroundRole).value<QBrush>().color(), expected[row]) << row;
        EXPECT_EQ(model.index(row).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::black));
    }
}

TEST(LogListModelTest, TrimDropsTheFirstRows)
{
    TLogListModel model;
    model.AppendRows({{"a", 3}, {"b", 3}, {"c", 3}});
    // Going from three rows to 2 drops "a", so "b" moves up to row 0. The later limit of 5 is
    // above the row count and has to leave both rows alone.
    model.TrimTo(2);
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.index(0).data().toString(), "b");
    model.TrimTo(5);
    EXPECT_EQ(model.rowCount(), 2);
    model.Clear();
    EXPECT_EQ(model.rowCount(), 0);
}

} // namespace
