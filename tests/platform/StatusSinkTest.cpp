#include "platform/StatusSink.h"

#include <QCoreApplication>
#include <QObject>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// Event codes are their receiver's; the carrier passes any.
constexpr int kCodeA = 1;
constexpr int kCodeB = 2;
constexpr int kCodeC = 3;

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
        sink.Post(kCodeA, value);
        sink.Post(kCodeB, 0);
    });
    worker.join();
    EXPECT_TRUE(receiver.got.empty()); // posted, not sent
    QCoreApplication::processEvents();
    ASSERT_EQ(receiver.got.size(), 2u);
    EXPECT_EQ(receiver.got[0], (TRecordingStatusSink::Message{kCodeA, value}));
    EXPECT_EQ(receiver.got[1], (TRecordingStatusSink::Message{kCodeB, 0}));
}

// Many messages at once reach the receiver in the order posted, from one pass of the loop; what a
// handler posts while they are delivered comes after all of them, at the next pass.
TEST(StatusSinkTest, ABurstArrivesInOrderAndWhatItsHandlerPostsComesAfterIt)
{
    struct Reposting : Receiver {
        TQtStatusSink* sink = nullptr;
        void customEvent(QEvent* event) override
        {
            Receiver::customEvent(event);
            if (got.back().code == kCodeC && got.back().value == 0)
                sink->Post(kCodeA, 7);
        }
    } receiver;
    TQtStatusSink sink(&receiver);
    receiver.sink = &sink;
    constexpr int kBurst = 2000;
    for (int i = 0; i < kBurst; ++i)
        sink.Post(kCodeC, i);
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(receiver.got.size(), static_cast<std::size_t>(kBurst));
    for (int i = 0; i < kBurst; ++i)
        ASSERT_EQ(receiver.got[i], (TRecordingStatusSink::Message{kCodeC, i})) << i;
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(receiver.got.size(), static_cast<std::size_t>(kBurst) + 1);
    EXPECT_EQ(receiver.got.back(), (TRecordingStatusSink::Message{kCodeA, 7}));
}

TEST(StatusSinkTest, RecordingSinkCounts)
{
    TRecordingStatusSink sink;
    sink.Post(kCodeA, 5);
    sink.Post(kCodeA, 6);
    sink.Post(kCodeC, 5);
    EXPECT_EQ(sink.Count(kCodeA), 2);
    EXPECT_EQ(sink.Count(kCodeA, 6), 1);
    EXPECT_EQ(UM_STATUS, 0xAA00);
    sink.Clear();
    EXPECT_TRUE(sink.Messages().empty());
}

// A post carries the code it was given with the value of each call; one without a sink posts
// nothing.
TEST(StatusSinkTest, APostCarriesItsCode)
{
    TRecordingStatusSink sink;
    const TStatusPost post(&sink, kCodeB);
    post.Post(4);
    post.Post(9);
    TStatusPost().Post(5);
    EXPECT_EQ(sink.Messages(), (std::vector<TRecordingStatusSink::Message>{{kCodeB, 4}, {kCodeB, 9}}));
}
