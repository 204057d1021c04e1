#pragma once
// One monitored agent at run time: its private copy of the agent record, its connection state,
// 20 SNMP monitoring slots, two error states, and the status block computed on request. The main
// window owns it (through a TVeskAgentRef in the agent's entry) and calls everything but the
// Nagios accessors from the window thread.
//
// The Nagios threads read the agent's Nagios binding, name and templates and write the run-time
// fields of its templates and requests. All of that (Data.NagiosMon and Data.Info.Name, and every
// field of its templates and requests) is guarded by the agent's Nagios lock: worker threads take
// it for each access, the window thread takes it whenever it changes those parts (SetData,
// dialogs) and when it reads template or request run-time fields (State, ResultText,
// PluginOutput, Response, LastOk, LastRun). Never hold it while taking another list's lock.

#include "model/ModelRecords.h"
#include "model/NagiosServerLookup.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// An error state of the agent; nothing in the console raises one, they are only cleared.
struct TErrorState {
    bool Active = false;
    int32_t Count = 0; // errors counted while active
    TDateTime Since = DateTimeNever;
};

// One SNMP monitoring slot (the console defines no polling operations, so slots stay idle).
struct TMonitorSlot {
    bool Active = false;
    std::vector<std::function<void()>> Operations;
    int32_t Interval = 1; // ticks between runs; 0 = run once
    int32_t TickCount = 0;
    int32_t ConfigValue = 0; // copied when an agent is duplicated
    int32_t Status = asUnknown;
    int32_t TemplateIndex = -1; // -1 = none
    bool NotifyMail = false;
    bool NotifySms = false;
    int32_t Threshold = 15;
    int32_t GlobalState = 1;
};

// The Nagios scheduler plans from which agents are connected, their server bindings and their
// templates' Active, Interval and LastRun, and looks at none of them while nothing is due. Whoever
// changes one of those (connect, disconnect, the dialogs, a result reset, a template's activation)
// calls NagiosPlanChanged() after the change, and the next pass plans every agent again.
void NagiosPlanChanged();
std::uint64_t NagiosPlanVersion();
// Whoever may have changed a server's readiness (the server check after its pass, the server
// dialogs) calls this: the plan stays, but a sleeping scheduler looks at the servers again.
void NagiosServersChanged();

// While it lives, the NagiosPlanChanged() calls of its own thread are gathered into one, at its
// end (a connect or disconnect of many agents, each of which calls it twice): the scheduler plans
// once from the whole change instead of again and again from parts of it. Nests.
class TNagiosPlanBatch {
public:
    TNagiosPlanBatch();
    ~TNagiosPlanBatch();
    TNagiosPlanBatch(const TNagiosPlanBatch&) = delete;
    TNagiosPlanBatch& operator=(const TNagiosPlanBatch&) = delete;
};

// While it lives, `wake` is called after every NagiosPlanChanged() and NagiosServersChanged(), in
// the writer's thread (so it must only signal, never block): the scheduler sleeps until then or
// until its next template is due. Its destruction waits for a call in progress.
class TNagiosPlanListener {
public:
    explicit TNagiosPlanListener(std::function<void()> wake);
    ~TNagiosPlanListener();
    TNagiosPlanListener(const TNagiosPlanListener&) = delete;
    TNagiosPlanListener& operator=(const TNagiosPlanListener&) = delete;

private:
    std::function<void()> m_wake;
};

// TVeskAgent::Changed. Setting it counts as new work for the agents' once-a-second ticks
// (TVeskAgent::WorkGeneration), so that a cluster that found all its agents at rest looks again.
class TChangedFlag {
public:
    bool load() const { return m_value.load(); }
    void store(bool changed);
    bool exchange(bool changed);

private:
    std::atomic<bool> m_value{false};
};

class TVeskAgent : public std::enable_shared_from_this<TVeskAgent> {
public:
    using TAgentEvent = std::function<void(TVeskAgent* sender)>;

    static constexpr int kMonitorSlotCount = 20;

    // The text argument is ignored, as the original constructor's was.
    explicit TVeskAgent(int32_t index, const QString& ignored = QString());
    ~TVeskAgent();
    TVeskAgent(const TVeskAgent&) = delete;
    TVeskAgent& operator=(const TVeskAgent&) = delete;

    TAgentEvent OnAgentEvent; // hooked by the registry; never raised here
    TAgentEvent OnConnect;
    TAgentEvent OnDisconnect;
    TAgentEvent OnErrorDisconnect;
    TAgentEvent OnSpareEvent; // never raised

    // The agent's record. Read freely in the window thread; see the header comment for the parts
    // that the Nagios lock guards.
    TAgentData Data;
    std::vector<TMonitorSlot> MonitorSlots;
    TErrorState MsgQueueErr;
    TErrorState SnmpErr;
    TChangedFlag Changed; // display must be refreshed
    std::atomic<bool> Destroying{false};

