#pragma once
// Runs a blocking call (an HTTP request of a dialog) on a thread of its own while the window
// thread keeps painting; the busy widget takes no input meanwhile. GUI thread only; the call must
// touch no widget and no shared record without its lock.

#include <QCoreApplication>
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
    auto result = std::async(std::launch::async, std::forward<F>(call));
    using namespace std::chrono_literals;
    while (result.wait_for(10ms) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (guard && wasEnabled)
        guard->setEnabled(true);
    return result.get();
}

} // namespace ui
