#pragma once
// A dialog's page tree, the captions of its pages beside them: the row highlighted is the row of
// the page shown. GUI thread only.

#include <QTimer>
#include <QTreeWidget>

#include <functional>

// Makes row the tree's current and selected row through select (by default setCurrentItem), now
// and again once the event being handled is done: a click on a branch's row, whose change signal
// moved on to the branch's first page, goes on to select the row clicked after that signal.
inline void SelectPageRow(QTreeWidget& tree, QTreeWidgetItem* row, std::function<void()> select = {})
{
    if (!select)
        select = [&tree, row] { tree.setCurrentItem(row); };
    select();
    QTimer::singleShot(0, &tree, [&tree, row, select] {
        if (tree.currentItem() == row)
            select();
    });
}
