// Requests per second of the template evaluator against the local fake status CGI, beside a bare
// libcurl loop doing the same GETs on one reused handle, and their ratio. Fair to both sides: the
// two alternate which goes first inside each round, the evaluator logs into the console's own
// log queue (drained between the sides, as the log window would), and failed requests are
// counted on both sides (logged errors of the evaluator, curl errors and non-200 replies of the
// loop).
// Usage: orvanta_bench_monitoring [templates=50] [rounds=10]

#include "common/ModelGlobals.h"
#include "common/LogMessage.h"
#include "common/ModelInit.h"
#include "log/LogQueue.h"
#include "model/NagiosUrl.h"
#include "model/VeskAgent.h"
#include "monitoring/NagiosMonitoringThread.h"
#include "platform/StatusSink.h"
#include "tests/monitoring/FakeStatusServer.h"

#include <QCoreApplication>

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

size_t Discard(char*, size_t size, size_t count, void*)
{
    return size * count;
}

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int templates = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 10;
    const QStringList services = {"Current Load", "Disk /var"};

    TFakeStatusServer fake;
    fake.LoadFixtures();
    TNagiosServerRef server = NewNagiosServer(NextServerId);
    server->Url = fake.BaseUrl();
    server->User = "nagiosadmin";
    server->Password = "s3cret";
    server->State = ssOk;
    server->Hosts.push_back(TNagiosHost{"web 01", hsUp, services});
    NagiosServerList.Add(server);

    auto agent = std::make_shared<TVeskAgent>(1);
    agent->Data.NagiosMon.Server.ServerIndex = server->Idx;
    agent->Data.NagiosMon.Server.Host = "web 01";
    for (int i = 0; i < templates; ++i) {
        TNagiosTemplateRef tmpl = NewNagiosTemplate(i);
        tmpl->Active = true;
        for (const QString& service : services) {
            TNagiosRequestRef request = NewNagiosRequest(tmpl.get());
            request->Active = true;
            request->Name = service;
            request->Service = service;
            tmpl->Requests->push_back(request);
        }
        agent->Data.NagiosMon.Templates->push_back(tmpl);
    }
    agent->Connect();

    TRecordingStatusSink sink;
    std::vector<std::shared_ptr<TVeskAgent>> agents{agent};
    TNagiosMonitoringThread monitor([&] { return agents; }, &sink, {});
    const int getsPerRound = templates * static_cast<int>(services.size()) * 2;

    const QString base = NormalizeNagiosBaseUrl(server->Url);
    std::vector<std::string> urls;
    for (int i = 0; i < templates; ++i)
        for (const QString& service : services) {
            urls.push_back(NagiosServiceListUrl(base, "web 01").toStdString());
            urls.push_back(NagiosServiceUrl(base, "web 01", service).toStdString());
        }
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
    curl_easy_setopt(curl, CURLOPT_USERNAME, "nagiosadmin");
    curl_easy_setopt(curl, CURLOPT_PASSWORD, "s3cret");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Discard);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);

    InstallLogQueueSink(LogList());
    int evaluatorFailures = 0;
    std::size_t logLines = 0;
    auto drainLog = [&] {
        for (const TLogListEntry& entry : LogList().TakeAll()) {
            ++logLines;
            evaluatorFailures += entry.Level <= LOG_ERROR ? 1 : 0;
        }
    };
    auto runEvaluator = [&] {
        for (const TNagiosTemplateRef& tmpl : *agent->Data.NagiosMon.Templates)
            tmpl->LastRun = DateTimeNever; // due again
        const auto start = std::chrono::steady_clock::now();
        monitor.RunPass();
        const double seconds = Seconds(start);
        drainLog();
        return seconds;
    };
    int bareFailures = 0;
    auto runBare = [&] {
        const auto start = std::chrono::steady_clock::now();
        for (const std::string& url : urls) {
            curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
            long status = 0;
            const bool ok = curl_easy_perform(curl) == CURLE_OK
                && curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK && status == 200;
            bareFailures += ok ? 0 : 1;
        }
        return Seconds(start);
    };

    // Inside each round the side that goes first alternates, so that warming up and a change in
    // the machine's load hit both alike.
    double evaluatorSeconds = 0;
    double bareSeconds = 0;
    std::vector<double> roundRatios; // a burst of load elsewhere spoils a round, not the median
    for (int round = 0; round < rounds; ++round) {
        double evaluatorRound = 0;
        double bareRound = 0;
        if (round % 2 == 0) {
            evaluatorRound = runEvaluator();
            bareRound = runBare();
        } else {
            bareRound = runBare();
            evaluatorRound = runEvaluator();
        }
        evaluatorSeconds += evaluatorRound;
        bareSeconds += bareRound;
        roundRatios.push_back(bareRound / evaluatorRound);
    }
    curl_easy_cleanup(curl);
    SetLogSink({});

    const double total = static_cast<double>(getsPerRound) * rounds;
    const double evaluatorRate = total / evaluatorSeconds;
    const double bareRate = total / bareSeconds;
    std::printf("templates %d, %d GETs per round, %d rounds\n", templates, getsPerRound, rounds);
    std::printf("evaluator:  %10.1f requests/s, %d failed, %zu log lines\n", evaluatorRate, evaluatorFailures, logLines);
    std::printf("bare curl:  %10.1f requests/s, %d failed\n", bareRate, bareFailures);
    std::printf("ratio:      %10.2f (evaluator / bare curl)\n", evaluatorRate / bareRate);
    std::sort(roundRatios.begin(), roundRatios.end());
    std::printf("median:     %10.2f (ratio of the median round)\n", roundRatios[roundRatios.size() / 2]);
    NagiosServerList.Clear();
    return 0;
}
