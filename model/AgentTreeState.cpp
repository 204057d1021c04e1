#include "model/AgentTreeState.h"

#include "model/AgentEntries.h"
#include "model/AgentTree.h"

TAgentTreeState::TAgentTreeState(TAgentTree& tree, IStateHost& host) : m_tree(tree), m_host(host) {}

TStateImageIndex TAgentTreeState::GetStateImageIndex(const TAgentTreeNodeData& node)
{
    switch (node.Kind) {
    case nkAgent:
        if (!node.Checked)
            return siGrey;
        switch (node.AgentState) {
        case asOk:
            return 3;
        case asWarning:
            return 2;
        case asError:
            return 1;
        case asLinkError:
            return siAgentSnmpError;
        default:
            return siGrey;
        }
    case nkNetwork:
    case nkRegion:
    case nkCluster: {
        const int base = (node.StateBits & sbSnmpError) ? 5 : 0;
        if (node.StateBits & sbError)
            return base + 1;
        if (node.StateBits & sbWarning)
            return base + 2;
        if (node.StateBits & sbOk)
            return base + 3;
        return base;
    }
    default:
        return siNone;
    }
}

void TAgentTreeState::AddStateBit(TAgentTreeNodeData& node, uint8_t state)
{
    switch (state) {
    case asOk:
        node.StateBits |= sbOk;
        break;
    case asWarning:
        node.StateBits |= sbWarning;
        break;
    case asError:
        node.StateBits |= sbError;
        break;
    case asLinkError:
        node.StateBits |= sbSnmpError;
        break;
    default:
        break;
    }
}

const std::vector<TAgentTreeNode*>& TAgentTreeState::LightNodes()
{
    if (m_orderShape == m_tree.ShapeVersion())
        return m_order;
    m_order.clear();
    std::vector<TAgentTreeNode*> work;
    TAgentTreeNode* top = m_tree.Top();
    for (auto it = top->Children.rbegin(); it != top->Children.rend(); ++it)
        work.push_back(it->get());
    while (!work.empty()) {
        TAgentTreeNode* node = work.back();
        work.pop_back();
        if (node->Data.Kind == nkTemplate || node->Data.Kind == nkRequest)
            continue;
        m_order.push_back(node);
        for (auto it = node->Children.rbegin(); it != node->Children.rend(); ++it)
            work.push_back(it->get());
    }
    m_orderShape = m_tree.ShapeVersion();
    return m_order;
}

void TAgentTreeState::PropagateState(TAgentTreeNode* cluster)
{
    const TAgentTreeNode* top = m_tree.Top();
    for (TAgentTreeNode *below = cluster, *above = cluster->Parent; above && above != top;
         below = above, above = above->Parent) {
        above->Data.StateBits |= below->Data.StateBits;
        above->Data.Dirty = true;
    }
}

TAgentTreeState::TFoldKey TAgentTreeState::FoldKey() const
{
    return TFoldKey{m_tree.ShapeVersion(), m_tree.RowsVersion(), m_changes};
}

void TAgentTreeState::Paint_TimerTimer()
{
    m_lastPassFolded = false;
    if (AppClosing || m_folded == FoldKey())
        return;
    const std::vector<TAgentTreeNode*>& nodes = LightNodes();
    if (nodes.empty()) {
        m_folded = FoldKey();
        return;
    }
    m_lastPassFolded = true;
    TAgentTreeNode* root = nodes.front();
    // The root is recomputed on every pass, so that the global lights go grey once the last
    // cluster is gone instead of keeping its colour.
    root->Data.Dirty = true;
    for (TAgentTreeNode* node : nodes) {
        if (node->Data.Kind != nkCluster)
            continue;
        node->Data.StateBits = 0;
        node->Data.Dirty = true;
        for (const auto& child : node->Children)
            AddStateBit(node->Data, child->Data.AgentState);
        PropagateState(node);
    }
    // The rows are told of once, after the pass, so that the view repaints them together.
    std::vector<TAgentTreeNode*> changed;
    for (TAgentTreeNode* node : nodes) {
        TAgentTreeNodeData& d = node->Data;
        if (!d.Dirty)
            continue;
        const TStateImageIndex image = GetStateImageIndex(d);
        if (image != d.StateImage || d.BoxChanged)
            changed.push_back(node);
        d.StateImage = image;
        d.BoxChanged = false;
        if (node == root)
            m_host.SetGlobalLeds(image);
        d.Dirty = false;
        d.StateBits = 0;
    }
    if (!changed.empty())
        m_tree.NotifyNodesChanged(changed);
    // After the pass's own repaint notice, which changes nothing a pass reads.
    m_folded = FoldKey();
}

