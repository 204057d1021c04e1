#pragma once
// One cluster at run time: its record, the two once-a-second duties of its agents (the monitor
// tick through OnTick, the repaint tick through a UM_STATUS message) and the pending list through
// which an agent disconnected by an error is connected again after [Agent] ReconnectTime. Owned
// by the registry through the cluster's entry; lives in the window thread.

#include "model/ModelRecords.h"
#include "common/ThreadList.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

class IStatusSink;
class TTickDuty;
class TVeskAgent;

struct TPendingNotify {
    TVeskAgent* Agent = nullptr; // compared only; Owner is what a served entry hands out
    std::weak_ptr<TVeskAgent> Owner;
    TDateTime Added = DateTimeNever;
    std::uint64_t AddedTick = 0; // monotonic ms, for the delay
    int32_t Code = 0; // 0 = reconnect request
};

class TVeskCluster {
public:
    using TNotifyEvent = std::function<void(TVeskCluster* sender, TVeskAgent* agent, int32_t code)>;
    using TTickEvent = std::function<void(TVeskCluster* sender)>;

    static constexpr int kTimerIntervalMs = 1000;

    // The sink receives ST_CLUSTER_TICK; it is borrowed and must outlive the cluster's timers.
    explicit TVeskCluster(int32_t index, IStatusSink* sink = nullptr);
    ~TVeskCluster();
    TVeskCluster(const TVeskCluster&) = delete;
    TVeskCluster& operator=(const TVeskCluster&) = delete;

    TNotifyEvent OnNotify;
    TTickEvent OnTick;
    TTickEvent OnRepaint; // hooked by the registry; the repaint goes through ST_CLUSTER_TICK
    // Asked by the repaint tick before it posts: false when the repaint would find nothing to do,
    // so that an idle cluster posts nothing. Unset: the tick always posts.
    std::function<bool(TVeskCluster* sender)> RepaintDue;

    TClusterData Data;

    void SetNotifyTimer(bool enabled);
    void SetRepaintTimer(bool enabled);
    bool NotifyTimerActive() const;
    bool RepaintTimerActive() const;

    // An agent reference that is not owned by a TVeskAgentRef is kept, but never handed out.
    void AddPending(TVeskAgent* agent, int32_t code);
    void RemovePending(TVeskAgent* agent);
    std::size_t PendingCount();

    // The timers' ticks; public so that tests drive them.
    void NotifyTimerTick();
    void RepaintTimerTick();

private:
    IStatusSink* m_sink;
    // Both run on the window thread's shared ticker: a cluster's ticks cost no timer of their own.
    std::unique_ptr<TTickDuty> m_notifyTimer;
    std::unique_ptr<TTickDuty> m_repaintTimer;
    TThreadList<TPendingNotify> m_pending;
    std::atomic<std::size_t> m_pendingCount{0}; // the list's size, as its last change left it
};
