#pragma once
// Runs the window thread's events until a condition holds: for I/O of workers and servers,
// never in place of a timer's tick.

#include <QCoreApplication>
#include <QDeadlineTimer>

template <typename Pred>
bool RunUntil(Pred pred, int ms = 20000)
{
    QDeadlineTimer deadline(ms);
    while (!pred() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return pred();
}
