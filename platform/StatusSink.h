#pragma once
// The notification path from any thread to the window thread: UM_STATUS with an event code and a
// value. The real sink posts a Qt event to the main window and returns at once; tests use the
// recording sink. Whoever posts borrows the sink; the main window owns it and outlives every
// thread that posts (the shutdown joins them first).

#include "platform/WindowMessages.h"

#include <QEvent>

#include <mutex>
#include <vector>

class QObject;

class IStatusSink {
public:
    virtual ~IStatusSink() = default;
    // Never blocks and never throws; callable from any thread.
    virtual void Post(int code, TStatusValue value) noexcept = 0;
};

// The event that carries one UM_STATUS message to the receiver's customEvent().
class TStatusEvent : public QEvent {
public:
    TStatusEvent(int code, TStatusValue value);
    static QEvent::Type EventType();

    int Code() const { return m_code; }
    TStatusValue Value() const { return m_value; }

private:
    int m_code;
    TStatusValue m_value;
};

// Posts TStatusEvent to a receiver living in the window thread.
class TQtStatusSink : public IStatusSink {
public:
    explicit TQtStatusSink(QObject* receiver);
    void Post(int code, TStatusValue value) noexcept override;

private:
    QObject* m_receiver;
};

// Records every message in order, for tests.
class TRecordingStatusSink : public IStatusSink {
public:
    struct Message {
        int code;
        TStatusValue value;
        bool operator==(const Message&) const = default;
    };

    void Post(int code, TStatusValue value) noexcept override;
    std::vector<Message> Messages() const;
    int Count(int code) const;
    int Count(int code, TStatusValue value) const;
    void Clear();

private:
    mutable std::mutex m_mutex;
    std::vector<Message> m_messages;
};
