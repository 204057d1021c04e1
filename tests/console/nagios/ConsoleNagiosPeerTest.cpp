// The running console against a real Nagios 4 started by start-nagios.sh (a CTest fixture): its
// agent over real services turns red, and grey once the server no longer answers.
#include "tests/console/RunningConsole.h"

#include <QFile>
#include <QMap>
#include <QTcpServer>

#include <cstdlib>

namespace {

QMap<QString, QString> PeerEnv()
{
    QMap<QString, QString> env;
    const char* path = std::getenv("ORVANTA_NAGIOS_PEER_ENV");
    QFile f(path ? path : "");
    if (!path || !f.open(QIODevice::ReadOnly))
        return env;
    for (const QByteArray& line : f.readAll().split('\n')) {
        const int eq = line.indexOf('=');
        if (eq > 0)
            env[QString::fromUtf8(line.left(eq))] = QString::fromUtf8(line.mid(eq + 1)).trimmed();
    }
    return env;
}

class ConsoleNagiosPeerTest : public TRunningConsole {};

} // namespace

TEST_F(ConsoleNagiosPeerTest, AServerThatStopsAnsweringTurnsItsAgentsClusterAndRootGrey)
{
    const QMap<QString, QString> env = PeerEnv();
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
