// The template evaluator beside a bare libcurl loop doing the same GETs on one reused handle with
// the evaluator's transfer policy (the same options, the body kept up to the same cap, the same
// stop check), on two servers: the local fake status CGI (recorded replies of a real Nagios 4) and a real Nagios 4
// with its status CGI behind lighttpd (started as the tests start it; skipped when that fails).
// Per side: GETs per second and the client's CPU per GET (CPU time of the thread that runs the
// GETs; the servers run in other threads or processes), and their ratios.
// Fair to both sides: each side runs at least the given seconds per round, the sides take turns
// pass by pass within a round (the side that goes first alternates from round to round), the evaluator logs into the console's own log queue
// (drained between the sides, as the log window would), and failed requests are counted on both
// sides (logged errors of the evaluator, curl errors and non-200 replies of the loop).
// The client runs on a core of its own and the servers on the others where there are several, as
// the Nagios server is another machine in the field. The figures that count are those of the
// build the console is run from (scripts/build.sh, the default optimisation).
// Usage: orvanta_bench_monitoring [templates=50] [rounds=4] [seconds per side and round=1]
//        ORVANTA_BENCH_NO_NAGIOS=1 skips the real Nagios.

#include "common/LogMessage.h"
#include "model/NetworkState.h"
#include "model/ModelInit.h"
#include "log/LogQueue.h"
#include "model/NagiosUrl.h"
#include "model/VeskAgent.h"
#include "monitoring/NagiosHttpClient.h"
#include "monitoring/NagiosMonitoringThread.h"
#include "platform/StatusSink.h"
#include "tests/monitoring/FakeStatusServer.h"
#include "tests/monitoring/nagios/PeerEnv.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <curl/curl.h>
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <stop_token>
#include <string>
#include <vector>

namespace {

// The bare loop keeps what the evaluator keeps of a reply: the body in memory, up to the same cap.
struct TBareBody {
    std::string Text;
    bool TooLarge = false;
};

size_t KeepBody(char* data, size_t size, size_t count, void* user)
{
    auto* body = static_cast<TBareBody*>(user);
    const size_t bytes = size * count;
    if (body->Text.size() + bytes > TNagiosHttpClient::kMaxReplyBytes) {
        body->TooLarge = true;
        return 0;
    }
    body->Text.append(data, bytes);
    return bytes;
}

// The same stop check as the evaluator's transfers (a stop request that never comes).
int StopCheck(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<const std::stop_token*>(user)->stop_requested() ? 1 : 0;
}

double WallNow()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double ThreadCpuNow()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// In the field the Nagios server is another machine. Here its CGI is forked for every GET; on
// the client's core it would evict the client's caches between the GETs, which costs the side
// with the larger working set more than the other. So when there are cores to spare the client
// keeps one of them and the servers get the rest.
class TCoreSplit {
public:
    TCoreSplit()
    {
        cpu_set_t all;
        CPU_ZERO(&all);
        if (sched_getaffinity(0, sizeof(all), &all) != 0 || CPU_COUNT(&all) < 2)
            return;
        CPU_ZERO(&m_client);
        m_servers = all;
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
            if (CPU_ISSET(cpu, &all)) {
                CPU_SET(cpu, &m_client);
                CPU_CLR(cpu, &m_servers);
                break;
            }
        m_split = true;
    }
    bool Split() const { return m_split; }
    // For the thread or child about to start a server: it and what it starts stay off the client's core.
    void ServersHere() const
    {
        if (m_split)
            sched_setaffinity(0, sizeof(m_servers), &m_servers);
    }
    void ClientHere() const
    {
        if (m_split)
            sched_setaffinity(0, sizeof(m_client), &m_client);
    }

private:
    bool m_split = false;
    cpu_set_t m_client{};
    cpu_set_t m_servers{};
};

const TCoreSplit& CoreSplit()
{
    static const TCoreSplit split;
    return split;
}

struct TTarget {
    const char* Name;
    QString Url;
    QString User;
    QString Password;
};

struct TSide {
    double Seconds = 0;
    double CpuSeconds = 0;
    long Gets = 0;
    long Failures = 0;

