#include "model/AgentRegistry.h"

#include "common/LogMessage.h"
#include "model/ModelInit.h"
#include "model/AgentTree.h"
#include "model/NetworkState.h"
#include "platform/PostToThread.h"


#include <algorithm>

namespace {

std::shared_ptr<TAddrList> CopyReceivers(const std::shared_ptr<TAddrList>& source)
{
    return std::make_shared<TAddrList>(source ? *source : TAddrList{});
}

// A template of the duplicate's source as the copy takes it, read under the source's lock: the
// whole record and its requests by value.
struct TTemplateCopy {
    TNagiosTemplate Template;
    std::vector<TNagiosRequest> Requests;
};

// The copy's template made from its source's: the whole record, but its run-time state starts
// anew, its request records are its own and it belongs to agent.
TNagiosTemplateRef CopyTemplate(const TTemplateCopy& from, TVeskAgent* agent)
{
    const TNagiosTemplate fresh;
    auto t = std::make_shared<TNagiosTemplate>(from.Template);
    t->State = fresh.State;
    t->PrevState = fresh.PrevState;
    t->LastOk = fresh.LastOk;
    t->LastRun = fresh.LastRun;
    t->ResultText = fresh.ResultText;
    t->DispatchTick = fresh.DispatchTick;
    t->AddLogged = fresh.AddLogged;
    t->Agent = agent;
    t->Requests = std::make_shared<TNagiosRequestList>();
    const TNagiosRequest freshRequest;
    for (const TNagiosRequest& r : from.Requests) {
        auto request = std::make_shared<TNagiosRequest>(r);
        request->State = freshRequest.State;
        request->PrevState = freshRequest.PrevState;
        request->LastOk = freshRequest.LastOk;
        request->PluginOutput = freshRequest.PluginOutput;
        request->Template = t.get();
        t->Requests->push_back(request);
    }
    return t;
}

} // namespace

TAgentRegistry::TAgentRegistry(TNetworkState& network, const TSettings& settings, int instanceNo, TStatusPost clusterRepaint)
    : m_network(network), m_settings(settings), m_instanceNo(instanceNo), m_clusterRepaint(clusterRepaint)
{
}

TAgentRegistry::~TAgentRegistry()
{
    FreeAll();
}

TRegionData TAgentRegistry::NewRegionData()
{
    TRegionData region;
    InitRegionData(region, m_network.NextRegionIndex);
    return region;
}

TClusterData TAgentRegistry::NewClusterData()
{
    TClusterData cluster;
    InitClusterData(cluster, m_settings, m_network.NextClusterIndex);
    return cluster;
}

TAgentData TAgentRegistry::NewAgentData()
{
    TAgentData agent;
    InitAgentData(agent, m_settings, m_instanceNo, m_network.NextAgentIndex);
    return agent;
}

TRegionData* TAgentRegistry::CreateRegion(const TRegionData& region)
{
    auto copy = std::make_shared<TRegionData>(region);
    m_network.RegionList.push_back(copy);
    return copy.get();
}

TClusterEntry* TAgentRegistry::CreateCluster(const TClusterData& cluster)
{
    auto entry = std::make_shared<TClusterEntry>();
    entry->Cluster = std::make_unique<TVeskCluster>(cluster.Index, m_clusterRepaint);
    entry->Cluster->Data = cluster;
    const QString idx = QString::number(cluster.Index);
    m_views->PrepareClusterWindows(*entry, "ClusterForm_" + idx, "SiteViewForm_" + idx);
    m_network.ClusterList.push_back(entry);
    TVeskCluster* object = entry->Cluster.get();
    // The entry owns the cluster, so it is there for every tick of it.
    object->OnTick = [this, owner = entry.get()](TVeskCluster*) { ClusterTick(*owner); };
    object->OnRepaint = [this](TVeskCluster* sender) { ClusterRepaintTick(sender); };
    object->RepaintDue = [this, owner = entry.get()](TVeskCluster*) { return !AtRest(*owner, owner->KnownAgents.RepaintRestAt); };
    object->OnNotify = [this](TVeskCluster* sender, TVeskAgent* agent, int32_t code) { OnClusterNotify(sender, agent, code); };
    return entry.get();
}

