#pragma once
// The agent tree's nodes as the state folding sees them: one state record per root, region,
// cluster and agent node of the model's agent tree (and per template node once a reset asks for
// it), made when a node first shows up and dropped when the tree deletes it. A repaint copies the
// state back into the node's record, where the tree frame reads its images; once painting
// resumes the tree's listener hears of the rows whose images changed, and of no others. Lookups
// go through the tree's own agent index and cost the same at any size. Owned by the main window;
// window thread only.

#include "console/AgentTreeState.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class TAgentTree;
struct TAgentTreeNode;

class TAgentTreeStates : public IStateTree {
public:
    explicit TAgentTreeStates(TAgentTree& tree);
    ~TAgentTreeStates() override;
    TAgentTreeStates(const TAgentTreeStates&) = delete;
    TAgentTreeStates& operator=(const TAgentTreeStates&) = delete;

    std::vector<TStateNode*> Nodes() override;
    TStateNode* Parent(const TStateNode* node) override;
    std::vector<TStateNode*> Children(const TStateNode* node) override;
    TStateNode* AgentNode(const TAgentEntry* entry) override;
    TStateNode* AgentNode(const TVeskAgent* agent) override;
    void RepaintNode(TStateNode* node) override;
    void SetPaintingSuspended(bool suspended) override;
    void RefreshInfo() override {}

private:
    TStateNode* StateOf(const TAgentTreeNode* node);
    void Drop(const TAgentTreeNode* node);
    void Flush();
    TAgentTreeNode* NodeOf(const TStateNode* state) const;

    TAgentTree& m_tree;
    std::unordered_map<const TAgentTreeNode*, std::unique_ptr<TStateNode>> m_states;
    std::unordered_map<const TStateNode*, TAgentTreeNode*> m_nodes;
    // The light-carrying nodes in display order, made again only after the tree's shape changed.
    std::vector<TStateNode*> m_order;
    std::uint64_t m_orderShape = ~std::uint64_t(0);
    bool m_suspended = false;
    std::vector<TAgentTreeNode*> m_changed;
};
