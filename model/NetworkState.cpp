/*
 * Empties the shared lists one after the other, each under its own lock where it has one, and
 * restarts the node indices.
 */
#include "model/NetworkState.h"

#include "model/AgentEntries.h"
#include "model/VeskAgent.h"

TNetworkState::~TNetworkState() = default;

void TNetworkState::Clear(bool queues)
{
    AgentEventList.Clear();
    ChangedAgentList.Clear();
    RegionList.clear();
    ClusterList.clear();
    AgentList.Clear();
    NagiosServerList.Clear();
    NagiosAgentList.Clear();
    TrapQueue.Clear();
    // NextServerId is not reset, so new server ids continue after a Clear.
    NextAgentIndex = 0;
    NextRegionIndex = 0;
    NextClusterIndex = 0;
    if (queues) {
        MailQueue.Clear();
        SmsQueue.Clear();
    }
}
