#pragma once
// The notification path from any thread to the window thread: UM_STATUS with an event code and a
// value. The real sink posts a Qt event to the object it was made for (the console session) and
// returns at once; tests use the recording sink. Whoever posts borrows the sink; the session owns
// it and outlives every thread that posts (the shutdown joins them first).

#include "platform/WindowMessages.h"

#include <QEvent>

#include <memory>
#include <mutex>
#include <utility>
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

// Posts TStatusEvent to a receiver living in the window thread. The messages wait in the sink's
// queue, in the order posted, and one posted event delivers all that have come by then: each Qt
// event posted wakes the window thread's loop with a system call, and the clusters alone post a
// thousand messages a second at once.
class TQtStatusSink : public IStatusSink {
public:
    explicit TQtStatusSink(QObject* receiver);
    ~TQtStatusSink() override;
    void Post(int code, TStatusValue value) noexcept override;

private:
    class TRelay;
    void Deliver();

    QObject* m_receiver;
    std::unique_ptr<QObject> m_relay; // in the receiver's thread
    std::mutex m_mutex;
    std::vector<std::pair<int, TStatusValue>> m_queue;
    bool m_wakePosted = false;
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
