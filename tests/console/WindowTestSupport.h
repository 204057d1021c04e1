#pragma once
// Helpers of the tests that run the main window in this process: waiting while its event loop
// runs, and the dialogs that went through the dialog seam.

#include "console/WorkerThreads.h"
#include "controls/DialogSeam.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QString>

#include <vector>

namespace WindowTest {

// A worker slot whose thread never runs: the window's own wiring without the threads' work.
class NoThread : public IWorkerThread {
public:
    void Start() override {}
    void RequestStop() noexcept override {}
    void Join() override {}
};

// Runs the event loop until pred holds, within a generous limit.
template <typename Pred>
bool RunUntil(Pred pred, int ms = 30000)
{
    QDeadlineTimer deadline(ms);
    while (!pred() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return pred();
}

// The dialogs shown so far, as "caption|text".
inline std::vector<QString> ShownDialogs()
{
    std::vector<QString> shown;
    for (const ctl::DialogSeam::Shown& d : ctl::DialogSeam::shown())
        shown.push_back(d.title + "|" + d.text);
    return shown;
}

} // namespace WindowTest
