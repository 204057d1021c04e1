/*
 * Turns agent states into lights in two stages. The setters write an agent's record and mark it
 * dirty; the timer pass then gathers the agents' states as bits in their clusters, ORs these into
 * the ancestors and converts each dirty node's state into an image. StateBits is scratch space of
 * one pass and has to be zero again at its end. Resets and view markers take effect on the record
 * at once, without waiting for the pass.
 */
#include "console/AgentTreeState.h"

TAgentTreeState::TAgentTreeState(IStateTree& tree, IStateHost& host) : m_tree(tree), m_host(host) {}

// An agent shows its own state, and grey while unchecked. An aggregated node shows the worst of
// its bits, error before warning before ok, shifted by 5 when an SNMP error is among them: ok,
// warning and SNMP error give bits 11 and image 5 + 2 = 7. SNMP errors alone give 5, no bits at
// all 0.
TStateImageIndex TAgentTreeState::GetStateImageIndex(const TStateNode& node)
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

// An unknown state adds no bit, so a cluster with only unknown agents turns grey. Several agents
// in the same state set the same bit once.
void TAgentTreeState::AddStateBit(TStateNode& node, uint8_t state)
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

// ORs the bits upwards until Parent returns null. Clusters may come in any order: one with error
// (4) and one with ok (1) leave 5 in their region, which shows as error.
void TAgentTreeState::PropagateState(TStateNode* cluster)
{
    for (TStateNode* below = cluster, *above = m_tree.Parent(cluster); above;
         below = above, above = m_tree.Parent(above)) {
        above->StateBits |= below->StateBits;
        above->Dirty = true;
    }
}

void TAgentTreeState::Paint_TimerTimer()
{
    if (AppClosing)
        return;
    // The destructor resumes painting on every way out, including the early return for an empty
    // tree.
    struct Resume {
        IStateTree& tree;
        ~Resume() { tree.SetPaintingSuspended(false); }
    } resume{m_tree};
    m_tree.SetPaintingSuspended(true);

    const std::vector<TStateNode*> nodes = m_tree.Nodes();
    if (nodes.empty())
        return;
    // The root is recomputed on every pass, so that the global lights go grey once the last
    // cluster is gone instead of keeping its colour.
    nodes.front()->Dirty = true;
    // Folding has to finish for all clusters before images are chosen below, since a region comes
    // before its clusters in the list and would be painted with incomplete bits.
    for (TStateNode* node : nodes) {
        if (node->Kind != nkCluster)
            continue;
        node->StateBits = 0;
        node->Dirty = true;
        for (const TStateNode* child : m_tree.Children(node))
            AddStateBit(*node, child->AgentState);
        PropagateState(node);
    }
    for (TStateNode* node : nodes) {
        if (!node->Dirty)
            continue;
        node->StateImage = GetStateImageIndex(*node);
        if (node == nodes.front())
            m_host.SetGlobalLeds(node->StateImage);
        m_tree.RepaintNode(node);
        // Regions and the root are not zeroed at the start of a pass as clusters are. Bits left
        // here would keep an error light on after the cluster below has recovered.
        node->Dirty = false;
        node->StateBits = 0;
    }
}

TStateNode* IStateTree::AgentNode(const TAgentEntry* entry)
{
    for (TStateNode* node : Nodes())
        if (node->Kind == nkAgent && node->AgentEntry.get() == entry)
            return node;
    return nullptr;
}

TStateNode* IStateTree::AgentNode(const TVeskAgent* agent)
{
    for (TStateNode* node : Nodes())
        if (node->Kind == nkAgent && node->Agent == agent)
            return node;
    return nullptr;
}

// Screens out null, which the plain address comparison in AgentNode could otherwise match with an
// agent node that has no entry.
TStateNode* TAgentTreeState::NodeOf(const TAgentEntryRef& entry)
{
    return entry ? m_tree.AgentNode(entry.get()) : nullptr;
}

TStateNode* TAgentTreeState::NodeOf(const TVeskAgent* agent)
{
    return agent ? m_tree.AgentNode(agent) : nullptr;
}

void TAgentTreeState::SetAgentState(const TAgentEntryRef& entry, const TAgentStatusBlock& block)
{
    if (TStateNode* node = NodeOf(entry)) {
        if (node->Checked) {
            // An SNMP error outranks the reported status, of which only the low byte counts:
            // 0x0102 is taken as 2.
            const uint8_t state = block.SnmpError ? uint8_t(asLinkError) : uint8_t(block.Status & 0xFF);
            if (state != node->AgentState) {
                node->AgentState = state;
                node->Dirty = true;
            }
        } else {
            // A status that arrives for an unchecked agent is not kept, so it adds nothing to the
            // cluster's light.
            node->AgentState = asUnknown;
        }
    }
    m_tree.RefreshInfo();
}

void TAgentTreeState::SetAgentConnected(const TAgentEntryRef& entry, bool connected)
{
    TStateNode* node = NodeOf(entry);
    if (!node)
        return;
    // A box that changes is repainted by the next pass even when the agent's folded state stays
    // the same, which is what a reconnect of an agent without results gives.
    if (node->Checked != connected)
        node->Dirty = true;
    node->Checked = connected;
    if (!connected) {
        node->AgentState = asUnknown;
        node->Dirty = true;
    }
}

void TAgentTreeState::ResetAgentState(const TVeskAgent* agent)
{
    TStateNode* node = NodeOf(agent);
    if (!node)
        return;
    m_host.ResetAgentRecords(agent);
    // A reset row is grey (image 0, state unknown); image 4 would be the SNMP-error light. Post
    // only when the row was not reset already, so that a server that stays unavailable posts once.
    const bool alreadyReset = node->StateImage == siGrey && node->AgentState == asUnknown;
    node->StateImage = siGrey;
    node->AgentState = asUnknown;
    node->Dirty = true;
    for (TStateNode* child : m_tree.Children(node))
        child->StateImage = siGrey;
    if (!alreadyReset)
        m_host.AgentChanged(agent);
}

// Gives the image of the last pass or reset; a state just set by SetAgentState shows here only
// after the next pass. An agent without a node counts as grey.
TStateImageIndex TAgentTreeState::GetAgentStateImage(const TVeskAgent* agent)
{
    const TStateNode* node = NodeOf(agent);
    return node ? node->StateImage : siGrey;
}

void TAgentTreeState::UpdateSiteViewMarker(const TAgentEntryRef& entry, bool hasSiteTile, bool inSingleView)
{
    if (TStateNode* node = NodeOf(entry)) {
        // The single view wins when the agent is in both.
        node->SiteViewMark = inSingleView ? SINGLE_VIEW_MARK : (hasSiteTile ? SITE_VIEW_MARK : siNone);
        m_tree.RepaintNode(node);
    }
}

void TAgentTreeState::UpdateStatusViewMarker(const TAgentEntryRef& entry, bool statViewShow)
{
    if (TStateNode* node = NodeOf(entry)) {
        node->StatusViewMark = statViewShow ? STATUS_VIEW_MARK : siNone;
        m_tree.RepaintNode(node);
    }
}
