#pragma once
// How the agent tree makes the model objects behind its nodes: through the console session's
// registry (TAgentRegistry implements it). The objects belong to the registry; the tree borrows
// them.

#include "model/ModelRecords.h"

struct TAgentEntry;
struct TClusterEntry;

class IAgentFactory {
public:
    virtual ~IAgentFactory() = default;
    virtual TRegionData* CreateRegion(const TRegionData& region) = 0;
    virtual TClusterEntry* CreateCluster(const TClusterData& cluster) = 0;
    // The record's templates move to the new agent (its list is empty afterwards). The entry is
    // listed in AgentList, which keeps it.
    virtual TAgentEntry& CreateAgent(TAgentData& agent, TClusterEntry* cluster) = 0;
    // A new record with its initial values and the next index of its kind.
    virtual TRegionData NewRegionData() = 0;
    virtual TClusterData NewClusterData() = 0;
    virtual TAgentData NewAgentData() = 0;
    // The network's own record, which the tree's root shows.
    virtual const TNetworkData& NetworkRecord() const = 0;
};
