#pragma once
// The agent tree's column layout: which columns show, in which order and how wide, chosen through
// the header's column menu, by dragging headers and by resizing; kept in the current user's
// registry under the console version's instance key (shared by all instances) and restored at
// start. Owned by the tree frame; window thread.

#include "platform/RegistryStore.h"

#include <QObject>
#include <QString>

#include <array>
#include <functional>

class QAction;
class QHeaderView;
class QMenu;

class TAgentTreeColumnLayout : public QObject {
    Q_OBJECT
public:
    // The column of each menu item, in menu order.
    static constexpr std::array<int, 8> ItemColumns { 6, 7, 3, 2, 4, 5, 1, 8 };
    // Columns whose widths are kept; 2, 6 and 7 are always 20 wide, 8 fills the rest.
    static constexpr std::array<int, 5> WidthColumns { 0, 3, 4, 5, 1 };

    // The width a column's cells need to show their longest usual text whole (0: nothing beyond
    // the caption); asked when no width is stored.
    using TContentWidth = std::function<int(int column)>;

    TAgentTreeColumnLayout(QHeaderView* header, Platform::TRegistryStore store, QString key, QObject* parent = nullptr);

    void SetContentWidth(TContentWidth contentWidth) { m_contentWidth = std::move(contentWidth); }

    QMenu* TreePopupMenu() const { return m_menu; }
    QAction* Item(int item) const { return m_items[static_cast<size_t>(item)]; }

    void LoadColumnLayout();
    void SaveColumnLayout();
    void ApplyColumnVisibility();
    void SetColumn(int column, int item, int position, bool visible);
    // The layout a first start shows.
    void ApplyDefaults();

private:
    void FixNarrowColumns();
    // The default width of a column, widened to its caption and its content.
    int DefaultWidth(int column) const;

    QHeaderView* m_header;
    Platform::TRegistryStore m_store;
    QString m_key;
    QMenu* m_menu;
    TContentWidth m_contentWidth;
    std::array<QAction*, 8> m_items {};
};