TAgentEntry& TAgentRegistry::CreateAgent(TAgentData& record, TClusterEntry* cluster)
{
    auto entry = std::make_shared<TAgentEntry>();
    auto agent = std::make_shared<TVeskAgent>(record.Index, record.Mib.FileName.str());
    agent->SetNagiosServers(&m_network.NagiosServerList);
    agent->OnAgentEvent = [this](TVeskAgent* a) { OnAgentEvent(a); };
    agent->OnConnect = [this](TVeskAgent* a) { OnAgentConnected(a); };
    agent->OnDisconnect = [this](TVeskAgent* a) { OnAgentDisconnected(a); };
    agent->OnErrorDisconnect = [this](TVeskAgent* a) { OnAgentErrorDisconnect(a); };
    agent->OnSpareEvent = [](TVeskAgent*) {};

    TAgentData data = record;
    data.Status = TAgentStatusBlock{};
    data.Mib = TAgentMibData{};
    data.NagiosMon.Server.State = TAgentNagiosServer{}.State;
    data.Ipc.LastSendTime = DateTimeNever;
    if (data.Connect.IpAddress.isEmpty())
        data.Connect.IpAddress = "0.0.0.0";
    if (!data.MailReceivers)
        data.MailReceivers = std::make_shared<TAddrList>();
    if (!data.SmsReceivers)
        data.SmsReceivers = std::make_shared<TAddrList>();

    // The templates move from the record to the agent.
    auto templates = std::make_shared<TNagiosTemplateList>();
    if (!record.NagiosMon.Templates || record.NagiosMon.Templates->empty()) {
        for (int i = 0; i < 20; ++i)
            templates->push_back(NewNagiosTemplate(i));
    } else {
        *templates = *record.NagiosMon.Templates;
        record.NagiosMon.Templates->clear();
    }
    for (const TNagiosTemplateRef& tmpl : *templates)
        if (tmpl)
            tmpl->Agent = agent.get();
    data.NagiosMon.Templates = templates;
    agent->SetData(data);

    entry->Agent = agent;
    entry->ClusterEntry = cluster;
    entry->StatusTile = m_views->CreateStatusTile(*entry, "StatusViewFrame_" + QString::number(data.Index));
    agent->InitMonitoring();
    // [Agent] DefStatusMon would switch monitoring slots on; the console defines no polling
    // operation for them, so new agents start with every slot off.
    m_network.AgentList.Add(entry);
    ++m_listVersion;
    if (m_settings.General.AgentAutoConnect)
        agent->Data.Connect.DisconnectReason = 1;
    return *entry;
}

void TAgentRegistry::FreeAllAgents()
{
    std::vector<TAgentEntryRef> entries;
    std::vector<TAgentEntryRef> nagios; // freed after the lock, as TThreadList::Clear does
    m_network.AgentList.withLock([&](std::vector<TAgentEntryRef>& items) { entries.swap(items); });
    ++m_listVersion;
    m_network.NagiosAgentList.withLock([&](std::vector<TAgentEntryRef>& items) {
        nagios.swap(items);
        for (const TAgentEntryRef& entry : nagios)
            if (entry)
                entry->NagiosListed = false;
    });
    NagiosPlanChanged();
    m_network.AgentEventList.Clear();
    m_network.ChangedAgentList.Clear();
    for (const TAgentEntryRef& entry : entries) {
        if (!entry || !entry->Agent)
            continue;
        TVeskAgent& agent = *entry->Agent;
        agent.Destroying.store(true);
        agent.OnAgentEvent = nullptr;
        agent.OnConnect = nullptr;
        agent.OnDisconnect = nullptr;
        agent.OnErrorDisconnect = nullptr;
        if (entry->ClusterEntry && entry->ClusterEntry->Cluster)
            entry->ClusterEntry->Cluster->RemovePending(&agent);
    }
    m_views->ReleaseAllAgentViews(entries);
}

void TAgentRegistry::FreeAll()
{
    FreeAllAgents();
    m_network.ClusterList.clear();
    m_network.RegionList.clear();
}

TClusterEntry* TAgentRegistry::FindClusterEntry(const TVeskCluster* cluster) const
{
    return m_clusterIndex.ByObject(m_network.ClusterList, cluster).get();
}

TClusterEntry* TAgentRegistry::FindClusterEntryById(int32_t index) const
{
    return m_clusterIndex.ById(m_network.ClusterList, index).get();
}

TAgentEntryRef TAgentRegistry::FindAgentEntry(const TVeskAgent* agent) const
{
    if (!agent)
        return nullptr;
    return m_network.AgentList.withLock([&](std::vector<TAgentEntryRef>& items) { return m_agentIndex.ByObject(items, agent); });
}

TAgentEntryRef TAgentRegistry::FindListedEntry(const TAgentEntry* entry) const
{
    if (!entry || !entry->Agent)
        return nullptr;
    TAgentEntryRef found = FindAgentEntry(entry->Agent.get());
    return found.get() == entry ? found : nullptr;
}

TAgentEntryRef TAgentRegistry::FindAgentEntryById(int32_t index) const
{
    return m_network.AgentList.withLock([&](std::vector<TAgentEntryRef>& items) { return m_agentIndex.ById(items, index); });
}

