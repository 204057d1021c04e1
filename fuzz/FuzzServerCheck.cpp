// The server check on status CGI replies: the input holds the program status, the host list and
// the service list reply, cut at "\n--\n". The replies go straight into the check, in process.
#include "fuzz/FuzzReplyClient.h"
#include "fuzz/FuzzSupport.h"
#include "monitoring/NagiosServerCheckThread.h"
#include "platform/StatusSink.h"

#include "model/ModelGlobals.h"
#include "model/ModelInit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Setup();
    static Fuzz::TReplyClient cgi;
    static Fuzz::TNoSink sink;
    static TNagiosServerCheckThread check(NagiosServerList, &sink);
    static const TNagiosServerRef server = [] {
        TNagiosServerRef s = NewNagiosServer(NextServerId);
        s->Url = QStringLiteral("http://127.0.0.1:9/nagios/");
        s->User = QStringLiteral("nagiosadmin");
        s->Password = QStringLiteral("s3cret");
        NagiosServerList.Add(s);
        return s;
    }();
    const std::vector<std::string> parts = Fuzz::Parts(data, size, 3);
    cgi.SetReply("programstatus", parts[0]);
    cgi.SetReply("hostlist", parts[1]);
    cgi.SetReply("servicelist", parts[2]);
    NagiosServerList.withLock([](auto&) { server->LastCheck = DateTimeNever; }); // due at once
    check.RunPass(cgi);
    return 0;
}
