/*
 * Takes an agent through connect, monitor ticks, status calculation and disconnect, and signals
 * two readers when something moved: the Nagios scheduler through the plan version and its
 * listeners, the cluster ticks through the work generation. Connect and Disconnect set the state
 * first, then call their hook, then announce the change. GetStatus folds server, host and template
 * states into one severity and counts the calls made while an error stands; CheckErrorDisconnect
 * acts on those counts, so they need GetStatus to grow.
 */
#include "model/VeskAgent.h"

#include "common/LogMessage.h"
#include "model/NagiosServerLookup.h"
#include "platform/TickCount.h"

#include <QStringBuilder>

#include <algorithm>
#include <bit>
#include <mutex>
#include <vector>

namespace {
std::atomic<std::uint64_t> g_nagiosPlanVersion{0};
std::mutex g_planListenersMutex;
// Points at the m_wake members of living listeners. A listener cannot be copied, so its address
// holds until its destructor takes it out.
std::vector<const std::function<void()>*> g_planListeners;
thread_local int t_planBatches = 0;
thread_local bool t_planChangedInBatch = false;

void WakePlanListeners()
{
    // Held while the callbacks run, which is what makes a listener's destructor wait for them. A
    // callback that creates or destroys a listener would lock this mutex a second time, which
    // std::mutex does not allow.
    std::lock_guard lock(g_planListenersMutex);
    for (const std::function<void()>* wake : g_planListeners)
        (*wake)();
}
} // namespace

void NagiosPlanChanged()
{
    if (t_planBatches > 0) {
        t_planChangedInBatch = true;
        return;
    }
    // The version moves before the wake, so a listener that reads it once woken finds the new
    // number.
    g_nagiosPlanVersion.fetch_add(1, std::memory_order_acq_rel);
    WakePlanListeners();
}

void NagiosServersChanged()
{
    // The plan version stays as it is, and an open batch does not hold this call back.
    WakePlanListeners();
}

TNagiosPlanBatch::TNagiosPlanBatch()
{
    ++t_planBatches;
}

TNagiosPlanBatch::~TNagiosPlanBatch()
{
    // With two nested batches the inner end leaves 1 and returns; the outer end reaches 0 and
    // reports. The count must be 0 before NagiosPlanChanged is called below, or that call would
    // just set the flag again.
    if (--t_planBatches > 0 || !t_planChangedInBatch)
        return;
    t_planChangedInBatch = false;
    NagiosPlanChanged();
}

TNagiosPlanListener::TNagiosPlanListener(std::function<void()> wake) : m_wake(std::move(wake))
{
    std::lock_guard lock(g_planListenersMutex);
    g_planListeners.push_back(&m_wake);
}

TNagiosPlanListener::~TNagiosPlanListener()
{
    std::lock_guard lock(g_planListenersMutex);
    std::erase(g_planListeners, &m_wake);
}

std::uint64_t NagiosPlanVersion()
{
    return g_nagiosPlanVersion.load(std::memory_order_acquire);
}

// MonitorSlots is still empty afterwards; InitMonitorSlots fills it. SetData later replaces all
// the record defaults set here.
TVeskAgent::TVeskAgent(int32_t index, const QString&)
{
    Data.Index = index;
    Data.Info.Tag = -1;
    Data.Connect.IpAddress = QStringLiteral("127.0.0.1");
    Data.SignMode = true;
    Data.PollMode = true;
    Data.ResetErrManually = false;
    Data.Latitude = UndefinedCoordinate;
    Data.Longitude = UndefinedCoordinate;
    Data.SiteViewShow = true;
    Data.RdpUseIp = true;
    Data.RdpIpAddress = 0;
    Data.NagiosMon.Server = TAgentNagiosServer{};
    Data.NagiosMon.Server.ServerIndex = -1;
    Data.NagiosMon.Server.State = nsUnknown;
    Data.NagiosMon.Server.Interval = 300;
    Data.NagiosMon.Server.Timeout = 5;
    Data.Ipc.SendInterval = 5;
    Data.Protocol = apNagios;
}

TVeskAgent::~TVeskAgent()
{
    Destroying.store(true);
}

void TVeskAgent::Log(const QString& text) const
{
    // Put together in one allocation: a connect or disconnect of every agent writes a line each.
    LogMessage(u"[aIdx:" % QString::number(Data.Index) % u"] " % text, LOG_SYS);
}