TAgentEntryRef TAgentRegistry::FindAgentEntryById(int32_t index, int32_t next) const
{
    return m_network.AgentList.withLock([&](std::vector<TAgentEntryRef>& items) {
        m_agentIndex.WarmById(next);
        return m_agentIndex.ById(items, index);
    });
}

TVeskAgentRef TAgentRegistry::FindAgentById(int32_t index) const
{
    const TAgentEntryRef entry = FindAgentEntryById(index);
    return entry ? entry->Agent : nullptr;
}

bool TAgentRegistry::IsNagiosAgent(const TAgentEntry& entry) const
{
    return m_network.NagiosAgentList.withLock([&](std::vector<TAgentEntryRef>&) { return entry.NagiosListed; });
}

void TAgentRegistry::RemoveNagiosEntry(const TAgentEntryRef& entry)
{
    m_network.NagiosAgentList.withLock([&](std::vector<TAgentEntryRef>& items) {
        if (!entry || !entry->NagiosListed)
            return;
        entry->NagiosListed = false;
        if (m_nagiosRemovalBatches > 0)
            m_nagiosRemoved = true; // it leaves the list at the batch's end
        else
            items.erase(std::remove(items.begin(), items.end(), entry), items.end());
    });
}

void TAgentRegistry::EndNagiosRemovals()
{
    if (--m_nagiosRemovalBatches > 0 || !m_nagiosRemoved)
        return;
    m_nagiosRemoved = false;
    std::vector<TAgentEntryRef> gone; // freed after the lock
    m_network.NagiosAgentList.withLock([&](std::vector<TAgentEntryRef>& items) {
        // An entry listed again meanwhile stays once, at its last place, where it was listed again.
        std::vector<char> keep(items.size());
        std::unordered_set<const TAgentEntry*> seen;
        for (std::size_t i = items.size(); i-- > 0;)
            keep[i] = items[i] && items[i]->NagiosListed && seen.insert(items[i].get()).second;
        std::size_t kept = 0;
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (!keep[i])
                gone.push_back(std::move(items[i]));
            else if (kept++ != i)
                items[kept - 1] = std::move(items[i]);
        }
        items.resize(kept);
    });
}

bool TAgentRegistry::TemplateHasActiveRequest(const TNagiosTemplate* tmpl)
{
    if (!tmpl || !tmpl->Active || !tmpl->Requests)
        return false;
    return std::any_of(tmpl->Requests->begin(), tmpl->Requests->end(),
        [](const TNagiosRequestRef& r) { return r && r->Active && !r->Service.isEmpty(); });
}

void TAgentRegistry::OnAgentEvent(TVeskAgent* agent)
{
    if (TVeskAgentRef ref = agent ? agent->weak_from_this().lock() : nullptr)
        m_network.AgentEventList.AddUnique(ref);
}

void TAgentRegistry::RemoveAgentEvent(TVeskAgent* agent)
{
    if (TVeskAgentRef ref = agent ? agent->weak_from_this().lock() : nullptr)
        m_network.AgentEventList.Remove(ref);
}

TAgentEntryRef TAgentRegistry::EntryOf(const TVeskAgent* agent) const
{
    return m_commanded && agent && m_commanded->Agent.get() == agent ? m_commanded : FindAgentEntry(agent);
}

TAgentEntryRef TAgentRegistry::ShowConnected(TVeskAgent* agent, bool connected)
{
    const TAgentEntryRef entry = EntryOf(agent);
    if (!entry)
        return nullptr;
    if (entry->SiteTile)
        m_views->SiteTileConnected(*entry, connected);
    m_states->SetAgentConnected(*entry, connected, entry == m_commanded ? m_commandedNode : TAgentNodeFound{});
    return entry;
}

void TAgentRegistry::OnAgentConnected(TVeskAgent* agent)
{
    const TAgentEntryRef entry = ShowConnected(agent, true);
    if (!entry)
        return;
    if (agent->Data.Protocol == apNagios) {
        m_network.NagiosAgentList.withLock([&](std::vector<TAgentEntryRef>& items) {
            if (entry->NagiosListed)
                return;
            entry->NagiosListed = true;
            PrepareAgentNagios(*entry);
            items.push_back(entry);
        });
    }
    m_window->RefreshNetworkLabel();
}

