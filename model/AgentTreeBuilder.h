#pragma once
// What the agent list file needs of the agent tree: adding nodes while reading, and a pre-order
// walk while writing. Implemented by TAgentTree; tests may put a recorder in its place.

#include "model/AgentTreeNode.h"

#include <functional>

struct TAgentTreeAddResult {
    TAgentTreeNode* Parent = nullptr; // the node found one level up (or the new root); none: skipped
    TRegionData* Region = nullptr;
    TClusterEntry* Cluster = nullptr;
    TAgentEntry* Agent = nullptr; // none unless an agent was made
};

class IAgentTreeBuilder {
public:
    virtual ~IAgentTreeBuilder() = default;

    // The single network root (level 0).
    virtual TAgentTreeNode* AddNetworkRoot() = 0;

    // A region, cluster or agent node under the most recent node of level - 1, creating its model
    // object; level <= 0 or no such node adds nothing. The agent record's templates move to the
    // created agent.
    virtual TAgentTreeAddResult AddNodeFromData(int level, TAgentTreeNodeKind kind, const TRegionData& region,
        const TClusterData& cluster, TAgentData& agent, int expanded)
        = 0;

    // Every node in display order (a node before its children).
    virtual void ForEachNode(const std::function<void(const TAgentTreeNode&)>& visit) const = 0;
};