void TVeskAgent::InitMonitoring()
{
    InitMonitorSlots();
    ResetStatus();
}

void TVeskAgent::InitMonitorSlots()
{
    // Appends to what is there, so a second call would leave 40 slots instead of 20.
    for (int i = 0; i < kMonitorSlotCount; ++i)
        MonitorSlots.push_back(TMonitorSlot{});
}

void TVeskAgent::SetData(const TAgentData& data)
{
    {
        // The lock ends with this block, before the plan listeners are called, so their mutex is
        // not taken while the agent's is held.
        auto lock = LockNagios();
        Data = data;
        // The workers' copy follows the new record's flag. Neither OnConnect nor OnDisconnect is
        // called here, even when the flag differs from the old record's.
        m_connected.store(Data.Connect.Connected);
        NoteNagiosResults(); // the records may be others now
        m_templatesOn = TTemplatesOn{};
    }
    NoteWork(); // PollMode may have changed
    NagiosPlanChanged();
}

std::uint64_t TVeskAgent::TemplatesLeftOn() const
{
    const TNagiosTemplateList* list = Data.NagiosMon.Templates.get();
    const bool holds = list && m_templatesOn.List == list && m_templatesOn.Length == list->size()
        && m_templatesOn.SwitchedOn == TTemplateSwitch::SwitchedOn();
    return holds ? m_templatesOn.Places : kAllTemplateSlots;
}

void TVeskAgent::NoteTemplatesLeftOn(std::uint64_t places, std::uint64_t switchedOn)
{
    const TNagiosTemplateList* list = Data.NagiosMon.Templates.get();
    // The count comes from the caller: taken before the readying, it makes the note lapse when a
    // template is switched on meanwhile. Without a list the note stays void and TemplatesLeftOn
    // answers every place.
    m_templatesOn = TTemplatesOn{list, list ? list->size() : 0, switchedOn, places};
}

void TVeskAgent::WarmForSwitch(int step) const
{
    if (step == 0) {
        // What Connect and Disconnect themselves and their handlers touch; the addresses alone,
        // nothing read.
        for (const void* p : {static_cast<const void*>(this), static_cast<const void*>(&OnConnect),
                 static_cast<const void*>(&OnDisconnect), static_cast<const void*>(&Data.Protocol),
                 static_cast<const void*>(&Data.Index), static_cast<const void*>(&Data.Connect),
                 static_cast<const void*>(&Data.Status), static_cast<const void*>(&Data.Info.Version),
                 static_cast<const void*>(&Data.NagiosMon), static_cast<const void*>(&m_nagiosMutex),
                 static_cast<const void*>(&m_templatesOn), static_cast<const void*>(&MsgQueueErr),
                 static_cast<const void*>(&Changed)})
            __builtin_prefetch(p);
        return;
    }
    // From step 1 on, guarded pointers are read, so the lock is held until the call returns.
    auto lock = LockNagios();
    const TNagiosTemplateList* list = Data.NagiosMon.Templates.get();
    if (!list)
        return;
    // Each step reads through what the step before asked for: step 3, for example, reads the
    // template pointer whose place in the list step 2 requested.
    if (step == 1) {
        __builtin_prefetch(list);
        return;
    }
    const std::uint64_t places = TemplatesLeftOn();
    if (places == kAllTemplateSlots)
        return; // no note: the readying reads every place in groups of its own
    // rest & (rest - 1) clears the lowest set bit, so places come in rising order: binary 1010
    // gives place 1, then place 3, then ends. That order is why the first place beyond the list
    // can end the loop.
    for (std::uint64_t rest = places; rest != 0; rest &= rest - 1) {
        const std::size_t place = static_cast<std::size_t>(std::countr_zero(rest));
        if (place >= list->size())
            break;
        if (step == 2) {
            __builtin_prefetch(&(*list)[place]);
            continue;
        }
        const TNagiosTemplate* tmpl = (*list)[place].get();
        if (!tmpl)
            continue;
        if (step == 3) {
            __builtin_prefetch(&tmpl->Requests);
            continue;
        }
        const TNagiosRequestList* requests = tmpl->Requests.get();
        if (!requests)
            continue;
        if (step == 4) {
            __builtin_prefetch(requests);
        } else if (!requests->empty()) {
            // Step 5 asks for the array of references; the last step reads that array and asks for
            // each request's State, the field a reset compares.
            if (step == 5)
                __builtin_prefetch(requests->data());
            else
                for (const TNagiosRequestRef& request : *requests)
                    if (request)
                        __builtin_prefetch(&request->State);
        }
    }
}

