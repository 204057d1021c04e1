#pragma once
// A hand on the agent tree's menu bar: a click on the bar's item opens its drop-down menu, then
// the mouse goes to the entry and clicks it there, at its rectangle. For the tests and the
// benchmarks that drive the real frame; window thread.

#include "tests/support/MenuEntryClick.h"
#include "ui/tree/AgentTreeMenuBar.h"

#include <QAction>
#include <QMenu>
#include <QString>
#include <QTest>

namespace TreeMenuClick {

// The entry of the item's menu with caption; null for none.
inline QAction* Entry(TAgentTreeMenuBar& bar, TAgentTreeMenuBar::TItem item, const QString& caption)
{
    for (QAction* action : bar.Menu(item)->actions())
        if (!action->isSeparator() && action->text() == caption)
            return action;
    return nullptr;
}

// Opens the item's menu and clicks its entry with caption; false (and the menu closed again)
// when the item is hidden, its menu did not open or it has no such entry.
inline bool Choose(TAgentTreeMenuBar& bar, TAgentTreeMenuBar::TItem item, const QString& caption)
{
    ctl::TCanvasPanelEx* opener = bar.Item(item);
    QMenu* menu = bar.Menu(item);
    if (!opener->isVisible())
        return false;
    QTest::mouseClick(opener, Qt::LeftButton, {}, opener->rect().center());
    QAction* entry = Entry(bar, item, caption);
    if (!menu->isVisible() || !entry) {
        menu->hide();
        return false;
    }
    ClickMenuEntry(*menu, *entry);
    return true;
}

} // namespace TreeMenuClick
