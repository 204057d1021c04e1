/*
 * Ends the program on behalf of one of its windows, after checking that the window is in the
 * application's current window list.
 */
#include "common/ProcessKill.h"

#include "platform/ProcessEnd.h"

#include <QGuiApplication>
#include <QWindow>

#include <algorithm>

bool KillWindowProcess(const QWindow* window)
{
    // The window list needs a QGuiApplication.
    if (!window || !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return false;
    // Compare addresses only: a stale pointer must not be followed.
    const QWindowList windows = QGuiApplication::allWindows();
    if (std::find(windows.begin(), windows.end(), window) == windows.end())
        return false;
    Platform::EndOwnProcess(KILLED_PROCESS_EXIT_CODE);
}
