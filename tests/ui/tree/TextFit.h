#pragma once
// Whether the texts of a window can be read: every visible control that shows a text (painted
// captions and line edits too) is at least as wide and as tall as its text needs in its own font,
// lies inside its parent and does not lie over another such control beside it; every column
// header and every cell of an item view in sight (tree captions with their indentation, check
// box and pictures) shows its text whole; every text a site tile paints straight on itself fits
// the place it is painted in. Used by the tests that walk the console's windows and the tree's
// column layout test.

#include "controls/BevelLabel.h"
#include "controls/CanvasPanelEx.h"
#include "controls/MyColorButton.h"
#include "ui/dialogs/TitleFit.h"
#include "ui/views/SNMPClient_Frame.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QAbstractItemView>
#include <QStyleOptionViewItem>
#include <QTreeView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QString>
#include <QStringList>
#include <QTabBar>
#include <QTextDocument>
#include <QToolButton>
#include <QWidget>

#include <functional>
#include <optional>

namespace TextFit {

struct TNeed {
    QString Text;
    QSize Size;
};

inline QString WithoutMnemonic(QString text)
{
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return text;
}

// The widest line and the height of all lines of a plain text in a font.
inline QSize PlainTextSize(const QFontMetrics& metrics, const QString& text)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    int width = 0;
    for (const QString& line : lines)
        width = std::max(width, metrics.horizontalAdvance(line));
    return QSize(width, metrics.height() * int(lines.size()));
}

// What a control's text needs, or nothing when the control shows no text of its own.
inline std::optional<TNeed> NeedOf(const QWidget* w)
{
    const QFontMetrics metrics(w->font());
    if (const auto* label = qobject_cast<const QLabel*>(w)) {
        if (label->text().isEmpty() || (label->pixmap().isNull() == false))
            return std::nullopt;
        if (label->wordWrap())
            return TNeed{label->text(), QSize(0, label->heightForWidth(label->width()))};
        return TNeed{label->text(), label->sizeHint()};
    }
    if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w)) {
        const auto* button = static_cast<const QAbstractButton*>(w);
        if (button->text().isEmpty())
            return std::nullopt;
        return TNeed{button->text(), button->sizeHint()};
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
        if (button->text().isEmpty())
            return std::nullopt;
        if (const auto* tool = qobject_cast<const QToolButton*>(w); tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly)
            return std::nullopt;
        const QSize text = PlainTextSize(metrics, WithoutMnemonic(button->text()));
        const int icon = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
        return TNeed{button->text(), QSize(text.width() + icon + 6, text.height() + 2)};
    }
    if (const auto* box = qobject_cast<const QGroupBox*>(w)) {
        if (box->title().isEmpty())
            return std::nullopt;
        const int check = box->isCheckable() ? 20 : 0;
        return TNeed{box->title(), QSize(metrics.horizontalAdvance(WithoutMnemonic(box->title())) + check + 8, metrics.height())};
    }
    if (const auto* combo = qobject_cast<const QComboBox*>(w)) {
        if (combo->currentText().isEmpty() || combo->isEditable())
            return std::nullopt;
        return TNeed{combo->currentText(), QSize(metrics.horizontalAdvance(combo->currentText()) + 20, metrics.height())};
    }
    if (const auto* label = qobject_cast<const ctl::TBevelLabel*>(w)) {
        if (label->Caption().isEmpty())
            return std::nullopt;
        return TNeed{label->Caption(), PlainTextSize(metrics, label->Caption())};
    }
    if (const auto* button = qobject_cast<const ctl::TMyColorButton*>(w)) {
        if (button->Caption().isEmpty())
            return std::nullopt;
        return TNeed{button->Caption(), QSize(metrics.horizontalAdvance(button->Caption()) + 4, metrics.height())};
    }
    if (const auto* edit = qobject_cast<const QLineEdit*>(w)) {
        if (edit->text().isEmpty() || edit->echoMode() != QLineEdit::Normal)
            return std::nullopt;
        // The frame and the edit's own margins of 2 on either side.
        return TNeed{edit->text(), QSize(metrics.horizontalAdvance(edit->text()) + 8, metrics.height())};
    }
    if (const auto* panel = qobject_cast<const ctl::TCanvasPanelEx*>(w)) {
        if (panel->Caption().isEmpty())
            return std::nullopt;
        const QSize text = PlainTextSize(metrics, panel->Caption());
        return TNeed{panel->Caption(), QSize(text.width() + 2, text.height())};
    }
    return std::nullopt;
}

inline QString Describe(const QWidget* w, const QString& text)
{
    QString name = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty())
        name += QLatin1Char(' ') + w->objectName();
    return name + QStringLiteral(" \"") + text.left(60) + QLatin1Char('"');
}

