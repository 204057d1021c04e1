#include "monitoring/NagiosMonitoringThread.h"

#include "common/LogMessage.h"
#include "model/NagiosServerLookup.h"
#include "model/VeskAgent.h"
#include "monitoring/NagiosHttpClient.h"
#include "platform/TickCount.h"

#include <QStringList>

#include <optional>

TNagiosMonitoringThread::TNagiosMonitoringThread(TAgentSource agents, IStatusSink* sink,
                                                 TResetHandOver resetAgentState)
    : m_agents(std::move(agents)), m_sink(sink), m_resetAgentState(std::move(resetAgentState)),
      m_worker([this] { RunPass(); }, kPassPause), m_evaluator(sink, m_worker.Token())
{
}

TNagiosMonitoringThread::~TNagiosMonitoringThread()
{
    m_worker.Stop();
}

void TNagiosMonitoringThread::RunPass()
{
    ScanAgents();
    DispatchQueue();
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
    return static_cast<std::int64_t>((now - *tmpl.DispatchTick) / 1000) >= tmpl.Interval;
}

void TNagiosMonitoringThread::ScanAgents()
{
    const std::vector<std::shared_ptr<TVeskAgent>> agents = m_agents ? m_agents() : decltype(agents){};
    const std::uint64_t now = Platform::TickCountMs();
    std::vector<TQueuedTemplate> due;
    for (const std::shared_ptr<TVeskAgent>& agent : agents) {
        if (!agent || agent->Destroying.load())
            continue;
        if (!AgentNagiosServerReady(agent.get())) {
            if (agent->MarkResetPending() && m_resetAgentState)
                m_resetAgentState(agent);
            continue;
        }
        QStringList lines;
        {
            auto lock = agent->LockNagios();
            for (const TNagiosTemplateRef& tmpl : *agent->Data.NagiosMon.Templates) {
                if (!tmpl || !tmpl->Active || !Due(*tmpl, now))
                    continue;
                // A template dropped at the overflow comes back every pass until it runs; its
                // line was written the first time.
                if (!tmpl->AddLogged) {
                    lines << QStringLiteral("monitoring thread [") + agent->Data.Info.Name
                            + QStringLiteral(" - add tmpl: ") + tmpl->Name + QStringLiteral("]");
                    tmpl->AddLogged = true;
                }
                due.push_back({agent, tmpl});
            }
        }
        for (const QString& line : lines)
            LogMessage(line, LOG_INFO);
    }

    std::optional<std::size_t> overflow;
    {
        std::lock_guard lock(m_queueMutex);
        for (TQueuedTemplate& entry : due)
            m_queue.push_back(std::move(entry));
        if (m_queue.size() > kMaxQueuedTemplates) {
            overflow = m_queue.size();
            while (m_queue.size() > kMaxQueuedTemplates)
                m_queue.pop_front();
        }
    }
    if (overflow)
        LogMessage(QStringLiteral("monitoring thread [templateList overflow : %1]").arg(*overflow), LOG_INFO);
}

void TNagiosMonitoringThread::DispatchQueue()
{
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
        const std::shared_ptr<TVeskAgent> agent = entry.Agent.lock();
        if (!evaluator || !agent || agent->Destroying.load() || !entry.Template)
            continue;
        {
            auto lock = agent->LockNagios();
            entry.Template->LastRun = NowDateTime();
            entry.Template->PrevState = entry.Template->State;
            entry.Template->State = nsUnknown;
            entry.Template->DispatchTick = Platform::TickCountMs();
            entry.Template->AddLogged = false;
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
