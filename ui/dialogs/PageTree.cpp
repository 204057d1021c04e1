#include "ui/dialogs/PageTree.h"

namespace {

// The first row under a branch that has a page, its branches opened on the way.
QTreeWidgetItem* FirstPageRow(QTreeWidgetItem* row)
{
    while (row->childCount() > 0) {
        row->setExpanded(true);
        row = row->child(0);
    }
    return row;
}

} // namespace

QModelIndex TPageTree::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex to = QTreeWidget::moveCursor(action, modifiers);
    QTreeWidgetItem* row = itemFromIndex(to);
    if (!row || row->childCount() == 0)
        return to;
    // A branch has no page of its own: the keys that go up pass it to the page row above it.
    if (action == MoveUp || action == MovePrevious || action == MovePageUp)
        for (QTreeWidgetItem* above = itemAbove(row); above; above = itemAbove(above))
            if (above->childCount() == 0)
                return indexFromItem(above);
    // Every other key, and Left where the style takes it to a row's parent, shows the branch's
    // first page, as a click on the branch does.
    return indexFromItem(FirstPageRow(row));
}
