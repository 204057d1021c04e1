#pragma once
// The agent tree's state lights, kept in the tree's own node records: each agent's state image,
// the folding of agent states into cluster, region and root images once a second, and the root's
// image handed to the global lights. A pass tells the tree's listener once, at its end, of the rows
// whose images or boxes changed, and of no others. Agent nodes are found
// through the tree's agent index, at the same cost at any size. Owned by the console session
// (session/ConsoleSession.h); window thread only; no widgets.

#include "model/NetworkState.h"
#include "model/ModelRecords.h"
#include "model/AgentTreeNode.h"

#include <cstdint>
#include <optional>
#include <vector>

class TAgentTree;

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

// What the folding asks of the outside.
class IStateHost {
public:
    virtual ~IStateHost() = default;
    virtual void SetGlobalLeds(TStateImageIndex image) = 0;
    virtual void AgentChanged(const TVeskAgent* agent) = 0; // told to the window thread as a change of the agent
    // Sets the agent's status code and its templates' states to unknown, under the lock that
    // the monitoring thread takes for these fields.
    virtual void ResetAgentRecords(const TVeskAgent* agent) = 0;
};

class TAgentTreeState {
public:
    TAgentTreeState(TAgentTree& tree, IStateHost& host);

    static TStateImageIndex GetStateImageIndex(const TAgentTreeNodeData& node);
    static void AddStateBit(TAgentTreeNodeData& node, uint8_t state);

    // The folding pass of the tree's one-second timer.
    void Paint_TimerTimer();

    // An entry without a node in the tree is left alone.
    void SetAgentState(const TAgentEntry& entry, const TAgentStatusBlock& block);
    // found: where a walk found the agent's node, if it did (TAgentTree::FindAgentNode).
    void SetAgentConnected(const TAgentEntry& entry, bool connected, const TAgentNodeFound& found = {});
    // Repaints the agent's row and its result rows at once; the pass then has nothing to add.
    void ResetAgentState(const TVeskAgent* agent);
    // The template and request rows below an agent's row, in display order.
    static std::vector<TAgentTreeNode*> ResultRows(const TAgentTreeNode& agent);
    TStateImageIndex GetAgentStateImage(const TVeskAgent* agent) const;
    void UpdateSiteViewMarker(const TAgentEntry& entry, bool hasSiteTile, bool inSingleView);
    void UpdateStatusViewMarker(const TAgentEntry& entry, bool statViewShow);
    // True when the last Paint_TimerTimer folded (false: nothing had changed, or closing).
    bool LastPassFolded() const { return m_lastPassFolded; }

private:
    // The nodes that carry a light (root, regions, clusters, agents) in display order, made again
    // only after the tree's shape changed.
    const std::vector<TAgentTreeNode*>& LightNodes();
    void PropagateState(TAgentTreeNode* cluster);

    TAgentTree& m_tree;
    IStateHost& m_host;
    std::vector<TAgentTreeNode*> m_order;
    std::uint64_t m_orderShape = ~std::uint64_t(0);
    // A pass folds the agents' states, check boxes and the shape of the tree; while none of them
    // changed since the last pass (this object's own changes are counted in m_changes, everyone
    // else's in the tree's versions), a pass would reach the same lights and repaint nothing.
    struct TFoldKey {
        std::uint64_t Shape = 0, Rows = 0, Changes = 0;
        bool operator==(const TFoldKey&) const = default;
    };
    TFoldKey FoldKey() const;
    std::uint64_t m_changes = 0;
    std::optional<TFoldKey> m_folded;
    bool m_lastPassFolded = false;
};
