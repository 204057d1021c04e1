#include "monitoring/NagiosRequesThread.h"

#include "common/LogMessage.h"
#include "model/NagiosServerLookup.h"
#include "model/NagiosUrl.h"
#include "model/VeskAgent.h"
#include "monitoring/NagiosHttpClient.h"
#include "monitoring/NagiosJson.h"
#include "monitoring/NagiosReplyText.h"
#include "monitoring/RemoveDuplicateLines.h"
#include "platform/StatusSink.h"

#include <QStringBuilder>

#include <optional>
#include <utility>
#include <vector>

uint8_t MapServiceStatus(int64_t status)
{
    switch (status) {
    case 2: return nsOk;
    case 4: return nsWarning;
    case 16: return nsCritical;
    default: return nsUnknown;
    }
}

uint8_t FoldTemplateState(const TNagiosRequestList& requests)
{
    uint8_t state = nsUnknown;
    for (const TNagiosRequestRef& request : requests) {
        if (!request)
            continue;
        if (request->State == nsCritical)
            return nsCritical;
        if (request->State == nsWarning)
            state = nsWarning;
        else if (state != nsWarning)
            state = request->State == nsOk ? nsOk : nsUnknown;
    }
    return state;
}

QString NagiosStateWord(int state)
{
    switch (state) {
    case 1: return QStringLiteral("OK");
    case 2: return QStringLiteral("Wrn");
    case 3: return QStringLiteral("Err");
    case 4: return QStringLiteral("NA");
    default: return QString();
    }
}

// What is asked of a server for a host, in the form the client and the JSON reader take: the
// service list URL is the same for every request, a service URL differs only in its last value.
// Kept from one evaluation to the next while server URL and host stay the same, as they do for
// the templates of one agent, which are queued one after the other.
struct TNagiosRequesThread::Urls {
    QString ServerUrl;
    QString Host;
    std::string HostUtf8;
    std::string ServiceListUrl;
    QString ServiceListLogUrl;
    std::string ServiceUrlStart;   // up to "&servicedescription="
    QString ServiceLogUrlStart;    // the same without credentials (they sit before the path)

    Urls(const QString& serverUrl, const QString& host) : ServerUrl(serverUrl), Host(host), HostUtf8(host.toStdString())
    {
        const QString base = NormalizeNagiosBaseUrl(serverUrl);
        const QString serviceList = NagiosServiceListUrl(base, host);
        ServiceListUrl = serviceList.toStdString();
        ServiceListLogUrl = NagiosUrlForLog(serviceList);
        const QString serviceStart = NagiosServiceUrl(base, host, QString());
        ServiceUrlStart = serviceStart.toStdString();
        ServiceLogUrlStart = NagiosUrlForLog(serviceStart);
    }
};

// What one evaluation needs, copied under the agent's Nagios lock.
struct TNagiosRequesThread::Input {
    QString TemplateName;
    QString Host;
    bool Debug = false;
    int32_t ServerIndex = -1;
    int32_t AgentIndex = -1;
    struct Request {
        TNagiosRequestRef Ref;
        QString Name;
        QString Service;
        std::string ServiceUtf8; // as the reply's member names are read
        uint8_t State = nsUnknown;
    };
    std::vector<Request> Requests; // the active ones
    const Urls* Asked = nullptr;   // what is asked of the agent's server
    std::size_t Current = 0;       // the request being evaluated

    const Request& Now() const { return Requests[Current]; }
    // Each line in one allocation: there are several for every GET.
    template <typename Suffix>
    QString TemplateLine(const Suffix& suffix) const
    {
        return QStringLiteral("request thread [tmpl:") % TemplateName % suffix;
    }
    template <typename Suffix>
    QString RequestLine(const Suffix& suffix) const
    {
        return QStringLiteral("request thread [tmpl:") % TemplateName % QStringLiteral("|req:") % Now().Name % suffix;
    }
    template <typename Suffix>
    QString ServiceLine(const QString& service, const Suffix& suffix) const
    {
        return QStringLiteral("request thread [tmpl:") % TemplateName % QStringLiteral("|serv:") % service % suffix;
    }
};

// The results of one request, written back under the lock.
struct TNagiosRequesThread::Outcome {
    uint8_t State = nsUnknown;
    uint8_t PrevState = nsUnknown;
    std::optional<QString> PluginOutput; // unchanged when no service matched
    bool Ok = false;                     // LastOk becomes now
};

TNagiosRequesThread::TNagiosRequesThread(TStatusPost changed, std::stop_token stop)
    : m_changed(changed), m_stop(std::move(stop))
{
}

