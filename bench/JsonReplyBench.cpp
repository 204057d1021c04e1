// Reading status CGI replies of one very wide object (1, 4 and 16 MiB by default): a program
// status of many members, a host list of many hosts and a service list of many services. Per
// shape and size, milliseconds of processor time per MiB of three readers: the whole document
// parsed and the path looked up (what the server check reads), the member at the path alone
// (what the evaluator and the server dialog read), and a whole pass of the server check with the
// wide reply answered in process (its other replies small). Time per MiB stays flat when the
// reading is linear in the size of the reply. A size whose reading took longer than the given
// seconds is the last one measured for that reader.
// Usage: orvanta_bench_json [largest MiB=16] [rounds=3] [seconds per reading before giving up=60]

#include "common/LogMessage.h"
#include "fuzz/FuzzReplyClient.h"
#include "model/NetworkState.h"
#include "model/ModelInit.h"
#include "monitoring/NagiosJson.h"
#include "monitoring/NagiosServerCheckThread.h"
#include "tests/monitoring/WideReply.h"

#include <QCoreApplication>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kMiB = 1024 * 1024;

const char* kSmallReplies[][2] = {
    {"programstatus", R"({"data":{"programstatus":{"version":"4.4.6"}}})"},
    {"hostlist", R"({"data":{"hostlist":{"web 01":2}}})"},
    {"servicelist", R"({"data":{"servicelist":{"web 01":{"PING":2}}}})"},
};

// Processor time of the calling thread, which runs every reader here: on a machine that others
// share, wall time would count the waits for a core.
double ThreadCpuNow()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double Seconds(const std::function<void()>& work)
{
    const double start = ThreadCpuNow();
    work();
    return ThreadCpuNow() - start;
}

std::initializer_list<std::string> PathOf(TWideShape shape)
{
    static const std::initializer_list<std::string> status = {"data", "programstatus"};
    static const std::initializer_list<std::string> hosts = {"data", "hostlist"};
    static const std::initializer_list<std::string> services = {"data", "servicelist", "web 01"};
    return shape == TWideShape::ProgramStatus ? status : shape == TWideShape::HostList ? hosts : services;
}

// The members found, so that the work cannot be left out.
std::size_t ReadWhole(const std::string& reply, TWideShape shape)
{
    const std::optional<TJson> doc = ParseNagiosJson(reply);
    const TJson* member = doc ? FindJsonPath(*doc, PathOf(shape)) : nullptr;
    return member ? member->size() : 0;
}

std::size_t ReadPath(const std::string& reply, TWideShape shape)
{
    const TJsonPathValue value = ParseNagiosJsonPath(reply, PathOf(shape));
    return value.Value ? value.Value->size() : 0;
}

class TCheckPass {
public:
    TCheckPass()
    {
        m_server = NewNagiosServer(m_network.NextServerId);
        m_server->Url = QStringLiteral("http://127.0.0.1:9/nagios/");
        m_network.NagiosServerList.Add(m_server);
    }
    std::size_t Run(const std::string& reply, TWideShape shape)
    {
        for (const auto& [query, body] : kSmallReplies)
            m_client.SetReply(query, body);
        m_client.SetReply(WideShapeQuery(shape), reply);
        m_network.NagiosServerList.withLock([&](auto&) { m_server->LastCheck = DateTimeNever; });
        m_check.RunPass(m_client);
        return m_network.NagiosServerList.withLock([&](auto&) {
            return shape == TWideShape::HostList ? m_server->Hosts.size()
                                                 : static_cast<std::size_t>(m_server->Hosts.empty() ? 0 : m_server->Hosts[0].Services.size());
        });
    }

private:
    TNetworkState m_network;
    TNagiosServerRef m_server;
    Fuzz::TReplyClient m_client;
    TNagiosServerCheckThread m_check{m_network.NagiosServerList, {}};
};

struct TReader {
    const char* Name;
    std::function<std::size_t(const std::string&, TWideShape)> Read;
    bool GaveUp = false;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const std::size_t largest = argc > 1 ? static_cast<std::size_t>(std::max(1, std::atoi(argv[1]))) : 16;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    const double giveUp = argc > 3 ? std::max(0.1, std::atof(argv[3])) : 60.0;
    SetLogSink([](const QString&, int) {}); // the check logs a line per host; the log is not measured
    TCheckPass pass;
    std::printf("%-14s %6s %9s  %-34s %10s %10s %10s  (ms of a core per MiB, %d rounds)\n", "reply", "MiB", "members",
                "reader", "min", "median", "max", rounds);
    for (const TWideShape shape : {TWideShape::ProgramStatus, TWideShape::HostList, TWideShape::ServiceList}) {
        std::vector<TReader> readers = {
            {"whole document, path looked up", ReadWhole},
            {"member at the path alone", ReadPath},
            {"server check pass", [&pass](const std::string& r, TWideShape s) { return pass.Run(r, s); }},
        };
        for (std::size_t mib = 1; mib <= largest; mib *= 4) {
            const std::string reply = WideReply(shape, mib * kMiB);
            const double size = static_cast<double>(reply.size()) / kMiB;
            for (TReader& reader : readers) {
                if (reader.GaveUp)
                    continue;
                std::vector<double> perMiB;
                std::size_t found = 0;
                for (int round = 0; round < rounds && !reader.GaveUp; ++round) {
                    const double s = Seconds([&] { found = reader.Read(reply, shape); });
                    perMiB.push_back(s * 1000 / size);
                    reader.GaveUp = s > giveUp;
                }
                std::sort(perMiB.begin(), perMiB.end());
                std::printf("%-14s %6.2f %9zu  %-34s %10.1f %10.1f %10.1f  (%zu found%s)\n", WideShapeQuery(shape), size,
                            WideReplyMembers(reply), reader.Name, perMiB.front(), perMiB[perMiB.size() / 2],
                            perMiB.back(), found, reader.GaveUp ? "; larger sizes not measured" : "");
                std::fflush(stdout);
            }
        }
    }
    SetLogSink({});
    return 0;
}
