// A template evaluated on status CGI replies: the input holds the service list and the service
// reply (its plugin output), cut at "\n--\n". The replies go straight into the evaluation, in
// process.
#include "fuzz/FuzzReplyClient.h"
#include "fuzz/FuzzSupport.h"
#include "model/VeskAgent.h"
#include "monitoring/NagiosRequesThread.h"
#include "platform/StatusSink.h"

#include "model/NetworkState.h"
#include "model/ModelInit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Setup();
    static Fuzz::TNoSink sink;
    static TNetworkState network;
    static const TNagiosServerRef server = [] {
        TNagiosServerRef s = NewNagiosServer(network.NextServerId);
        s->Url = QStringLiteral("http://127.0.0.1:9/nagios/");
        s->State = ssOk;
        s->Hosts.push_back(TNagiosHost{QStringLiteral("web 01"), hsUp, {}});
        network.NagiosServerList.Add(s);
        return s;
    }();
    static TVeskAgent agent(1);
    static const TNagiosTemplateRef tmpl = [] {
        agent.SetNagiosServers(&network.NagiosServerList);
        agent.InitMonitoring();
        agent.Data.NagiosMon.Server.ServerIndex = server->Idx;
        agent.Data.NagiosMon.Server.Host = QStringLiteral("web 01");
        TNagiosTemplateRef t = NewNagiosTemplate(0);
        t->Active = true;
        t->Agent = &agent;
        for (const char* service : {"Current Load", "Disk /var", ""}) {
            TNagiosRequestRef r = NewNagiosRequest(t.get());
            r->Active = true;
            r->Name = QString::fromLatin1(service);
            r->Service = QString::fromLatin1(service);
            t->Requests->push_back(r);
        }
        auto lock = agent.LockNagios();
        agent.Data.NagiosMon.Templates->push_back(t);
        return t;
    }();
    static Fuzz::TReplyClient client;
    static TNagiosRequesThread evaluator({&sink, 0}, std::stop_token{});
    // Every other input also logs the whole replies (the agent's Debug), which costs most on
    // long ones: both ways are fuzzed and the run keeps its pace.
    agent.Data.NagiosMon.Server.Debug = size % 2 == 1;
    const std::vector<std::string> parts = Fuzz::Parts(data, size, 2);
    client.SetReply("servicelist", parts[0]);
    client.SetReply("service", parts[1]);
    evaluator.Evaluate(agent, tmpl, client);
    return 0;
}
