#include "monitoring/NagiosServerCheckThread.h"

#include "common/LogMessage.h"
#include "common/Settings.h"
#include "model/NagiosUrl.h"
#include "model/VeskAgent.h"
#include "monitoring/NagiosHttpClient.h"
#include "monitoring/NagiosJson.h"
#include "monitoring/NagiosReplyText.h"
#include "platform/StatusSink.h"
#include "platform/TickCount.h"

namespace {

const QString kStatusPrefix = QStringLiteral("check Nagios-Server status: ");
const QString kHostListPrefix = QStringLiteral("check Nagios-Server hostlist: ");
const QString kServicesPrefix = QStringLiteral("check host services: ");

int32_t MapHostStatus(const TJson& value)
{
    const int64_t status = value.is_number_integer() ? value.get<int64_t>() : -1;
    return status == 2 ? hsUp : status == 4 ? hsDown : hsOther;
}

// One query of the check: the request, its reply checks and the parse, with their log lines, and
// the member at the path (nothing when the reply has none there). Not Valid when any of them
// failed (the line is logged) or the thread was stopped (no line: a shutdown that cuts a request
// short is no error of the server). Only the member is built, not the rest of the reply.
TJsonPathValue FetchJson(TNagiosHttpClient& client, const QString& url, const QString& prefix, const QString& name,
                         const std::stop_token& stop, std::initializer_list<std::string> path)
{
    LogMessage(prefix + name + QStringLiteral(" - request: ") + NagiosUrlForLog(url), LOG_INFO);
    const THttpReply reply = client.Get(url);
    if (!reply.ok) {
        if (!stop.stop_requested())
            LogMessage(prefix + name + QStringLiteral(" - get request error: ") + RequestFailureReason(reply),
                       LOG_ERROR);
        return {};
    }
    if (reply.body.size() <= 2) {
        LogMessage(prefix + name + QStringLiteral(" - no response data"), LOG_ERROR);
        return {};
    }
    if (CurrentSettings()->Nagios.LogHttp)
        LogMessage(prefix + name + QStringLiteral(" - response: ") + QString::fromUtf8(reply.body), LOG_INFO);
    else
        LogMessage(prefix + name + QStringLiteral(" - response data received"), LOG_INFO);
    TJsonPathValue doc = ParseNagiosJsonPath(reply.body, path);
    if (!doc.Valid)
        LogMessage(prefix + name + QStringLiteral(" - jData-error"), LOG_ERROR);
    return doc;
}

} // namespace

TNagiosServerCheckThread::TNagiosServerCheckThread(TThreadList<TNagiosServerRef>& servers, TStatusPost checked)
    : m_servers(servers), m_checked(checked), m_worker([this] { RunPass(); }, kPassPause)
{
}

TNagiosServerCheckThread::~TNagiosServerCheckThread()
{
    m_worker.Stop();
}

void TNagiosServerCheckThread::RunPass()
{
    TNagiosHttpClient client(m_worker.Token());
    RunPass(client);
}

void TNagiosServerCheckThread::RunPass(TNagiosHttpClient& client)
{
    for (const Job& job : TakeDueJobs()) {
        if (m_worker.StopRequested())
            return;
        Result result = CheckServer(client, job);
        if (result.Aborted)
            return;
        Commit(job, std::move(result));
    }
    // Also after a pass that checked nothing: it may have switched an inactive server off.
    NagiosServersChanged();
    m_checked.Post(0);
}

std::vector<TNagiosServerCheckThread::Job> TNagiosServerCheckThread::TakeDueJobs()
{
    const std::uint64_t now = Platform::TickCountMs();
    std::vector<Job> jobs;
    m_servers.withLock([&](std::vector<TNagiosServerRef>& servers) {
        for (const TNagiosServerRef& server : servers) {
            if (!server)
                continue;
            if (!server->Active) {
                server->State = ssInactive;
                server->LastCheck = DateTimeNever;
                server->Hosts.clear();
                m_lastCheckTick.erase(server->Idx);
                continue;
            }
            const auto tick = m_lastCheckTick.find(server->Idx);
            const bool due = server->LastCheck == DateTimeNever || tick == m_lastCheckTick.end()
                || static_cast<std::int64_t>((now - tick->second) / 1000) > server->Interval;
            if (!due)
                continue;
            server->LastCheck = NowDateTime();
            m_lastCheckTick[server->Idx] = now;
            jobs.push_back(Job{server, server->Idx, server->Url, server->User, server->Password, server->Timeout,
                               server->Name});
        }
    });
    return jobs;
}

