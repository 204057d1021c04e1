// Requests per second of the template evaluator against the local fake status CGI, beside a bare
// libcurl loop doing the same GETs on one reused handle, and their ratio.
// Usage: orvanta_bench_monitoring [templates=50] [rounds=10]

#include "common/ModelGlobals.h"
#include "common/ModelInit.h"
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
    // Rounds alternate, so that a change in the machine's load hits both alike.
    double evaluatorSeconds = 0;
    double bareSeconds = 0;
    int failures = 0;
    std::vector<double> roundRatios; // a burst of load elsewhere spoils a round, not the median
    for (int round = 0; round < rounds; ++round) {
        for (const TNagiosTemplateRef& tmpl : *agent->Data.NagiosMon.Templates)
            tmpl->LastRun = DateTimeNever; // due again
        auto start = std::chrono::steady_clock::now();
        monitor.RunPass();
        const double evaluatorRound = Seconds(start);
        evaluatorSeconds += evaluatorRound;

        start = std::chrono::steady_clock::now();
        for (const std::string& url : urls) {
            curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
            failures += curl_easy_perform(curl) == CURLE_OK ? 0 : 1;
        }
        const double bareRound = Seconds(start);
        bareSeconds += bareRound;
        roundRatios.push_back(bareRound / evaluatorRound);
    }
    curl_easy_cleanup(curl);

    const double total = static_cast<double>(getsPerRound) * rounds;
    const double evaluatorRate = total / evaluatorSeconds;
    const double bareRate = total / bareSeconds;
    std::printf("templates %d, %d GETs per round, %d rounds\n", templates, getsPerRound, rounds);
    std::printf("evaluator:  %10.1f requests/s\n", evaluatorRate);
    std::printf("bare curl:  %10.1f requests/s%s\n", bareRate, failures ? " (with failures)" : "");
    std::printf("ratio:      %10.1f %%\n", 100.0 * evaluatorRate / bareRate);
    std::sort(roundRatios.begin(), roundRatios.end());
    std::printf("median:     %10.1f %% (ratio of the median round)\n", 100.0 * roundRatios[roundRatios.size() / 2]);
    NagiosServerList.Clear();
    return 0;
}
