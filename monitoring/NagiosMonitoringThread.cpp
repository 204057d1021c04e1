/*
 * Runs the monitoring schedule in passes: a scan turns the plan and the servers' readiness into
 * queue entries, then the dispatch empties the queue by evaluating each entry in the same thread.
 * The two meet in the template records: a template counts as due until the dispatch stamps its
 * DispatchTick, so scanning twice without a dispatch between would queue it twice. The earliest
 * due time found by the scan decides how long the worker sleeps after the pass.
 */
#include "monitoring/NagiosMonitoringThread.h"

#include "common/LogMessage.h"
#include "model/NagiosServerLookup.h"
#include "model/VeskAgent.h"
#include "monitoring/NagiosHttpClient.h"
#include "platform/TickCount.h"

#include <QStringList>

#include <algorithm>
#include <optional>

TNagiosMonitoringThread::TNagiosMonitoringThread(TNagiosServerList& servers, TAgentSource agents,
                                                 TStatusPost changed, TResetHandOver resetAgentState)
    : m_serverList(servers), m_agents(std::move(agents)), m_resetAgentState(std::move(resetAgentState)),
      m_worker([this] { return RunPass(); }), m_evaluator(changed, m_worker.Token())
{
}

TNagiosMonitoringThread::~TNagiosMonitoringThread()
{
    // Joined here, before the members go: the evaluator and the client are declared after
    // m_worker, so they are destroyed first, and a running pass still uses them.
    m_worker.Stop();
}

std::chrono::milliseconds TNagiosMonitoringThread::RunPass()
{
    ScanAgents();
    DispatchQueue();
    if (QueueCount() > 0)
        return kPassPause;
    const std::uint64_t now = Platform::TickCountMs();
    // Compared as a sum because m_nextDue can be 0 or already past, where the unsigned subtraction
    // below would wrap. kNeverDue passes this test and is then cut to kLongestIdle.
    if (m_nextDue <= now + static_cast<std::uint64_t>(kPassPause.count()))
        return kPassPause;
    return std::chrono::milliseconds(std::min<std::uint64_t>(m_nextDue - now, kLongestIdle.count()));
}

std::size_t TNagiosMonitoringThread::QueueCount() const
{
    std::lock_guard lock(m_queueMutex);
    return m_queue.size();
}

bool TNagiosMonitoringThread::Due(const TNagiosTemplate& tmpl, std::uint64_t now)
{
    // A template that has a LastRun but was never dispatched here (read from a file, copied) is
    // due at once, as before any dispatch.
    if (tmpl.LastRun == DateTimeNever || !tmpl.DispatchTick)
        return true;
    // Whole elapsed seconds are compared: with an Interval of 60, 59,999 ms count as 59 and wait,
    // 60,000 ms are due. This agrees with the due time QueueDueTemplates computes.
    return static_cast<std::int64_t>((now - *tmpl.DispatchTick) / 1000) >= tmpl.Interval;
}

bool TNagiosMonitoringThread::Replan()
{
    // The version is read before the list, so that a change made while the list is copied is
    // planned again at the next pass.
    const std::uint64_t version = NagiosPlanVersion();
    // m_planned forces the first plan even when the version still equals the initial 0.
    if (m_planned && version == m_planVersion)
        return false;
    m_planned = true;
    m_planVersion = version;
    const std::vector<std::shared_ptr<TVeskAgent>> agents = m_agents ? m_agents() : decltype(agents){};
    m_plan.clear();
    m_plan.reserve(agents.size());
    // Each new entry starts with NextDue 0, so a changed plan makes the scan look at every agent
    // whose server is ready.
    for (const std::shared_ptr<TVeskAgent>& agent : agents)
        if (agent)
            m_plan.push_back(TPlanned{agent, agent->NagiosServerIndex(), 0, false});
    return true;
}

bool TNagiosMonitoringThread::ReadServerReadiness()
{
    m_serversRead.clear();
    m_serverList.withLock([this](std::vector<TNagiosServerRef>& servers) {
        for (const TNagiosServerRef& server : servers)
            if (server)
                m_serversRead.push_back({server->Idx, NagiosServerReady(*server)});
    });
    // Length and order count too, so an added or removed server is also a change.
    if (m_serversRead == m_servers)
        return false;
    m_servers.swap(m_serversRead);
    return true;
}

bool TNagiosMonitoringThread::ServerReady(int32_t idx) const
{
    for (const TServerReadiness& server : m_servers)
        if (server.Idx == idx)
            return server.Ready;
    // An index with no server in the list, such as -1, counts as not ready.
    return false;
}