TAgentNagiosServer TVeskAgent::NagiosBinding() const
{
    auto lock = LockNagios();
    return Data.NagiosMon.Server;
}

int32_t TVeskAgent::NagiosServerIndex() const
{
    auto lock = LockNagios();
    return Data.NagiosMon.Server.ServerIndex;
}

QString TVeskAgent::AgentName() const
{
    auto lock = LockNagios();
    return Data.Info.Name;
}

void TVeskAgent::Connect()
{
    // A repeated call while connected must not restart the warm-up, the connect time or the start
    // delay.
    if (Destroying.load() || Data.Connect.Connected)
        return;
    m_warmUp = 0;
    if (Data.Protocol == apSnmp)
        for (TMonitorSlot& slot : MonitorSlots)
            slot.TickCount = 0;
    // Set before OnConnect runs, so that its handler finds the agent connected, with its times and
    // versions in place.
    Data.Connect.Connected = true;
    Data.Connect.DisconnectReason = 0;
    m_connected.store(true);
    m_connectTime = NowDateTime();
    m_connectTick = Platform::TickCountMs();
    Data.Status.StatusTime = m_connectTime;
    Data.Info.Version = QStringLiteral("0");
    Data.Info.MibVersion = QStringLiteral("0");
    if (OnConnect)
        OnConnect(this);
    Log(QStringLiteral("connect"));
    m_firstStatus = true;
    Changed.store(true);
    NagiosPlanChanged(); // after OnConnect has put it into the scheduler's list
}

void TVeskAgent::Disconnect(uint8_t reason, bool log)
{
    // A second disconnect ends here, so OnDisconnect runs once for a connection.
    if (!Data.Connect.Connected)
        return;
    Data.Connect.Connected = false;
    m_connected.store(false);
    Data.Connect.DisconnectReason = reason;
    Data.Status.StatusTime = DateTimeNever;
    ResetNagiosStates();
    ResetStatus();
    // Clearing both errors also sets their counts to 0. A count above 10 carried into the next
    // connection would let CheckErrorDisconnect end it at once.
    SetErrorState(false, MsgQueueErr);
    SetErrorState(false, SnmpErr);
    if (OnDisconnect)
        OnDisconnect(this);
    if (log)
        Log(QStringLiteral("disconnect"));
    Changed.store(true);
    NagiosPlanChanged();
}

// Takes the Nagios lock itself, and the mutex is not recursive, so the caller must not hold it.
void TVeskAgent::ResetNagiosStates()
{
    auto lock = LockNagios();
    // Written only where it differs (a record left as it was is not made dirty in the cache), and
    // passed only when a result may have come in since the last reset.
    if (!m_nagiosStatesUnknown) {
        VisitTemplates(*Data.NagiosMon.Templates, [](TNagiosTemplate& tmpl) {
            if (tmpl.State != nsUnknown)
                tmpl.State = nsUnknown;
            for (const TNagiosRequestRef& request : *tmpl.Requests)
                if (request && request->State != nsUnknown)
                    request->State = nsUnknown;
        });
        // Set under the same lock as the pass: a worker's NoteNagiosResults comes either before
        // it, and its records are covered, or after it, and clears the flag again.
        m_nagiosStatesUnknown = true;
    }
    // The agent's state is folded from these: it is shown again at the next cluster tick, also
    // when no template runs afterwards to report a result.
    Changed.store(true);
}

void TVeskAgent::ResetStatus()
{
    TAgentStatusBlock& status = Data.Status;
    // The two branches reset different fields. An agent that is not SNMP keeps Status, SnmpError
    // and MsgQueueError here, so GetStatus clears them itself in the block of a disconnected
    // agent.
    if (Data.Protocol == apSnmp) {
        for (TMonitorSlot& slot : MonitorSlots)
            slot.Status = asUnknown;
        status.Status = asUnknown;
        status.SnmpError = false;
        status.MsgQueueError = false;
    } else {
        status.ServerError = false;
        status.HostError = false;
        status.NagiosError = false;
    }
}

