#pragma once
// The agent tree's state lights: each agent's state image, the folding of agent states into
// cluster, region and root images once a second, and the root's image handed to the main
// window's global lights. Works on the tree's node records through IStateTree (TAgentTreeStates
// adapts the model's agent tree to it), so the tree frame
// keeps its own node model; everything runs in the window thread.

#include "model/ModelGlobals.h"
#include "model/ModelRecords.h"
#include "model/AgentTreeNode.h"

#include <cstdint>
#include <vector>

// The tree's own node kinds.
using TNodeKind = TAgentTreeNodeKind;

// Folded states of a subtree.
enum TAgentStateBit : uint32_t {
    sbOk = 1,
    sbWarning = 2,
    sbError = 4,
    sbSnmpError = 8,
};

// State images: 0 grey, 1 error, 2 warning, 3 ok, 4 SNMP error of an agent, 5..8 the images 0..3
// with the SNMP-error mark (aggregated nodes only), -1 none.
using TStateImageIndex = int32_t;
inline constexpr TStateImageIndex siNone = -1;
inline constexpr TStateImageIndex siGrey = 0;
inline constexpr TStateImageIndex siAgentSnmpError = 4;
inline constexpr TStateImageIndex SITE_VIEW_MARK = 7;
inline constexpr TStateImageIndex SINGLE_VIEW_MARK = 8;
inline constexpr TStateImageIndex STATUS_VIEW_MARK = 6;

// The state part of one tree node record.
struct TStateNode {
    TNodeKind Kind = nkNone;
    bool Checked = false;
    uint8_t AgentState = asUnknown;
    TStateImageIndex StateImage = siGrey;
    bool Dirty = false;
    uint32_t StateBits = 0;
    TStateImageIndex SiteViewMark = siNone;
    TStateImageIndex StatusViewMark = siNone;
    TAgentEntryRef AgentEntry; // agent nodes
    const TVeskAgent* Agent = nullptr; // agent nodes
};

// The tree as the state folding sees it.
class IStateTree {
public:
    virtual ~IStateTree() = default;
    // The nodes that carry a state light (root, regions, clusters, agents) in display order; the
    // first is the network root.
    virtual std::vector<TStateNode*> Nodes() = 0;
    virtual TStateNode* Parent(const TStateNode* node) = 0;
    virtual std::vector<TStateNode*> Children(const TStateNode* node) = 0;
    // The agent's node; these walk Nodes(), a tree with an index answers at once.
    virtual TStateNode* AgentNode(const TAgentEntry* entry);
    virtual TStateNode* AgentNode(const TVeskAgent* agent);
    virtual void RepaintNode(TStateNode* node) = 0;
    virtual void SetPaintingSuspended(bool suspended) = 0;
    // The info panel's texts of the focused node.
    virtual void RefreshInfo() = 0;
};

// What the folding asks of the main window.
class IStateHost {
public:
    virtual ~IStateHost() = default;
    virtual void SetGlobalLeds(TStateImageIndex image) = 0;
    virtual void AgentChanged(const TVeskAgent* agent) = 0; // posts ST_AGENT_CHANGED
    // Sets the agent's status code and its templates' states to unknown, under the lock that
    // the monitoring thread takes for these fields.
    virtual void ResetAgentRecords(const TVeskAgent* agent) = 0;
};

class TAgentTreeState {
public:
    TAgentTreeState(IStateTree& tree, IStateHost& host);

    static TStateImageIndex GetStateImageIndex(const TStateNode& node);
    static void AddStateBit(TStateNode& node, uint8_t state);

    // The folding pass of the tree's one-second timer.
    void Paint_TimerTimer();

    void SetAgentState(const TAgentEntryRef& entry, const TAgentStatusBlock& block);
    void SetAgentConnected(const TAgentEntryRef& entry, bool connected);
    void ResetAgentState(const TVeskAgent* agent);
    TStateImageIndex GetAgentStateImage(const TVeskAgent* agent);
    void UpdateSiteViewMarker(const TAgentEntryRef& entry, bool hasSiteTile, bool inSingleView);
    void UpdateStatusViewMarker(const TAgentEntryRef& entry, bool statViewShow);

private:
    TStateNode* NodeOf(const TAgentEntryRef& entry);
    TStateNode* NodeOf(const TVeskAgent* agent);
    void PropagateState(TStateNode* cluster);

    IStateTree& m_tree;
    IStateHost& m_host;
};
