// The session's side of the threads' messages and of the state fold: the messages handed to the
// dispatcher, the fold's pass and what it asks of its host.
#include "session/ConsoleSession.h"

#include "model/NetworkState.h"
#include "model/AgentEntries.h"
#include "model/AgentRegistry.h"
#include "model/VeskAgent.h"
#include "platform/StatusSink.h"
#include "session/StatusMessages.h"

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

void TConsoleSession::SetAgentConnected(TAgentEntry& entry, bool connected, const TAgentNodeFound& found)
{
    m_treeState->SetAgentConnected(entry, connected, found);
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
    const TPublished now{TVeskAgent::WorkGeneration(), m_registry->ListVersion(), m_network.AgentList.Count()};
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
    m_network.AgentList.withLock([&](std::vector<TAgentEntryRef>& entries) {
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