// How often this is called matters: besides calculating, a call counts active errors, fills in
// missing names and writes log lines. During destruction the caller's block is left untouched.
void TVeskAgent::GetStatus(TAgentStatusBlock& block)
{
    if (Destroying.load())
        return;
    if (!Data.Connect.Connected) {
        ResetStatus();
        block = Data.Status;
        block.Status = asUnknown;
        block.SnmpError = false;
        block.MsgQueueError = false;
        block.ServerError = false;
        block.HostError = false;
        block.NagiosError = false;
        return;
    }

    TAgentStatusBlock& status = Data.Status;
    QString pending;
    status.SnmpError = false;
    // The first two calls with an SNMP error hand out the previous severity with SnmpError false;
    // from the third on SnmpError is true, and only the third writes the log line. The queue
    // error's count stands still meanwhile, as it is raised in the other branch.
    if (SnmpErr.Active) {
        ++SnmpErr.Count;
        if (SnmpErr.Count >= 3) {
            ResetStatus();
            status.SnmpError = true;
            if (SnmpErr.Count == 3)
                pending = QStringLiteral("SNMP ERROR");
        }
    } else {
        status.Status = 0;
        int32_t flags = 0;
        if (Data.Protocol == apNagios) {
            GetNagiosStatus(flags);
        } else {
            // Whole seconds are compared. With a StartDelay of 10, 9999 ms gives 9 and still
            // reports asOk; 10000 ms gives 10 and the calculation goes on.
            const std::uint64_t elapsedMs = Platform::TickCountMs() - m_connectTick;
            if (static_cast<std::int64_t>(elapsedMs / 1000) < Data.StartDelay) {
                status.Status = asOk;
                block = status;
                return;
            }
        }
        if (Data.Info.Name.isEmpty()) {
            // Worker threads read the name through AgentName, so it is written under the lock.
            auto lock = LockNagios();
            Data.Info.Name = QStringLiteral("Agent_%1").arg(Data.Index);
        }
        if (Data.Info.ShortName.isEmpty())
            Data.Info.ShortName = QString::number(Data.Index);
        status.StatusTime = m_connectTime;
        // The highest bit wins, and no bit at all means asUnknown.
        status.Status = (flags & 4) ? asError : (flags & 2) ? asWarning : (flags & 1) ? asOk : asUnknown;
        status.MsgQueueError = MsgQueueErr.Active;
        if (MsgQueueErr.Active) {
            pending = QStringLiteral("MESSAGE QUEUE ERROR");
            ++MsgQueueErr.Count;
        }
    }
    if (!pending.isEmpty())
        Log(pending);
    block = status;
    m_firstStatus = false;
}

TAgentServerStatus TVeskAgent::ServerStatus() const
{
    if (!m_servers)
        return {};
    // The binding is copied and the agent's lock released before the server list is asked, so the
    // two locks are not held together.
    const TAgentNagiosServer binding = NagiosBinding();
    return m_servers->GetAgentServerStatus(binding.ServerIndex, binding.Host);
}

bool TVeskAgent::ServerReady() const
{
    return m_servers && m_servers->AgentNagiosServerReady(this);
}

// Goes from server to host to templates, and an error higher up returns at once: a server in error
// gives 4 whatever the templates say.
void TVeskAgent::GetNagiosStatus(int32_t& flags)
{
    TAgentStatusBlock& status = Data.Status;
    const TAgentServerStatus server = ServerStatus();
    // A missing or inactive server raises both error marks but leaves flags at 0, so GetStatus
    // shows asUnknown, not asError.
    if (!server.Found || !server.Active) {
        status.ServerError = true;
        status.NagiosError = true;
        flags = 0;
        return;
    }
    flags = 0;
    switch (server.State) {
    case ssOk:
        flags = 1;
        break;
    case ssWarning:
        flags = 2;
        break;
    case ssError:
        status.ServerError = true;
        status.NagiosError = true;
        flags = 4;
        return;
    default:
        // Active but not yet checked: its host list is still empty, which is no reason to report
        // the host as down. The state stays unknown until the first check has ended.
        status.ServerError = false;
        return;
    }
    status.ServerError = false;

    switch (server.HostState) {
    case hsUp:
        flags = 1;
        break;
    case 2:
        flags = 2;
        break;
    case hsDown:
        status.HostError = true;
        status.NagiosError = true;
        flags = 4;
        return;
    default:
        break;
    }
    status.HostError = false;

    int32_t collected = 0;
    {
        auto lock = LockNagios();
        // Inactive templates are passed over, and an active one whose state is unknown adds no
        // bit.
        for (const TNagiosTemplateRef& tmpl : *Data.NagiosMon.Templates) {
            if (!tmpl || !tmpl->Active)
                continue;
            if (tmpl->State == nsOk)
                collected |= 1;
            else if (tmpl->State == nsWarning)
                collected |= 2;
            else if (tmpl->State == nsCritical)
                collected |= 4;
        }
    }
    // The worst template decides: one warning among several ok collects 3, which gives 2. With no
    // bit collected the result is 0.
    flags = (collected & 4) ? 4 : (collected & 2) ? 2 : (collected & 1) ? 1 : 0;
}

