#pragma once
// The width an item view's cell needs to show a text whole in a font, with the style's margins
// and, where asked, a check box and a picture beside it. For the views that size their columns
// to texts they do not show yet (a whole time, a long name). Window thread.

#include <QAbstractItemView>
#include <QFont>
#include <QFontMetrics>
#include <QSize>
#include <QString>
#include <QStyle>
#include <QStyleOptionViewItem>

namespace ui {

inline int ItemTextWidth(const QAbstractItemView& view, const QString& text, const QFont& font,
                         QStyleOptionViewItem::ViewItemFeatures extra = {}, QSize decoration = {})
{
    QStyleOptionViewItem option;
    option.initFrom(&view);
    option.features = QStyleOptionViewItem::HasDisplay | extra;
    option.decorationSize = decoration;
    option.font = font;
    option.fontMetrics = QFontMetrics(font);
    option.text = text;
    return view.style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), &view).width();
}

} // namespace ui