// The column captions of a header that its sections cut.
inline QStringList CutHeaderTexts(const QHeaderView* header, const QString& where)
{
    QStringList faults;
    const QAbstractItemModel* model = header->model();
    if (!model)
        return faults;
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    for (int section = 0; section < header->count(); ++section) {
        if (header->isSectionHidden(section))
            continue;
        const QString text = model->headerData(section, header->orientation()).toString();
        if (text.isEmpty())
            continue;
        const QVariant font = model->headerData(section, header->orientation(), Qt::FontRole);
        const QFontMetrics metrics(font.isValid() ? font.value<QFont>() : header->font());
        const int need = metrics.horizontalAdvance(text) + 2 * margin;
        if (header->orientation() == Qt::Horizontal && header->sectionSize(section) < need)
            faults << QStringLiteral("%1: the column \"%2\" of %3 is %4 wide, its caption needs %5")
                          .arg(where, text, header->parentWidget() ? header->parentWidget()->objectName() : QString())
                          .arg(header->sectionSize(section))
                          .arg(need);
    }
    return faults;
}

// The cells in sight of an item view that cut their text: each cell's rectangle (for a tree's
// first column the part right of its indentation) against what its delegate asks for the check
// box, the pictures and the text together.
inline QStringList CutCellTexts(const QAbstractItemView* view, const QString& where)
{
    QStringList faults;
    const QAbstractItemModel* model = view->model();
    if (!model || !view->itemDelegate())
        return faults;
    const auto* tree = qobject_cast<const QTreeView*>(view);
    const QRect sight = view->viewport()->rect();
    QStyleOptionViewItem option;
    option.initFrom(view);
    option.widget = view;
    option.decorationSize = view->iconSize().isValid()
        ? view->iconSize()
        : QSize(view->style()->pixelMetric(QStyle::PM_SmallIconSize), view->style()->pixelMetric(QStyle::PM_SmallIconSize));
    std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
        for (int row = 0; row < model->rowCount(parent); ++row) {
            for (int column = 0; column < model->columnCount(parent); ++column) {
                if (tree && tree->isColumnHidden(column))
                    continue;
                const QModelIndex index = model->index(row, column, parent);
                const QString text = index.data().toString();
                const QRect rect = view->visualRect(index);
                if (text.isEmpty() || text.contains(QLatin1Char('\n')) || !rect.intersects(sight))
                    continue;
                QStyleOptionViewItem cell = option;
                cell.rect = rect;
                const int need = view->itemDelegate()->sizeHint(cell, index).width();
                if (rect.width() + 1 < need)
                    faults << QStringLiteral("%1: the cell \"%2\" of %3 is %4 wide, it needs %5")
                                  .arg(where, text.left(60), view->objectName())
                                  .arg(rect.width())
                                  .arg(need);
            }
            const QModelIndex first = model->index(row, 0, parent);
            if (tree && tree->isExpanded(first))
                walk(first);
        }
    };
    walk(view->rootIndex());
    return faults;
}

// The texts a site tile paints that their places cut (or that lie beyond the tile's edge).
inline QStringList CutPaintedTexts(const TSNMPClient_Frame* tile, const QString& where)
{
    QStringList faults;
    for (const TSNMPClient_Frame::TPaintedText& text : tile->PaintedTexts()) {
        if (text.Text.isEmpty())
            continue;
        const QFontMetrics metrics(text.Font);
        const QSize need(metrics.horizontalAdvance(text.Text), metrics.height());
        if (text.Rect.width() < need.width() || text.Rect.height() + 1 < need.height()
            || !tile->rect().contains(text.Rect))
            faults << QStringLiteral("%1: the site tile of \"%2\" paints \"%3\" at %4,%5 in %6x%7, it needs %8x%9")
                          .arg(where, tile->Title(), text.Text)
                          .arg(text.Rect.x())
                          .arg(text.Rect.y())
                          .arg(text.Rect.width())
                          .arg(text.Rect.height())
                          .arg(need.width())
                          .arg(need.height());
    }
    return faults;
}

// Whether w is shown inside the window: visible itself and on every page up to the window.
inline bool Shown(const QWidget* w, const QWidget* window)
{
    return w->isVisibleTo(window) && !w->visibleRegion().isEmpty();
}

// The least room between a caption and the text beside it.
constexpr int MinCaptionGap = 4;

inline int TitleNeed(const QWidget* window)
{
    return ui::TitleWidth(*window);
}