namespace {
std::atomic<std::uint64_t> s_workGeneration{1};
}

void TChangedFlag::store(bool changed)
{
    // The value is written before the generation moves, so a tick that sees the new generation
    // also finds the flag set. Clearing the flag is no new work.
    m_value.store(changed);
    if (changed)
        TVeskAgent::NoteWork();
}

bool TChangedFlag::exchange(bool changed)
{
    // Reads and replaces in one atomic step, so a reader that clears the flag cannot lose a change
    // set by another thread in between.
    const bool was = m_value.exchange(changed);
    if (changed)
        TVeskAgent::NoteWork();
    return was;
}

std::uint64_t TVeskAgent::WorkGeneration()
{
    return s_workGeneration.load();
}

void TVeskAgent::NoteWork()
{
    s_workGeneration.fetch_add(1);
}

bool TVeskAgent::NeedsMonitorTick() const
{
    // Must stay in step with MonitorTick's own conditions; if they differ, a cluster may take an
    // agent to be at rest that still has work.
    if (Destroying.load() || !Data.Connect.Connected || MsgQueueErr.Active)
        return false;
    return m_warmUp < 5 || std::any_of(MonitorSlots.begin(), MonitorSlots.end(), [](const TMonitorSlot& slot) { return slot.Active; });
}

void TVeskAgent::MonitorTick()
{
    if (Destroying.load() || !Data.Connect.Connected || MsgQueueErr.Active)
        return;
    // Ticks 1 to 3 after a connect only count; tick 4 is the first to reach the slots. The count
    // stops at 5, and from then on an agent without an active slot needs no ticks.
    if (m_warmUp < 5)
        ++m_warmUp;
    if (m_warmUp <= 3)
        return;
    for (TMonitorSlot& slot : MonitorSlots) {
        if (!slot.Active)
            continue;
        if (slot.Interval > 0 || (slot.Interval == 0 && slot.TickCount == 0)) {
            ++slot.TickCount;
            // With an interval of 3 the count goes 1, 2, 3, returns to 0 and the operations run,
            // so they run on every third counted tick.
            if (slot.TickCount == slot.Interval) {
                if (slot.Interval != 0)
                    slot.TickCount = 0;
                // Operations run inside the walk over MonitorSlots, so one that adds or removes
                // slots would invalidate the loop.
                for (const auto& operation : slot.Operations)
                    if (operation)
                        operation();
            }
        }
    }
}

void TVeskAgent::SetErrorState(bool active, TErrorState& state)
{
    // Raising an error that is already active keeps Count and Since, so repeated reports do not
    // put off the disconnect.
    if (state.Active == active)
        return;
    NoteWork();
    state.Active = active;
    state.Count = 0;
    state.Since = active ? NowDateTime() : DateTimeNever;
}

void TVeskAgent::CheckErrorDisconnect()
{
    // A count of 10 still keeps the connection; the eleventh counted GetStatus call passes the
    // limit. Both results are kept in locals because Disconnect clears the error states.
    const bool queue = MsgQueueErr.Active && MsgQueueErr.Count > 10;
    const bool snmp = SnmpErr.Active && SnmpErr.Count > 10;
    if (!queue && !snmp)
        return;
    const QString kind = queue && snmp ? QStringLiteral("MSG-QUEUE+SNMP")
                         : queue       ? QStringLiteral("MSG-QUEUE")
                                       : QStringLiteral("SNMP");
    Log(QStringLiteral("GENERAL ERROR - AGENT DISCONNECT (") + kind + QStringLiteral(")"));
    // OnDisconnect is called inside this call, so its handler runs before that of
    // OnErrorDisconnect.
    Disconnect(0, true);
    if (OnErrorDisconnect)
        OnErrorDisconnect(this);
}
