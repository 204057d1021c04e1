#pragma once
// The agent tree's menu bar (Menu_Panel): five painted items, "Tree", "Region", "Cluster",
// "Agent" and the hidden "Tools", each opening its drop-down menu below itself. The entries are
// the commands' own actions (the tree frame's and the main window's), looked up by the names of
// their handlers; the bar owns only the menus. Owned by the agent tree frame; window thread.

#include "controls/CanvasPanelEx.h"

#include <functional>

class QAction;
class QMenu;

class TAgentTreeMenuBar : public ctl::TCanvasPanelEx {
    Q_OBJECT
public:
    static constexpr int BarHeight = 20;
    static constexpr int ItemWidth = 97;
    enum TItem { AgentTree_Menu, Region_Menu, Cluster_Menu, Agent_Menu, Tools_Menu, ItemCount };

    // action: the command's action by its handler's name (the tree frame's Action), never null.
    TAgentTreeMenuBar(const std::function<QAction*(const char* handler)>& action, QWidget* parent);

    ctl::TCanvasPanelEx* Item(TItem item) const { return m_items[item]; }
    QMenu* Menu(TItem item) const { return m_menus[item]; }

    // Opens the item's drop-down menu at its left edge, below the bar.
    void ItemClick(TItem item);
    // The screen position the item's menu opens at.
    QPoint MenuPosition(TItem item) const;
    // Whether the menus were painted once already (see PrepareMenus).
    bool MenusPrepared() const { return m_menusPrepared; }

protected:
    // The first time: PrepareMenus, a second later.
    void showEvent(QShowEvent* event) override;

private:
    // A menu's first paint lays out and shapes its entries and fills the style's caches: about a
    // millisecond of the operator's first click on each item. Each shown item's menu is painted
    // once into a pixmap that nobody sees, while the window is idle after its start.
    void PrepareMenus();

    ctl::TCanvasPanelEx* m_items[ItemCount] = {};
    QMenu* m_menus[ItemCount] = {};
    bool m_prepareStarted = false;
    bool m_menusPrepared = false;
};
