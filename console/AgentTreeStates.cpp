#include "console/AgentTreeStates.h"

#include "model/AgentEntries.h"
#include "model/AgentTree.h"

#include <set>

namespace {

// The state record's view of an entry the registry owns; compared by address only.
TAgentEntryRef Borrowed(TAgentEntry* entry)
{
    return TAgentEntryRef(TAgentEntryRef(), entry);
}

void TakeState(TStateNode& state, const TAgentTreeNodeData& data)
{
    state.Checked = data.Checked;
    state.AgentState = data.AgentState;
    state.StateImage = data.StateImage;
    state.Dirty = data.Dirty;
    state.StateBits = data.StateBits;
    state.SiteViewMark = data.SiteViewMark;
    state.StatusViewMark = data.StatusViewMark;
}

} // namespace

TStateNode* TAgentTreeStates::StateOf(const TAgentTreeNode* node)
{
    if (!node || node == m_tree.Top())
        return nullptr;
    auto& state = m_states[node];
    TAgentEntry* entry = node->Data.Kind == nkAgent ? node->Data.AgentEntry : nullptr;
    // A node made at the address of a removed one starts from its own record.
    if (!state || state->Kind != node->Data.Kind || state->AgentEntry.get() != entry) {
        state = std::make_unique<TStateNode>();
        state->Kind = node->Data.Kind;
        state->AgentEntry = Borrowed(entry);
        state->Agent = entry ? entry->Agent.get() : nullptr;
        TakeState(*state, node->Data);
        m_nodes[state.get()] = const_cast<TAgentTreeNode*>(node);
    }
    return state.get();
}

TAgentTreeNode* TAgentTreeStates::NodeOf(const TStateNode* state) const
{
    const auto found = m_nodes.find(state);
    return found == m_nodes.end() ? nullptr : found->second;
}

std::vector<TStateNode*> TAgentTreeStates::Nodes()
{
    const std::vector<TAgentTreeNode*> nodes = m_tree.DisplayOrder();
    std::set<const TAgentTreeNode*> present(nodes.begin(), nodes.end());
    for (auto it = m_states.begin(); it != m_states.end();) {
        if (present.count(it->first)) {
            ++it;
            continue;
        }
        m_nodes.erase(it->second.get());
        it = m_states.erase(it);
    }
    std::vector<TStateNode*> states;
    states.reserve(nodes.size());
    for (TAgentTreeNode* node : nodes)
        if (TStateNode* state = StateOf(node))
            states.push_back(state);
    // Records replaced above leave their old addresses behind.
    std::erase_if(m_nodes, [&](const auto& item) {
        const auto found = m_states.find(item.second);
        return found == m_states.end() || found->second.get() != item.first;
    });
    return states;
}

TStateNode* TAgentTreeStates::Parent(const TStateNode* state)
{
    const TAgentTreeNode* node = NodeOf(state);
    return node ? StateOf(node->Parent) : nullptr;
}

std::vector<TStateNode*> TAgentTreeStates::Children(const TStateNode* state)
{
    std::vector<TStateNode*> children;
    if (const TAgentTreeNode* node = NodeOf(state))
        for (const auto& child : node->Children)
            if (TStateNode* s = StateOf(child.get()))
                children.push_back(s);
    return children;
}

void TAgentTreeStates::RepaintNode(TStateNode* state)
{
    TAgentTreeNode* node = NodeOf(state);
    if (!node)
        return;
    TAgentTreeNodeData& data = node->Data;
    data.Checked = state->Checked;
    data.AgentState = state->AgentState;
    data.StateImage = state->StateImage;
    data.SiteViewMark = state->SiteViewMark;
    data.StatusViewMark = state->StatusViewMark;
    m_repainted = true;
    if (!m_suspended)
        Flush();
}

void TAgentTreeStates::SetPaintingSuspended(bool suspended)
{
    m_suspended = suspended;
    if (!suspended)
        Flush();
}

void TAgentTreeStates::Flush()
{
    if (!m_repainted)
        return;
    m_repainted = false;
    if (OnImagesChanged)
        OnImagesChanged();
}
