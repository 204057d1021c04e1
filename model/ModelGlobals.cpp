/*
 * Storage for the shared lists, queues and counters of the network model, with one function that
 * hands out ids from the server counter.
 */
#include "model/ModelGlobals.h"

TNetworkData NetworkData;
std::vector<TRegionRef> RegionList;
std::vector<TClusterEntryRef> ClusterList;
TThreadList<TAgentEntryRef> AgentList;
TThreadList<TNagiosServerRef> NagiosServerList;
TThreadList<TAgentEntryRef> NagiosAgentList;
TThreadList<TVeskAgentRef> AgentEventList;
TThreadList<TAgentEntryRef> ChangedAgentList;
TThreadList<TNotifyEntry> MailQueue;
TThreadList<TNotifyEntry> SmsQueue;
TThreadList<TTrapEntry> TrapQueue;
// Setting this flag wakes the waiters of TrapQueue, which must be constructed by then.
TQueueFullFlag QueueFull;

int32_t NextRegionIndex = 0;
int32_t NextClusterIndex = 0;
int32_t NextAgentIndex = 0;
int32_t NextServerId = 0;

std::int32_t NextUniqueId() { return NextServerId++; }
