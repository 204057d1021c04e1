#include "session/StatusDispatcher.h"

#include "common/RequiredHook.h"

namespace {
// How long the data LEDs stay lit after a report.
constexpr int DATA_LED_MS = 300;
constexpr int LOG_WINDOW_CLOSED = 103;
} // namespace

TStatusDispatcher::TStatusDispatcher(IStatusHost& host, IStatusView& view, IStatusStrip& strip,
                                     TSettingsSource settings, TLater later)
    : m_host(host), m_view(view), m_strip(strip),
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
        if (TAgentEntryRef entry = m_host.FindAgentEntry(value); entry && m_host.AgentConnected(*entry))
            QueueAgentUpdate(entry);
        break;
    case ST_AGENT_DATA:
        if (TAgentEntryRef entry = m_host.FindAgentEntry(value)) {
            QueueAgentUpdate(entry);
            m_view.LightSiteTileData(*entry);
        }
        break;
    case ST_AGENT_MARK:
        m_host.ClearAgentMark(value);
        break;
    case ST_AGENT_NODE:
        m_host.RefreshAgentNode(value);
        break;
    case ST_CLUSTER_TICK:
        m_host.ClusterRepaintTick(value);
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
        if (TAgentEntryRef entry = m_host.FindAgentEntryById(value))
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

void TStatusDispatcher::QueueAgentUpdate(const TAgentEntryRef& entry)
{
    if (!entry)
        return;
    ChangedAgentList.withLock([&](std::vector<TAgentEntryRef>& items) {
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
    {
        auto changed = ChangedAgentList.LockList();
        for (const TAgentEntryRef& entry : *changed) {
            if (entry)
                m_host.RefreshAgent(*entry, force);
        }
        changed->clear();
        // Clearing the set wipes all its buckets, as many as the agents once queued together.
        if (!m_queued.empty())
            m_queued.clear();
    }
    if (force)
        m_view.RepaintMainWindow();
}

void TStatusDispatcher::Status_TimerTimer()
{
    if (AppClosing)
        return;
    m_strip.SetText(TStripLabel::AgentNo_Label, QString::number(AgentList.Count()));
    UpdateNagiosLeds();
    const TStatusSettings settings = m_settings();
    SetLed(TStripLed::Bind_Led, settings.BindClient);
    m_strip.SetText(TStripLabel::IpAddr_Label, settings.BindClient ? settings.ClientIpAddr : QString());
}

void TStatusDispatcher::UpdateNagiosLeds()
{
    int active = 0;
    int failed = 0;
    m_host.CountNagiosServers(active, failed);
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
