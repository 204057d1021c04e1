#pragma once
// A hand on a status tile's popup: a right click on the tile's name, given to the status window
// the tile lies in (the window finds the tile under the pointer, as it does for the mouse), then
// the mouse goes to the entry of the popup and clicks it there, at its rectangle. For the tests
// that drive the real views; window thread.

#include "tests/support/MenuEntryClick.h"
#include "ui/views/StatusView_Frame.h"

#include <QAction>
#include <QMenu>
#include <QString>
#include <QTest>
#include <QWindow>

namespace StatusPopupClick {

// The popup's entry whose action is named after handler; null for none.
inline QAction* Entry(QMenu& popup, const QString& handler)
{
    for (QAction* action : popup.actions())
        if (!action->isSeparator() && action->objectName() == handler)
            return action;
    return nullptr;
}

// Right-clicks the tile's name in its window; false when the tile lies in no shown window.
inline bool RightClickTile(TStatusView_Frame& tile)
{
    QWidget* window = tile.window();
    if (&tile == window || !tile.isVisible() || !window->windowHandle())
        return false;
    const QPoint at = tile.mapTo(window, tile.NameRect().center());
    QTest::mousePress(window->windowHandle(), Qt::RightButton, {}, at);
    QTest::mouseRelease(window->windowHandle(), Qt::RightButton, {}, at);
    return true;
}

// Opens the tile's popup and clicks its entry named after handler; false (and the popup closed
// again) when the popup did not open or has no such entry.
inline bool Choose(TStatusView_Frame& tile, QMenu& popup, const QString& handler)
{
    if (!RightClickTile(tile))
        return false;
    QAction* entry = Entry(popup, handler);
    if (!popup.isVisible() || !entry) {
        popup.hide();
        return false;
    }
    ClickMenuEntry(popup, *entry);
    return true;
}

} // namespace StatusPopupClick
