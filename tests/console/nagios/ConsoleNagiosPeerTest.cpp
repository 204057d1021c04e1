// The running console against a real Nagios 4 started by start-nagios.sh (a CTest fixture): its
// agent over real services turns red, and grey once the server no longer answers.
#include "tests/console/RunningConsole.h"

#include "tests/monitoring/nagios/PeerEnv.h"

#include <QTcpServer>

namespace {

class ConsoleNagiosPeerTest : public TRunningConsole {};

} // namespace

TEST_F(ConsoleNagiosPeerTest, AServerThatStopsAnsweringTurnsItsAgentsClusterAndRootGrey)
{
    const QMap<QString, QString> env = NagiosPeerEnv();
    ASSERT_FALSE(env.value("NAGIOS_URL").isEmpty()) << "the Nagios peer is not up (ORVANTA_NAGIOS_PEER_ENV)";
    options.BaseUrl = env["NAGIOS_URL"];
    options.User = env["NAGIOS_USER"];
    options.Password = env["NAGIOS_PASSWORD"];
    // The peer itself keeps running for other tests: the server record moves to a port where
    // nothing answers any more.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const QString deadUrl = QString("http://127.0.0.1:%1/nagios/").arg(probe.serverPort());
    probe.close();
    ExpectAServerThatStopsAnsweringTurnsGrey([&] {
        NagiosServerList.withLock([&](std::vector<TNagiosServerRef>& servers) {
            for (const TNagiosServerRef& server : servers)
                server->Url = deadUrl;
        });
    });
}
