/*
 * Puts model records into their starting state and empties them again at the end of their use. The
 * Init functions overwrite a whole record with its defaults, then fill in indexes, names and
 * values from the settings; the New functions allocate a shared record and run the matching Init
 * on it. Indexes come from counters that the caller passes by reference and that advance with each
 * record. The Dispose functions for servers and requests clear the record, then drop the caller's
 * reference.
 */
#include "model/ModelInit.h"

#include "common/GenRout.h"

#include <limits>

namespace {

// A counter at the highest index stays there (a file can set it so) rather than wrapping.
int32_t TakeIndex(int32_t& counter)
{
    // A counter at 7 gives 7 and becomes 8; at 2147483647 it gives that same value on every call.
    return counter < std::numeric_limits<int32_t>::max() ? counter++ : counter;
}

void WipeText(QString& text)
{
    // The characters are overwritten first, since clear alone would let go of the buffer with the
    // text still in it.
    text.fill(QChar(0));
    text.clear();
}

} // namespace

QString MapIpcName(int instanceNo)
{
    return QStringLiteral("orvanta_%1").arg(instanceNo);
}

void InitNetworkData(TNetworkData& network)
{
    network = TNetworkData{};
    network.Index = 0;
    network.Info.Name = "Monitoring Network";
    network.Info.ShortName = "m_netw";
    network.Info.Description = "Network Description";
}

void InitRegionData(TRegionData& region, int32_t& nextRegionIndex)
{
    region = TRegionData{};
    region.Index = TakeIndex(nextRegionIndex);
}

void InitClusterData(TClusterData& cluster, const TSettings& settings, int32_t& nextClusterIndex)
{
    cluster = TClusterData{};
    cluster.Index = TakeIndex(nextClusterIndex);
    cluster.StatSize = settings.Cluster.Size_Stat;
    cluster.StatCols = settings.Cluster.Columns_Stat;
    cluster.StatAuto = false;
    cluster.SiteCols = 1;
    cluster.SiteAuto = false;
}

void InitAgentData(TAgentData& agent, const TSettings& settings, int instanceNo, int32_t& nextAgentIndex)
{
    // A fresh record: new, unshared receiver and template lists.
    agent = TAgentData{};
    agent.Index = TakeIndex(nextAgentIndex);
    agent.Connect.AutoConnect = settings.General.AgentAutoConnect;
    agent.SignMode = settings.Agent.SignMode;
    // Only instance numbers below 2 take the polling setting; instance 2 gets false even when the
    // setting is on.
    agent.PollMode = instanceNo < 2 ? settings.Agent.PollMode : false;
    agent.ResetErrManually = settings.Agent.ResetErr;
    agent.StartDelay = settings.Agent.StartDelay;
    agent.MailActive = settings.Smtp.Active;
    agent.SmsActive = settings.Sms.Active;
    agent.SmsTime = settings.Sms.Time;
    agent.SmsCount = settings.Sms.Count;
    agent.NotifyMode = settings.Notify.Mode;
    agent.NotifyTime = settings.Notify.Time;
    // The name depends on the instance number alone, so agents of one instance share it.
    agent.Ipc.IpcName = MapIpcName(instanceNo);
}

void InitNagiosServer(TNagiosServer* server, int32_t& nextServerId)
{
    if (!server)
        return;
    *server = TNagiosServer{};
    // The index is taken before the name is built from it: a counter at 3 gives "Nagios-Server_3".
    server->Idx = TakeIndex(nextServerId);
    server->Name = QStringLiteral("Nagios-Server_%1").arg(server->Idx);
}

// Other holders of the record see it emptied too, because the fields are cleared in the shared
// object before this reference is dropped.
void DisposeNagiosServer(TNagiosServerRef& server)
{
    if (!server)
        return;
    WipeText(server->Password);
    server->Url.clear();
    server->User.clear();
    server->Name.clear();
    server->Info.clear();
    server->Version.clear();
    ClearNagiosHostList(&server->Hosts);
    server.reset();
}

void InitNagiosHost(TNagiosHost* host)
{
    if (!host)
        return;
    *host = TNagiosHost{};
}

void DisposeNagiosHost(TNagiosHost* host)
{
    if (!host)
        return;
    host->Name.clear();
    host->Services.clear();
}

void ClearNagiosHostList(TNagiosHostList* hosts)
{
    if (!hosts)
        return;
    // Each host is emptied while it is still in the list, as erase ends its lifetime.
    while (!hosts->empty()) {
        DisposeNagiosHost(&hosts->front());
        hosts->erase(hosts->begin());
    }
}

// The index comes from the caller, not from a counter, so keeping it unique is the caller's part.
void InitNagiosTemplate(TNagiosTemplate* tmpl, int32_t index)
{
    if (!tmpl)
        return;
    *tmpl = TNagiosTemplate{};
    tmpl->Index = index;
    const QString digits = PadZero(QString::number(index), 2);
    tmpl->Name = "template_" + digits;
    tmpl->ShortName = "T_" + digits;
}

void InitNagiosRequest(TNagiosRequest* request, TNagiosTemplate* owner)
{
    if (!request)
        return;
    *request = TNagiosRequest{};
    // A plain pointer that does not keep the template alive; null is stored as it is.
    request->Template = owner;
}

void DisposeNagiosRequest(TNagiosRequestRef& request)
{
    if (!request)
        return;
    request->Service.clear();
    request->Name.clear();
    request->Info.clear();
    request->PluginOutput.clear();
    request.reset();
}

TNagiosServerRef NewNagiosServer(int32_t& nextServerId)
{
    auto server = std::make_shared<TNagiosServer>();
    InitNagiosServer(server.get(), nextServerId);
    return server;
}

TNagiosTemplateRef NewNagiosTemplate(int32_t index)
{
    auto tmpl = std::make_shared<TNagiosTemplate>();
    InitNagiosTemplate(tmpl.get(), index);
    return tmpl;
}

// The request only points to its owner; adding it to the template is left to the caller.
TNagiosRequestRef NewNagiosRequest(TNagiosTemplate* owner)
{
    auto request = std::make_shared<TNagiosRequest>();
    InitNagiosRequest(request.get(), owner);
    return request;
}