void TAgentRegistry::PrepareAgentNagios(TAgentEntry& entry)
{
    if (!entry.Agent)
        return;
    TVeskAgent& agent = *entry.Agent;
    {
        auto lock = agent.LockNagios();
        // An inactive template stays so (TemplateHasActiveRequest asks for Active first) and
        // keeps its records as they are: its requests are not visited. Nor are the records of the
        // templates that the last pass left off, while no template has been switched on since.
        const std::uint64_t switchedOn = TTemplateSwitch::SwitchedOn();
        std::uint64_t leftOn = 0;
        const auto active = [](const TNagiosTemplate& tmpl) -> bool {
            tmpl.Active.Note();
            return tmpl.Active;
        };
        const auto ready = [&leftOn](TNagiosTemplate& tmpl, std::size_t place) {
            tmpl.Active = TemplateHasActiveRequest(&tmpl);
            if (!tmpl.Active)
                return;
            if (place < 64)
                leftOn |= std::uint64_t{1} << place;
            tmpl.State = tmpl.PrevState = nsUnknown;
            tmpl.LastRun = tmpl.LastOk = DateTimeNever;
            for (const TNagiosRequestRef& request : *tmpl.Requests) {
                if (!request || !request->Active)
                    continue;
                request->State = request->PrevState = nsUnknown;
                request->LastOk = DateTimeNever;
            }
        };
        VisitTemplatesWhere(*agent.Data.NagiosMon.Templates, active, ready, agent.TemplatesLeftOn());
        agent.NoteTemplatesLeftOn(leftOn, switchedOn);
    }
    NagiosPlanChanged();
}

void TAgentRegistry::OnAgentDisconnected(TVeskAgent* agent)
{
    const TAgentEntryRef entry = ShowConnected(agent, false);
    if (!entry)
        return;
    if (entry->ClusterEntry && entry->ClusterEntry->Cluster)
        entry->ClusterEntry->Cluster->RemovePending(agent);
    TAgentStatusBlock status;
    agent->GetStatus(status);
    UpdateAgentStatusView(agent, status);
    // Whatever its protocol now: the dialog may have changed it while it was connected.
    RemoveNagiosEntry(entry);
}

void TAgentRegistry::OnAgentErrorDisconnect(TVeskAgent* agent)
{
    const TAgentEntryRef entry = FindAgentEntry(agent);
    if (entry && entry->ClusterEntry && entry->ClusterEntry->Cluster)
        entry->ClusterEntry->Cluster->AddPending(agent, 0);
}

void TAgentRegistry::OnClusterNotify(TVeskCluster*, TVeskAgent* agent, int32_t code)
{
    if (AppClosing.load() || !agent || code != 0)
        return;
    if (const TAgentEntryRef entry = FindAgentEntry(agent))
        entry->Agent->Connect();
}

std::vector<TAgentEntryRef> TAgentRegistry::AgentsUnder(TClusterEntry* cluster) const
{
    std::vector<TAgentEntryRef> result;
    if (!cluster)
        return result;
    if (!m_tree) {
        for (const TAgentEntryRef& r : m_network.AgentList.Snapshot())
            if (r && r->ClusterEntry == cluster)
                result.push_back(r);
        return result;
    }
    TClusterEntry::TKnownAgents& known = cluster->KnownAgents;
    const std::uint64_t shape = m_tree->ShapeVersion();
    const std::uint64_t listed = m_listVersion.load();
    if (known.Shape != shape || known.Listed != listed) {
        // The cluster's own agents, each taken from AgentList by one probe.
        TAgentEntryList entries;
        m_tree->CollectClusterAgents(cluster, &entries);
        known = TClusterEntry::TKnownAgents{shape, listed, {}};
        m_network.AgentList.withLock([&](std::vector<TAgentEntryRef>& items) {
            for (TAgentEntry* e : entries)
                if (TAgentEntryRef found = e && e->Agent ? m_agentIndex.ByObject(items, e->Agent.get()) : nullptr;
                    found.get() == e)
                    known.Agents.push_back(found);
        });
    }
    // Held weakly, so that the list here never keeps a deleted agent's entry alive.
    result.reserve(known.Agents.size());
    for (const std::weak_ptr<TAgentEntry>& agent : known.Agents)
        if (TAgentEntryRef entry = agent.lock())
            result.push_back(std::move(entry));
    return result;
}

void TAgentRegistry::ClusterTick(TVeskCluster* cluster)
{
    if (TClusterEntry* entry = FindClusterEntry(cluster))
        ClusterTick(*entry);
}

bool TAgentRegistry::AtRest(const TClusterEntry& cluster, std::uint64_t restAt) const
{
    const TClusterEntry::TKnownAgents& known = cluster.KnownAgents;
    return restAt != 0 && restAt == TVeskAgent::WorkGeneration() && m_tree && known.Shape == m_tree->ShapeVersion()
        && known.Listed == m_listVersion.load();
}

