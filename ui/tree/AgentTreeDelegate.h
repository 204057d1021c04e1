#pragma once
// Paints the cells of the agent tree view: the colour table's highlighted colours for a selected
// row of the focused view or the current drop target, white text on selected rows, the fill of
// the focused row, and the state lights in their own colours on a selected row. Owned by the
// agent tree frame.

#include <QPersistentModelIndex>
#include <QStyledItemDelegate>

class TAgentTreeModel;

class TAgentTreeDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit TAgentTreeDelegate(TAgentTreeModel& model, QObject* parent = nullptr);

    // The node under a drag (set by the view while dragging; invalid when none).
    void SetDropTarget(const QModelIndex& index) { m_dropTarget = index; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // What paint gives a cell, without painting (for tests).
    QStyleOptionViewItem CellOption(const QStyleOptionViewItem& option, const QModelIndex& index) const;

private:
    TAgentTreeModel& m_model;
    QPersistentModelIndex m_dropTarget;
};
