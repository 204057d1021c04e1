#include "session/StatusDispatcher.h"

#include "common/RequiredHook.h"
#include "model/AgentEntries.h"
#include "model/AgentRegistry.h"
#include "model/AgentTree.h"
#include "model/AgentTreeState.h"
#include "model/VeskAgent.h"

#include <optional>

namespace {
// How long the data LEDs stay lit after a report.
constexpr int DATA_LED_MS = 300;
constexpr int LOG_WINDOW_CLOSED = 103;

// The index of an agent or cluster as a message carries it; none when no index can be that value.
std::optional<int32_t> IndexOf(TStatusValue value)
{
    if (value < INT32_MIN || value > INT32_MAX)
        return std::nullopt;
    return static_cast<int32_t>(value);
}
} // namespace

TStatusDispatcher::TStatusDispatcher(TAgentRegistry& registry, TAgentTree& tree, TAgentTreeState& fold,
                                     IStatusView& view, IStatusStrip& strip, TSettingsSource settings, TLater later)
    : m_registry(registry), m_network(registry.Network()), m_tree(tree), m_fold(fold), m_view(view), m_strip(strip),
      m_settings(Required(std::move(settings), "the status dispatcher's settings")),
      m_later(Required(std::move(later), "the status dispatcher's later"))
{
}

void TStatusDispatcher::SetLed(TStripLed led, bool on)
{
    if (m_strip.LedOn(led) != on)
        m_strip.SetLed(led, on);
}

void TStatusDispatcher::LightBriefly(TStripLed led)
{
    SetLed(led, true);
    // Bound to the dispatcher's lifetime: a light that is due to go dark after the window was
    // destroyed is simply forgotten.
    m_later(DATA_LED_MS, m_timerContext, [this, led] { SetLed(led, false); });
}

void TStatusDispatcher::HandleStatusMessage(int code, TStatusValue value)
{
    if (AppClosing)
        return;
    switch (code) {
    case ST_QUEUE_RELEASE:
        // The distribution thread posts this when it has released a full queue.
        m_receptionPaused = false;
        break;
    case ST_AGENT_CHANGED:
        if (TAgentEntryRef entry = FindAgentEntryById(value); entry && entry->Agent && entry->Agent->Connected())
            QueueAgentUpdate(entry);
        break;
    case ST_AGENT_DATA:
        if (TAgentEntryRef entry = FindAgentEntryById(value)) {
            QueueAgentUpdate(entry);
            m_view.LightSiteTileData(*entry);
        }
        break;
    case ST_AGENT_MARK:
        // The agent's mark went: the network label again; an agent no longer listed: nothing.
        if (const auto index = IndexOf(value))
            m_registry.ClearAgentMark(*index);
        break;
    case ST_AGENT_NODE:
        // The agent's node and status tile take their texts from it again.
        if (const auto index = IndexOf(value))
            m_registry.RefreshAgentNode(*index);
        break;
    case ST_CLUSTER_TICK:
        // By the cluster's index: a cluster deleted meanwhile is not found, and nothing happens.
        if (const auto index = IndexOf(value))
            if (TClusterEntry* cluster = m_registry.FindClusterEntryById(*index))
                m_registry.ClusterRepaintTick(*cluster);
        break;
    case ST_SPLASH_PROGRESS:
        m_view.SplashProgress(value);
        break;
    case ST_NAGIOS_CHECKED:
        m_view.NagiosServersChecked();
        LightBriefly(TStripLed::NagiosData_Led);
        UpdateNagiosLeds();
        break;
    case ST_AGENT_CHANGED_ID:
        if (TAgentEntryRef entry = FindAgentEntryById(value))
            QueueAgentUpdate(entry);
        break;
    case ST_SETUP_REFRESH:
        m_view.ShowSetupAgentDialog();
        break;
    case ST_BUTTON_RESET:
        m_view.ResetToolButton(value);
        break;
    case ST_MAP_IPC_ERROR:
        if (value == 1) {
            if (!m_strip.LedOn(TStripLed::IpcErr_LED)) {
                SetLed(TStripLed::IpcErr_LED, true);
                SetLed(TStripLed::MapIpc_LED, false);
            }
        } else {
            SetLed(TStripLed::IpcErr_LED, false);
        }
        break;
    case ST_MAP_DATA:
        SetLed(TStripLed::IpcErr_LED, false);
        LightBriefly(TStripLed::MapData_LED);
        break;
    case ST_MAP_CONNECTED:
        SetLed(TStripLed::MapIpc_LED, true);
        SetLed(TStripLed::IpcErr_LED, false);
        break;
    default:
        break;
    }
}

void TStatusDispatcher::HandleLogButtonMessage(int wParam, TStatusValue)
{
    if (wParam == LOG_WINDOW_CLOSED)
        m_view.ResetLogButton();
}

TAgentEntryRef TStatusDispatcher::FindAgentEntryById(TStatusValue index) const
{
    const auto id = IndexOf(index);
    return id ? m_registry.FindAgentEntryById(*id) : nullptr;
}