void TAgentRegistry::ClusterTick(TClusterEntry& cluster)
{
    if (AtRest(cluster, cluster.KnownAgents.MonitorRestAt))
        return;
    // Taken before the pass: work that comes up during it moves the generation past this.
    const std::uint64_t generation = TVeskAgent::WorkGeneration();
    bool rest = true;
    for (const TAgentEntryRef& entry : AgentsUnder(&cluster)) {
        TVeskAgent* agent = entry->Agent.get();
        if (!agent || !agent->Data.PollMode || !agent->Connected())
            continue;
        agent->MonitorTick();
        rest = rest && !agent->NeedsMonitorTick();
    }
    cluster.KnownAgents.MonitorRestAt = rest ? generation : 0;
}

void TAgentRegistry::ClusterRepaintTick(TVeskCluster* cluster)
{
    if (TClusterEntry* entry = FindClusterEntry(cluster))
        ClusterRepaintTick(*entry);
}

void TAgentRegistry::ClusterRepaintTick(TClusterEntry& cluster)
{
    if (AppClosing.load() || AtRest(cluster, cluster.KnownAgents.RepaintRestAt))
        return;
    const std::uint64_t generation = TVeskAgent::WorkGeneration();
    bool rest = true;
    for (const TAgentEntryRef& entry : AgentsUnder(&cluster)) {
        TVeskAgent* agent = entry->Agent.get();
        if (!agent)
            continue;
        if (agent->Changed.load()) {
            if (agent->Connected())
                m_states->QueueAgentUpdate(*entry);
            agent->Changed.store(false);
        } else if (agent->Connected()) {
            for (TErrorState* state : {&agent->MsgQueueErr, &agent->SnmpErr})
                if (state->Active)
                    ++state->Count;
            agent->CheckErrorDisconnect();
        }
        // An active error state is counted every second.
        rest = rest && !agent->Changed.load() && !(agent->Connected() && (agent->MsgQueueErr.Active || agent->SnmpErr.Active));
    }
    cluster.KnownAgents.RepaintRestAt = rest ? generation : 0;
}

void TAgentRegistry::OnAgentAdded(TAgentEntry& entry, TClusterEntry* cluster)
{
    if (cluster && entry.Agent) {
        m_views->AddToShownViews(entry, *cluster);
        if (entry.Agent->Data.Connect.DisconnectReason != 0)
            entry.Agent->Connect();
    }
    LogAgentList();
}

void TAgentRegistry::OnAgentMoved(TAgentEntry& entry, TClusterEntry* oldCluster, TClusterEntry* newCluster)
{
    if (!oldCluster || !newCluster || oldCluster == newCluster)
        return;
    m_views->RemoveFromShownViews(entry, *oldCluster);
    m_views->AddToShownViews(entry, *newCluster);
    entry.ClusterEntry = newCluster;
}

void TAgentRegistry::OnAgentDeleted(TAgentEntry& entry, TClusterEntry* cluster)
{
    if (entry.Agent) {
        // Keep the entry alive until the end; the monitoring thread keeps its own reference while
        // it evaluates, so the agent object outlives any running evaluation.
        const TAgentEntryRef keep = FindListedEntry(&entry);
        TVeskAgent* agent = entry.Agent.get();
        agent->Destroying.store(true);
        agent->Disconnect(0, true);
        if (keep)
            RemoveNagiosEntry(keep);
        RemoveAgentEvent(agent);
        if (cluster) {
            if (cluster->Cluster)
                cluster->Cluster->RemovePending(agent);
            m_views->RemoveFromShownViews(entry, *cluster);
        }
        m_views->ReleaseAgentViews(entry);
        if (keep && m_network.AgentList.Remove(keep))
            ++m_listVersion;
    }
    LogAgentList();
}

void TAgentRegistry::OnClusterDeleted(TClusterEntry* cluster)
{
    if (!cluster)
        return;
    auto it = std::find_if(m_network.ClusterList.begin(), m_network.ClusterList.end(), [&](const TClusterEntryRef& r) { return r.get() == cluster; });
    if (it == m_network.ClusterList.end())
        return;
    // Kept until the windows and timers are gone: they may still name the entry.
    const TClusterEntryRef keep = *it;
    if (cluster->Cluster) {
        cluster->Cluster->SetNotifyTimer(false);
        cluster->Cluster->SetRepaintTimer(false);
    }
    m_views->ReleaseClusterViews(*cluster);
    m_network.ClusterList.erase(std::find(m_network.ClusterList.begin(), m_network.ClusterList.end(), keep));
}

