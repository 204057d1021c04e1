#include "platform/StatusSink.h"

#include <QCoreApplication>

#include <algorithm>

TStatusEvent::TStatusEvent(int code, TStatusValue value)
    : QEvent(EventType()), m_code(code), m_value(value)
{
}

QEvent::Type TStatusEvent::EventType()
{
    static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

TQtStatusSink::TQtStatusSink(QObject* receiver) : m_receiver(receiver)
{
    TStatusEvent::EventType(); // registered here, in the window thread, before any worker posts
}

void TQtStatusSink::Post(int code, TStatusValue value) noexcept
{
    try {
        // postEvent queues and returns; the receiver takes ownership of the event.
        if (m_receiver)
            QCoreApplication::postEvent(m_receiver, new TStatusEvent(code, value));
    } catch (...) {
        // A lost notification only delays a repaint.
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
