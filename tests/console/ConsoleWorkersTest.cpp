// The console's real worker threads start with the main window and end with its shutdown, also
// while a server keeps a request hanging.
#include "console/ConsoleWorkers.h"

#include "common/ModelGlobals.h"
#include "console/SnmpClientMain_Form.h"
#include "tests/support/TestEnv.h"

#include <QElapsedTimer>
#include <QTcpServer>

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
    NagiosServerList.Add(server);

    const QString dir = TestEnv::freshDir("workers-hang");
    TConsoleSetup setup;
    SetupDataPaths(dir, 1, setup.Paths);
    setup.TlsAvailable = [] { return true; };
    auto form = std::make_unique<TSnmpClientMain_Form>(std::move(setup));
    form->show(); // starts the server check, which connects and waits for an answer
    ASSERT_TRUE(silent.waitForNewConnection(20000));

    QElapsedTimer clock;
    clock.start();
    form->ShutdownConsole();
    // Far below the server's timeout: the stop reached the waiting transfer.
    EXPECT_LT(clock.elapsed(), 60000);
    EXPECT_TRUE(form->ShutdownDone());
    EXPECT_EQ(NagiosServerList.Count(), 0u);
    form.reset();
    AppClosing = false;
}
