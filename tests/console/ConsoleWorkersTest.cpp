// The console's real worker threads start with the main window and end with its shutdown, also
// while a server keeps a request hanging.
#include "session/ConsoleWorkers.h"

#include "model/NetworkState.h"
#include "console/SnmpClientMain_Form.h"
#include "controls/DialogSeam.h"
#include "model/VeskAgent.h"
#include "tests/console/WindowTestSupport.h"
#include "tests/support/TestEnv.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

TEST(ConsoleWorkers, ShutdownEndsWhileAServerNeverAnswers)
{
    AppClosing = false;
    // Takes connections into its backlog and never answers.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    auto server = std::make_shared<TNagiosServer>();
    server->Url = QString("http://127.0.0.1:%1/nagios/").arg(silent.serverPort());
    server->Active = true;
    server->Timeout = 600;

    const QString dir = TestEnv::freshDir("workers-hang");
    TConsoleSetup setup;
    SetupDataPaths(dir, 1, setup.Paths);
    setup.OptionalTlsAvailable = [] { return true; };
    auto form = WindowTest::MakeConsole(std::move(setup));
    TNetworkState& network = form->Session().Network();
    network.NagiosServerList.Add(server);
    form->show(); // starts the server check, which connects and waits for an answer
    ASSERT_TRUE(silent.waitForNewConnection(20000));

    QElapsedTimer clock;
    clock.start();
    form->ShutdownConsole();
    // Far below the server's timeout: the stop reached the waiting transfer.
    EXPECT_LT(clock.elapsed(), 60000);
    EXPECT_TRUE(form->ShutdownDone());
    EXPECT_EQ(network.NagiosServerList.Count(), 0u);
    form.reset();
    AppClosing = false;
}

// The notifier threads start with the console: a queued SMS reaches the gateway set in the
// settings file, the shutdown stops its unanswered request, and the queues are released.
TEST(ConsoleWorkers, TheSmsThreadSendsWhatIsQueuedAndTheShutdownReleasesTheQueues)
{
    AppClosing = false;
    QTcpServer gateway; // reads the request and never answers
    ASSERT_TRUE(gateway.listen(QHostAddress::LocalHost));
    const QString dir = TestEnv::freshDir("workers-sms");
    TConsoleSetup setup;
    SetupDataPaths(dir, 1, setup.Paths);
    {
        QFile ini(setup.Paths.SettingsFile);
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(QString("[Sms]\nSendUrl=http://127.0.0.1:%1/send.php\n").arg(gateway.serverPort()).toLatin1());
    }
    setup.OptionalTlsAvailable = [] { return true; };
    setup.Ciphers = TCipherPasswords{"abcdefghijkl", "mnopqrstuvwx"};
    // A dialog nobody expects must not block the test.
    ctl::DialogSeam::reset();
    ctl::DialogSeam::setUnansweredResult(1);
    auto agent = std::make_shared<TVeskAgent>(7);
    agent->Data.Info.Name = "Site 1";
    agent->Data.SmsReceivers->push_back({"4711", {}});
    std::weak_ptr<TVeskAgent> queued = agent;

    auto form = WindowTest::MakeConsole(std::move(setup));
    TNetworkState& network = form->Session().Network();
    network.SmsQueue.Add({agent, {"disk full"}});
    network.TrapQueue.Add({"trap"});
    agent.reset();
    form->show(); // the agent list is loaded, then the notifier threads start
    form->Start_TimerTimer(); // and then the distribution thread
    ASSERT_TRUE(gateway.waitForNewConnection(20000));
    QTcpSocket* socket = gateway.nextPendingConnection();
    QByteArray request;
    while (!request.contains("\r\n") && socket->waitForReadyRead(20000))
        request += socket->readAll();
    EXPECT_TRUE(request.startsWith("GET /send.php?M=ROZ+Error+Notify+%3A+Site+1%0D%0Adisk+full%0D%0A&R=4711 HTTP/1.1"))
        << request.toStdString();

    form->ShutdownConsole();
    EXPECT_TRUE(form->ShutdownDone());
    EXPECT_EQ(network.SmsQueue.Count(), 0u);
    EXPECT_EQ(network.TrapQueue.Count(), 0u);
    EXPECT_TRUE(queued.expired());
    form.reset();
    AppClosing = false;
}