// The faults of one window as readable lines; empty when every text can be read.
inline QStringList CutTexts(const QWidget* window)
{
    QStringList faults;
    const QString where = window->windowTitle().isEmpty() ? QString::fromLatin1(window->metaObject()->className())
                                                          : window->windowTitle();
    if (!window->windowFlags().testFlag(Qt::FramelessWindowHint) && !window->windowTitle().isEmpty()
        && window->width() < TitleNeed(window))
        faults << QStringLiteral("%1: the window is %2 wide, its title needs %3")
                      .arg(where)
                      .arg(window->width())
                      .arg(TitleNeed(window));
    const QList<QWidget*> all = window->findChildren<QWidget*>();
    QList<const QWidget*> texts;
    for (const QWidget* w : all) {
        if (!Shown(w, window))
            continue;
        const std::optional<TNeed> need = NeedOf(w);
        if (!need)
            continue;
        texts << w;
        const QSize has = w->size();
        if (has.width() + 1 < need->Size.width() || has.height() + 1 < need->Size.height())
            faults << QStringLiteral("%1: %2 is %3x%4, its text needs %5x%6")
                          .arg(where, Describe(w, need->Text))
                          .arg(has.width())
                          .arg(has.height())
                          .arg(need->Size.width())
                          .arg(need->Size.height());
        // A control cut by its parent's edge (a tab page or a scrolled area clips by design).
        const QWidget* parent = w->parentWidget();
        if (parent && parent != window && !qobject_cast<const QStackedWidget*>(parent)
            && parent->objectName() != QLatin1String("qt_scrollarea_viewport")
            && !QRect(QPoint(0, 0), parent->size()).contains(w->geometry()))
            faults << QStringLiteral("%1: %2 at %3,%4 %5x%6 leaves its parent of %7x%8")
                          .arg(where, Describe(w, need->Text))
                          .arg(w->x())
                          .arg(w->y())
                          .arg(w->width())
                          .arg(w->height())
                          .arg(parent->width())
                          .arg(parent->height());
    }
    // The window itself may be a tile (the pool's tiles wait as windows of their own).
    for (const QWidget* w : QList<const QWidget*>{window} + QList<const QWidget*>(all.begin(), all.end()))
        if (const auto* tile = qobject_cast<const TSNMPClient_Frame*>(w); tile && (w == window || Shown(w, window)))
            faults << CutPaintedTexts(tile, where);
    for (const QWidget* w : all) {
        // A view's header reports no visible region of its own: it shows with its view.
        if (const auto* header = qobject_cast<const QHeaderView*>(w)) {
            if (header->isVisibleTo(window) && header->parentWidget() && Shown(header->parentWidget(), window))
                faults << CutHeaderTexts(header, where);
        } else if (const auto* view = qobject_cast<const QAbstractItemView*>(w); view && Shown(view, window)) {
            faults << CutCellTexts(view, where);
        }
    }
    // Two texts side by side that lie over each other, or a caption that runs into its
    // neighbour on the same row so that the two read as one.
    for (int i = 0; i < texts.size(); ++i)
        for (int j = i + 1; j < texts.size(); ++j) {
            const QWidget* a = texts[i];
            const QWidget* b = texts[j];
            if (a->parentWidget() != b->parentWidget())
                continue;
            const QRect ga = a->geometry();
            const QRect gb = b->geometry();
            // The same text twice, a little apart, is a shadowed caption.
            if (NeedOf(a)->Text == NeedOf(b)->Text)
                continue;
            if (ga.intersects(gb)) {
                faults << QStringLiteral("%1: %2 lies over %3")
                              .arg(where, Describe(a, NeedOf(a)->Text), Describe(b, NeedOf(b)->Text));
                continue;
            }
            const bool sameRow = ga.top() <= gb.bottom() && gb.top() <= ga.bottom();
            // A line edit's frame keeps it apart from a caption beside it (the dots between the
            // parts of an address).
            const bool framed = qobject_cast<const QLineEdit*>(a) || qobject_cast<const QLineEdit*>(b);
            const bool caption = !framed && (qobject_cast<const QLabel*>(a) || qobject_cast<const QLabel*>(b));
            const int gap = std::max(gb.left() - ga.right() - 1, ga.left() - gb.right() - 1);
            if (sameRow && caption && gap < MinCaptionGap)
                faults << QStringLiteral("%1: %2 and %3 are only %4 px apart")
                              .arg(where, Describe(a, NeedOf(a)->Text), Describe(b, NeedOf(b)->Text))
                              .arg(gap);
        }
    return faults;
}

// How many texts of the window's shown controls CutTexts looks at: one a control, each text a
// site tile paints.
inline int TextControls(const QWidget* window)
{
    int n = 0;
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        if (!Shown(w, window))
            continue;
        if (const auto* tile = qobject_cast<const TSNMPClient_Frame*>(w))
            n += static_cast<int>(tile->PaintedTexts().size());
        else
            n += NeedOf(w).has_value();
    }
    return n;
}

// The same over every page of the window's page stacks (tab pages included), each page shown in
// turn; the pages shown before are shown again afterwards.
inline QStringList CutTextsOnEveryPage(QWidget* window)
{
    QStringList faults = CutTexts(window);
    for (QStackedWidget* stack : window->findChildren<QStackedWidget*>()) {
        if (!Shown(stack, window))
            continue;
        const int shown = stack->currentIndex();
        for (int i = 0; i < stack->count(); ++i) {
            stack->setCurrentIndex(i);
            QCoreApplication::processEvents();
            for (const QString& fault : CutTexts(window))
                if (!faults.contains(fault))
                    faults << fault;
        }
        stack->setCurrentIndex(shown);
    }
    return faults;
}

} // namespace TextFit
