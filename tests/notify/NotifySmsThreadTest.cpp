// The SMS thread against a gateway on 127.0.0.1: one GET per entry with the encoded text and
// receivers; a failed request (no gateway, status 500, too slow) is logged, ends the drain and
// leaves the untried entries queued.
#include "notify/NotifySmsThread.h"

#include "tests/model/ModelTestSupport.h"
#include "tests/notify/NotifyTestSupport.h"
#include "tests/notify/SmsGateway.h"
#include "tests/notify/SmtpTestServer.h"

#include <QThread>

#include <gtest/gtest.h>

namespace {

class NotifySmsThreadTest : public ::testing::Test {
protected:
    // The settings take effect only through Publish. The failure test calls this again between two
    // drains of one thread object, so that thread has to pick up the new address at its next
    // drain.
    void UseGateway(const QString& url)
    {
        env.Settings.Sms.SendUrl = url;
        env.Publish();
    }
    TNotifyEnvironment env;
    TLogRecorder log;
    TThreadList<TNotifyEntry> queue;
    TSmsGateway gateway;
};

TEST_F(NotifySmsThreadTest, OneRequestPerEntryWithTheEncodedTextAndReceivers)
{
    UseGateway(QString::fromStdString(gateway.SendUrl()));
    // The agent name heads the text and each message line ends in CR LF, while the receivers are
    // joined by CR LF with none after the last. A plus sign goes out as %2B because a bare plus
    // stands for a space.
    queue.Add({NotifyAgent("Site 1", {}, {"+49 1", "0172"}), {"disk full"}});
    // With a caption the head becomes "Süd - Halle 2", and ü is sent as its UTF-8 bytes, %C3%BC.
    queue.Add({NotifyAgent("Süd", {}, {"3"}, "Halle 2"), {"a", "b"}});

    // Drain runs on the test's own thread without Start, so all requests are finished when the
    // checks begin.
    TNotifySmsThread(queue, {5, {}}).Drain();

    const auto targets = gateway.Targets();
    ASSERT_EQ(targets.size(), 2u) << log.Lines().join('\n').toStdString();
    EXPECT_EQ(targets[0], "/sms/send.php?M=ROZ+Error+Notify+%3A+Site+1%0D%0Adisk+full%0D%0A&R=%2B49+1%0D%0A0172");
    EXPECT_EQ(targets[1], "/sms/send.php?M=ROZ+Error+Notify+%3A+S%C3%BCd+-+Halle+2%0D%0Aa%0D%0Ab%0D%0A&R=3");
    EXPECT_EQ(queue.Count(), 0u);
    EXPECT_TRUE(log.Lines().isEmpty());
}

TEST_F(NotifySmsThreadTest, AnAgentWithoutReceiversSendsNothing)
{
    UseGateway(QString::fromStdString(gateway.SendUrl()));
    // The mail receiver does not count for an SMS: the entry leaves the queue without a request.
    queue.Add({NotifyAgent("Site 1", {"mail@only.example"}, {}), {"x"}});
    TNotifySmsThread thread(queue, {5, {}});
    thread.Drain();
    thread.Drain(); // an empty queue: nothing either
    EXPECT_TRUE(gateway.Targets().empty());
    EXPECT_EQ(queue.Count(), 0u);
}

TEST_F(NotifySmsThreadTest, AFailedRequestIsLoggedAndTheOthersWaitForTheNextDrain)
{
    // The reason is a part of the expected log line; "onnect" leaves the case of the first letter
    // open.
    struct Case {
        const char* name;
        int status;
        int delayMs;
        bool reachable;
        const char* reason;
    };
    // The slow case answers 200, so only its 3000 ms delay, against the limit of 1 given to the
    // thread below, can make it fail.
    const Case cases[] = {
        {"status 500", 500, 0, true, "HTTP status 500"},
        {"status 404", 404, 0, true, "HTTP status 404"},
        {"too slow", 200, 3000, true, "timed out"},
        {"refused", 200, 0, false, "onnect"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new gateway for each case starts with no targets, so the single request counted below
        // belongs to this case.
        TSmsGateway server;
        server.SetStatus(c.status);
        server.SetDelayMs(c.delayMs);
        const QString url = c.reachable ? QString::fromStdString(server.SendUrl())
                                        : QString("http://127.0.0.1:%1/sms/send.php").arg(ClosedLocalPort());
        UseGateway(url);
        log.Clear();
        queue.Add({NotifyAgent("First", {}, {"1"}), {"one"}});
        queue.Add({NotifyAgent("Second", {}, {"2"}), {"two"}});
        TNotifySmsThread thread(queue, {1, {}});

        thread.Drain();

        if (c.reachable) {
            EXPECT_EQ(server.Targets().size(), 1u);
        }
        // The failed entry is logged and gone from the queue; only the untried one stays, and the
        // next drain does not send "First" again.
        EXPECT_EQ(log.Count("1 SMS about \"First\" not sent"), 1) << log.Lines().join('\n').toStdString();
        EXPECT_EQ(log.Count(c.reason), 1) << log.Lines().join('\n').toStdString();
        ASSERT_EQ(queue.Count(), 1u);
        EXPECT_EQ(queue.Snapshot()[0].Message, QStringList{"two"});

        // A gateway that answers: the waiting entry goes out.
        TSmsGateway back;
        UseGateway(QString::fromStdString(back.SendUrl()));
        thread.Drain();
        ASSERT_EQ(back.Targets().size(), 1u);
        EXPECT_NE(back.Targets()[0].find("M=ROZ+Error+Notify+%3A+Second"), std::string::npos);
        EXPECT_EQ(queue.Count(), 0u);
    }
}

TEST_F(NotifySmsThreadTest, TheRunningThreadDrainsTheProgramsSmsQueue)
{
    UseGateway(QString::fromStdString(gateway.SendUrl()));
    TNetworkState network;
    TNotifySmsThread thread(network.SmsQueue); // as the console makes it: default limits
    thread.Start();
    network.SmsQueue.Add({NotifyAgent("Site 9", {}, {"5"}), {"up"}});
    // At most 1000 waits of 20 ms, about 20 s; the loop ends as soon as the request is recorded.
    for (int i = 0; i < 1000 && gateway.Targets().empty(); ++i)
        QThread::msleep(20); // waits for the gateway to have the request, not for a timer
    thread.Stop();
    ASSERT_EQ(gateway.Targets().size(), 1u);
    EXPECT_EQ(network.SmsQueue.Count(), 0u);
}

} // namespace
