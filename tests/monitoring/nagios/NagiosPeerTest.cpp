// Against a real Nagios 4 started by start-nagios.sh (a CTest fixture): the server check finds its
// version, hosts and services with their states, and an agent's templates over real services get
// the states and plugin outputs that the fixed object configuration gives them.

#include "model/NetworkState.h"
#include "model/ModelInit.h"
#include "model/NetworkState.h"
#include "model/VeskAgent.h"
#include "monitoring/NagiosMonitoringThread.h"
#include "monitoring/NagiosServerCheckThread.h"
#include "platform/StatusSink.h"
#include "tests/monitoring/nagios/PeerEnv.h"

#include <QFile>
#include <QMap>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// The codes of the checked and changed posts: the receiver chooses them, any do here.
constexpr int kChecked = 1;
constexpr int kChanged = 2;

class NagiosPeerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QMap<QString, QString> env = NagiosPeerEnv();
        ASSERT_FALSE(env.value("NAGIOS_URL").isEmpty()) << "the Nagios peer is not up (ORVANTA_NAGIOS_PEER_ENV)";
        server = NewNagiosServer(network.NextServerId);
        server->Name = "peer";
        server->Url = env["NAGIOS_URL"];
        server->User = env["NAGIOS_USER"];
        server->Password = env["NAGIOS_PASSWORD"];
        server->Timeout = 5;
        network.NagiosServerList.Add(server);
    }

    TNagiosServer Copy()
    {
        return network.NagiosServerList.withLock([&](auto&) { return *server; });
    }

    TNetworkState network;
    TNagiosServerRef server;
    TRecordingStatusSink sink;
};

const TNagiosHost* HostOf(const TNagiosServer& s, const QString& name)
{
    for (const TNagiosHost& h : s.Hosts)
        if (h.Name == name)
            return &h;
    return nullptr;
}

} // namespace

TEST_F(NagiosPeerTest, ServerCheckFindsVersionHostsAndServices)
{
    TNagiosServerCheckThread check(network.NagiosServerList, {&sink, kChecked});
    check.RunPass();
    const TNagiosServer s = Copy();
    EXPECT_EQ(s.State, ssOk);
    EXPECT_EQ(s.Version, "4.4.6");
    ASSERT_EQ(s.Hosts.size(), 4u);
    ASSERT_TRUE(HostOf(s, "db01.example.org"));
    EXPECT_EQ(HostOf(s, "db01.example.org")->State, hsUp);
    EXPECT_EQ(HostOf(s, "db01.example.org")->Services, QStringList({"Backup Age", "Disk Space", "PostgreSQL"}));
    EXPECT_EQ(HostOf(s, "router-edge")->State, hsDown);
    EXPECT_EQ(HostOf(s, "web 01")->State, hsUp);
    EXPECT_EQ(HostOf(s, "web 01")->Services, QStringList({"Current Load", "Disk /var", "HTTP"}));
    EXPECT_TRUE(HostOf(s, "mail01")->Services.contains("Rate a&b+c=d #1"));
    EXPECT_EQ(sink.Count(kChecked), 1);
}

TEST_F(NagiosPeerTest, WrongPasswordFailsTheCheck)
{
    network.NagiosServerList.withLock([&](auto&) { server->Password = "wrong"; });
    TNagiosServerCheckThread check(network.NagiosServerList, {&sink, kChecked});
    check.RunPass();
    EXPECT_EQ(Copy().State, ssError);
    EXPECT_TRUE(Copy().Hosts.empty());
}

TEST_F(NagiosPeerTest, TemplatesGetTheConfiguredStatesAndOutputs)
{
    TNagiosServerCheckThread check(network.NagiosServerList, {&sink, kChecked});
    check.RunPass();
    ASSERT_EQ(Copy().State, ssOk);

    struct Want {
        QString host;
        std::vector<std::tuple<QString, uint8_t, QString>> requests; // service, state, output
        uint8_t templateState;
    };
    const std::vector<Want> wants = {
        {"db01.example.org",
         {{"Backup Age", nsUnknown, "UNKNOWN - backup catalogue not readable"},
          {"Disk Space", nsOk, "DISK OK - 61% free"},
          {"PostgreSQL", nsCritical, "PGSQL CRITICAL - connection refused"}},
         nsCritical},
        {"web 01",
         {{"HTTP", nsOk, "HTTP OK - 200 in 0.004 s"},
          {"Current Load", nsWarning, "LOAD WARNING - load average: 5.12, 4.80, 4.33"}},
         nsWarning},
        {"mail01",
         {{"Rate a&b+c=d #1", nsOk, "RATE OK - 7 per minute"},
          {"Spam Filter", nsUnknown, "Service is not scheduled to be checked..."}},
         nsUnknown},
    };

    std::vector<std::shared_ptr<TVeskAgent>> agents;
    std::vector<TNagiosTemplateRef> templates;
    for (std::size_t i = 0; i < wants.size(); ++i) {
        auto agent = std::make_shared<TVeskAgent>(static_cast<int32_t>(i));
        agent->SetNagiosServers(&network.NagiosServerList);
        agent->Data.NagiosMon.Server.ServerIndex = server->Idx;
        agent->Data.NagiosMon.Server.Host = wants[i].host;
        TNagiosTemplateRef tmpl = NewNagiosTemplate(0);
        tmpl->Active = true;
        for (const auto& [service, state, output] : wants[i].requests) {
            TNagiosRequestRef request = NewNagiosRequest(tmpl.get());
            request->Active = true;
            request->Name = service;
            request->Service = service;
            tmpl->Requests->push_back(request);
        }
        agent->Data.NagiosMon.Templates->push_back(tmpl);
        agent->Connect();
        agents.push_back(agent);
        templates.push_back(tmpl);
    }
    TNagiosMonitoringThread monitor(network.NagiosServerList, [&] { return agents; }, {&sink, kChanged}, {});
    monitor.RunPass();

    for (std::size_t i = 0; i < wants.size(); ++i) {
        auto lock = agents[i]->LockNagios();
        SCOPED_TRACE(wants[i].host.toStdString());
        EXPECT_EQ(templates[i]->State, wants[i].templateState);
        QString resultText;
        for (std::size_t r = 0; r < wants[i].requests.size(); ++r) {
            const auto& [service, state, output] = wants[i].requests[r];
            const TNagiosRequest& request = *(*templates[i]->Requests)[r];
            EXPECT_EQ(request.State, state) << service.toStdString();
            EXPECT_EQ(request.PluginOutput, output) << service.toStdString();
            resultText += "[" + service + "] " + output + "\r\n";
        }
        EXPECT_EQ(templates[i]->ResultText, resultText);
    }
    EXPECT_EQ(sink.Count(kChanged), 3);
}
