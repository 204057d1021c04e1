/*
 * Carries coded messages from any thread to one receiver in batches, and offers a recorder with
 * the same interface. Post appends to a queue and posts a wake event only if none is pending; the
 * relay, a QObject moved to the receiver's thread, gets that event there and calls Deliver, which
 * sends each queued message as a TStatusEvent. The queue and the pending flag change under one
 * mutex, which keeps them in step.
 */
#include "platform/StatusSink.h"

#include <QCoreApplication>

#include <algorithm>

TStatusEvent::TStatusEvent(int code, TStatusValue value)
    : QEvent(EventType()), m_code(code), m_value(value)
{
}

QEvent::Type TStatusEvent::EventType()
{
    // The static makes registration happen once, even when threads race for the first call; later
    // calls return the same number.
    static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

namespace {

QEvent::Type WakeEventType()
{
    static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

} // namespace

class TQtStatusSink::TRelay : public QObject {
public:
    explicit TRelay(TQtStatusSink& sink) : m_sink(sink) {}

protected:
    void customEvent(QEvent* event) override
    {
        if (event->type() == WakeEventType())
            m_sink.Deliver();
    }

private:
    TQtStatusSink& m_sink;
};

TQtStatusSink::TQtStatusSink(QObject* receiver) : m_receiver(receiver)
{
    TStatusEvent::EventType(); // registered here, in the window thread, before any worker posts
    WakeEventType();
    // Without a receiver no relay is made, and Post then drops each message.
    if (m_receiver) {
        m_relay = std::make_unique<TRelay>(*this);
        m_relay->moveToThread(m_receiver->thread());
    }
}

TQtStatusSink::~TQtStatusSink() = default;

void TQtStatusSink::Post(int code, TStatusValue value) noexcept
{
    try {
        if (!m_relay)
            return;
        {
            std::lock_guard lock(m_mutex);
            m_queue.emplace_back(code, value);
            // Three posts before the receiver's loop runs make one wake event: the first sets the
            // flag, the next two only queue.
            if (m_wakePosted)
                return;
            m_wakePosted = true;
        }
        // postEvent queues and returns; the relay takes ownership of the event.
        QCoreApplication::postEvent(m_relay.get(), new QEvent(WakeEventType()));
    } catch (...) {
        // A lost notification only delays a repaint; the next post wakes the receiver again.
        std::lock_guard lock(m_mutex);
        m_wakePosted = false;
    }
}

void TQtStatusSink::Deliver()
{
    std::vector<std::pair<int, TStatusValue>> batch;
    {
        std::lock_guard lock(m_mutex);
        // The queue is emptied and the flag cleared under the same lock, so a later post queues
        // and wakes anew. The handlers then run unlocked and may call Post themselves without a
        // deadlock.
        batch.swap(m_queue);
        m_wakePosted = false;
    }
    // What the handlers post meanwhile comes with the next posted event, after this batch.
    for (const auto& [code, value] : batch) {
        TStatusEvent event(code, value);
        QCoreApplication::sendEvent(m_receiver, &event);
    }
}

void TRecordingStatusSink::Post(int code, TStatusValue value) noexcept
{
    try {
        std::lock_guard lock(m_mutex);
        m_messages.push_back({code, value});
    } catch (...) {
    }
}

std::vector<TRecordingStatusSink::Message> TRecordingStatusSink::Messages() const
{
    std::lock_guard lock(m_mutex);
    return m_messages;
}

int TRecordingStatusSink::Count(int code) const
{
    std::lock_guard lock(m_mutex);
    return static_cast<int>(std::count_if(m_messages.begin(), m_messages.end(),
                                          [code](const Message& m) { return m.code == code; }));
}

int TRecordingStatusSink::Count(int code, TStatusValue value) const
{
    std::lock_guard lock(m_mutex);
    return static_cast<int>(std::count(m_messages.begin(), m_messages.end(), Message{code, value}));
}

void TRecordingStatusSink::Clear()
{
    std::lock_guard lock(m_mutex);
    m_messages.clear();
}
