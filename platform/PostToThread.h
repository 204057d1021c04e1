#pragma once
// The one way work comes back to the window thread (besides the status messages of
// StatusSink.h): a call queued on a receiver that lives there, run by its event loop and dropped
// when the receiver has gone meanwhile. Any thread may post; the receiver's owner keeps it alive
// until every thread that posts to it has been joined, or lets the guard drop what comes late.
// What the work itself refers to it guards on its own (an index or a weak reference, never an
// address it reads without checking).

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <utility>

namespace Platform {

template <class Work>
void PostToThreadOf(QObject& receiver, Work&& work)
{
    QPointer<QObject> guard(&receiver);
    QMetaObject::invokeMethod(
        &receiver,
        [guard, work = std::forward<Work>(work)]() mutable {
            if (guard)
                work();
        },
        Qt::QueuedConnection);
}

} // namespace Platform
