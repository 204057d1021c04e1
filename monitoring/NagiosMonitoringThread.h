#pragma once
// The monitoring scheduler: every 10 ms it looks at the connected Nagios agents, hands the
// tree-state reset of an agent whose server is not ready to the window thread (once while the
// server stays not ready, again only after it was ready in between), queues every active template
// whose interval has passed (at most 100 per pass, the oldest dropped and queued again next pass;
// a template's queueing is logged once until it has run, so a long backlog does not flood the log
// queue) and evaluates the queued templates one after the other in its own thread.
// It keeps a plan: per agent its server and the time its next template is due. A pass reads the
// plan version (NagiosPlanChanged), each server's readiness once and the clock; it looks at an
// agent only when the plan changed, a server's readiness changed or the agent is due, so a pass
// where nothing is due touches no agent. While templates are queued or due the passes are 10 ms
// apart; with nothing due the thread sleeps until the earliest next due time of the plan, a
// NagiosPlanChanged() or NagiosServersChanged(), or a stop, whichever comes first: due times are
// whole seconds after a dispatch, so a template is queued at the same pass as with 10 ms polling,
// and an idle console does not wake 100 times a second. The queue is locked only to append, trim and take one
// template; no lock is held during HTTP. The plan and the queue hold agents only weakly and keep
// the template alive, so an agent deleted meanwhile is skipped (or, mid-evaluation, kept alive
// until it ends). Owned by the console session's thread set; created suspended, Start() resumes
// it, Stop() ends and joins it.

#include "model/NagiosRecords.h"
#include "model/NagiosServerLookup.h"
#include "model/VeskAgent.h"
#include "monitoring/NagiosRequesThread.h"
#include "net/WorkerThread.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

class TNagiosHttpClient;

class TNagiosMonitoringThread {
public:
    static constexpr std::chrono::milliseconds kPassPause{10};
    static constexpr std::size_t kMaxQueuedTemplates = 100;
    // The longest sleep with nothing planned; any writer wakes it earlier.
    static constexpr std::chrono::milliseconds kLongestIdle{3'600'000};

    // The agents of NagiosAgentList, copied under its lock (the console maps its entries); asked
    // again only when the plan version has changed.
    using TAgentSource = std::function<std::vector<std::shared_ptr<TVeskAgent>>()>;
    // Hands ResetAgentState for the agent to the window thread; called only when the agent's
    // reset-pending flag went from clear to set (the window thread clears it).
    using TResetHandOver = std::function<void(const std::shared_ptr<TVeskAgent>&)>;
    // Replaces the evaluation (tests of the scheduling only).
    using TEvaluator = std::function<void(TVeskAgent&, const TNagiosTemplateRef&)>;

    struct TQueuedTemplate {
        std::weak_ptr<TVeskAgent> Agent;
        TNagiosTemplateRef Template;
    };

    // servers: the network's server list, whose readiness the scan reads (borrowed); changed: what
    // an evaluation that changed an agent posts; its sink is borrowed and must outlive the thread.
    TNagiosMonitoringThread(TNagiosServerList& servers, TAgentSource agents, TStatusPost changed,
                            TResetHandOver resetAgentState);
    ~TNagiosMonitoringThread();

    void Start() { m_worker.Start(); }
    void Stop() { m_worker.Stop(); }

    // One pass in the calling thread: scan and queue, then dispatch. The pause before the next:
    // kPassPause while templates are queued or due within it, else the time until the next
    // template is due (at most kLongestIdle).
    std::chrono::milliseconds RunPass();
    void ScanAgents();
    void DispatchQueue();

    std::size_t QueueCount() const;
    // The first idle evaluator; there is one, and it is always idle between evaluations.
    TNagiosRequesThread* FindIdleRequestThread() { return &m_evaluator; }
    void SetEvaluatorForTests(TEvaluator evaluator) { m_testEvaluator = std::move(evaluator); }

private:
    // One agent of the plan.
    struct TPlanned {
        std::weak_ptr<TVeskAgent> Agent;
        int32_t ServerIndex = -1;
        // Monotonic ms at which a template of the agent is next due; 0: look at its templates at
        // the next pass.
        std::uint64_t NextDue = 0;
        bool ResetHandled = false; // its reset for a server not ready was handed over or not needed
    };
    struct TServerReadiness {
        int32_t Idx = 0;
        bool Ready = false;
        bool operator==(const TServerReadiness&) const = default;
    };
    static constexpr std::uint64_t kNeverDue = UINT64_MAX;

    // Under the agent's Nagios lock.
    static bool Due(const TNagiosTemplate& tmpl, std::uint64_t now);
    // The agents again when the plan version has changed; true when it did.
    bool Replan();
    // Every server's readiness, once; true when some server's differs from the last pass.
    bool ReadServerReadiness();
    bool ServerReady(int32_t idx) const;
    // Queues the agent's due templates; the time its next template is due (0 when some were
    // queued: it is looked at again once they have run).
    std::uint64_t QueueDueTemplates(TVeskAgent& agent, const std::shared_ptr<TVeskAgent>& ref, std::uint64_t now,
                                    std::vector<TQueuedTemplate>& due);

    TNagiosServerList& m_serverList;
    TAgentSource m_agents;
    TResetHandOver m_resetAgentState;
    TEvaluator m_testEvaluator;

    // The plan: used by the scheduler's thread only (and by RunPass in tests).
    std::uint64_t m_planVersion = 0;
    bool m_planned = false;
    std::vector<TPlanned> m_plan;
    std::uint64_t m_nextDue = 0; // the earliest NextDue of the plan
    std::vector<TServerReadiness> m_servers;
    std::vector<TServerReadiness> m_serversRead;

    mutable std::mutex m_queueMutex;
    std::deque<TQueuedTemplate> m_queue;

    TWorkerThread m_worker;
    // After m_worker: it stops calling m_worker before m_worker goes.
    TNagiosPlanListener m_planListener{[this] { m_worker.Wake(); }};
    TNagiosRequesThread m_evaluator;
    // The evaluations' one transfer handle: its connections and TLS sessions outlive a pass.
    std::unique_ptr<TNagiosHttpClient> m_client;
};
