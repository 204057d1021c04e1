#pragma once
// A dialog's page tree, the captions of its pages beside them: the row highlighted is the row of
// the page shown. A branch's row has no page of its own. GUI thread only; the dialog owns it.

#include <QTimer>
#include <QTreeWidget>

#include <functional>

// The keys pass a branch's row in their direction, so that they never stop on a row that would
// show another row's page and send the cursor back where it came from: downwards to the branch's
// first page, upwards to the page above it (at the top, to its first page). A click on a branch
// still shows its first page through the dialog's change handler.
class TPageTree : public QTreeWidget {
public:
    using QTreeWidget::QTreeWidget;

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
};

// Makes row the tree's current and selected row through select (by default setCurrentItem), now
// and again once the event being handled is done: a click or key on a row whose change signal
// moved on to another page's row goes on to select the row it was on after that signal.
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