    void InitMonitoring();
    void InitMonitorSlots();
    void Connect();
    void Disconnect(uint8_t reason, bool log);
    void ResetNagiosStates();
    void ResetStatus();
    void GetStatus(TAgentStatusBlock& block);
    void GetNagiosStatus(int32_t& flags);
    void MonitorTick();
    void SetErrorState(bool active, TErrorState& state);
    void CheckErrorDisconnect();

    bool Connected() const { return Data.Connect.Connected; }

    // The clusters' ticks visit every agent each second; while nothing changes they have nothing
    // to do. The generation moves whenever an agent may have work again for either tick: it is
    // connected, its display is to be refreshed (Changed), an error state switches, its record or
    // its slots are replaced. A cluster that found all its agents at rest need not look again
    // until it moves. Whoever changes MonitorSlots calls NoteWork.
    static std::uint64_t WorkGeneration();
    static void NoteWork();
    // MonitorTick would change something: connected, warming up or with an active slot.
    bool NeedsMonitorTick() const;

    // Replaces the record as a whole (agent creation, dialogs), under the Nagios lock.
    void SetData(const TAgentData& data);

    // The Nagios lock (see the header comment).
    std::unique_lock<std::mutex> LockNagios() const { return std::unique_lock(m_nagiosMutex); }
    // Copies taken under the Nagios lock, for any thread.
    TAgentNagiosServer NagiosBinding() const;
    int32_t NagiosServerIndex() const;
    QString AgentName() const;

    // The server list of the agent's network, which its Nagios status is looked up in (borrowed;
    // set by the registry that made the agent). Without one no server is found.
    void SetNagiosServers(TNagiosServerList* servers) { m_servers = servers; }
    TNagiosServerList* NagiosServers() const { return m_servers; }
    // What the agent's status needs of its server and host, in one step under the list's lock.
    TAgentServerStatus ServerStatus() const;
    // Its server is ready (TNagiosServerList::AgentNagiosServerReady).
    bool ServerReady() const;

    // The hand-over of a tree-state reset to the window thread, at most one pending: true when
    // this call set the flag (the caller then hands the reset over); the window thread clears it
    // when it performs the reset.
    bool MarkResetPending() { return !m_resetPending.exchange(true); }
    void ClearResetPending() { m_resetPending.store(false); }
    bool ResetPending() const { return m_resetPending.load(); }

    // The scheduler's reset of the agent while its server is not ready is done once: true when
    // this call is the first since the server was last seen ready (ServerReadySeen).
    bool MarkNotReadyReset() { return !m_notReadyReset.exchange(true); }
    void ServerReadySeen() { m_notReadyReset.store(false); }
    bool NotReadyResetDone() const { return m_notReadyReset.load(); }

    // Connected state as other threads may read it.
    bool ConnectedForWorkers() const { return m_connected.load(); }

    // Under the Nagios lock: whoever may write a state other than unknown into the agent's
    // template or request records (a dispatch and its result, a record replaced) says so here.
    // Until then ResetNagiosStates has nothing to change and leaves the records untouched: a
    // disconnect of every agent would otherwise pass all their records each time.
    void NoteNagiosResults() { m_nagiosStatesUnknown = false; }

    // Under the Nagios lock: the places of the templates that the last readying of the agent's
    // templates left on (a bit per place, as VisitTemplatesWhere takes them), so that the next one
    // reads only those records; every place when it does not hold any more: a template anywhere
    // was switched on since (TTemplateSwitch), the list is another or has another length, or the
    // record was replaced (SetData).
    std::uint64_t TemplatesLeftOn() const;
    void NoteTemplatesLeftOn(std::uint64_t places, std::uint64_t switchedOn);

    // A connect of many agents in a row mostly waits for each agent's memory: the object itself,
    // then its template list, the places the last readying left on and those templates, each
    // known only when the one before has arrived. Each step asks for one link of that chain (the
    // agent, its list, the list's places, those templates, their request lists, the lists'
    // elements, the requests), to be called for the agents ahead of the one at work, the farther
    // ahead the lower the step (0 to kWarmSteps - 1); a disconnect takes step 0 alone. Nothing
    // that the agent's lock guards is read without it.
    static constexpr int kWarmSteps = 7;
    void WarmForSwitch(int step) const;

private:
    void Log(const QString& text) const;

    mutable std::mutex m_nagiosMutex;
    TNagiosServerList* m_servers = nullptr;
    std::atomic<bool> m_resetPending{false};
    std::atomic<bool> m_notReadyReset{false};
    std::atomic<bool> m_connected{false};
    int32_t m_warmUp = 0;
    TDateTime m_connectTime = DateTimeNever;
    std::uint64_t m_connectTick = 0; // monotonic ms of the last connect, for StartDelay
    bool m_firstStatus = false;
    bool m_nagiosStatesUnknown = false; // Nagios lock: every record's State is unknown (see NoteNagiosResults)
    // Nagios lock: TemplatesLeftOn's note, of this list at this length and this count of switches.
    struct TTemplatesOn {
        const TNagiosTemplateList* List = nullptr; // none: no note
        std::size_t Length = 0;
        std::uint64_t SwitchedOn = 0;
        std::uint64_t Places = kAllTemplateSlots;
    } m_templatesOn;
};
