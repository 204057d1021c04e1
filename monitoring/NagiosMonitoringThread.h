#pragma once
// The monitoring scheduler: every 10 ms it walks the connected Nagios agents, hands the tree-state
// reset of an agent whose server is not ready to the window thread (at most one pending per
// agent), queues every active template whose interval has passed (at most 100 per pass, the
// oldest dropped and queued again next pass; a template's queueing is logged once until it has
// run, so a long backlog does not flood the log queue) and evaluates the queued templates one
// after the other in its own thread. A pass where nothing is due costs one time comparison per
// template: no lookups, no allocation. The queue is locked only to append, trim and take one template; no
// lock is held during HTTP. Queue entries keep the template alive and the agent only weakly, so
// an agent deleted meanwhile is skipped (or, mid-evaluation, kept alive until it ends).
// Owned by the main window; created suspended, Start() resumes it, Stop() ends and joins it.

#include "common/NagiosRecords.h"
#include "monitoring/NagiosRequesThread.h"
#include "monitoring/WorkerThread.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

class IStatusSink;
class TNagiosHttpClient;
class TVeskAgent;

class TNagiosMonitoringThread {
public:
    static constexpr std::chrono::milliseconds kPassPause{10};
    static constexpr std::size_t kMaxQueuedTemplates = 100;

    // The agents of NagiosAgentList, copied under its lock (the console maps its entries).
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

    // The sink is borrowed and must outlive the thread.
    TNagiosMonitoringThread(TAgentSource agents, IStatusSink* sink, TResetHandOver resetAgentState);
    ~TNagiosMonitoringThread();

    void Start() { m_worker.Start(); }
    void Stop() { m_worker.Stop(); }

    // One pass in the calling thread: scan and queue, then dispatch.
    void RunPass();
    void ScanAgents();
    void DispatchQueue();

    std::size_t QueueCount() const;
    // The first idle evaluator; there is one, and it is always idle between evaluations.
    TNagiosRequesThread* FindIdleRequestThread() { return &m_evaluator; }
    void SetEvaluatorForTests(TEvaluator evaluator) { m_testEvaluator = std::move(evaluator); }

private:
    // Under the agent's Nagios lock.
    static bool Due(const TNagiosTemplate& tmpl, std::uint64_t now);

    TAgentSource m_agents;
    IStatusSink* m_sink;
    TResetHandOver m_resetAgentState;
    TEvaluator m_testEvaluator;

    mutable std::mutex m_queueMutex;
    std::deque<TQueuedTemplate> m_queue;

    TWorkerThread m_worker;
    TNagiosRequesThread m_evaluator;
    // The evaluations' one transfer handle: its connections and TLS sessions outlive a pass.
    std::unique_ptr<TNagiosHttpClient> m_client;
};