void TAgentRegistry::RemoveTemplateAssignment(TVeskAgent* agent, TNagiosTemplate* tmpl, TNagiosRequest* request)
{
    if (!agent || !tmpl)
        return;
    auto lock = agent->LockNagios();
    // Only records the agent holds: a node left over from an older list changes nothing.
    const auto& templates = agent->Data.NagiosMon.Templates;
    if (!templates || std::none_of(templates->begin(), templates->end(), [&](const TNagiosTemplateRef& t) { return t.get() == tmpl; }))
        return;
    if (!request) {
        // The template stays in its slot, so a queued evaluation still holds a live record; it is
        // no longer assigned and so no longer queued.
        tmpl->Active = false;
        tmpl->State = nsUnknown;
        tmpl->PrevState = nsUnknown;
        tmpl->ResultText.clear();
        // No evaluation of it reports again, so the agent's state without it is shown at the
        // next cluster tick.
        agent->Changed.store(true);
        return;
    }
    auto& list = *tmpl->Requests;
    auto found = std::find_if(list.begin(), list.end(), [&](const TNagiosRequestRef& r) { return r.get() == request; });
    if (found == list.end())
        return;
    // An evaluation that copied its reference keeps the record alive until it is done.
    TNagiosRequestRef gone = *found;
    list.erase(found);
    DisposeNagiosRequest(gone);
    if (list.empty())
        tmpl->Active = false;
    agent->Changed.store(true);
}

void TAgentRegistry::ResetAgentState(TVeskAgent* agent)
{
    if (agent && agent->MarkResetPending())
        HandOverPendingReset(agent);
}

void TAgentRegistry::HandOverPendingReset(TVeskAgent* agent)
{
    if (!agent)
        return;
    std::weak_ptr<TVeskAgent> weak = agent->weak_from_this();
    Platform::PostToThreadOf(m_windowThread, [this, weak] {
        const TVeskAgentRef ref = weak.lock();
        if (!ref)
            return;
        ref->ClearResetPending();
        // Asked for because the agent's server was not ready. When it has become ready while
        // the request waited, the agent may already have fresh results that a reset would
        // wipe until its templates are due again.
        if (m_network.NagiosServerList.AgentNagiosServerReady(ref.get()))
            return;
        if (const TAgentEntryRef entry = FindAgentEntry(ref.get()))
            m_states->ResetAgentTreeState(*entry);
    });
}

void TAgentRegistry::UpdateAgentStatusView(TVeskAgent* agent, const TAgentStatusBlock& status)
{
    if (!agent)
        return;
    const TAgentEntryRef entry = EntryOf(agent);
    // A tile not made yet has had no window: it would ignore the state.
    if (!entry || !entry->StatusTileMade || !entry->StatusTile)
        return;
    int state = asUnknown;
    if (agent->Connected()) {
        const bool linkError = agent->Data.Protocol == apNagios ? (status.ServerError || status.HostError) : status.SnmpError;
        state = linkError ? asLinkError : status.Status;
    }
    m_views->SetStatusTileState(*entry, state);
}

void TAgentRegistry::LogAgentList()
{
    QStringList lines;
    m_network.AgentList.withLock([&](std::vector<TAgentEntryRef>& items) {
        for (const TAgentEntryRef& entry : items)
            if (entry && entry->Agent)
                lines << QStringLiteral("aIdx:%1 IP:%2 Name:%3")
                             .arg(entry->Agent->Data.Index)
                             .arg(entry->Agent->Data.Connect.IpAddress, entry->Agent->Data.Info.Name);
    });
    for (const QString& line : lines)
        LogMessage(line, LOG_SYS);
}

void TAgentRegistry::RefreshAgentNode(int32_t index)
{
    const TAgentEntryRef entry = FindAgentEntryById(index);
    if (!entry)
        return;
    m_views->RefreshStatusTileCaption(*entry);
    if (m_tree)
        m_tree->RefreshAgentNode(*entry);
}

void TAgentRegistry::ClearAgentMark(int32_t index)
{
    if (FindAgentEntryById(index))
        m_window->RefreshNetworkLabel();
}

void TAgentRegistry::ConnectAgentById(int32_t index, bool showWait)
{
    if (showWait)
        m_window->ShowWaitForm();
    // Looked up under the lock, connected after it: the connect event looks the list up again.
    if (const TVeskAgentRef agent = FindAgentById(index))
        agent->Connect();
    if (showWait)
        m_window->HideWaitForm();
}

void TAgentRegistry::DisconnectAgentById(int32_t index, uint8_t reason, bool showWait)
{
    if (showWait)
        m_window->ShowWaitForm();
    if (const TVeskAgentRef agent = FindAgentById(index))
        agent->Disconnect(reason, true);
    if (showWait)
        m_window->HideWaitForm();
}