TNagiosRequesThread::~TNagiosRequesThread() = default;

// The suffix of the reply's log line; without Debug a fixed text, so the line is one allocation.
QString TNagiosRequesThread::ReplyLogSuffix(bool debug, const std::string& body)
{
    if (debug)
        return QStringLiteral("] response: ") + QString::fromUtf8(body);
    return QStringLiteral("] response data received");
}

void TNagiosRequesThread::Evaluate(TVeskAgent& agent, const TNagiosTemplateRef& tmpl, TNagiosHttpClient& client)
{
    if (!tmpl)
        return;
    Input in;
    {
        auto lock = agent.LockNagios();
        const TAgentNagiosServer& binding = agent.Data.NagiosMon.Server;
        in.TemplateName = tmpl->Name;
        in.Host = binding.Host;
        in.Debug = binding.Debug;
        in.ServerIndex = binding.ServerIndex;
        in.AgentIndex = agent.Data.Index;
        for (const TNagiosRequestRef& request : *tmpl->Requests)
            if (request && request->Active)
                in.Requests.push_back(
                    {request, request->Name, request->Service, request->Service.toStdString(), request->State});
    }
    // The window thread looks the agent up by its index: it may have been deleted meanwhile.
    const auto agentValue = static_cast<TStatusValue>(in.AgentIndex);

    const std::optional<TNagiosServerAccess> server =
        agent.NagiosServers() ? agent.NagiosServers()->TakeNagiosServerAccess(in.ServerIndex) : std::nullopt;
    QString failure;
    if (!server)
        failure = QStringLiteral("] nagios-server not found");
    else if (server->State != ssOk)
        failure = QStringLiteral("] nagios-server state not OK");
    if (failure.isEmpty() && server->Url.isEmpty()) // the one URL that normalises to nothing
        failure = QStringLiteral("] nagios-server url empty");
    if (!failure.isEmpty()) {
        LogMessage(in.TemplateLine(failure), LOG_ERROR);
        // The dispatch has already set the template to 4; let the display show it.
        m_changed.Post(agentValue);
        return;
    }
    if (!m_urls || m_urls->ServerUrl != server->Url || m_urls->Host != in.Host)
        m_urls = std::make_unique<Urls>(server->Url, in.Host);
    in.Asked = m_urls.get();
    client.SetCredentials(server->User, server->Password);
    client.SetTimeoutSeconds(server->Timeout);

    QString resultText;
    std::vector<Outcome> outcomes(in.Requests.size());
    // Every request of the template asks the same host's service list: it is fetched once a pass
    // and each request reads its own service from that one reply.
    std::optional<THttpReply> serviceList;
    for (in.Current = 0; in.Current < in.Requests.size(); ++in.Current) {
        if (!EvaluateRequest(in, client, serviceList, outcomes[in.Current], resultText))
            return; // stopped: nothing is written, nothing posted
    }

    uint8_t state = nsUnknown;
    {
        auto lock = agent.LockNagios();
        // An agent deleted or disconnected meanwhile has had its states reset; keep them.
        if (agent.Destroying.load() || !agent.ConnectedForWorkers())
            return;
        const TDateTime now = NowDateTime();
        agent.NoteNagiosResults();
        for (std::size_t i = 0; i < in.Requests.size(); ++i) {
            TNagiosRequest& request = *in.Requests[i].Ref;
            const Outcome& out = outcomes[i];
            request.State = out.State;
            request.PrevState = out.PrevState;
            if (out.PluginOutput)
                request.PluginOutput = *out.PluginOutput;
            if (out.Ok)
                request.LastOk = now;
        }
        tmpl->ResultText = resultText;
        tmpl->State = FoldTemplateState(*tmpl->Requests);
        if (tmpl->State == nsOk)
            tmpl->LastOk = now;
        state = tmpl->State;
    }
    LogMessage(in.TemplateLine(QStringLiteral("] template-state: ") % NagiosStateWord(state)), LOG_INFO);
    m_changed.Post(agentValue);
}

