// The session's side of the threads' messages and of the state fold: the messages handed to the
// dispatcher, agents and clusters found by the index the threads name them by, the fold's pass
// and what it asks of its host.
#include "session/ConsoleSession.h"

#include "model/ModelGlobals.h"
#include "model/AgentEntries.h"
#include "model/AgentRegistry.h"
#include "model/AgentTree.h"
#include "model/VeskAgent.h"
#include "model/VeskCluster.h"
#include "platform/StatusSink.h"

void TConsoleSession::customEvent(QEvent* event)
{
    if (event->type() == TStatusEvent::EventType()) {
        // A message that arrives before the window is attached has nobody to show it.
        if (m_status) {
            const auto* status = static_cast<const TStatusEvent*>(event);
            m_status->HandleStatusMessage(status->Code(), status->Value());
        }
        return;
    }
    QObject::customEvent(event);
}

TAgentEntryRef TConsoleSession::FindAgentEntry(TStatusValue agent)
{
    // Threads name the agent by its index; one deleted meanwhile is not found.
    return FindAgentEntryById(agent);
}

TAgentEntryRef TConsoleSession::FindAgentEntryById(TStatusValue index)
{
    if (index < INT32_MIN || index > INT32_MAX)
        return nullptr;
    return m_registry->FindAgentEntryById(static_cast<int32_t>(index));
}

void TConsoleSession::ClearAgentMark(TStatusValue agent)
{
    if (agent >= INT32_MIN && agent <= INT32_MAX)
        m_registry->ClearAgentMark(static_cast<int32_t>(agent));
}

void TConsoleSession::RefreshAgentNode(TStatusValue index)
{
    if (index >= INT32_MIN && index <= INT32_MAX)
        m_registry->RefreshAgentNode(static_cast<int32_t>(index));
}

bool TConsoleSession::AgentConnected(const TAgentEntry& entry)
{
    return entry.Agent && entry.Agent->Connected();
}

void TConsoleSession::ClusterRepaintTick(TStatusValue cluster)
{
    // By the cluster's index: a cluster deleted meanwhile is not found, and nothing happens.
    if (cluster < INT32_MIN || cluster > INT32_MAX)
        return;
    if (TClusterEntry* entry = m_registry->FindClusterEntryById(static_cast<int32_t>(cluster)))
        m_registry->ClusterRepaintTick(*entry);
}

void TConsoleSession::RefreshAgent(TAgentEntry& entry, bool forceRepaint)
{
    if (!entry.Agent)
        return;
    TAgentStatusBlock block;
    const TInfoData& info = entry.Agent->Data.Info;
    const bool unnamed = info.Name.isEmpty() || info.ShortName.isEmpty();
    entry.Agent->GetStatus(block);
    // The status request names an agent that has no name; its row and tile caption are cached
    // and would stay blank until the next structural change.
    if (unnamed && !info.Name.isEmpty() && !info.ShortName.isEmpty())
        m_registry->RefreshAgentNode(entry.Agent->Data.Index);
    // The monitoring thread resets an agent whose server is not ready only once; until the
    // server is ready again its row stays reset, whatever error its status block shows. The
    // tiles still show the block.
    TAgentStatusBlock shown = block;
    if (entry.Agent->NotReadyResetDone()) {
        shown.Status = asUnknown;
        shown.SnmpError = false;
    }
    m_treeState->SetAgentState(entry, shown);
    // The agent's template and request rows show their results as the threads left them; the
    // view repaints them when it hears that they changed.
    if (TAgentTreeNode* node = m_tree->FindAgentNode(&entry))
        m_tree->NotifyNodesChanged(TAgentTreeState::ResultRows(*node));
    m_window->RefreshAgentViews(entry, block, forceRepaint);
}

void TConsoleSession::CountNagiosServers(int& active, int& failed)
{
    active = 0;
    failed = 0;
    NagiosServerList.withLock([&](auto& servers) {
        for (const auto& server : servers) {
            if (!server)
                continue;
            active += server->Active ? 1 : 0;
            failed += server->State == ssError ? 1 : 0;
        }
    });
}

void TConsoleSession::SetAgentConnected(TAgentEntry& entry, bool connected)
{
    m_treeState->SetAgentConnected(entry, connected);
}

void TConsoleSession::ResetAgentTreeState(TAgentEntry& entry)
{
    m_treeState->ResetAgentState(entry.Agent.get());
}

void TConsoleSession::QueueAgentUpdate(TAgentEntry& entry)
{
    // Only an entry still in the list is queued: the queue holds it shared.
    m_status->QueueAgentUpdate(m_registry->FindListedEntry(&entry));
}

void TConsoleSession::FoldTick()
{
    if (!m_treeState)
        return;
    m_treeState->Paint_TimerTimer();
    const TPublished now{TVeskAgent::WorkGeneration(), m_registry->ListVersion(), AgentList.Count()};
    if (!m_treeState->LastPassFolded() && m_published == now)
        return;
    PublishMapStateImages();
    m_published = now;
}

void TConsoleSession::PublishMapStateImages()
{
    // Only the agents marked for the map are sent, so only theirs are looked up: the rest cost a
    // flag each. The marked entries are collected under the list's lock and looked up in the tree
    // after it, so the tree is never walked with the list locked. The map handed back by the last
    // round holds the same agents as a rule, so writing their images allocates nothing; a key
    // left over from an agent that has gone or is no longer marked makes the map be filled afresh.
    std::vector<TAgentEntryRef> marked;
    AgentList.withLock([&](std::vector<TAgentEntryRef>& entries) {
        for (const TAgentEntryRef& entry : entries)
            if (entry && entry->Agent && entry->Agent->Data.Ipc.SendStatus)
                marked.push_back(entry);
    });
    const auto fill = [&] {
        for (const TAgentEntryRef& entry : marked)
            m_imageRound[entry->Agent->Data.Index] = m_treeState->GetAgentStateImage(entry->Agent.get());
    };
    fill();
    if (marked.size() != m_imageRound.size()) {
        m_imageRound.clear();
        fill();
    }
    m_mapImages.Exchange(m_imageRound);
}

void TConsoleSession::SetGlobalLeds(TStateImageIndex image)
{
    if (m_status)
        m_status->SetGlobalLeds(image);
}

void TConsoleSession::AgentChanged(const TVeskAgent* agent)
{
    // Only an agent still in the list is named, by its index.
    if (const TAgentEntryRef entry = m_registry->FindAgentEntry(agent))
        m_sink->Post(ST_AGENT_CHANGED, static_cast<TStatusValue>(entry->Agent->Data.Index));
}

void TConsoleSession::ResetAgentRecords(const TVeskAgent* agent)
{
    // The tree holds the agent only by address; it is changed through the registry's entry.
    const TAgentEntryRef entry = m_registry->FindAgentEntry(agent);
    if (!entry || !entry->Agent)
        return;
    {
        auto lock = entry->Agent->LockNagios();
        entry->Agent->Data.Status.Status = asUnknown;
    }
    entry->Agent->ResetNagiosStates();
}
