#include "platform/StatusSink.h"

#include <QCoreApplication>
#include <QObject>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

class Receiver : public QObject {
public:
    std::vector<TRecordingStatusSink::Message> got;

protected:
    void customEvent(QEvent* event) override
    {
        if (event->type() == TStatusEvent::EventType()) {
            auto* status = static_cast<TStatusEvent*>(event);
            got.push_back({status->Code(), status->Value()});
        }
    }
};

} // namespace

TEST(StatusSinkTest, PostsFromAnyThreadToTheReceiversThread)
{
    Receiver receiver;
    TQtStatusSink sink(&receiver);
    int object = 0;
    const auto value = reinterpret_cast<TStatusValue>(&object);
    std::thread worker([&] {
        sink.Post(ST_AGENT_CHANGED, value);
        sink.Post(ST_NAGIOS_CHECKED, 0);
    });
    worker.join();
    EXPECT_TRUE(receiver.got.empty()); // posted, not sent
    QCoreApplication::processEvents();
    ASSERT_EQ(receiver.got.size(), 2u);
    EXPECT_EQ(receiver.got[0], (TRecordingStatusSink::Message{ST_AGENT_CHANGED, value}));
    EXPECT_EQ(receiver.got[1], (TRecordingStatusSink::Message{ST_NAGIOS_CHECKED, 0}));
}

TEST(StatusSinkTest, RecordingSinkCounts)
{
    TRecordingStatusSink sink;
    sink.Post(ST_AGENT_CHANGED, 5);
    sink.Post(ST_AGENT_CHANGED, 6);
    sink.Post(ST_CLUSTER_TICK, 5);
    EXPECT_EQ(sink.Count(ST_AGENT_CHANGED), 2);
    EXPECT_EQ(sink.Count(ST_AGENT_CHANGED, 6), 1);
    EXPECT_EQ(UM_STATUS, 0xAA00);
    sink.Clear();
    EXPECT_TRUE(sink.Messages().empty());
}