bool TNagiosRequesThread::EvaluateRequest(const Input& in, TNagiosHttpClient& client,
                                          std::optional<THttpReply>& serviceList, Outcome& out,
                                          QString& resultText)
{
    out.PrevState = in.Now().State;
    out.State = nsUnknown;
    LogMessage(in.RequestLine(QStringLiteral("] request: ") % in.Asked->ServiceListLogUrl), LOG_INFO);
    if (!serviceList) {
        serviceList = client.Get(in.Asked->ServiceListUrl);
        if (m_stop.stop_requested())
            return false;
    }
    const THttpReply& reply = *serviceList;
    if (!reply.ok) {
        out.PrevState = nsUnknown;
        LogMessage(in.RequestLine(QStringLiteral("] get request error: ") % RequestFailureReason(reply)),
                   LOG_ERROR);
        return true;
    }
    const std::string& response = reply.body;
    if (response.size() <= 2)
        return true;
    LogMessage(in.RequestLine(ReplyLogSuffix(in.Debug, response)), LOG_INFO);

    try {
        const std::string& host = in.Asked->HostUtf8;
        const TJsonPathValue doc = ParseNagiosJsonPath(response, {"data", "servicelist", host});
        LogMessage(in.RequestLine(QStringLiteral("] get JSON servicelist")), LOG_INFO);
        if (!doc.Valid) {
            LogMessage(in.RequestLine(QStringLiteral("] JSON general error")), LOG_ERROR);
            return true;
        }
        const TJson* services = doc.Value ? &*doc.Value : nullptr;
        if (!services) {
            LogMessage(in.RequestLine(QStringLiteral("] JSON path not found (")
                                      + JsonPathText({"data", "servicelist", host})
                                      + QStringLiteral(")")),
                       LOG_ERROR);
            return true;
        }
        if (!services->is_object()) {
            LogMessage(in.RequestLine(QStringLiteral("] req-state: jObject-error")), LOG_INFO);
            out.State = nsUnknown;
        } else {
            const std::string& wanted = in.Now().ServiceUtf8;
            for (const auto& [name, value] : services->items()) {
                if (name != wanted)
                    continue;
                out.State = MapServiceStatus(value.is_number_integer() ? value.get<int64_t>() : -1);
                const QString plugin = GetPluginOutput(in, in.Now().Service, client, out);
                if (m_stop.stop_requested())
                    return false;
                resultText += QStringLiteral("[") % in.Now().Name % QStringLiteral("] ") % plugin % QStringLiteral("\r\n");
                out.PluginOutput = plugin;
                break;
            }
            LogMessage(in.RequestLine(QStringLiteral("] req-state: ") % NagiosStateWord(out.State)), LOG_INFO);
        }
    } catch (...) {
        LogMessage(in.RequestLine(QStringLiteral("] JSON general error")), LOG_ERROR);
        return true;
    }
    out.Ok = out.State == nsOk;
    return true;
}

QString TNagiosRequesThread::GetPluginOutput(const Input& in, const QString& service,
                                             TNagiosHttpClient& client, Outcome& out)
{
    const QString value = EncodeNagiosQueryValue(service);
    THttpReply reply = client.Get(in.Asked->ServiceUrlStart + value.toStdString());
    LogMessage(in.ServiceLine(service, QStringLiteral("] request: ") % in.Asked->ServiceLogUrlStart % value), LOG_INFO);
    if (!reply.ok) {
        if (m_stop.stop_requested())
            return QString(); // a shutdown, not a failure of the server
        out.PluginOutput = QString();
        LogMessage(in.ServiceLine(service, QStringLiteral("] request error ") % RequestFailureReason(reply)),
                   LOG_INFO);
        return QString();
    }
    if (reply.body.size() <= 2)
        return QString();
    LogMessage(in.ServiceLine(service, ReplyLogSuffix(in.Debug, reply.body)), LOG_INFO);

    // Duplicate lines go before parsing (a real service reply has none).
    const std::string response = RemoveDuplicateLines(reply.body);
    const TJsonPathValue doc = ParseNagiosJsonPath(response, {"data", "service", "plugin_output"});
    if (!doc.Valid) {
        LogMessage(in.ServiceLine(service, QStringLiteral("] plugin_output jData-error")), LOG_ERROR);
        return QString();
    }
    const TJson* output = doc.Value ? &*doc.Value : nullptr;
    if (!output) {
        LogMessage(in.ServiceLine(service, QStringLiteral("] plugin_output jResponse-error")), LOG_ERROR);
        return QString();
    }
    const std::optional<QString> text = JsonValueText(*output);
    if (!text) {
        LogMessage(in.ServiceLine(service, QStringLiteral("] plugin_output: jObject-error")), LOG_ERROR);
        return QString();
    }
    // Kept and logged as Nagios keeps it: a plugin that floods is cut, not stored whole.
    const QString kept = CutPluginOutput(*text);
    LogMessage(in.ServiceLine(service, QStringLiteral("] plugin_output: ") % kept), LOG_INFO);
    return kept;
}
