#pragma once
// One node of the agent tree: its record and its place (parent, children). The record borrows the
// model objects it points at (region records, cluster and agent entries, templates, requests); the
// registry owns those. The tree (TAgentTree) owns the nodes.

#include "model/ModelRecords.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

struct TAgentEntry;
struct TClusterEntry;

enum TAgentTreeNodeKind : uint8_t {
    nkNetwork = 0,
    nkRegion = 1,
    nkCluster = 2,
    nkAgent = 3,
    nkNone = 4, // a fresh record; also "nothing focused"
    nkTemplate = 5,
    nkRequest = 6,
};

struct TAgentTreeNodeData {
    int32_t Level = -1;
    TAgentTreeNodeKind Kind = nkNone;
    QString Caption;
    QString InfoText;
    QString ConfigText;
    int32_t StateImage = -1;
    TAgentEntry* AgentEntry = nullptr; // an agent, template or request node's agent; none on others
    TRegionData* Region = nullptr;
    TClusterEntry* ClusterEntry = nullptr;
    bool Checked = false;
    uint8_t AgentState = asUnknown;
    int32_t SiteViewMark = -1; // 7 site tile, 8 single-agent view
    int32_t StatusViewMark = -1; // 6 in the cluster's status view
    int32_t Expanded = 1;
    bool Dirty = true;
    bool BoxChanged = false; // the check box changed since the tree's listener last heard of the row
    uint32_t StateBits = 0;
    TNagiosTemplate* TemplateEntry = nullptr;
    TNagiosRequest* RequestEntry = nullptr;
};

struct TAgentTreeNode {
    TAgentTreeNode* Parent = nullptr;
    std::vector<std::unique_ptr<TAgentTreeNode>> Children;
    TAgentTreeNodeData Data;

    // Position among the parent's children; 0 without a parent.
    int Row() const
    {
        if (!Parent)
            return 0;
        for (std::size_t i = 0; i < Parent->Children.size(); ++i)
            if (Parent->Children[i].get() == this)
                return static_cast<int>(i);
        return 0;
    }
};

// An agent's node as a walk of the tree found it, with the tree's ShapeVersion then.
struct TAgentNodeFound {
    TAgentTreeNode* Node = nullptr;
    std::uint64_t Shape = 0;
};
