/*
 * Keeps a state record beside each tree node that was asked for, with one map from node to record
 * and one back. StateOf makes a record from the node's data on first use; from then on the record
 * leads, and RepaintNode writes it back. Changed nodes collect in m_changed until Flush reports
 * them to the tree in one batch. The tree has to outlive this object, whose destructor still
 * unhooks its callback.
 */
#include "console/AgentTreeStates.h"

#include "model/AgentEntries.h"
#include "model/AgentTree.h"

namespace {

// The state record's view of an entry the registry owns; compared by address only.
TAgentEntryRef Borrowed(TAgentEntry* entry)
{
    // Shares no ownership: the reference has an address but no count, so it does not keep the
    // entry alive.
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

bool CarriesLight(TAgentTreeNodeKind kind)
{
    return kind != nkTemplate && kind != nkRequest;
}

} // namespace

TAgentTreeStates::TAgentTreeStates(TAgentTree& tree) : m_tree(tree)
{
    m_tree.OnNodeRemoving = [this](const TAgentTreeNode* node) { Drop(node); };
}

TAgentTreeStates::~TAgentTreeStates()
{
    m_tree.OnNodeRemoving = nullptr;
}

// Taking the node out of m_changed keeps Flush from reporting a deleted node. The reverse map goes
// first, as its key is the record that m_states owns and frees. m_order is left alone, so a
// removal has to change ShapeVersion before Nodes is called again.
void TAgentTreeStates::Drop(const TAgentTreeNode* node)
{
    std::erase(m_changed, node);
    const auto found = m_states.find(node);
    if (found == m_states.end())
        return;
    m_nodes.erase(found->second.get());
    m_states.erase(found);
}

TStateNode* TAgentTreeStates::StateOf(const TAgentTreeNode* node)
{
    // Top is the holder above the network root and gets no record; the null returned for it ends
    // the upward walk of PropagateState.
    if (!node || node == m_tree.Top())
        return nullptr;
    auto& state = m_states[node];
    if (!state) {
        TAgentEntry* entry = node->Data.Kind == nkAgent ? node->Data.AgentEntry : nullptr;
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
    // The starting value of m_orderShape has all bits set, so that the first call builds the list.
    if (m_orderShape == m_tree.ShapeVersion())
        return m_order;
    m_order.clear();
    std::vector<const TAgentTreeNode*> work;
    // Children go on the stack in reverse so that the first is popped first. With regions A and B,
    // A and everything below it are listed before B.
    for (auto it = m_tree.Top()->Children.rbegin(); it != m_tree.Top()->Children.rend(); ++it)
        work.push_back(it->get());
    while (!work.empty()) {
        const TAgentTreeNode* node = work.back();
        work.pop_back();
        // Skipping here also leaves out everything below the node, as its children are never
        // pushed.
        if (!CarriesLight(node->Data.Kind))
            continue;
        m_order.push_back(StateOf(node));
        for (auto it = node->Children.rbegin(); it != node->Children.rend(); ++it)
            work.push_back(it->get());
    }
    m_orderShape = m_tree.ShapeVersion();
    return m_order;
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

TStateNode* TAgentTreeStates::AgentNode(const TAgentEntry* entry)
{
    return StateOf(m_tree.FindAgentNode(entry));
}

TStateNode* TAgentTreeStates::AgentNode(const TVeskAgent* agent)
{
    return StateOf(m_tree.FindAgentNodeByAgent(agent));
}

void TAgentTreeStates::RepaintNode(TStateNode* state)
{
    TAgentTreeNode* node = NodeOf(state);
    if (!node)
        return;
    TAgentTreeNodeData& data = node->Data;
    // Compared before the copy, which would hide the difference. AgentState is copied but does not
    // count, since it alone changes no image.
    const bool changed = data.Checked != state->Checked || data.StateImage != state->StateImage
        || data.SiteViewMark != state->SiteViewMark || data.StatusViewMark != state->StatusViewMark;
    data.Checked = state->Checked;
    data.AgentState = state->AgentState;
    data.StateImage = state->StateImage;
    data.SiteViewMark = state->SiteViewMark;
    data.StatusViewMark = state->StatusViewMark;
    if (changed)
        m_changed.push_back(node);
    if (!m_suspended)
        Flush();
}

void TAgentTreeStates::SetPaintingSuspended(bool suspended)
{
    // A flag and not a counter: the first resume ends the suspension, however often it was
    // requested.
    m_suspended = suspended;
    if (!suspended)
        Flush();
}

void TAgentTreeStates::Flush()
{
    if (m_changed.empty())
        return;
    std::vector<TAgentTreeNode*> changed;
    // Empties the member before the listener runs, so a repaint caused by the listener starts a
    // new list and leaves the one being reported intact.
    changed.swap(m_changed);
    m_tree.NotifyNodesChanged(changed);
}
