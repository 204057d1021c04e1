/*
 * Paints the agent tree's cells through the widget's own style, with the text colour and the focus
 * fill decided by the tree model. paint() takes its option from CellOption(), which starts with
 * the standard option and then overrides palette and background from the node behind the index. An
 * index without a node keeps the standard look.
 */
#include "ui/AgentTreeDelegate.h"

#include "ui/AgentTreeModel.h"

#include <QApplication>
#include <QPainter>

TAgentTreeDelegate::TAgentTreeDelegate(TAgentTreeModel& model, QObject* parent) : QStyledItemDelegate(parent), m_model(model) {}

QStyleOptionViewItem TAgentTreeDelegate::CellOption(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const TAgentTreeNode* node = m_model.NodeOf(index);
    if (!node)
        return opt;
    const bool selected = opt.state & QStyle::State_Selected;
    const bool viewFocused = opt.state & QStyle::State_Active && opt.widget && opt.widget->hasFocus();
    // Compares internal pointers, not indexes, so a cell in another column that carries the same
    // pointer counts as the target too.
    const bool dropTarget = m_dropTarget.isValid() && m_dropTarget.internalPointer() == index.internalPointer();
    const bool highlighted = (viewFocused && selected) || dropTarget;
    QColor text = TAgentTreeModel::CellColour(node->Data.Kind, node->Data.Level, index.column(), highlighted);
    if (selected)
        text = Qt::white;
    // The style picks one of these two roles by the selection state, so both get the colour chosen
    // above.
    opt.palette.setColor(QPalette::Text, text);
    opt.palette.setColor(QPalette::HighlightedText, text);
    // The focused row is filled before its content is painted.
    if (m_model.Tree().Loaded() && m_model.Tree().Focused() == node)
        opt.backgroundBrush = QColor(0xCD, 0xD5, 0xE4);
    return opt;
}

void TAgentTreeDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QStyleOptionViewItem opt = CellOption(option, index);
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
}
