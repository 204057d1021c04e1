#pragma once
// How long one operator action holds the window thread, the same way for the real console
// (bench/ActionsBench) and for the plain Qt floor beside it (bench/ConsoleBench --actions): from
// the start of the action to the moment the thread answers again, that is a timer of 0 ms started
// after the action fires, and the paints the action asked for are done.

#include <QCoreApplication>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <functional>

namespace BenchActions {

// The actions in the order they run, each starting from the state the one before left: the tree
// open from the list, collapsed, expanded, every agent disconnected, connected, then the first
// open of one cluster's status window and of its site window.
inline const char* const kActions[] = {"collapse", "expand", "disconnect", "connect", "status-window", "site-window"};

inline double BlockedMs(const std::function<void()>& act)
{
    const auto start = std::chrono::steady_clock::now();
    act();
    bool answered = false;
    QTimer::singleShot(0, [&answered] { answered = true; });
    while (!answered)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::sendPostedEvents();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Lets the event loop run for ms, as an operator's pause between two actions.
inline void Pause(int ms)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

// One line "ACTION <name> <ms>" for the parent; "ACTIONS DONE" after the last.
inline void Report(const char* name, double ms)
{
    std::printf("ACTION %s %.3f\n", name, ms);
    std::fflush(stdout);
}

} // namespace BenchActions
