#pragma once
// The program-wide lists and counters of the network model. The console session fills the lists
// as it loads the agent list (through its registry and the agent list file) and empties them at
// shutdown; the records they reference are kept alive by the lists' shared pointers, so a
// reference taken out of a list stays valid while it is held.
// RegionList and ClusterList are used by the window thread only; the others are thread-safe lists,
// each locked for a whole pass. Lock order: NagiosAgentList before NagiosServerList,
// ChangedAgentList before NagiosServerList, any list before the log queue.

#include "common/AppClosing.h"
#include "common/ThreadList.h"
#include "model/ModelRecords.h"
#include "model/NagiosRecords.h"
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

extern TNetworkData NetworkData;
extern std::vector<TRegionRef> RegionList;
extern std::vector<TClusterEntryRef> ClusterList;
extern TThreadList<TAgentEntryRef> AgentList;
extern TThreadList<TNagiosServerRef> NagiosServerList;
extern TThreadList<TAgentEntryRef> NagiosAgentList; // entries of connected Nagios agents
extern TThreadList<TVeskAgentRef> AgentEventList; // agents queued by the agent event handler
extern TThreadList<TAgentEntryRef> ChangedAgentList; // entries waiting for a repaint
// Drained by the mail, SMS and distribution threads; nothing in the console fills them yet.
extern TThreadList<TNotifyEntry> MailQueue;
extern TThreadList<TNotifyEntry> SmsQueue;
extern TThreadList<TTrapEntry> TrapQueue;
// Set by a producer when the agent event list ran full; the distribution thread clears it.
// Setting it wakes the distribution thread, which sleeps while TrapQueue is empty and it is clear.
class TQueueFullFlag {
public:
    bool load() const { return m_set.load(); }
    void store(bool set)
    {
        m_set.store(set);
        if (set)
            TrapQueue.WakeWaiters();
    }
    TQueueFullFlag& operator=(bool set)
    {
        store(set);
        return *this;
    }

private:
    std::atomic<bool> m_set{false};
};
extern TQueueFullFlag QueueFull;

// The next free index of each node kind, and the counter behind the Nagios server ids; 0 at start.
extern int32_t NextRegionIndex;
extern int32_t NextClusterIndex;
extern int32_t NextAgentIndex;
extern int32_t NextServerId;

// The id of a new Nagios server: the counter's value, then the counter is raised by 1 (the
// server list reader raises the counter past the ids it loads).
std::int32_t NextUniqueId();
