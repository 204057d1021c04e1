#include "ui/tree/AgentTreeView.h"

#include "ui/tree/AgentTreeModel.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QItemSelectionModel>
#include <QFocusEvent>
#include <QHeaderView>

#include <algorithm>
#include <utility>

bool DropAccepted(TAgentTreeNodeKind dragged, TAgentTreeNodeKind target, TDropMode mode)
{
    const bool beside = mode == TDropMode::Above || mode == TDropMode::Below;
    const bool anyOnNode = beside || mode == TDropMode::On;
    switch (dragged) {
    case nkRegion:
        return (target == nkNetwork && mode == TDropMode::On) || (target == nkRegion && anyOnNode);
    case nkCluster:
        return (target == nkNetwork && mode == TDropMode::On) || ((target == nkRegion || target == nkCluster) && anyOnNode);
    case nkAgent:
        return (target == nkCluster && mode == TDropMode::On) || (target == nkAgent && beside);
    default:
        return false;
    }
}

TDropMode DropPositionAt(const QPoint& point, const QRect& itemRect)
{
    if (!itemRect.contains(point))
        return TDropMode::Nowhere;
    const int margin = std::clamp(static_cast<int>(itemRect.height() / 5.5), 2, 12);
    if (point.y() - itemRect.top() < margin)
        return TDropMode::Above;
    if (itemRect.bottom() - point.y() < margin)
        return TDropMode::Below;
    return TDropMode::On;
}

TAgentTreeView::TAgentTreeView(TDropsAllowed dropsAllowed, TNodeDropped nodeDropped, QWidget* parent)
    : QTreeView(parent), m_dropsAllowed(std::move(dropsAllowed)), m_nodeDropped(std::move(nodeDropped))
{
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::InternalMove);
    setDefaultDropAction(Qt::MoveAction);
    header()->viewport()->installEventFilter(this);
}

TAgentTreeModel* TAgentTreeView::TreeModel() const
{
    return qobject_cast<TAgentTreeModel*>(model());
}

TAgentTreeNode* TAgentTreeView::DraggedNode() const
{
    const TAgentTreeModel* m = TreeModel();
    if (!m || !selectionModel())
        return nullptr;
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? nullptr : m->NodeOf(rows.front());
}

TDropMode TAgentTreeView::DropModeAt(const QPoint& point, TAgentTreeNode** target) const
{
    const QModelIndex index = indexAt(point);
    const TAgentTreeModel* m = TreeModel();
    *target = m ? m->NodeOf(index) : nullptr;
    if (!*target)
        return TDropMode::Nowhere;
    // The whole row counts, not only the cell under the point.
    const QRect cell = visualRect(index);
    const QRect row(0, cell.top(), viewport()->width(), cell.height());
    return DropPositionAt(point, row);
}

bool TAgentTreeView::OwnDrag(const QDropEvent* event) const
{
    // The data is made only by this view's model: anything else comes from outside the tree.
    const auto* data = qobject_cast<const TAgentTreeMimeData*>(event->mimeData());
    if (!data || !model() || data->Model != model())
        return false;
    return !event->source() || event->source() == this;
}

bool TAgentTreeView::Acceptable(const QDropEvent* event, TAgentTreeNode** target, TDropMode* mode) const
{
    *target = nullptr;
    *mode = TDropMode::Nowhere;
    if (!OwnDrag(event) || !m_dropsAllowed())
        return false;
    const TAgentTreeNode* dragged = DraggedNode();
    if (!dragged)
        return false;
    *mode = DropModeAt(event->position().toPoint(), target);
    return *target && *target != dragged && DropAccepted(dragged->Data.Kind, (*target)->Data.Kind, *mode);
}

void TAgentTreeView::dragEnterEvent(QDragEnterEvent* event)
{
    if (!OwnDrag(event)) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void TAgentTreeView::dragMoveEvent(QDragMoveEvent* event)
{
    // The base class shows the drop indicator and scrolls, for the drags it would take itself.
    if (OwnDrag(event) && event->source() == this)
        QTreeView::dragMoveEvent(event);
    TAgentTreeNode* target = nullptr;
    TDropMode mode = TDropMode::Nowhere;
    if (Acceptable(event, &target, &mode)) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void TAgentTreeView::focusOutEvent(QFocusEvent* event)
{
    // The item view would repaint its whole viewport, and the widget itself all of it again with
    // the header and the scroll bars.
    if (event->reason() == Qt::PopupFocusReason && hasFocus()) {
        m_keptForPopup = true;
        event->accept();
        return;
    }
    m_keptForPopup = false;
    if (event->reason() == Qt::ActiveWindowFocusReason) {
        UpdateSelectedRows();
        event->accept();
        return;
    }
    QTreeView::focusOutEvent(event);
}

namespace {

// An activation change that leaves the widget's look as it is: its palette is the same in both.
bool LooksAlikeActive(const QEvent* event, const QWidget* widget)
{
    const QEvent::Type type = event->type();
    return (type == QEvent::WindowActivate || type == QEvent::WindowDeactivate)
        && widget->palette().isEqual(QPalette::Active, QPalette::Inactive);
}

} // namespace

void TAgentTreeView::focusInEvent(QFocusEvent* event)
{
    // The popup closed over a view that kept its focus and its look: nothing to paint again.
    if (std::exchange(m_keptForPopup, false) && event->reason() == Qt::PopupFocusReason) {
        event->accept();
        return;
    }
    QTreeView::focusInEvent(event);
}

bool TAgentTreeView::viewportEvent(QEvent* event)
{
    if (LooksAlikeActive(event, viewport())) {
        UpdateSelectedRows();
        return false; // the viewport takes the rest of it as any widget does
    }
    return QTreeView::viewportEvent(event);
}

bool TAgentTreeView::eventFilter(QObject* watched, QEvent* event)
{
    if (QWidget* sections = header()->viewport(); watched == sections && LooksAlikeActive(event, sections))
        return true;
    return QTreeView::eventFilter(watched, event);
}

void TAgentTreeView::UpdateSelectedRows()
{
    if (const QItemSelectionModel* selection = selectionModel())
        viewport()->update(visualRegionForSelection(selection->selection()));
}

void TAgentTreeView::dropEvent(QDropEvent* event)
{
    stopAutoScroll();
    setState(NoState);
    viewport()->update();
    TAgentTreeNode* target = nullptr;
    TDropMode mode = TDropMode::Nowhere;
    if (!Acceptable(event, &target, &mode)) {
        event->ignore();
        return;
    }
    // The move is the tree's: the drag must not remove rows afterwards, so it ends as a copy.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    m_nodeDropped(target, mode);
}

std::vector<QModelIndex> TAgentTreeView::ShownRows() const
{
    std::vector<QModelIndex> rows;
    const int height = viewport()->height();
    for (QModelIndex row = indexAt(QPoint(0, 0)); row.isValid() && visualRect(row).top() < height; row = indexBelow(row))
        rows.push_back(row.siblingAtColumn(0));
    return rows;
}

void TAgentTreeView::SetEachExpanded(const std::vector<QModelIndex>& indexes, bool expand)
{
    // With a layout pending, expand and collapse only store the index; one by one, each expand of
    // a shown row inserts its subtree into the laid-out rows, which makes a whole tree quadratic,
    // and each collapse of a shown row takes its subtree out of them.
    scheduleDelayedItemsLayout();
    for (const QModelIndex& index : indexes)
        setExpanded(index, expand);
}
