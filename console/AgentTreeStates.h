#pragma once
// The agent tree's nodes as the state folding sees them: one state record per node of the
// model's agent tree, made when a node first shows up and dropped with it. A repaint copies the
// state back into the node's record, where the tree frame reads its images, and tells the tree
// listener that images changed once painting resumes. Owned by the main window; window thread only.

#include "console/AgentTreeState.h"

#include <functional>
#include <map>
#include <memory>

class TAgentTree;
struct TAgentTreeNode;

class TAgentTreeStates : public IStateTree {
public:
    explicit TAgentTreeStates(TAgentTree& tree) : m_tree(tree) {}

    std::vector<TStateNode*> Nodes() override;
    TStateNode* Parent(const TStateNode* node) override;
    std::vector<TStateNode*> Children(const TStateNode* node) override;
    void RepaintNode(TStateNode* node) override;
    void SetPaintingSuspended(bool suspended) override;
    void RefreshInfo() override {}

    // Images of nodes changed (the tree frame repaints).
    std::function<void()> OnImagesChanged;

private:
    TStateNode* StateOf(const TAgentTreeNode* node);
    void Flush();
    TAgentTreeNode* NodeOf(const TStateNode* state) const;

    TAgentTree& m_tree;
    std::map<const TAgentTreeNode*, std::unique_ptr<TStateNode>> m_states;
    std::map<const TStateNode*, TAgentTreeNode*> m_nodes;
    bool m_suspended = false;
    bool m_repainted = false;
};