void TStatusDispatcher::QueueAgentUpdate(const TAgentEntryRef& entry)
{
    if (!entry)
        return;
    m_network.ChangedAgentList.withLock([&](std::vector<TAgentEntryRef>& items) {
        if (m_queued.size() != items.size()) {
            m_queued.clear();
            for (const TAgentEntryRef& item : items)
                m_queued.insert(item.get());
        }
        if (m_queued.insert(entry.get()).second)
            items.push_back(entry);
    });
}

void TStatusDispatcher::AgentStateUpdate_TimerTimer()
{
    if (AppClosing)
        return;
    const bool force = m_settings().ForceRepaint;
    // The pass holds the list (lock order: ChangedAgentList before NagiosServerList, which the
    // status computation takes); nothing called here queues agents.
    std::vector<TAgentTreeNode*> resultRows;
    bool anyRows = false; // some agent of the pass has its node, maybe without result rows
    {
        auto changed = m_network.ChangedAgentList.LockList();
        for (const TAgentEntryRef& entry : *changed) {
            if (entry)
                anyRows = RefreshAgent(*entry, force, resultRows) || anyRows;
        }
        changed->clear();
        // Clearing the set wipes all its buckets, as many as the agents once queued together.
        if (!m_queued.empty())
            m_queued.clear();
    }
    // Told once for the whole pass: after a connect or disconnect of every agent the pass has
    // them all, and the view then looks up only the rows it shows.
    if (anyRows)
        m_tree.NotifyNodesChanged(resultRows);
    if (force)
        m_view.RepaintMainWindow();
}

bool TStatusDispatcher::RefreshAgent(TAgentEntry& entry, bool forceRepaint, std::vector<TAgentTreeNode*>& resultRows)
{
    if (!entry.Agent)
        return false;
    TAgentStatusBlock block;
    const TInfoData& info = entry.Agent->Data.Info;
    const bool unnamed = info.Name.isEmpty() || info.ShortName.isEmpty();
    entry.Agent->GetStatus(block);
    // The status request names an agent that has no name; its row and tile caption are cached
    // and would stay blank until the next structural change.
    if (unnamed && !info.Name.isEmpty() && !info.ShortName.isEmpty())
        m_registry.RefreshAgentNode(entry.Agent->Data.Index);
    // The monitoring thread resets an agent whose server is not ready only once; until the
    // server is ready again its row stays reset, whatever error its status block shows. The
    // tiles still show the block.
    TAgentStatusBlock shown = block;
    if (entry.Agent->NotReadyResetDone()) {
        shown.Status = asUnknown;
        shown.SnmpError = false;
    }
    m_fold.SetAgentState(entry, shown);
    // The agent's template and request rows show their results as the threads left them; the
    // view repaints them when it hears that they changed.
    TAgentTreeNode* node = m_tree.FindAgentNode(&entry);
    if (node) {
        const std::vector<TAgentTreeNode*> rows = TAgentTreeState::ResultRows(*node);
        resultRows.insert(resultRows.end(), rows.begin(), rows.end());
    }
    m_view.RefreshAgentViews(entry, block, forceRepaint);
    return node != nullptr;
}

void TStatusDispatcher::Status_TimerTimer()
{
    if (AppClosing)
        return;
    m_strip.SetText(TStripLabel::AgentNo_Label, QString::number(m_network.AgentList.Count()));
    UpdateNagiosLeds();
    const TStatusSettings settings = m_settings();
    SetLed(TStripLed::Bind_Led, settings.BindClient);
    m_strip.SetText(TStripLabel::IpAddr_Label, settings.BindClient ? settings.ClientIpAddr : QString());
}

void TStatusDispatcher::UpdateNagiosLeds()
{
    // Active and failed Nagios servers.
    int active = 0;
    int failed = 0;
    m_network.NagiosServerList.withLock([&](auto& servers) {
        for (const auto& server : servers) {
            if (!server)
                continue;
            active += server->Active ? 1 : 0;
            failed += server->State == ssError ? 1 : 0;
        }
    });
    SetLed(TStripLed::NagiosOn_Led, active > 0);
    SetLed(TStripLed::NagiosErr_Led, failed > 0);
    m_strip.SetText(TStripLabel::NagiosServers_Label, QString::number(active));
    m_strip.SetText(TStripLabel::NagiosServersErr_Label, QString::number(failed));
}

void TStatusDispatcher::SetGlobalLeds(int stateImage)
{
    if (stateImage < 0 || stateImage > 8)
        return;
    static constexpr bool GREEN[9] = {false, false, false, true, false, false, false, false, true};
    static constexpr bool YELLOW[9] = {false, false, true, false, false, false, false, true, false};
    static constexpr bool RED[9] = {false, true, false, false, true, false, true, false, false};
    SetLed(TStripLed::GlobalGreen_LED, GREEN[stateImage]);
    SetLed(TStripLed::GlobalYellow_LED, YELLOW[stateImage]);
    SetLed(TStripLed::GlobalRed_LED, RED[stateImage]);
}
