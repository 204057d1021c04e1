#include "model/VeskCluster.h"

#include "common/Settings.h"
#include "model/VeskAgent.h"
#include "platform/TickCount.h"

#include "model/SharedTicker.h"

#include <vector>

TVeskCluster::TVeskCluster(int32_t index, TStatusPost repaint)
    : m_repaint(repaint),
      m_notifyTimer(std::make_unique<TTickDuty>(TSharedTicker::OfThisThread(), kTimerIntervalMs, [this] { NotifyTimerTick(); })),
      m_repaintTimer(std::make_unique<TTickDuty>(TSharedTicker::OfThisThread(), kTimerIntervalMs, [this] { RepaintTimerTick(); }))
{
    Data.Index = index;
}

TVeskCluster::~TVeskCluster()
{
    m_notifyTimer->Stop();
    m_repaintTimer->Stop();
    m_pending.Clear();
    m_pendingCount.store(0);
}

void TVeskCluster::SetNotifyTimer(bool enabled)
{
    enabled ? m_notifyTimer->Start() : m_notifyTimer->Stop();
}

void TVeskCluster::SetRepaintTimer(bool enabled)
{
    enabled ? m_repaintTimer->Start() : m_repaintTimer->Stop();
}

bool TVeskCluster::NotifyTimerActive() const
{
    return m_notifyTimer->Active();
}

bool TVeskCluster::RepaintTimerActive() const
{
    return m_repaintTimer->Active();
}

void TVeskCluster::AddPending(TVeskAgent* agent, int32_t code)
{
    if (!agent)
        return;
    std::weak_ptr<TVeskAgent> owner = agent->weak_from_this();
    m_pending.withLock([&](std::vector<TPendingNotify>& pending) {
        for (const TPendingNotify& entry : pending)
            if (entry.Agent == agent && entry.Code == code)
                return; // keeps the first time
        pending.push_back(TPendingNotify{agent, std::move(owner), NowDateTime(), Platform::TickCountMs(), code});
        m_pendingCount.store(pending.size());
    });
}

void TVeskCluster::RemovePending(TVeskAgent* agent)
{
    // Nothing pending, as most of the time: no lock (a disconnect of every agent asks for each).
    // An alarm added meanwhile by another thread stays, as it would after the removal.
    if (m_pendingCount.load() == 0)
        return;
    m_pending.withLock([this, agent](std::vector<TPendingNotify>& pending) {
        std::erase_if(pending, [agent](const TPendingNotify& entry) { return entry.Agent == agent; });
        m_pendingCount.store(pending.size());
    });
}

std::size_t TVeskCluster::PendingCount()
{
    return m_pending.Count();
}

void TVeskCluster::NotifyTimerTick()
{
    if (OnTick)
        OnTick(this);
    // Most ticks find the list empty: they need neither the settings nor the list's lock.
    if (m_pendingCount.load() == 0)
        return;
    const int32_t reconnectTime = CurrentSettings()->Agent.ReconnectTime;
    if (reconnectTime <= 0)
        return;
    const std::uint64_t now = Platform::TickCountMs();
    // Due entries leave the list under its lock; they are served after it is released, because
    // the handler's reconnect path removes pending entries of this very list.
    std::vector<TPendingNotify> due;
    m_pending.withLock([&](std::vector<TPendingNotify>& pending) {
        std::erase_if(pending, [&](TPendingNotify& entry) {
            if (entry.Code != 0)
                return false;
            const std::uint64_t wholeSeconds = (now - entry.AddedTick) / 1000;
            if (wholeSeconds <= static_cast<std::uint64_t>(reconnectTime))
                return false;
            due.push_back(std::move(entry));
            return true;
        });
        m_pendingCount.store(pending.size());
    });
    for (const TPendingNotify& entry : due) {
        const std::shared_ptr<TVeskAgent> agent = entry.Owner.lock();
        if (agent && !agent->Destroying.load() && OnNotify)
            OnNotify(this, agent.get(), entry.Code);
    }
}

void TVeskCluster::RepaintTimerTick()
{
    if (RepaintDue && !RepaintDue(this))
        return;
    m_repaint.Post(static_cast<TStatusValue>(Data.Index));
}