TNagiosServerCheckThread::Result TNagiosServerCheckThread::CheckServer(TNagiosHttpClient& client, const Job& job)
{
    Result result;
    const QString base = NormalizeNagiosBaseUrl(job.Url);
    if (base.isEmpty()) {
        LogMessage(kStatusPrefix + job.Name + QStringLiteral(" - URL empty"), LOG_ERROR);
        return result; // host list emptied, state kept
    }
    if (!job.Password.isEmpty() && base.startsWith(QLatin1String("http://"))
        && m_warnedPlainHttp.insert({job.Idx, base}).second)
        LogMessage(kStatusPrefix + job.Name + QStringLiteral(" - password sent without TLS (http)"), LOG_WARNING);
    client.SetCredentials(job.User, job.Password);
    client.SetTimeoutSeconds(job.Timeout);
    const auto aborted = [&] { return m_worker.StopRequested(); };

    // Program status.
    try {
        const TJsonPathValue doc = FetchJson(client, NagiosProgramStatusUrl(base), kStatusPrefix, job.Name,
                                             m_worker.Token(), {"data", "programstatus"});
        if (aborted())
            return Result{true, {}, {}, {}};
        if (!doc.Valid) {
            result.State = ssError;
            return result;
        }
        const TJson* status = doc.Value ? &*doc.Value : nullptr;
        if (!status) {
            LogMessage(kStatusPrefix + job.Name + QStringLiteral(" - JSON path not found"), LOG_ERROR);
            result.State = ssError;
            return result;
        }
        if (!status->is_object()) {
            LogMessage(kStatusPrefix + job.Name + QStringLiteral(" - jOject-error"), LOG_ERROR);
            result.State = ssError;
            return result;
        }
        const auto version = status->find("version");
        if (version != status->end()) {
            const std::optional<QString> plain = JsonValueText(*version);
            const QString text = plain ? *plain : QString::fromStdString(version->dump());
            result.Version = text;
            LogMessage(kStatusPrefix + job.Name + QStringLiteral(" - version: ") + text, LOG_INFO);
        }
    } catch (...) {
        LogMessage(kStatusPrefix + job.Name + QStringLiteral(" - JSON general error"), LOG_ERROR);
        result.State = ssError;
        return result;
    }

    // Host list.
    try {
        const TJsonPathValue doc = FetchJson(client, NagiosHostListUrl(base), kHostListPrefix, job.Name,
                                             m_worker.Token(), {"data", "hostlist"});
        if (aborted())
            return Result{true, {}, {}, {}};
        if (!doc.Valid) {
            result.State = ssError;
            return result;
        }
        const TJson* list = doc.Value ? &*doc.Value : nullptr;
        if (!list) {
            LogMessage(kHostListPrefix + job.Name + QStringLiteral(" - JSON path not found"), LOG_ERROR);
            result.State = ssError;
            return result;
        }
        if (!list->is_object()) {
            LogMessage(kHostListPrefix + job.Name + QStringLiteral(" - jObject-error"), LOG_ERROR);
        } else {
            for (const auto& [name, value] : list->items()) {
                TNagiosHost host;
                host.Name = QString::fromStdString(name);
                host.State = MapHostStatus(value);
                LogMessage(kHostListPrefix + job.Name + QStringLiteral(" - host: ") + host.Name
                               + QStringLiteral(" state: ") + QString::number(host.State),
                           LOG_INFO);
                result.Hosts.push_back(std::move(host));
            }
        }
    } catch (...) {
        LogMessage(kHostListPrefix + job.Name + QStringLiteral(" - JSON general error"), LOG_ERROR);
        result.Hosts.clear();
        result.State = ssError;
        return result;
    }
    if (result.Hosts.empty()) {
        LogMessage(kHostListPrefix + job.Name + QStringLiteral(" - hostlist empty"), LOG_ERROR);
        result.State = ssError;
        return result;
    }
    result.State = ssOk;

    // Services of each host; failures here change no state.
    for (TNagiosHost& host : result.Hosts) {
        try {
            const TJsonPathValue doc = FetchJson(client, NagiosServiceListUrl(base, host.Name), kServicesPrefix,
                                                 host.Name, m_worker.Token(),
                                                 {"data", "servicelist", host.Name.toStdString()});
            if (aborted())
                return Result{true, {}, {}, {}};
            if (!doc.Valid)
                continue;
            const TJson* services = doc.Value ? &*doc.Value : nullptr;
            if (!services) {
                LogMessage(kServicesPrefix + host.Name + QStringLiteral(" - JSON path not found"), LOG_ERROR);
                continue;
            }
            if (!services->is_object()) {
                LogMessage(kServicesPrefix + host.Name + QStringLiteral(" - jObject-error"), LOG_ERROR);
                continue;
            }
            if (services->empty()) {
                LogMessage(kServicesPrefix + host.Name + QStringLiteral(" - servicelist empty"), LOG_ERROR);
                continue;
            }
            for (const auto& [name, value] : services->items()) {
                if (name.empty())
                    continue;
                const QString service = QString::fromStdString(name);
                host.Services.append(service);
                LogMessage(kServicesPrefix + host.Name + QStringLiteral(" - service: ") + service, LOG_INFO);
            }
        } catch (...) {
            LogMessage(kServicesPrefix + host.Name + QStringLiteral(" - JSON general error"), LOG_ERROR);
        }
    }
    return result;
}

void TNagiosServerCheckThread::Commit(const Job& job, Result result)
{
    m_servers.withLock([&](std::vector<TNagiosServerRef>& servers) {
        // A server removed or made inactive meanwhile keeps what the window thread gave it.
        if (std::find(servers.begin(), servers.end(), job.Server) == servers.end() || !job.Server->Active)
            return;
        job.Server->Hosts = std::move(result.Hosts);
        if (result.State)
            job.Server->State = *result.State;
        if (result.Version)
            job.Server->Version = *result.Version;
    });
}