    double Rate() const { return Seconds > 0 ? static_cast<double>(Gets) / Seconds : 0; }
    double CpuPerGetUs() const { return Gets > 0 ? CpuSeconds / static_cast<double>(Gets) * 1e6 : 0; }
};

const QString kHost = QStringLiteral("web 01");
const QStringList kServices = {QStringLiteral("Current Load"), QStringLiteral("Disk /var")};

// Runs the evaluator (through the scheduler's own pass) and the bare loop against one server.
class TBench {
public:
    TBench(const TTarget& target, int templates) : m_target(target)
    {
        m_server = NewNagiosServer(m_network.NextServerId);
        m_server->Url = target.Url;
        m_server->User = target.User;
        m_server->Password = target.Password;
        m_server->Timeout = 10;
        m_server->State = ssOk;
        m_server->Hosts.push_back(TNagiosHost{kHost, hsUp, kServices});
        m_network.NagiosServerList.Add(m_server);

        m_agent = std::make_shared<TVeskAgent>(1);
        m_agent->SetNagiosServers(&m_network.NagiosServerList);
        m_agent->Data.NagiosMon.Server.ServerIndex = m_server->Idx;
        m_agent->Data.NagiosMon.Server.Host = kHost;
        for (int i = 0; i < templates; ++i) {
            TNagiosTemplateRef tmpl = NewNagiosTemplate(i);
            tmpl->Active = true;
            tmpl->Name = QStringLiteral("tmpl %1").arg(i);
            for (const QString& service : kServices) {
                TNagiosRequestRef request = NewNagiosRequest(tmpl.get());
                request->Active = true;
                request->Name = service;
                request->Service = service;
                tmpl->Requests->push_back(request);
            }
            m_agent->Data.NagiosMon.Templates->push_back(tmpl);
        }
        m_agent->Connect();
        m_agents = {m_agent};
        m_monitor = std::make_unique<TNagiosMonitoringThread>(m_network.NagiosServerList, [this] { return m_agents; }, TStatusPost(&m_sink, 0),
                                                              TNagiosMonitoringThread::TResetHandOver{});

        const QString base = NormalizeNagiosBaseUrl(target.Url);
        for (int i = 0; i < templates; ++i)
            for (const QString& service : kServices) {
                m_urls.push_back(NagiosServiceListUrl(base, kHost).toStdString());
                m_urls.push_back(NagiosServiceUrl(base, kHost, service).toStdString());
            }
        m_user = target.User.toStdString();
        m_password = target.Password.toStdString();
        // The evaluator's transfer policy, set once: Basic auth, time-outs, http and https only,
        // no redirects, peer and host checks, the body kept up to the size cap, the stop check.
        const long timeoutMs = m_server->Timeout * 1000L;
        m_curl = curl_easy_init();
        curl_easy_setopt(m_curl, CURLOPT_HTTPGET, 1L);
        curl_easy_setopt(m_curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(m_curl, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(m_curl, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(m_curl, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(m_curl, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(m_curl, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
        curl_easy_setopt(m_curl, CURLOPT_TIMEOUT_MS, timeoutMs);
        curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, KeepBody);
        curl_easy_setopt(m_curl, CURLOPT_WRITEDATA, &m_body);
        curl_easy_setopt(m_curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(m_curl, CURLOPT_XFERINFOFUNCTION, StopCheck);
        curl_easy_setopt(m_curl, CURLOPT_XFERINFODATA, &m_stop);
        curl_easy_setopt(m_curl, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
        curl_easy_setopt(m_curl, CURLOPT_USERNAME, m_user.c_str());
        curl_easy_setopt(m_curl, CURLOPT_PASSWORD, m_password.c_str());
    }

    ~TBench()
    {
        m_monitor.reset();
        curl_easy_cleanup(m_curl);
    }

    // Whole passes of the scheduler until minSeconds have gone by; every template is due again
    // before each pass. A GET is counted by its request line in the log, which is drained after
    // each pass (outside the measured time, as the log window's thread would).
    TSide RunEvaluator(double minSeconds)
    {
        TSide side;
        do {
            for (const TNagiosTemplateRef& tmpl : *m_agent->Data.NagiosMon.Templates)
                tmpl->LastRun = DateTimeNever;
            const double wallStart = WallNow();
            const double cpuStart = ThreadCpuNow();
            m_monitor->RunPass();
            side.CpuSeconds += ThreadCpuNow() - cpuStart;
            side.Seconds += WallNow() - wallStart;
            for (const TLogListEntry& entry : LogList().TakeAll()) {
                side.Failures += entry.Level <= LOG_ERROR ? 1 : 0;
                side.Gets += entry.Text.contains(QStringLiteral("] request: ")) ? 1 : 0;
            }
        } while (side.Seconds < minSeconds);
        return side;
    }

    TSide RunBare(double minSeconds)
    {
        TSide side;
        const double wallStart = WallNow();
        const double cpuStart = ThreadCpuNow();
        do {
            for (const std::string& url : m_urls) {
                curl_easy_setopt(m_curl, CURLOPT_URL, url.c_str());
                m_body.Text.clear();
                m_body.TooLarge = false;
                long status = 0;
                const bool ok = curl_easy_perform(m_curl) == CURLE_OK
                    && curl_easy_getinfo(m_curl, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK && status == 200;
                side.Failures += ok ? 0 : 1;
                ++side.Gets;
            }
            side.Seconds = WallNow() - wallStart;
        } while (side.Seconds < minSeconds);
        side.CpuSeconds = ThreadCpuNow() - cpuStart;
        return side;
    }

private:
    TTarget m_target;
    TNetworkState m_network;
    TNagiosServerRef m_server;
    std::shared_ptr<TVeskAgent> m_agent;
    std::vector<std::shared_ptr<TVeskAgent>> m_agents;
    TRecordingStatusSink m_sink;
    std::unique_ptr<TNagiosMonitoringThread> m_monitor;
    std::vector<std::string> m_urls;
    std::string m_user;
    std::string m_password;
    CURL* m_curl = nullptr;
    TBareBody m_body;
    std::stop_source m_stopSource;
    std::stop_token m_stop = m_stopSource.get_token();
};

void Add(TSide& sum, const TSide& round)
{
    sum.Seconds += round.Seconds;
    sum.CpuSeconds += round.CpuSeconds;
    sum.Gets += round.Gets;
    sum.Failures += round.Failures;
}

void RunTarget(const TTarget& target, int templates, int rounds, double minSeconds)
{
    TBench bench(target, templates);
    bench.RunBare(0.1); // warm-up of both: connections, caches
    bench.RunEvaluator(0.1);
    TSide evaluator;
    TSide bare;
    std::vector<double> rateRatios;
    std::vector<double> cpuRatios;
    for (int round = 0; round < rounds; ++round) {
        // The sides take turns pass by pass (one scheduler pass, one loop over the same URLs),
        // so that both meet the same load of a shared machine.
        TSide e;
        TSide b;
        const bool evaluatorFirst = round % 2 == 0;
        while (e.Seconds < minSeconds || b.Seconds < minSeconds) {
            if (evaluatorFirst)
                Add(e, bench.RunEvaluator(0));
            Add(b, bench.RunBare(0));
            if (!evaluatorFirst)
                Add(e, bench.RunEvaluator(0));
        }
        Add(evaluator, e);
        Add(bare, b);
        rateRatios.push_back(e.Rate() / b.Rate());
        cpuRatios.push_back(e.CpuPerGetUs() / b.CpuPerGetUs());
    }
    std::sort(rateRatios.begin(), rateRatios.end());
    std::sort(cpuRatios.begin(), cpuRatios.end());
    std::printf("== %s (%s), %d templates of %lld services, %d rounds of at least %.1f s a side\n", target.Name,
                qPrintable(target.Url), templates, static_cast<long long>(kServices.size()), rounds, minSeconds);
    std::printf("evaluator:  %9.1f GET/s  %7.1f us CPU/GET  %7ld GETs in %5.2f s  %ld failed\n", evaluator.Rate(),
                evaluator.CpuPerGetUs(), evaluator.Gets, evaluator.Seconds, evaluator.Failures);
    std::printf("bare curl:  %9.1f GET/s  %7.1f us CPU/GET  %7ld GETs in %5.2f s  %ld failed\n", bare.Rate(),
                bare.CpuPerGetUs(), bare.Gets, bare.Seconds, bare.Failures);
    std::printf("ratio GET/s (evaluator / bare):      %5.2f overall, %5.2f median round\n",
                evaluator.Rate() / bare.Rate(), rateRatios[rateRatios.size() / 2]);
    std::printf("ratio CPU per GET (evaluator / bare): %5.2f overall, %5.2f median round\n",
                evaluator.CpuPerGetUs() / bare.CpuPerGetUs(), cpuRatios[cpuRatios.size() / 2]);
    std::fflush(stdout);
}

// A private Nagios 4 behind lighttpd, as the peer tests start it; stopped again at the end.
class TNagiosPeer {
public:
    bool Start()
    {
        if (!m_dir.isValid())
            return false;
        QProcess start;
        start.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        start.setChildProcessModifier([] { CoreSplit().ServersHere(); });
        start.start(QStringLiteral("bash"), {Script("start-nagios.sh"), m_dir.path()});
        if (!start.waitForFinished(120000) || start.exitStatus() != QProcess::NormalExit || start.exitCode() != 0)
            return false;
        m_started = true;
        qputenv("ORVANTA_NAGIOS_PEER_ENV", QDir(m_dir.path()).filePath(QStringLiteral("peer.env")).toLocal8Bit());
        const QMap<QString, QString> env = NagiosPeerEnv();
        m_target = TTarget{"real Nagios 4 status CGI (lighttpd)", env.value("NAGIOS_URL"), env.value("NAGIOS_USER"),
                           env.value("NAGIOS_PASSWORD")};
        return !m_target.Url.isEmpty();
    }
    ~TNagiosPeer()
    {
        if (m_started)
            QProcess::execute(QStringLiteral("bash"), {Script("stop-nagios.sh"), m_dir.path()});
    }
    const TTarget& Target() const { return m_target; }

private:
    static QString Script(const char* name)
    {
        return QStringLiteral(ORVANTA_SOURCE_DIR "/tests/monitoring/nagios/") + QString::fromLatin1(name);
    }
    QTemporaryDir m_dir;
    bool m_started = false;
    TTarget m_target{};
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int templates = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 4;
    const double minSeconds = argc > 3 ? std::max(0.1, std::atof(argv[3])) : 1.0;

    InstallLogQueueSink(LogList());
    std::printf(CoreSplit().Split() ? "client on a core of its own, the servers on the others\n"
                                    : "one core: client and servers share it\n");
    {
        CoreSplit().ServersHere(); // the fake server's threads are made now and keep this
        TFakeStatusServer fake;
        fake.LoadFixtures();
        CoreSplit().ClientHere();
        RunTarget(TTarget{"local fake status CGI", fake.BaseUrl(), "nagiosadmin", "s3cret"}, templates, rounds,
                  minSeconds);
    }
    if (qEnvironmentVariableIsEmpty("ORVANTA_BENCH_NO_NAGIOS")) {
        TNagiosPeer peer;
        if (peer.Start())
            RunTarget(peer.Target(), templates, rounds, minSeconds);
        else
            std::printf("== real Nagios 4: could not be started (scripts/deps.sh installs it); skipped\n");
    }
    SetLogSink({});
    return 0;
}