void TAgentTreeState::SetAgentState(const TAgentEntry& entry, const TAgentStatusBlock& block)
{
    TAgentTreeNode* node = m_tree.FindAgentNode(&entry);
    if (!node)
        return;
    TAgentTreeNodeData& d = node->Data;
    if (!d.Checked) {
        if (d.AgentState != asUnknown)
            ++m_changes;
        d.AgentState = asUnknown;
        return;
    }
    const uint8_t state = block.SnmpError ? uint8_t(asLinkError) : uint8_t(block.Status & 0xFF);
    if (state != d.AgentState) {
        d.AgentState = state;
        d.Dirty = true;
        ++m_changes;
    }
}

void TAgentTreeState::SetAgentConnected(const TAgentEntry& entry, bool connected, const TAgentNodeFound& found)
{
    TAgentTreeNode* node = m_tree.FindAgentNode(&entry, found);
    if (!node)
        return;
    ++m_changes;
    TAgentTreeNodeData& d = node->Data;
    // A box that changes is repainted by the next pass even when the agent's folded state stays
    // the same, which is what a reconnect of an agent without results gives.
    if (d.Checked != connected) {
        d.Dirty = true;
        d.BoxChanged = true;
    }
    d.Checked = connected;
    if (!connected) {
        d.AgentState = asUnknown;
        d.Dirty = true;
    }
}

void TAgentTreeState::ResetAgentState(const TVeskAgent* agent)
{
    TAgentTreeNode* node = m_tree.FindAgentNodeByAgent(agent);
    if (!node)
        return;
    m_host.ResetAgentRecords(agent);
    ++m_changes;
    TAgentTreeNodeData& d = node->Data;
    // A reset row is grey (image 0, state unknown); image 4 would be the SNMP-error light. Post
    // only when the row was not reset already, so that a server that stays unavailable posts once.
    const bool alreadyReset = d.StateImage == siGrey && d.AgentState == asUnknown;
    d.StateImage = siGrey;
    d.AgentState = asUnknown;
    d.Dirty = true;
    for (const auto& child : node->Children)
        child->Data.StateImage = siGrey;
    // The image is stored here, not by the pass, so the pass finds nothing changed in this row:
    // the row and its result rows are repainted now, or they would keep their old lights.
    std::vector<TAgentTreeNode*> rows = ResultRows(*node);
    rows.push_back(node);
    m_tree.NotifyNodesChanged(rows);
    if (!alreadyReset)
        m_host.AgentChanged(agent);
}

std::vector<TAgentTreeNode*> TAgentTreeState::ResultRows(const TAgentTreeNode& agent)
{
    std::vector<TAgentTreeNode*> rows;
    for (const auto& tmpl : agent.Children) {
        rows.push_back(tmpl.get());
        for (const auto& request : tmpl->Children)
            rows.push_back(request.get());
    }
    return rows;
}

TStateImageIndex TAgentTreeState::GetAgentStateImage(const TVeskAgent* agent) const
{
    const TAgentTreeNode* node = m_tree.FindAgentNodeByAgent(agent);
    return node ? node->Data.StateImage : siGrey;
}

void TAgentTreeState::UpdateSiteViewMarker(const TAgentEntry& entry, bool hasSiteTile, bool inSingleView)
{
    TAgentTreeNode* node = m_tree.FindAgentNode(&entry);
    if (!node)
        return;
    const TStateImageIndex mark = inSingleView ? SINGLE_VIEW_MARK : (hasSiteTile ? SITE_VIEW_MARK : siNone);
    if (node->Data.SiteViewMark == mark)
        return;
    node->Data.SiteViewMark = mark;
    m_tree.NotifyNodesChanged({node});
}

void TAgentTreeState::UpdateStatusViewMarker(const TAgentEntry& entry, bool statViewShow)
{
    TAgentTreeNode* node = m_tree.FindAgentNode(&entry);
    if (!node)
        return;
    const TStateImageIndex mark = statViewShow ? STATUS_VIEW_MARK : siNone;
    if (node->Data.StatusViewMark == mark)
        return;
    node->Data.StatusViewMark = mark;
    m_tree.NotifyNodesChanged({node});
}
