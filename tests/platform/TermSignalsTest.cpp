#include "platform/TermSignals.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <vector>

// While the object exists the three signals reach the window thread as Received, in order, and
// do not end the process.
TEST(TermSignalsTest, TheSignalsArriveInTheThreadInsteadOfEndingTheProcess)
{
    std::vector<int> received;
    {
        Platform::TTermSignals terms;
        ASSERT_TRUE(terms.Installed());
        QObject::connect(&terms, &Platform::TTermSignals::Received, [&](int signo) { received.push_back(signo); });
        for (const int signo : {SIGTERM, SIGINT, SIGHUP})
            ASSERT_EQ(::raise(signo), 0);
        QDeadlineTimer deadline(10000);
        while (received.size() < 3 && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        EXPECT_FALSE(Platform::TTermSignals(nullptr).Installed()); // one at a time
    }
    EXPECT_EQ(received, (std::vector<int>{SIGTERM, SIGINT, SIGHUP}));
    EXPECT_EQ(Platform::TTermSignals::Name(SIGHUP), "SIGHUP");
}
