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

#include <functional>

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

// How a query ended.
enum class TQueryEnd {
    Done,      // the member is an object and was read
    NotObject, // the member is there but no object (logged)
    Failed,    // the request, the reply or the member failed, or reading it threw (logged)
    Aborted,   // the thread was stopped (no line)
};

// One query of the check: FetchJson, then the member at the path must be there and be an object,
// which read then takes in. Every failure is logged, notObject naming a member that is no object,
// and so is an exception anywhere in it ("JSON general error").
TQueryEnd QueryObject(TNagiosHttpClient& client, const QString& url, const QString& prefix, const QString& name,
                      const std::stop_token& stop, std::initializer_list<std::string> path,
                      const QString& notObject, const std::function<void(const TJson&)>& read)
{
    try {
        const TJsonPathValue doc = FetchJson(client, url, prefix, name, stop, path);
        if (stop.stop_requested())
            return TQueryEnd::Aborted;
        if (!doc.Valid)
            return TQueryEnd::Failed;
        if (!doc.Value) {
            LogMessage(prefix + name + QStringLiteral(" - JSON path not found"), LOG_ERROR);
            return TQueryEnd::Failed;
        }
        if (!doc.Value->is_object()) {
            LogMessage(prefix + name + QStringLiteral(" - ") + notObject, LOG_ERROR);
            return TQueryEnd::NotObject;
        }
        read(*doc.Value);
        return TQueryEnd::Done;
    } catch (...) {
        LogMessage(prefix + name + QStringLiteral(" - JSON general error"), LOG_ERROR);
        return TQueryEnd::Failed;
    }
}

} // namespace

TNagiosServerCheckThread::TNagiosServerCheckThread(TThreadList<TNagiosServerRef>& servers, IStatusSink* sink)
    : m_servers(servers), m_sink(sink), m_worker([this] { RunPass(); }, kPassPause)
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
    if (m_sink)
        m_sink->Post(ST_NAGIOS_CHECKED, 0);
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
    const Result aborted{true, {}, {}, {}};

    // Program status.
    const TQueryEnd status = QueryObject(client, NagiosProgramStatusUrl(base), kStatusPrefix, job.Name,
                                         m_worker.Token(), {"data", "programstatus"}, QStringLiteral("jOject-error"),
                                         [&](const TJson& object) {
        const auto version = object.find("version");
        if (version != object.end()) {
            const std::optional<QString> plain = JsonValueText(*version);
            const QString text = plain ? *plain : QString::fromStdString(version->dump());
            result.Version = text;
            LogMessage(kStatusPrefix + job.Name + QStringLiteral(" - version: ") + text, LOG_INFO);
        }
    });
    if (status == TQueryEnd::Aborted)
        return aborted;
    if (status != TQueryEnd::Done) {
        result.State = ssError;
        return result;
    }

    // Host list; a list that is no object counts as empty.
    const TQueryEnd hosts = QueryObject(client, NagiosHostListUrl(base), kHostListPrefix, job.Name,
                                        m_worker.Token(), {"data", "hostlist"}, QStringLiteral("jObject-error"),
                                        [&](const TJson& list) {
        for (const auto& [name, value] : list.items()) {
            TNagiosHost host;
            host.Name = QString::fromStdString(name);
            host.State = MapHostStatus(value);
            LogMessage(kHostListPrefix + job.Name + QStringLiteral(" - host: ") + host.Name
                           + QStringLiteral(" state: ") + QString::number(host.State),
                       LOG_INFO);
            result.Hosts.push_back(std::move(host));
        }
    });
    if (hosts == TQueryEnd::Aborted)
        return aborted;
    if (hosts == TQueryEnd::Failed) {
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
        const TQueryEnd services = QueryObject(client, NagiosServiceListUrl(base, host.Name), kServicesPrefix,
                                               host.Name, m_worker.Token(),
                                               {"data", "servicelist", host.Name.toStdString()},
                                               QStringLiteral("jObject-error"), [&](const TJson& list) {
            if (list.empty()) {
                LogMessage(kServicesPrefix + host.Name + QStringLiteral(" - servicelist empty"), LOG_ERROR);
                return;
            }
            for (const auto& [name, value] : list.items()) {
                if (name.empty())
                    continue;
                const QString service = QString::fromStdString(name);
                host.Services.append(service);
                LogMessage(kServicesPrefix + host.Name + QStringLiteral(" - service: ") + service, LOG_INFO);
            }
        });
        if (services == TQueryEnd::Aborted)
            return aborted;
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
