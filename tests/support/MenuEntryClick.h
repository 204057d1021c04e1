#pragma once
// A hand on an open menu: the mouse goes to the entry and clicks it there, at its rectangle. For
// the tests and the benchmarks that choose in the real menus; window thread.

#include <QAction>
#include <QMenu>
#include <QTest>

// Clicks the open menu's entry as the mouse does.
inline void ClickMenuEntry(QMenu& menu, QAction& entry)
{
    // A menu chooses nothing on a release where the mouse has not moved since it opened.
    const QPoint at = menu.actionGeometry(&entry).center();
    QTest::mouseMove(&menu, at);
    QTest::mouseClick(&menu, Qt::LeftButton, {}, at);
}
