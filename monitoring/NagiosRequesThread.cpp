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
        uint8_t State = nsUnknown;
    };
    std::vector<Request> Requests; // the active ones
    QString ServiceListUrl;        // the same for every request of the template
    QString ServiceListLogUrl;
    std::size_t Current = 0;       // the request being evaluated

    const Request& Now() const { return Requests[Current]; }
    // Each line in one allocation: there are several for every GET.
    QString TemplateLine(const QString& suffix) const
    {
        return QStringLiteral("request thread [tmpl:") % TemplateName % suffix;
    }
    QString RequestLine(const QString& suffix) const
    {
        return QStringLiteral("request thread [tmpl:") % TemplateName % QStringLiteral("|req:") % Now().Name % suffix;
    }
    QString ServiceLine(const QString& service, const QString& suffix) const
    {
        return QStringLiteral("request thread [tmpl:") % TemplateName % QStringLiteral("|serv:") % service % suffix;
    }
};

// The results of one request, written back under the lock.
struct TNagiosRequesThread::Outcome {
    uint8_t State = nsUnknown;
    uint8_t PrevState = nsUnknown;
    std::string Response;
    std::optional<QString> PluginOutput; // unchanged when no service matched
    bool Ok = false;                     // LastOk becomes now
};

TNagiosRequesThread::TNagiosRequesThread(IStatusSink* sink, std::stop_token stop)
    : m_sink(sink), m_stop(std::move(stop))
{
}

void TNagiosRequesThread::LogReply(const QString& line, bool debug, const std::string& body) const
{
    if (debug)
        LogMessage(line + QStringLiteral("] response: ") + QString::fromUtf8(body), LOG_INFO);
    else
        LogMessage(line + QStringLiteral("] response data received"), LOG_INFO);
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
                in.Requests.push_back({request, request->Name, request->Service, request->State});
    }
    // The window thread looks the agent up by its index: it may have been deleted meanwhile.
    const auto agentValue = static_cast<TStatusValue>(in.AgentIndex);

    const std::optional<TNagiosServerAccess> server = TakeNagiosServerAccess(in.ServerIndex);
    QString failure;
    if (!server)
        failure = QStringLiteral("] nagios-server not found");
    else if (server->State != ssOk)
        failure = QStringLiteral("] nagios-server state not OK");
    const QString base = server ? NormalizeNagiosBaseUrl(server->Url) : QString();
    if (failure.isEmpty() && base.isEmpty())
        failure = QStringLiteral("] nagios-server url empty");
    if (!failure.isEmpty()) {
        LogMessage(in.TemplateLine(failure), LOG_ERROR);
        // The dispatch has already set the template to 4; let the display show it.
        if (m_sink)
            m_sink->Post(ST_AGENT_CHANGED, agentValue);
        return;
    }
    in.ServiceListUrl = NagiosServiceListUrl(base, in.Host);
    in.ServiceListLogUrl = NagiosUrlForLog(in.ServiceListUrl);
    client.SetCredentials(server->User, server->Password);
    client.SetTimeoutSeconds(server->Timeout);

    QString resultText;
    std::vector<Outcome> outcomes(in.Requests.size());
    for (in.Current = 0; in.Current < in.Requests.size(); ++in.Current) {
        if (!EvaluateRequest(in, base, client, outcomes[in.Current], resultText))
            return; // stopped: nothing is written, nothing posted
    }

    uint8_t state = nsUnknown;
    {
        auto lock = agent.LockNagios();
        // An agent deleted or disconnected meanwhile has had its states reset; keep them.
        if (agent.Destroying.load() || !agent.ConnectedForWorkers())
            return;
        const TDateTime now = NowDateTime();
        for (std::size_t i = 0; i < in.Requests.size(); ++i) {
            TNagiosRequest& request = *in.Requests[i].Ref;
            const Outcome& out = outcomes[i];
            request.State = out.State;
            request.PrevState = out.PrevState;
            request.Response = QString::fromUtf8(out.Response);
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
    LogMessage(in.TemplateLine(QStringLiteral("] template-state: ") + NagiosStateWord(state)), LOG_INFO);
    if (m_sink)
        m_sink->Post(ST_AGENT_CHANGED, agentValue);
}

bool TNagiosRequesThread::EvaluateRequest(const Input& in, const QString& base, TNagiosHttpClient& client,
                                          Outcome& out, QString& resultText)
{
    out.PrevState = in.Now().State;
    out.State = nsUnknown;
    LogMessage(in.RequestLine(QStringLiteral("] request: ") + in.ServiceListLogUrl), LOG_INFO);
    THttpReply reply = client.Get(in.ServiceListUrl);
    if (m_stop.stop_requested())
        return false;
    if (!reply.ok) {
        out.PrevState = nsUnknown;
        LogMessage(in.RequestLine(QStringLiteral("] get request error: ") + RequestFailureReason(reply)),
                   LOG_ERROR);
        return true;
    }
    out.Response = std::move(reply.body);
    if (out.Response.size() <= 2)
        return true;
    LogReply(in.RequestLine(QString()), in.Debug, out.Response);

    try {
        const std::string host = in.Host.toStdString();
        const TJsonPathValue doc = ParseNagiosJsonPath(out.Response, {"data", "servicelist", host});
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
            const std::string wanted = in.Now().Service.toStdString();
            for (const auto& [name, value] : services->items()) {
                if (name != wanted)
                    continue;
                out.State = MapServiceStatus(value.is_number_integer() ? value.get<int64_t>() : -1);
                const QString plugin = GetPluginOutput(in, base, in.Now().Service, client, out);
                if (m_stop.stop_requested())
                    return false;
                resultText += QStringLiteral("[") + in.Now().Name + QStringLiteral("] ") + plugin
                    + QStringLiteral("\r\n");
                out.PluginOutput = plugin;
                break;
            }
            LogMessage(in.RequestLine(QStringLiteral("] req-state: ") + NagiosStateWord(out.State)), LOG_INFO);
        }
    } catch (...) {
        LogMessage(in.RequestLine(QStringLiteral("] JSON general error")), LOG_ERROR);
        return true;
    }
    out.Ok = out.State == nsOk;
    return true;
}

QString TNagiosRequesThread::GetPluginOutput(const Input& in, const QString& base, const QString& service,
                                             TNagiosHttpClient& client, Outcome& out)
{
    out.Response.clear();
    const QString url = NagiosServiceUrl(base, in.Host, service);
    THttpReply reply = client.Get(url);
    LogMessage(in.ServiceLine(service, QStringLiteral("] request: ") + NagiosUrlForLog(url)), LOG_INFO);
    if (!reply.ok) {
        if (m_stop.stop_requested())
            return QString(); // a shutdown, not a failure of the server
        out.PluginOutput = QString();
        LogMessage(in.ServiceLine(service, QStringLiteral("] request error ") + RequestFailureReason(reply)),
                   LOG_INFO);
        return QString();
    }
    out.Response = std::move(reply.body);
    if (out.Response.size() <= 2)
        return QString();
    LogReply(in.ServiceLine(service, QString()), in.Debug, out.Response);

    // As the original did: duplicate lines go before parsing (a real service reply has none).
    out.Response = RemoveDuplicateLines(out.Response);
    const TJsonPathValue doc = ParseNagiosJsonPath(out.Response, {"data", "service", "plugin_output"});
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
    LogMessage(in.ServiceLine(service, QStringLiteral("] plugin_output: ") + kept), LOG_INFO);
    return kept;
}
