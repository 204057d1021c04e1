#pragma once
// The agent tree's view: a QTreeView that lets the operator move nodes by drag and drop inside
// itself only. Which drops it takes is the pure rule DropAccepted; what a drop does is the tree
// frame's (the drop action its constructor was given). Owned by the agent tree frame; window thread.

#include "model/AgentTreeNode.h"

#include <QAbstractItemView>
#include <QTreeView>

#include <functional>
#include <vector>

class TAgentTreeModel;

enum class TDropMode { Above, On, Below, Nowhere };

// Which pairing of dragged node kind, target kind and drop mode moves a node.
bool DropAccepted(TAgentTreeNodeKind dragged, TAgentTreeNodeKind target, TDropMode mode);
// Where a point falls on an item's row, by the rule of the view's drop indicator (above the item,
// on it, below it): a margin at the top and at the bottom, the rest on the item.
TDropMode DropPositionAt(const QPoint& point, const QRect& itemRect);

class TAgentTreeView : public QTreeView {
    Q_OBJECT
public:
    using TDropsAllowed = std::function<bool()>;
    using TNodeDropped = std::function<void(TAgentTreeNode* target, TDropMode mode)>;
    // dropsAllowed: whether the tree takes drops now (it is loaded); nodeDropped: an accepted
    // drop of the selected node on target.
    TAgentTreeView(TDropsAllowed dropsAllowed, TNodeDropped nodeDropped, QWidget* parent = nullptr);

    // The node the operator drags: the first selected one.
    TAgentTreeNode* DraggedNode() const;
    // The target and mode a drop at point (viewport coordinates) would have; Nowhere off items.
    TDropMode DropModeAt(const QPoint& point, TAgentTreeNode** target) const;
    // Expands or collapses the nodes of indexes (parents before their children) with one layout
    // of the rows after them all; the view's expanded or collapsed signal still comes for each.
    void SetEachExpanded(const std::vector<QModelIndex>& indexes, bool expand);
    // The rows in the viewport now (column 0), top to bottom.
    std::vector<QModelIndex> ShownRows() const;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // A popup (a menu of the tree's own menu bar) takes the keys but leaves the view its focus, and
    // nothing a row shows changes: the rows are not painted again for it. When another window takes
    // the activation (the wait window over a long command), only the selected rows, the ones whose
    // look may follow the focus, are.
    void focusOutEvent(QFocusEvent* event) override;
    // The view gets its focus back from such a popup as it was: nothing is painted again for it.
    void focusInEvent(QFocusEvent* event) override;
    // The item view repaints every row when its window is activated or deactivated, and the header
    // all of itself; with a palette alike in both states only the selected rows are painted again.
    bool viewportEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void UpdateSelectedRows();
    bool OwnDrag(const QDropEvent* event) const;
    bool Acceptable(const QDropEvent* event, TAgentTreeNode** target, TDropMode* mode) const;
    TAgentTreeModel* TreeModel() const;

    TDropsAllowed m_dropsAllowed;
    TNodeDropped m_nodeDropped;
    bool m_keptForPopup = false; // the view kept its focus and look under an open popup
};
