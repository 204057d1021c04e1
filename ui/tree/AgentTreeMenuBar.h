#pragma once
// The agent tree's menu bar (Menu_Panel): five painted items, "Tree", "Region", "Cluster",
// "Agent" and the hidden "Tools", each opening its drop-down menu below itself. Every entry hands
// its command to the frame's host through the command its constructor was given. Owned by the
// agent tree frame; window thread.

#include "controls/CanvasPanelEx.h"
#include "ui/tree/AgentTreeHost.h"

#include <functional>
#include <map>

class QAction;
class QMenu;

class TAgentTreeMenuBar : public ctl::TCanvasPanelEx {
    Q_OBJECT
public:
    static constexpr int BarHeight = 20;
    static constexpr int ItemWidth = 97;
    enum TItem { AgentTree_Menu, Region_Menu, Cluster_Menu, Agent_Menu, Tools_Menu, ItemCount };

    // command: what an entry's choice does (the host's TreeMenuCommand, IAgentTreeHost).
    TAgentTreeMenuBar(std::function<void(TTreeMenuCommand)> command, QWidget* parent);

    ctl::TCanvasPanelEx* Item(TItem item) const { return m_items[item]; }
    QMenu* Menu(TItem item) const { return m_menus[item]; }
    // The entry that sends command; null for none.
    QAction* Action(TTreeMenuCommand command) const;

    // Opens the item's drop-down menu at its left edge, below the bar.
    void ItemClick(TItem item);
    // The screen position the item's menu opens at.
    QPoint MenuPosition(TItem item) const;

private:
    QMenu* BuildMenu(TItem item, const QString& name);
    void AddEntry(QMenu* menu, const QString& caption, TTreeMenuCommand command);

    std::function<void(TTreeMenuCommand)> m_command;

    ctl::TCanvasPanelEx* m_items[ItemCount] = {};
    QMenu* m_menus[ItemCount] = {};
    std::map<TTreeMenuCommand, QAction*> m_actions;
};