void TAgentRegistry::ConnectFocusedAgents(bool connect)
{
    m_window->ShowWaitForm();
    const TNagiosPlanBatch plan;
    TAgentEntryList entries;
    std::vector<TAgentTreeNode*> nodes;
    if (m_tree)
        m_tree->CollectFocusedAgents(&entries, &nodes);
    const std::uint64_t shape = m_tree ? m_tree->ShapeVersion() : 0;
    // The agents ahead are asked for step by step (see WarmForSwitch): the entry farthest ahead,
    // then its agent, its template list, and so on, so that each arrives while others are at work.
    // A disconnect asks for the agents alone: it readies no template, and the reset of the states
    // (after results only) visits every template, not those the chain leads to; the chain's locks
    // and reads were a quarter of a disconnect of 12,800 agents.
    constexpr std::size_t kSpacing = 2;
    const int warmSteps = connect ? TVeskAgent::kWarmSteps : 1;
    const auto warm = [&](std::size_t i) {
        constexpr int steps = TVeskAgent::kWarmSteps;
        // The entry's both ends: it may straddle two cache lines.
        if (const std::size_t ahead = i + (steps + 1) * kSpacing; ahead < entries.size())
            for (const void* p : {static_cast<const void*>(entries[ahead]), static_cast<const void*>(&entries[ahead]->StatusTileMade)})
                __builtin_prefetch(p);
        // The agent's row, which the tree's state checks and marks.
        if (const std::size_t ahead = i + kSpacing; ahead < nodes.size() && nodes[ahead])
            for (const void* p : {static_cast<const void*>(&nodes[ahead]->Data.Kind),
                     static_cast<const void*>(&nodes[ahead]->Data.AgentEntry), static_cast<const void*>(&nodes[ahead]->Data.StateBits)})
                __builtin_prefetch(p, 1);
        for (int step = 0; step < warmSteps; ++step)
            if (const std::size_t ahead = i + static_cast<std::size_t>(steps - step) * kSpacing; ahead < entries.size())
                if (const TVeskAgent* agent = entries[ahead]->Agent.get())
                    agent->WarmForSwitch(step);
    };
    const auto each = [&] {
        for (std::size_t i = 0; i < entries.size(); ++i) {
            warm(i);
            TAgentEntry* entry = entries[i];
            if (!entry->Agent)
                continue;
            // Looked up once, under the list's lock; connected after it (the events look up
            // again, but find the entry here, and the tree state the agent's row where the walk
            // found it). The lookup asks for the slot of the agent two places on, whose own
            // memory has arrived by now (see warm); near the end, for its own slot again.
            const int32_t index = entry->Agent->Data.Index;
            const std::size_t next = i + kSpacing;
            const TAgentEntry* ahead = next < entries.size() ? entries[next] : nullptr;
            m_commanded = FindAgentEntryById(index, ahead && ahead->Agent ? ahead->Agent->Data.Index : index);
            m_commandedNode = TAgentNodeFound{nodes[i], shape};
            if (m_commanded && m_commanded->Agent) {
                if (connect)
                    m_commanded->Agent->Connect();
                else
                    m_commanded->Agent->Disconnect(0, true);
            }
            m_commanded.reset();
            m_commandedNode = {};
            if (!connect && entry->ClusterEntry && entry->ClusterEntry->Cluster)
                entry->ClusterEntry->Cluster->RemovePending(entry->Agent.get());
        }
    };
    // Disconnected one by one, every agent would take a pass of the Nagios list to leave it.
    if (connect)
        each();
    else
        DisconnectMany(each);
    m_window->HideWaitForm();
}

void TAgentRegistry::ConnectMarkedAgents()
{
    for (const TAgentEntryRef& entry : m_network.AgentList.Snapshot())
        if (entry && entry->Agent && entry->Agent->Data.Connect.DisconnectReason != 0)
            entry->Agent->Connect();
}

void TAgentRegistry::ResetAgentResults(TAgentEntry& entry)
{
    if (entry.Agent)
        entry.Agent->ResetNagiosStates();
}

void TAgentRegistry::ResetFocusedAgentResults()
{
    TAgentEntryList entries;
    if (m_tree)
        m_tree->CollectFocusedAgents(&entries);
    for (TAgentEntry* entry : entries) {
        RescheduleAgentTemplates(entry->Agent.get());
        ResetAgentResults(*entry);
    }
    m_window->RepaintTree();
}

void TAgentRegistry::RescheduleAgentTemplates(TVeskAgent* agent)
{
    if (!agent)
        return;
    const TNagiosServerRef server = m_network.NagiosServerList.FindNagiosServer(agent->NagiosServerIndex());
    if (!server || !server->Active)
        return;
    {
        auto lock = agent->LockNagios();
        for (const TNagiosTemplateRef& tmpl : *agent->Data.NagiosMon.Templates)
            if (tmpl)
                tmpl->LastRun = DateTimeNever;
    }
    NagiosPlanChanged();
}

