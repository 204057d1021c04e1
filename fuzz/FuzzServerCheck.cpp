// The server check on status CGI replies: the input holds the program status, the host list and
// the service list reply, cut at "\n--\n". The replies go straight into the check, in process.
// Inputs reach several MiB (scripts/fuzz.sh), where a reading slower than linear fails on time.
#include "fuzz/FuzzReplyClient.h"
#include "fuzz/FuzzSupport.h"
#include "monitoring/NagiosServerCheckThread.h"
#include "platform/StatusSink.h"

#include "model/NetworkState.h"
#include "model/ModelInit.h"

namespace {

// In the field each host's service list is a reply of its own, each with its own time-out. Here
// one reply would serve every host of the list, which makes a wide host list and a large service
// list cost their product; so only the first hosts get it, the others an empty reply.
class TFirstServiceLists : public Fuzz::TReplyClient {
public:
    using Fuzz::TReplyClient::Get;
    static constexpr int kHostsAnswered = 3;

    void NextInput() { m_serviceLists = 0; }
    THttpReply Get(const std::string& url) override
    {
        if (url.find("?query=servicelist") != std::string::npos && ++m_serviceLists > kHostsAnswered) {
            THttpReply empty;
            empty.ok = true;
            empty.status = 200;
            return empty;
        }
        return Fuzz::TReplyClient::Get(url);
    }

private:
    int m_serviceLists = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Setup();
    static TFirstServiceLists cgi;
    static Fuzz::TNoSink sink;
    static TNetworkState network;
    static TNagiosServerCheckThread check(network.NagiosServerList, {&sink, 0});
    static const TNagiosServerRef server = [] {
        TNagiosServerRef s = NewNagiosServer(network.NextServerId);
        s->Url = QStringLiteral("http://127.0.0.1:9/nagios/");
        s->User = QStringLiteral("nagiosadmin");
        s->Password = QStringLiteral("s3cret");
        network.NagiosServerList.Add(s);
        return s;
    }();
    const std::vector<std::string> parts = Fuzz::Parts(data, size, 3);
    cgi.SetReply("programstatus", parts[0]);
    cgi.SetReply("hostlist", parts[1]);
    cgi.SetReply("servicelist", parts[2]);
    cgi.NextInput();
    network.NagiosServerList.withLock([](auto&) { server->LastCheck = DateTimeNever; }); // due at once
    check.RunPass(cgi);
    return 0;
}
