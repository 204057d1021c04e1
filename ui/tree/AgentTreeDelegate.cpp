#include "ui/tree/AgentTreeDelegate.h"

#include "ui/tree/AgentTreeModel.h"

#include <QApplication>
#include <QPainter>

TAgentTreeDelegate::TAgentTreeDelegate(TAgentTreeModel& model, QObject* parent) : QStyledItemDelegate(parent), m_model(model) {}

QStyleOptionViewItem TAgentTreeDelegate::CellOption(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    // The tree shows no focus rectangle: the focused row has its own fill.
    opt.state &= ~QStyle::State_HasFocus;
    // A picture is drawn at its own size: column 0 holds the state light and the agent's icon
    // side by side, which one icon's box would squeeze to half their height.
    if (opt.features & QStyleOptionViewItem::HasDecoration) {
        const QList<QSize> sizes = opt.icon.availableSizes();
        if (!sizes.isEmpty())
            opt.decorationSize = sizes.front();
        // A selected row would tint its pictures with the selection colour, and the state light
        // of the node the operator looks at could no longer be read: it keeps its own colours.
        if (opt.state & QStyle::State_Selected && !sizes.isEmpty()) {
            const QPixmap normal = opt.icon.pixmap(sizes.front());
            QIcon same;
            same.addPixmap(normal, QIcon::Normal);
            same.addPixmap(normal, QIcon::Selected);
            opt.icon = same;
        }
    }
    const TAgentTreeNode* node = m_model.NodeOf(index);
    if (!node)
        return opt;
    const bool selected = opt.state & QStyle::State_Selected;
    const bool viewFocused = opt.state & QStyle::State_Active && opt.widget && opt.widget->hasFocus();
    const bool dropTarget = m_dropTarget.isValid() && m_dropTarget.internalPointer() == index.internalPointer();
    const bool highlighted = (viewFocused && selected) || dropTarget;
    const QColor text = TAgentTreeModel::CellColour(node->Data.Kind, node->Data.Level, index.column(), highlighted && !selected);
    // The text of a selected row is white. The check box draws its tick in the text colour, which
    // stays the row's dark one: white or a light colour would vanish on the box's white face.
    opt.palette.setColor(QPalette::Text, text);
    opt.palette.setColor(QPalette::HighlightedText, selected ? QColor(Qt::white) : text);
    // The focused row is filled before its content is painted.
    if (m_model.Tree().Loaded() && m_model.Tree().Focused() == node)
        opt.backgroundBrush = QColor(0xCD, 0xD5, 0xE4);
    return opt;
}

QSize TAgentTreeDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QStyleOptionViewItem opt = CellOption(option, index);
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    return style->sizeFromContents(QStyle::CT_ItemViewItem, &opt, QSize(), widget);
}

void TAgentTreeDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QStyleOptionViewItem opt = CellOption(option, index);
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
}