void TAgentRegistry::ToggleAgentCheck(TVeskAgent* agent, int a, int b)
{
    if (const TAgentEntryRef entry = FindAgentEntry(agent))
        m_window->ToggleAgentCheck(*entry, a, b);
}

void TAgentRegistry::RemoveAgentPendingAlarms(TVeskAgent* agent)
{
    const TAgentEntryRef entry = FindAgentEntry(agent);
    if (entry && entry->ClusterEntry && entry->ClusterEntry->Cluster)
        entry->ClusterEntry->Cluster->RemovePending(agent);
}

TAgentEntry* TAgentRegistry::DuplicateAgent(TAgentTreeNode* clusterNode, TVeskAgent* source, int /*level*/,
                                          const TAddAgentToCluster& addToCluster)
{
    if (!clusterNode || !source || !m_tree || !addToCluster)
        return nullptr;
    TClusterEntry* cluster = clusterNode->Data.ClusterEntry;
    const int shown = cluster ? m_views->CloseClusterViews(*cluster) : 0;

    TAgentData record = NewAgentData();
    record.Info.Name = "Agent_" + QString::number(record.Index);
    record.Protocol = apNagios;
    TAgentEntry* entry = nullptr;
    TAgentTreeNode* node = addToCluster(clusterNode, record, entry);
    if (!entry || !entry->Agent) {
        if (cluster)
            m_views->ShowClusterViews(*cluster, shown);
        return nullptr;
    }
    TVeskAgent& copy = *entry->Agent;

    // Everything the copy takes from its source, read under the source's lock.
    TAgentData from;
    std::vector<TTemplateCopy> templates;
    {
        auto lock = source->LockNagios();
        from = source->Data;
        for (const TNagiosTemplateRef& t : *source->Data.NagiosMon.Templates) {
            TTemplateCopy c;
            if (t) {
                c.Template = *t;
                for (const TNagiosRequestRef& r : *t->Requests)
                    if (r)
                        c.Requests.push_back(*r);
            }
            templates.push_back(std::move(c));
        }
    }

    // The source's whole record, but for what the new agent has of its own: its index and name,
    // the versions its connection reports, its run-time state, the kept text of a stored
    // password, the MIB block and the map link's last send; its receiver lists are copies.
    const TAgentData& own = copy.Data;
    TAgentData d = from;
    d.Index = own.Index;
    d.Info.Name = own.Info.Name;
    d.Info.Version = own.Info.Version;
    d.Info.MibVersion = own.Info.MibVersion;
    d.Status = own.Status;
    d.TvPasswordKept = own.TvPasswordKept;
    d.Mib = own.Mib;
    d.Ipc.LastSendTime = own.Ipc.LastSendTime;
    d.MailReceivers = CopyReceivers(from.MailReceivers);
    d.SmsReceivers = CopyReceivers(from.SmsReceivers);
    d.Connect.IpAddress = "127.0.0.1";
    d.Connect.Connected = false;
    d.Connect.DisconnectReason = 0;
    d.SiteViewShow = true;
    d.StatViewShow = true;

    // Position by position; a source with more templates than the copy has gives the copy the
    // extra ones too, instead of writing past its list.
    auto list = std::make_shared<TNagiosTemplateList>(*own.NagiosMon.Templates);
    for (std::size_t i = 0; i < templates.size(); ++i) {
        TNagiosTemplateRef t = CopyTemplate(templates[i], &copy);
        if (i < list->size())
            (*list)[i] = t;
        else
            list->push_back(t);
    }
    d.NagiosMon.Templates = list;
    copy.SetData(d);

    m_tree->AddTemplateNodes(node, &copy);
    const std::size_t slotCount = std::min(copy.MonitorSlots.size(), source->MonitorSlots.size());
    for (std::size_t i = 0; i < slotCount; ++i) {
        TMonitorSlot& to = copy.MonitorSlots[i];
        const TMonitorSlot& src = source->MonitorSlots[i];
        to.Active = src.Active;
        to.Interval = src.Interval;
        to.ConfigValue = src.ConfigValue;
        to.TemplateIndex = src.TemplateIndex;
    }
    TVeskAgent::NoteWork();
    if (entry->SiteTile)
        m_views->RelayoutSiteTile(*entry);
    if (d.Connect.AutoConnect && node) {
        m_tree->SetFocused(node);
        ConnectFocusedAgents(true);
    }
    if (cluster)
        m_views->ShowClusterViews(*cluster, shown);
    return entry;
}
