#pragma once
// Runs a blocking call (an HTTP request of a dialog) on a thread of its own while the window
// thread keeps painting; the busy widget takes no input meanwhile. GUI thread only; the call must
// touch no widget and no shared record without its lock. The thread tells the window thread that
// it has finished the one way threads come back (platform/PostToThread.h).

#include "platform/PostToThread.h"

#include <QEventLoop>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <future>
#include <utility>

namespace ui {

template <class F>
auto RunAwayFromGui(QWidget* busy, F&& call) -> decltype(call())
{
    QPointer<QWidget> guard(busy);
    const bool wasEnabled = busy && busy->isEnabled();
    if (busy)
        busy->setEnabled(false);
    QEventLoop wait;
    auto result = std::async(std::launch::async, [&wait, call = std::forward<F>(call)]() mutable {
        // Also when the call throws: the loop ends and get() below hands the exception on.
        struct TDone {
            QEventLoop& Wait;
            ~TDone() { Platform::PostToThreadOf(Wait, [&wait = Wait] { wait.quit(); }); }
        } done{wait};
        return call();
    });
    // A call that ended before the loop starts has its quit queued already: the loop runs it.
    using namespace std::chrono_literals;
    if (result.wait_for(0ms) != std::future_status::ready)
        wait.exec(QEventLoop::ExcludeUserInputEvents);
    if (guard && wasEnabled)
        guard->setEnabled(true);
    return result.get();
}

} // namespace ui
