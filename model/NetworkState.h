#pragma once
// The network model's run-time state: the network's own record, its regions, clusters and agents,
// the Nagios servers, the lists the threads share and the queues, and the next free indices. One
// object, owned by the console session, which hands it (or the one list a part needs) to the
// registry, the worker threads and the windows; a test builds a network of its own.
// The session fills the lists as it loads the agent list (through its registry and the agent list
// file) and empties them in one place at shutdown; the records they reference are kept alive by
// the lists' shared pointers, so a reference taken out of a list stays valid while it is held.
// RegionList and ClusterList are used by the window thread only; the others are thread-safe lists,
// each locked for a whole pass. Lock order: NagiosAgentList before NagiosServerList,
// ChangedAgentList before NagiosServerList, any list before the log queue.

#include "common/AppClosing.h"
#include "common/ThreadList.h"
#include "model/ModelRecords.h"
#include "model/NagiosRecords.h"
#include "model/NagiosServerLookup.h"
#include "model/NotifyEntry.h"
#include "model/TrapEntry.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

// Run-time records made by the registry (AgentRegistry.h) and the agent object.
struct TAgentEntry;
struct TClusterEntry;
class TVeskAgent;

using TAgentEntryRef = std::shared_ptr<TAgentEntry>;
using TClusterEntryRef = std::shared_ptr<TClusterEntry>;
using TVeskAgentRef = std::shared_ptr<TVeskAgent>;
using TRegionRef = std::shared_ptr<TRegionData>;

// Set by a producer when the agent event list ran full; the distribution thread clears it.
// Setting it wakes the distribution thread, which sleeps while the trap queue is empty and it is
// clear.
class TQueueFullFlag {
public:
    explicit TQueueFullFlag(TThreadList<TTrapEntry>& trapQueue) : m_trapQueue(trapQueue) {}
    TQueueFullFlag(const TQueueFullFlag&) = delete;
    TQueueFullFlag& operator=(const TQueueFullFlag&) = delete;

    bool load() const { return m_set.load(); }
    void store(bool set)
    {
        m_set.store(set);
        if (set)
            m_trapQueue.WakeWaiters();
    }
    TQueueFullFlag& operator=(bool set)
    {
        store(set);
        return *this;
    }

private:
    TThreadList<TTrapEntry>& m_trapQueue;
    std::atomic<bool> m_set{false};
};

class TNetworkState {
public:
    TNetworkState() = default;
    ~TNetworkState();
    TNetworkState(const TNetworkState&) = delete;
    TNetworkState& operator=(const TNetworkState&) = delete;

    TNetworkData NetworkData;
    std::vector<TRegionRef> RegionList;
    std::vector<TClusterEntryRef> ClusterList;
    TThreadList<TAgentEntryRef> AgentList;
    TNagiosServerList NagiosServerList;
    TThreadList<TAgentEntryRef> NagiosAgentList; // entries of connected Nagios agents
    TThreadList<TVeskAgentRef> AgentEventList;    // agents queued by the agent event handler
    TThreadList<TAgentEntryRef> ChangedAgentList; // entries waiting for a repaint
    // Drained by the mail, SMS and distribution threads; nothing in the console fills them yet.
    TThreadList<TNotifyEntry> MailQueue;
    TThreadList<TNotifyEntry> SmsQueue;
    TThreadList<TTrapEntry> TrapQueue;
    TQueueFullFlag QueueFull{TrapQueue};

    // The next free index of each node kind, and the counter behind the Nagios server ids; 0 at
    // start.
    int32_t NextRegionIndex = 0;
    int32_t NextClusterIndex = 0;
    int32_t NextAgentIndex = 0;
    int32_t NextServerId = 0;

    // The id of a new Nagios server: the counter's value, then the counter is raised by 1 (the
    // server list reader raises the counter past the ids it loads).
    std::int32_t NextUniqueId() { return NextServerId++; }

    // The whole network emptied, after the registry has released its agents: regions, clusters,
    // agents and the lists of agents, the trap queue and the Nagios servers with their hosts; the
    // next node indices start at 0 again. With queues set, the mail and SMS queues too.
    void Clear(bool queues = false);
};

