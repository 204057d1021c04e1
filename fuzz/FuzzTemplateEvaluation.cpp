// A template evaluated on replies from a local status CGI: the input holds the service list and
// the service reply (its plugin output), cut at "\n--\n".
#include "fuzz/FuzzReplyServer.h"
#include "fuzz/FuzzSupport.h"
#include "model/VeskAgent.h"
#include "monitoring/NagiosHttpClient.h"
#include "monitoring/NagiosRequesThread.h"
#include "platform/StatusSink.h"

#include "common/ModelGlobals.h"
#include "common/ModelInit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Setup();
    static Fuzz::TReplyServer cgi;
    static Fuzz::TNoSink sink;
    static const TNagiosServerRef server = [] {
        TNagiosServerRef s = NewNagiosServer(NextServerId);
        s->Url = cgi.BaseUrl();
        s->State = ssOk;
        s->Hosts.push_back(TNagiosHost{QStringLiteral("web 01"), hsUp, {}});
        NagiosServerList.Add(s);
        return s;
    }();
    static TVeskAgent agent(1);
    static const TNagiosTemplateRef tmpl = [] {
        agent.InitMonitoring();
        agent.Data.NagiosMon.Server.ServerIndex = server->Idx;
        agent.Data.NagiosMon.Server.Host = QStringLiteral("web 01");
        agent.Data.NagiosMon.Server.Debug = true; // the replies go through the log lines too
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
    const std::vector<std::string> parts = Fuzz::Parts(data, size, 2);
    cgi.SetReply("servicelist", parts[0]);
    cgi.SetReply("service", parts[1]);
    TNagiosRequesThread evaluator(&sink, std::stop_token{});
    TNagiosHttpClient client;
    evaluator.Evaluate(agent, tmpl, client);
    return 0;
}