std::uint64_t TNagiosMonitoringThread::QueueDueTemplates(TVeskAgent& agent, const std::shared_ptr<TVeskAgent>& ref,
                                                         std::uint64_t now, std::vector<TQueuedTemplate>& due)
{
    std::uint64_t next = kNeverDue;
    bool queued = false;
    QStringList lines;
    {
        auto lock = agent.LockNagios();
        for (const TNagiosTemplateRef& tmpl : *agent.Data.NagiosMon.Templates) {
            if (!tmpl || !tmpl->Active)
                continue;
            if (!Due(*tmpl, now)) {
                // Due returns true without a DispatchTick, so it has a value here, and Interval is
                // positive because it exceeds the elapsed seconds.
                next = std::min(next, *tmpl->DispatchTick + static_cast<std::uint64_t>(tmpl->Interval) * 1000);
                continue;
            }
            // A template dropped at the overflow comes back every pass until it runs; its line
            // was written the first time.
            if (!tmpl->AddLogged) {
                lines << QStringLiteral("monitoring thread [") + agent.Data.Info.Name + QStringLiteral(" - add tmpl: ")
                        + tmpl->Name + QStringLiteral("]");
                tmpl->AddLogged = true;
            }
            due.push_back({ref, tmpl});
            queued = true;
        }
    }
    // Written only after the agent's Nagios lock is released.
    for (const QString& line : lines)
        LogMessage(line, LOG_INFO);
    return queued ? 0 : next;
}

void TNagiosMonitoringThread::ScanAgents()
{
    const std::uint64_t now = Platform::TickCountMs();
    bool look = Replan();
    // The call stands first so that a changed plan cannot short-circuit it; the loop below needs
    // m_servers fresh.
    look = ReadServerReadiness() || look;
    if (!look && now < m_nextDue)
        return;
    std::vector<TQueuedTemplate> due;
    m_nextDue = kNeverDue;
    for (TPlanned& planned : m_plan) {
        if (!ServerReady(planned.ServerIndex)) {
            // Its templates are looked at as soon as the server is ready again.
            planned.NextDue = 0;
            if (planned.ResetHandled)
                continue;
            planned.ResetHandled = true;
            const std::shared_ptr<TVeskAgent> agent = planned.Agent.lock();
            if (agent && !agent->Destroying.load() && agent->MarkNotReadyReset() && agent->MarkResetPending()
                && m_resetAgentState)
                m_resetAgentState(agent);
            // Leaves m_nextDue alone, so an agent waiting for its server does not keep the passes
            // at 10 ms.
            continue;
        }
        planned.ResetHandled = false;
        if (now < planned.NextDue) {
            m_nextDue = std::min(m_nextDue, planned.NextDue);
            continue;
        }
        const std::shared_ptr<TVeskAgent> agent = planned.Agent.lock();
        if (!agent || agent->Destroying.load()) {
            // An agent that is gone no longer shortens the sleep; the entry stays until the next
            // replan.
            planned.NextDue = kNeverDue;
            continue;
        }
        // Always looked at on the first pass that finds its server ready (NextDue is 0 then).
        agent->ServerReadySeen();
        planned.NextDue = QueueDueTemplates(*agent, agent, now, due);
        m_nextDue = std::min(m_nextDue, planned.NextDue);
    }

    std::optional<std::size_t> overflow;
    {
        std::lock_guard lock(m_queueMutex);
        for (TQueuedTemplate& entry : due)
            m_queue.push_back(std::move(entry));
        if (m_queue.size() > kMaxQueuedTemplates) {
            overflow = m_queue.size();
            // With 130 entries the 30 at the front go. Their agents keep NextDue 0 and their
            // templates are unstamped, so the next scan finds them again.
            while (m_queue.size() > kMaxQueuedTemplates)
                m_queue.pop_front();
        }
    }
    if (overflow)
        LogMessage(QStringLiteral("monitoring thread [templateList overflow : %1]").arg(*overflow), LOG_INFO);
}

void TNagiosMonitoringThread::DispatchQueue()
{
    // Checked between templates, so a stop leaves the rest queued.
    while (!m_worker.StopRequested()) {
        TQueuedTemplate entry;
        {
            std::lock_guard lock(m_queueMutex);
            if (m_queue.empty())
                break;
            entry = std::move(m_queue.front());
            m_queue.pop_front();
        }
        TNagiosRequesThread* evaluator = FindIdleRequestThread();
        // This strong reference keeps the agent alive until its evaluation returns.
        const std::shared_ptr<TVeskAgent> agent = entry.Agent.lock();
        if (!evaluator || !agent || agent->Destroying.load() || !entry.Template)
            continue;
        {
            auto lock = agent->LockNagios();
            entry.Template->LastRun = NowDateTime();
            // Saved before State is overwritten, or the previous result would be lost.
            entry.Template->PrevState = entry.Template->State;
            entry.Template->State = nsUnknown;
            // Stamped before the evaluation, so the interval runs from dispatch to dispatch,
            // however long the request takes.
            entry.Template->DispatchTick = Platform::TickCountMs();
            entry.Template->AddLogged = false;
            agent->NoteNagiosResults(); // its result is written into the records
        }
        if (m_testEvaluator) {
            m_testEvaluator(*agent, entry.Template);
            continue;
        }
        // Made when the first template needs it, kept for the thread's life.
        if (!m_client)
            m_client = std::make_unique<TNagiosHttpClient>(m_worker.Token());
        evaluator->Evaluate(*agent, entry.Template, *m_client);
    }
}
