/*
 * Keeps the agent list as a tree of network, region, cluster, agent, template and request nodes
 * under the undisplayed node m_top, and answers a view's questions about cell texts and images.
 * Nodes own their children but borrow the entries and records they show. The shape changes in
 * AppendChild, RemoveChildren, MoveNode and SortChildren, which tell the observer before and after
 * unless a build is running, and move m_shapeVersion. Maps from entries and agent objects to nodes
 * serve the lookups, while m_lastOfLevel finds the parent of the next loaded element. Loading
 * therefore goes in display order: AddNetworkRoot first, then AddNodeFromData per element.
 * MoveNode leaves levels alone, so RecalcLevels has to follow before a walk that ends by level.
 */
#include "model/AgentTree.h"

#include "common/GenRout.h"
#include "common/LogMessage.h"
#include "model/NetworkState.h"
#include "model/AgentEntries.h"
#include "model/AgentFactory.h"

#include <QLocale>

#include <algorithm>

namespace {

TAgentTreeNodeData FreshRecord(TAgentTreeNodeKind kind, int level)
{
    TAgentTreeNodeData data;
    data.Kind = kind;
    data.Level = level;
    data.StateImage = 0;
    return data;
}

// Appends each child ahead of its own descendants, which is the display order the rest of the code
// relies on; parent itself is left out.
void CollectPreOrder(const TAgentTreeNode& parent, std::vector<TAgentTreeNode*>& out)
{
    for (const auto& child : parent.Children) {
        out.push_back(child.get());
        CollectPreOrder(*child, out);
    }
}

// The path of rows from the top down to node.
std::vector<int> RowPath(const TAgentTreeNode* node)
{
    std::vector<int> path;
    // The loop ends at m_top, which has no parent and so adds no row. The third agent of the first
    // cluster in the second region under the root gives 0, 1, 0, 2.
    for (; node && node->Parent; node = node->Parent)
        path.push_back(node->Row());
    std::reverse(path.begin(), path.end());
    return path;
}

// The first of the nodes in display order (a node comes before its descendants).
TAgentTreeNode* FirstInDisplayOrder(const std::vector<TAgentTreeNode*>& nodes)
{
    // An entry usually has one node, and then no path needs to be built.
    if (nodes.size() == 1)
        return nodes.front();
    TAgentTreeNode* first = nullptr;
    std::vector<int> firstPath;
    for (TAgentTreeNode* node : nodes) {
        std::vector<int> path = RowPath(node);
        // Vectors compare element by element and a prefix counts as smaller, so 0, 1 comes before
        // both 0, 1, 0 and 0, 2: an ancestor wins over its descendants.
        if (!first || path < firstPath) {
            first = node;
            firstPath = std::move(path);
        }
    }
    return first;
}

void EraseNode(std::vector<TAgentTreeNode*>& nodes, const TAgentTreeNode* node)
{
    nodes.erase(std::remove(nodes.begin(), nodes.end(), node), nodes.end());
}

// The key is compared as a pointer and never read through, so it may belong to an object that is
// gone. A list that becomes empty leaves the map, so a key that is found has at least one node.
template <class Map, class Key>
void Unmap(Map& map, const Key* key, const TAgentTreeNode* node)
{
    const auto found = map.find(key);
    if (found == map.end())
        return;
    EraseNode(found->second, node);
    if (found->second.empty())
        map.erase(found);
}

// The kind of node an element of the agent list may hang under: the network root, a region or a
// cluster. Agents hold only their template nodes and templates their requests, which the file
// does not carry; an element put under one of them would vanish from the next save.
bool HoldsListElements(TAgentTreeNodeKind kind)
{
    return kind == nkNetwork || kind == nkRegion || kind == nkCluster;
}

const char* ElementName(TAgentTreeNodeKind kind)
{
    switch (kind) {
    case nkRegion:
        return "REGION";
    case nkCluster:
        return "CLUSTER";
    case nkAgent:
        return "AGENT";
    default:
        return "element";
    }
}

// A node counts as part of its own subtree, and a null node is in none. With m_top as the ancestor
// this tells whether a node still hangs in the tree.
bool IsInSubtreeOf(const TAgentTreeNode* node, const TAgentTreeNode* ancestor)
{
    for (; node; node = node->Parent)
        if (node == ancestor)
            return true;
    return false;
}

QString TimeText(TDateTime value)
{
    if (value == DateTimeNever)
        return QStringLiteral("n/a");
    const QDateTime dt = QDateTimeFromDateTime(value);
    const QLocale locale = QLocale::system();
    QString text = locale.toString(dt.date(), QLocale::ShortFormat);
    // A time of exactly midnight is left out, so such a value shows as a bare date.
    if (dt.time() != QTime(0, 0))
        text += QLatin1Char(' ') + locale.toString(dt.time(), QLocale::LongFormat);
    return text;
}

// "Region_3", "Rg_03", "Region Description" and the like for a node of the default tree.
void DefaultInfo(TInfoData& info, const QString& kind, const QString& shortPrefix, int32_t index)
{
    const QString idx = QString::number(index);
    info.Name = kind + "_" + idx;
    info.ShortName = shortPrefix + PadZero(idx, 2);
    info.Description = kind + " Description";
    info.Link.clear();
}

// 0 is a real image, the one for unknown; -1 means that the cell has none.
int CheckStateImage(uint8_t state)
{
    switch (state) {
    case nsOk:
        return 3;
    case nsWarning:
        return 2;
    case nsCritical:
        return 1;
    case nsUnknown:
        return 0;
    default:
        return -1;
    }
}

// Null covers both a missing entry and an entry without an agent object, so callers need one check
// for the two.
const TAgentData* AgentData(const TAgentEntry* entry)
{
    return entry && entry->Agent ? &entry->Agent->Data : nullptr;
}

} // namespace

TAgentTree::TAgentTree() = default;

TAgentTree::~TAgentTree()
{
    // The observer may already be gone; a tree being destroyed tells nobody.
    m_observer = nullptr;
}

TAgentTreeNode* TAgentTree::FirstNode() const
{
    return m_top.Children.empty() ? nullptr : m_top.Children.front().get();
}

// The list is a snapshot of pointers and costs a pass over the whole tree, templates and requests
// included. It goes stale with the next change of shape.
std::vector<TAgentTreeNode*> TAgentTree::DisplayOrder() const
{
    std::vector<TAgentTreeNode*> nodes;
    CollectPreOrder(m_top, nodes);
    return nodes;
}

void TAgentTree::ForEachNode(const std::function<void(const TAgentTreeNode&)>& visit) const
{
    for (const TAgentTreeNode* node : DisplayOrder())
        visit(*node);
}

// The new node becomes the parent's last child and is owned by it. Nodes are allocated singly, so
// the returned pointer stays good when Children grows or the node is moved elsewhere; removing the
// node ends it.
TAgentTreeNode* TAgentTree::AppendChild(TAgentTreeNode* parent, const TAgentTreeNodeData& data)
{
    const int row = static_cast<int>(parent->Children.size());
    const bool tell = m_observer && !Building();
    if (tell)
        m_observer->NodesAboutToBeInserted(parent, row, row);
    auto node = std::make_unique<TAgentTreeNode>();
    node->Parent = parent;
    node->Data = data;
    TAgentTreeNode* added = node.get();
    parent->Children.push_back(std::move(node));
    ++m_shapeVersion;
    // Indexed before the observer hears of the insertion, so a listener that looks the entry up at
    // once finds the node.
    Indexed(added);
    if (tell)
        m_observer->NodesInserted();
    return added;
}

// Files the node under its entry and, for agents, also under the agent object. Template and
// request nodes carry an AgentEntry too but are passed over by their kind, so they are not taken
// for the agent's own node. It is const because RebuildIndex calls it from const lookups.
void TAgentTree::MapNode(TAgentTreeNode* node) const
{
    const TAgentTreeNodeData& d = node->Data;
    if (d.Kind == nkAgent && d.AgentEntry) {
        std::vector<TAgentTreeNode*>& nodes = m_agentNodes[d.AgentEntry];
        nodes.push_back(node);
        // Counts entries and not nodes: the step from one node to two adds one, a third node adds
        // nothing. Unindexed takes it back at the step from two to one.
        if (nodes.size() == 2)
            ++m_entriesWithMoreNodes;
        if (d.AgentEntry->Agent) {
            m_agentObjectNodes[d.AgentEntry->Agent.get()].push_back(node);
            // Remembers which agent object the node was filed under, because the entry may hold
            // another one, or be gone, by the time the node is taken out again.
            m_indexedAgent[node] = d.AgentEntry->Agent.get();
        }
    } else if (d.Kind == nkCluster && d.ClusterEntry) {
        m_clusterNodes[d.ClusterEntry].push_back(node);
    }
}

void TAgentTree::Indexed(TAgentTreeNode* node)
{
    MapNode(node);
    const TAgentTreeNodeData& d = node->Data;

    // A node appended below the last node one level up is the last of its own level (nothing
    // after it in display order can sit at that level); anywhere else the record is lost.
    if (!m_lastValid)
        return;
    // With root, region and cluster recorded at levels 0 to 2, an agent of level 3 appended to
    // that cluster passes and becomes the record for level 3. An agent appended to an earlier
    // cluster fails, since a later cluster stands at level 2.
    const int level = d.Level;
    const bool last = level >= 0
        && (node->Parent == &m_top ? level == 0
                                   : level >= 1 && level - 1 < static_cast<int>(m_lastOfLevel.size())
                   && m_lastOfLevel[level - 1] == node->Parent);
    if (!last) {
        m_lastValid = false;
        return;
    }
    if (level >= static_cast<int>(m_lastOfLevel.size()))
        m_lastOfLevel.resize(level + 1, nullptr);
    // Deeper slots keep their nodes when a new region or cluster is recorded: those are still the
    // last of their levels in display order, as a full pass in LastNodeOfLevel would find.
    m_lastOfLevel[level] = node;
}

// Must run while the node still exists and before its list entry is destroyed, because the maps
// hold plain pointers to nodes.
void TAgentTree::Unindexed(const TAgentTreeNode* node)
{
    const TAgentTreeNodeData& d = node->Data;
    if (d.Kind == nkAgent) {
        // The entry may be freed already: the agent object is taken from the index, not from it.
        if (const auto nodes = m_agentNodes.find(d.AgentEntry); nodes != m_agentNodes.end() && nodes->second.size() == 2
            && std::find(nodes->second.begin(), nodes->second.end(), node) != nodes->second.end())
            --m_entriesWithMoreNodes;
        Unmap(m_agentNodes, d.AgentEntry, node);
        const auto agent = m_indexedAgent.find(node);
        if (agent != m_indexedAgent.end()) {
            Unmap(m_agentObjectNodes, agent->second, node);
            m_indexedAgent.erase(agent);
        }
    } else if (d.Kind == nkCluster) {
        Unmap(m_clusterNodes, d.ClusterEntry, node);
    }
}

// Makes the maps anew from the nodes' present records. The count of entries with several nodes
// starts at zero as well, because MapNode counts them again.
void TAgentTree::RebuildIndex() const
{
    m_agentNodes.clear();
    m_entriesWithMoreNodes = 0;
    m_agentObjectNodes.clear();
    m_clusterNodes.clear();
    m_indexedAgent.clear();
    for (TAgentTreeNode* node : DisplayOrder())
        MapNode(node);
}

// Gives the last node of the level in display order, null for a negative level or one without
// nodes. The record is made again here when a change has invalidated it, so a load that appends in
// display order keeps it valid and avoids a full pass per element.
TAgentTreeNode* TAgentTree::LastNodeOfLevel(int level)
{
    if (!m_lastValid) {
        m_lastOfLevel.clear();
        for (TAgentTreeNode* node : DisplayOrder()) {
            const int l = node->Data.Level;
            if (l < 0)
                continue;
            if (l >= static_cast<int>(m_lastOfLevel.size()))
                m_lastOfLevel.resize(l + 1, nullptr);
            // Later nodes overwrite earlier ones: with three clusters at level 2 the third
            // remains.
            m_lastOfLevel[l] = node;
        }
        m_lastValid = true;
    }
    return level >= 0 && level < static_cast<int>(m_lastOfLevel.size()) ? m_lastOfLevel[level] : nullptr;
}

// Builds may nest. The outermost BeginBuild and its EndBuild reach the observer; the pairs between
// them just move the depth.
void TAgentTree::BeginBuild()
{
    if (m_buildDepth++ == 0 && m_observer)
        m_observer->BuildStarted();
}

void TAgentTree::EndBuild()
{
    // An EndBuild without a matching begin does nothing, which keeps the depth from going below
    // zero.
    if (m_buildDepth == 0)
        return;
    if (--m_buildDepth == 0 && m_observer)
        m_observer->BuildFinished();
}

void TAgentTree::NotifyNodesChanged(const std::vector<TAgentTreeNode*>& nodes)
{
    // Moves even without an observer, during a build or for an empty list, so a reader comparing
    // versions does not depend on notifications.
    ++m_rowsVersion;
    if (m_observer && !Building() && !nodes.empty())
        m_observer->NodeRowsChanged(nodes);
}

// Removes and frees the children first to last, both included, with their subtrees. A range
// outside the children does nothing; callers rely on this when they pass 0 to -1 for a parent
// without children.
void TAgentTree::RemoveChildren(TAgentTreeNode* parent, int first, int last)
{
    if (!parent || first > last || first < 0 || last >= static_cast<int>(parent->Children.size()))
        return;
    // The focus must not outlive its node. It is dropped before the observer is told of the
    // removal, also when it lies deep inside a removed subtree, and no FocusChanged is sent from
    // here.
    if (m_focused) {
        for (int i = first; i <= last; ++i)
            if (IsInSubtreeOf(m_focused, parent->Children[i].get()))
                m_focused = nullptr;
    }
    const bool tell = m_observer && !Building();
    if (tell)
        m_observer->NodesAboutToBeRemoved(parent, first, last);
    // Deepest first, so that a listener never sees a node whose children are already gone.
    for (int i = first; i <= last; ++i) {
        // Each node is met twice: the first time it goes back on the stack marked expanded with
        // its children above it, the second time it leaves the index. A cluster is thus unindexed
        // after its agents, and those after their templates. The explicit stack replaces
        // recursion.
        std::vector<std::pair<const TAgentTreeNode*, bool>> work{{parent->Children[i].get(), false}};
        while (!work.empty()) {
            auto [node, expanded] = work.back();
            work.pop_back();
            if (expanded) {
                Unindexed(node);
                continue;
            }
            work.push_back({node, true});
            for (const auto& child : node->Children)
                work.push_back({child.get(), false});
        }
    }
    m_lastValid = false;
    // Outdates every TAgentNodeFound taken earlier, whose node may be freed by the next line.
    ++m_shapeVersion;
    parent->Children.erase(parent->Children.begin() + first, parent->Children.begin() + last + 1);
    if (tell)
        m_observer->NodesRemoved();
}

void TAgentTree::Changed()
{
    if (m_observer && !Building())
        m_observer->NodesChanged();
}

// Focusing the focused node again tells nobody. During a build the focus still moves, but
// silently, so it ends on the node focused last.
void TAgentTree::SetFocused(TAgentTreeNode* node, bool centre)
{
    if (m_focused == node)
        return;
    m_focused = node;
    if (m_observer && !Building())
        m_observer->FocusChanged(node, centre);
}

TAgentTreeNodeKind TAgentTree::GetFocusedKind() const
{
    return m_focused ? m_focused->Data.Kind : nkNone;
}

// Goes directly below m_top at level 0. AddNodeFromData refuses that level, so this has to come
// before any loaded element. Without a factory the caption stays empty.
TAgentTreeNode* TAgentTree::AddNetworkRoot()
{
    TAgentTreeNodeData data = FreshRecord(nkNetwork, 0);
    if (m_factory)
        data.Caption = m_factory->NetworkRecord().Info.Name;
    data.Expanded = 1;
    return AppendChild(&m_top, data);
}

// The parent is not passed in: it is the last node one level up, so elements have to arrive in
// display order. After a cluster at level 2, agents at level 3 all go under it until the next
// cluster arrives. A skipped element returns a result with no Parent and no entry.
TAgentTreeAddResult TAgentTree::AddNodeFromData(int level, TAgentTreeNodeKind kind, const TRegionData& region,
    const TClusterData& cluster, TAgentData& agent, int expanded)
{
    TAgentTreeAddResult result;
    if (!m_factory)
        return result;
    // Only the network element makes a root; anything else at level 0 (or below) would make a
    // second one and lose its node.
    TAgentTreeNode* parent = level > 0 ? LastNodeOfLevel(level - 1) : nullptr;
    const QString name = kind == nkRegion ? region.Info.Name : kind == nkCluster ? cluster.Info.Name : agent.Info.Name;
    if (level <= 0) {
        LogMessage(QStringLiteral("Agent list: %1 \"%2\" at level %3 skipped: only the network stands at level 0")
                       .arg(QLatin1String(ElementName(kind)), name)
                       .arg(level),
            LOG_WARNING);
        return result;
    }
    // Checked before the factory is called, so that a skipped element leaves no region, cluster or
    // agent behind that has no node.
    if (!parent || !HoldsListElements(parent->Data.Kind)) {
        LogMessage(QStringLiteral("Agent list: %1 \"%2\" at level %3 skipped: %4")
                       .arg(QLatin1String(ElementName(kind)), name)
                       .arg(level)
                       .arg(parent ? QStringLiteral("the node one level up is no network, region or cluster")
                                   : QStringLiteral("no node one level up")),
            LOG_WARNING);
        return result;
    }
    result.Parent = parent;
    switch (kind) {
    case nkRegion:
        result.Region = m_factory->CreateRegion(region);
        AddRegionNode(parent, result.Region, expanded);
        break;
    case nkCluster:
        result.Cluster = m_factory->CreateCluster(cluster);
        AddClusterNode(parent, result.Cluster, expanded);
        break;
    case nkAgent:
        // Among the kinds allowed as parent, cluster nodes are the ones given a ClusterEntry; an
        // agent directly under a region or the network is made without a cluster.
        result.Agent = &m_factory->CreateAgent(agent, parent->Data.ClusterEntry);
        AddAgentNode(parent, *result.Agent, expanded);
        break;
    default:
        break;
    }
    return result;
}

// The shared end of AddRegionNode and AddClusterNode, which have set the kind and the borrowed
// entry in data. The level comes from the parent, whose own level must be right by then.
TAgentTreeNode* TAgentTree::AddGroupNode(TAgentTreeNode* parent, TAgentTreeNodeData data, const TInfoData& info, int expanded)
{
    data.Level = parent->Data.Level + 1;
    data.StateImage = 0;
    data.Caption = info.Name;
    data.InfoText = info.Info;
    data.Expanded = expanded;
    TAgentTreeNode* node = AppendChild(parent, data);
    SetFocused(node, true);
    return node;
}

TAgentTreeNode* TAgentTree::AddRegionNode(TAgentTreeNode* parent, TRegionData* region, int expanded)
{
    if (!parent || !region)
        return nullptr;
    TAgentTreeNodeData data;
    data.Kind = nkRegion;
    data.Region = region;
    return AddGroupNode(parent, data, region->Info, expanded);
}

TAgentTreeNode* TAgentTree::AddClusterNode(TAgentTreeNode* parent, TClusterEntry* cluster, int expanded)
{
    if (!parent || !cluster || !cluster->Cluster)
        return nullptr;
    TAgentTreeNodeData data;
    data.Kind = nkCluster;
    data.ClusterEntry = cluster;
    return AddGroupNode(parent, data, cluster->Cluster->Data.Info, expanded);
}

// Gives null, and no node, for a missing parent or an entry without an agent object. The entry is
// borrowed and must live as long as its node.
TAgentTreeNode* TAgentTree::AddAgentNode(TAgentTreeNode* parent, TAgentEntry& agent, int expanded)
{
    if (!parent || !agent.Agent)
        return nullptr;
    TAgentTreeNodeData data = FreshRecord(nkAgent, parent->Data.Level + 1);
    data.Caption = AgentCaption(agent);
    data.AgentEntry = &agent;
    data.Checked = false;
    data.Expanded = expanded;
    TAgentTreeNode* node = AppendChild(parent, data);
    RefreshAgentTexts(node);
    // Counted after the append, so that the number includes the new agent.
    if (parent->Data.Kind == nkCluster)
        parent->Data.ConfigText = AgentCountText(parent);
    // The hook sees the node with its texts set but still without its template nodes.
    if (OptionalAgentNodeAdded)
        OptionalAgentNodeAdded(node);
    SetFocused(node, true);
    if (agent.Agent->Data.Protocol == apNagios)
        AddTemplateNodes(node, agent.Agent.get());
    // Has to follow AddTemplateNodes, which asks for the agent's node to be expanded; an agent
    // recorded as collapsed takes that back here.
    if (expanded == 0 && m_observer && !Building())
        m_observer->ExpandRequested(node, false, true);
    Changed();
    return node;
}

// Replaces the agent's rows instead of matching them up: the old children go first, then the
// active templates are added in their list's order. Since the nodes borrow the templates and
// requests, this has to run again when those lists change. An agent without templates ends with no
// rows.
void TAgentTree::AddTemplateNodes(TAgentTreeNode* agentNode, TVeskAgent* agent)
{
    if (!agentNode || !agent)
        return;
    RemoveChildren(agentNode, 0, static_cast<int>(agentNode->Children.size()) - 1);
    const TAgentTreeNodeData& owner = agentNode->Data;
    const auto templates = agent->Data.NagiosMon.Templates;
    if (templates) {
        for (const TNagiosTemplateRef& tmpl : *templates) {
            if (!tmpl || !tmpl->Active)
                continue;
            // Levels follow the agent's own, which drag and drop may have moved.
            TAgentTreeNodeData data;
            data.Kind = nkTemplate;
            data.Level = owner.Level + 1;
            data.TemplateEntry = tmpl.get();
            data.AgentEntry = owner.AgentEntry;
            data.Region = owner.Region;
            data.ClusterEntry = owner.ClusterEntry;
            TAgentTreeNode* tmplNode = AppendChild(agentNode, data);
            // The template keeps its row either way; its requests get rows just when the template
            // asks for that.
            if (!tmpl->ListRequestsInTree || !tmpl->Requests)
                continue;
            for (const TNagiosRequestRef& request : *tmpl->Requests) {
                if (!request)
                    continue;
                // Copied from the template's record, so a request node carries its template,
                // agent, region and cluster as well. Code must go by Kind, not by which pointer is
                // set. For an agent at level 3 the templates stand at 4 and the requests at 5.
                TAgentTreeNodeData rdata = data;
                rdata.Kind = nkRequest;
                rdata.Level = owner.Level + 2;
                rdata.RequestEntry = request.get();
                AppendChild(tmplNode, rdata);
            }
        }
    }
    if (m_observer && !Building())
        m_observer->ExpandRequested(agentNode, true, true);
    Changed();
}

// Makes the smallest usable tree: a network with one region, one cluster and one agent that points
// at the local machine. Each record is passed to the factory before its node is made, because the
// node borrows what the factory returns.
void TAgentTree::CreateDefaultTree()
{
    if (!m_factory)
        return;
    TAgentTreeNode* root = AddNetworkRoot();

    TRegionData region = m_factory->NewRegionData();
    DefaultInfo(region.Info, "Region", "Rg_", region.Index);
    TAgentTreeNode* regionNode = AddRegionNode(root, m_factory->CreateRegion(region), 1);

    TClusterData cluster = m_factory->NewClusterData();
    DefaultInfo(cluster.Info, "Cluster", "Cl_", cluster.Index);
    TClusterEntry* clusterEntry = m_factory->CreateCluster(cluster);
    TAgentTreeNode* clusterNode = AddClusterNode(regionNode, clusterEntry, 1);

    TAgentData agent = m_factory->NewAgentData();
    DefaultInfo(agent.Info, "Agent", "A_", agent.Index);
    agent.Connect.IpAddress = "127.0.0.1";
    AddAgentNode(clusterNode, m_factory->CreateAgent(agent, clusterEntry), 1);

    // Set before the observer is asked to expand the root, because CellText gives empty strings
    // until the tree counts as loaded.
    m_loaded = true;
    if (m_observer && !Building())
        m_observer->ExpandRequested(root, true, false);
}

QString TAgentTree::AgentCountText(const TAgentTreeNode* node) const
{
    if (!node)
        return QString();
    return QStringLiteral("[%1 Agents]").arg(CountAgents(node, false));
}

QString TAgentTree::AgentCaption(const TAgentEntry& entry) const
{
    const TAgentData* data = AgentData(&entry);
    if (!data)
        return QString();
    if (m_showIdx)
        return QStringLiteral("[%1] ").arg(data->Index) + data->Info.Name;
    return data->Info.Name;
}

// Changes the record without telling the observer; callers notify afterwards, singly or for many
// nodes at once. The configuration text is the server's host for a Nagios agent and the IP address
// otherwise.
void TAgentTree::RefreshAgentTexts(TAgentTreeNode* node)
{
    const TAgentData* data = AgentData(node->Data.AgentEntry);
    if (!data)
        return;
    node->Data.InfoText = data->Info.Info;
    node->Data.ConfigText = data->Protocol == apNagios ? data->NagiosMon.Server.Host : data->Connect.IpAddress;
    node->Data.Caption = AgentCaption(*node->Data.AgentEntry);
}

void TAgentTree::RefreshAgentNode(const TAgentEntry& entry)
{
    if (TAgentTreeNode* node = FindAgentNode(&entry)) {
        RefreshAgentTexts(node);
        NotifyNodesChanged({node});
    }
}

void TAgentTree::RefreshCaptions()
{
    const std::vector<TAgentTreeNode*> nodes = DisplayOrder();
    // The network case below leaves ConfigText alone, so the first node's count of agents is set
    // here.
    if (!nodes.empty())
        nodes.front()->Data.ConfigText = AgentCountText(nodes.front());
    for (TAgentTreeNode* node : nodes) {
        TAgentTreeNodeData& d = node->Data;
        switch (d.Kind) {
        case nkNetwork:
            if (m_factory) {
                d.Caption = m_factory->NetworkRecord().Info.Name;
                d.InfoText = m_factory->NetworkRecord().Info.Info;
            }
            break;
        case nkRegion:
            d.ConfigText = AgentCountText(node);
            if (d.Region) {
                d.InfoText = d.Region->Info.Info;
                d.Caption = d.Region->Info.Name;
            }
            break;
        case nkCluster:
            d.ConfigText = AgentCountText(node);
            if (d.ClusterEntry && d.ClusterEntry->Cluster) {
                d.InfoText = d.ClusterEntry->Cluster->Data.Info.Info;
                d.Caption = d.ClusterEntry->Cluster->Data.Info.Name;
            }
            break;
        case nkAgent:
            RefreshAgentTexts(node);
            break;
        // Template and request nodes store no texts here: CellText reads their columns from the
        // records when asked.
        default:
            break;
        }
    }
    Changed();
}

void TAgentTree::RecalcLevels()
{
    // Parents come before their children in display order, so the parent's level is already new
    // when a child reads it. A cluster moved from a region to the network goes from level 2 to 1,
    // and its agents then from 3 to 2.
    for (TAgentTreeNode* node : DisplayOrder())
        node->Data.Level = node->Parent && node->Parent != &m_top ? node->Parent->Data.Level + 1 : 0;
    // The nodes have changed levels, so the record of the last node per level no longer fits.
    m_lastValid = false;
    RefreshCaptions();
}

// Visits node and its descendants in display order without going into templates and requests. It
// follows the child lists and not the levels, so it is right even while levels are out of date.
// The node must not be null.
template <class F>
void TAgentTree::ForTreeNodes(const TAgentTreeNode* node, F&& visit)
{
    std::vector<const TAgentTreeNode*> work{node};
    while (!work.empty()) {
        const TAgentTreeNode* n = work.back();
        work.pop_back();
        visit(n);
        // Pushed last to first, so that the first child is taken from the stack first.
        for (auto it = n->Children.rbegin(); it != n->Children.rend(); ++it)
            if ((*it)->Data.Kind != nkTemplate && (*it)->Data.Kind != nkRequest)
                work.push_back(it->get());
    }
}

// Visits start, then what follows it in display order up to the first node whose level is at most
// the given one. This depends on levels that match the tree. Null, m_top and a node outside the
// tree visit nothing.
template <class F>
void TAgentTree::ForSubtree(const TAgentTreeNode* start, int level, F&& visit) const
{
    if (!start || !IsInSubtreeOf(start, &m_top) || start == &m_top)
        return;
    // Walks on from start in display order without listing the whole tree: the stack holds each
    // parent on the way with the index of its next child.
    std::vector<std::pair<const TAgentTreeNode*, std::size_t>> stack;
    // For an agent at row 2 of a cluster at row 0 of a region at row 1 of the root, the stack
    // becomes, from the bottom: m_top with 1, root with 2, region with 1, cluster with 3. The walk
    // resumes right behind each node on the path.
    for (const TAgentTreeNode* n = start; n->Parent; n = n->Parent)
        stack.push_back({n->Parent, static_cast<std::size_t>(n->Row()) + 1});
    std::reverse(stack.begin(), stack.end());
    visit(start);
    stack.push_back({start, 0});
    while (!stack.empty()) {
        auto& [parent, next] = stack.back();
        if (next >= parent->Children.size()) {
            stack.pop_back();
            continue;
        }
        // The siblings a few places on are asked for now: a cluster's agents lie apart in memory.
        if (const std::size_t ahead = next + 4; ahead < parent->Children.size())
            __builtin_prefetch(&parent->Children[ahead]->Data);
        // The index moves on before anything is pushed: push_back may reallocate the stack, and
        // the two references into it are not used after that.
        const TAgentTreeNode* node = parent->Children[next++].get();
        // Ends the whole walk, not just this branch. Starting from a cluster at level 2, its
        // agents at level 3 are visited and the next cluster or region stops it.
        if (node->Data.Level <= level)
            return;
        visit(node);
        // An agent's own rows (its templates and requests) hold no further agent and are never
        // visited: at tens of thousands of agents they are most of the tree.
        if (node->Data.Kind != nkAgent)
            stack.push_back({node, 0});
    }
}

// Lists and searches the whole tree, so it suits conditions that the maps do not cover. The first
// match in display order wins; null when there is none.
TAgentTreeNode* TAgentTree::FindNode(const std::function<bool(const TAgentTreeNodeData&)>& match) const
{
    for (TAgentTreeNode* node : DisplayOrder())
        if (match(node->Data))
            return node;
    return nullptr;
}

// Rows are compared at lookup time, so moving or sorting nodes needs no update of the maps: they
// hold node pointers, which such changes keep.
template <class Key>
TAgentTreeNode* TAgentTree::Lookup(const std::unordered_map<const Key*, std::vector<TAgentTreeNode*>>& map, const Key* key) const
{
    const auto found = map.find(key);
    return found == map.end() ? nullptr : FirstInDisplayOrder(found->second);
}

TAgentTreeNode* TAgentTree::FindAgentNode(const TAgentEntry* entry) const
{
    if (!entry)
        return nullptr;
    TAgentTreeNode* node = Lookup(m_agentNodes, entry);
    // A record changed behind the tree's back is caught here; the index is made anew.
    if (node && (node->Data.Kind != nkAgent || node->Data.AgentEntry != entry)) {
        RebuildIndex();
        node = Lookup(m_agentNodes, entry);
    }
    return node;
}

// Takes the node a walk found earlier without another map lookup, when it is sure to give the same
// answer; otherwise it looks the entry up.
TAgentTreeNode* TAgentTree::FindAgentNode(const TAgentEntry* entry, const TAgentNodeFound& found) const
{
    TAgentTreeNode* node = found.Node;
    // The shape version is compared before the node is read, because a node from an older shape
    // may be freed. The shortcut is also barred while some entry has several nodes, as the found
    // one might not be the first in display order.
    if (entry && node && found.Shape == m_shapeVersion && m_entriesWithMoreNodes == 0 && node->Data.Kind == nkAgent
        && node->Data.AgentEntry == entry)
        return node;
    return FindAgentNode(entry);
}

TAgentTreeNode* TAgentTree::FindAgentNodeByAgent(const TVeskAgent* agent) const
{
    if (!agent)
        return nullptr;
    const auto holds = [agent](const TAgentTreeNode* n) {
        return n->Data.Kind == nkAgent && n->Data.AgentEntry && n->Data.AgentEntry->Agent.get() == agent;
    };
    TAgentTreeNode* node = Lookup(m_agentObjectNodes, agent);
    if (node && holds(node))
        return node;
    // The entry may have been given another agent object since its node was made: look through
    // the agent nodes (not the whole tree) and index again.
    for (const auto& item : m_agentNodes)
        for (TAgentTreeNode* n : item.second)
            if (holds(n)) {
                // RebuildIndex clears the very map these loops walk, so the function has to return
                // right after it.
                RebuildIndex();
                return Lookup(m_agentObjectNodes, agent);
            }
    return nullptr;
}

TAgentTreeNode* TAgentTree::FindClusterNode(const TClusterEntry* entry) const
{
    if (!entry)
        return nullptr;
    TAgentTreeNode* node = Lookup(m_clusterNodes, entry);
    if (node && (node->Data.Kind != nkCluster || node->Data.ClusterEntry != entry)) {
        RebuildIndex();
        node = Lookup(m_clusterNodes, entry);
    }
    return node;
}

// Counts nodes in the subtree, node included, so an agent with two nodes there counts twice.
// Without onlyConnected an agent node counts even if its entry has no agent object.
int TAgentTree::CountAgents(const TAgentTreeNode* node, bool onlyConnected) const
{
    if (!node)
        return 0;
    int count = 0;
    ForTreeNodes(node, [&](const TAgentTreeNode* n) {
        if (n->Data.Kind != nkAgent)
            return;
        const TAgentData* data = AgentData(n->Data.AgentEntry);
        if (!onlyConnected || (data && data->Connect.Connected))
            ++count;
    });
    return count;
}

// Hands take the agent nodes at and below node, in display order; a null node means the whole
// tree. Nodes without an entry are passed over, so take may rely on AgentEntry being set.
template <class F>
void TAgentTree::CollectAgentNodes(const TAgentTreeNode* node, bool excludeStatic, F&& take) const
{
    if (!node)
        node = FirstNode();
    if (!node)
        return;
    const int level = node->Data.Level;
    // A template or request node stands for its agent: the walk starts there but keeps the level
    // of the node given, so it yields that agent alone.
    const TAgentTreeNode* start = node;
    // For a template at level 4 the walk starts at its agent of level 3 and visits it; the first
    // child, at level 4, then ends the walk. A request at level 5 works the same way through its
    // grandparent.
    if (node->Data.Kind == nkTemplate && node->Parent)
        start = node->Parent;
    else if (node->Data.Kind == nkRequest && node->Parent && node->Parent->Parent)
        start = node->Parent->Parent;
    // Asked once before the walk and not per node. Without the hook, or when it names no agent,
    // nothing is excluded.
    TAgentEntry* staticAgent = excludeStatic && OptionalStaticViewAgent ? OptionalStaticViewAgent() : nullptr;
    ForSubtree(start, level, [&](const TAgentTreeNode* n) {
        if (n->Data.Kind != nkAgent || !n->Data.AgentEntry)
            return;
        if (staticAgent && n->Data.AgentEntry == staticAgent)
            return;
        take(n);
    });
}

// Appends to the list without clearing it, so results of several calls can be gathered.
void TAgentTree::CollectAgents(const TAgentTreeNode* node, TAgentEntryList* list, bool excludeStatic) const
{
    if (list)
        CollectAgentNodes(node, excludeStatic, [list](const TAgentTreeNode* n) { list->push_back(n->Data.AgentEntry); });
}

// Appends the agents of the cluster's first node in display order. The walk follows the child
// lists, so it does not depend on levels. A cluster without a node in the tree adds nothing.
void TAgentTree::CollectClusterAgents(const TClusterEntry* cluster, TAgentEntryList* list) const
{
    if (!list)
        return;
    const TAgentTreeNode* node = FindClusterNode(cluster);
    if (!node || !IsInSubtreeOf(node, &m_top))
        return;
    // The clusters' ticks ask for this twice a second each: the walk does not go below an agent,
    // whose nodes are its templates and requests.
    std::vector<const TAgentTreeNode*> work{node};
    while (!work.empty()) {
        const TAgentTreeNode* n = work.back();
        work.pop_back();
        if (n->Data.Kind == nkAgent) {
            if (n->Data.AgentEntry)
                list->push_back(n->Data.AgentEntry);
            continue;
        }
        for (auto it = n->Children.rbegin(); it != n->Children.rend(); ++it)
            work.push_back(it->get());
    }
}

void TAgentTree::CollectFocusedAgents(TAgentEntryList* list) const
{
    if (list && m_focused)
        CollectAgents(m_focused, list, false);
}

// The two lists grow together: if both start out empty, the node at a position belongs to the
// entry at the same position.
void TAgentTree::CollectFocusedAgents(TAgentEntryList* list, std::vector<TAgentTreeNode*>* nodes) const
{
    if (!list || !nodes || !m_focused)
        return;
    CollectAgentNodes(m_focused, false, [&](const TAgentTreeNode* n) {
        list->push_back(n->Data.AgentEntry);
        nodes->push_back(const_cast<TAgentTreeNode*>(n)); // the tree's own
    });
}

void TAgentTree::CollectRegionClusters(const TAgentTreeNode* regionNode, TClusterEntryList* list) const
{
    if (!regionNode || !list)
        return;
    // The region's own subtree only: a region that is its parent's last child must not take the
    // clusters that follow it in display order under another region.
    ForTreeNodes(regionNode, [&](const TAgentTreeNode* n) {
        if (n != regionNode && n->Data.Kind == nkCluster && n->Data.ClusterEntry)
            list->push_back(n->Data.ClusterEntry);
    });
}

// Moves node with its subtree in front of the child at beforeRow, counted before the move. It
// returns false when nothing would change or when newParent lies inside node, which would cut the
// subtree off in a cycle. Pointers and index stay good, but levels and counts do not follow until
// RecalcLevels runs.
bool TAgentTree::MoveNode(TAgentTreeNode* node, TAgentTreeNode* newParent, int beforeRow)
{
    if (!node || !node->Parent || !newParent || IsInSubtreeOf(newParent, node))
        return false;
    TAgentTreeNode* from = node->Parent;
    const int row = node->Row();
    beforeRow = std::clamp(beforeRow, 0, static_cast<int>(newParent->Children.size()));
    // Both the node's own row and the one after it mean the place it already has.
    if (from == newParent && (beforeRow == row || beforeRow == row + 1))
        return false;
    const bool tell = m_observer && !Building();
    if (tell)
        m_observer->NodeAboutToBeMoved(from, row, newParent, beforeRow);
    // Ownership is taken out before the slot is erased; otherwise the erase would destroy the
    // node.
    std::unique_ptr<TAgentTreeNode> owned = std::move(from->Children[row]);
    from->Children.erase(from->Children.begin() + row);
    // Taking the node out shifts later rows up by one. With A, B, C, D, moving A before row 3
    // inserts at 2 in B, C, D and gives B, C, A, D. The observer was given the row in the old
    // numbering.
    if (from == newParent && beforeRow > row)
        --beforeRow;
    owned->Parent = newParent;
    newParent->Children.insert(newParent->Children.begin() + beforeRow, std::move(owned));
    m_lastValid = false;
    ++m_shapeVersion;
    if (tell)
        m_observer->NodeMoved();
    return true;
}

// Sorts the direct children, each taking its subtree along. Children that compare equal keep their
// order; less must be a strict ordering, as std::stable_sort demands.
void TAgentTree::SortChildren(TAgentTreeNode* parent, const std::function<bool(const TAgentTreeNode&, const TAgentTreeNode&)>& less)
{
    if (!parent || parent->Children.size() < 2)
        return;
    const bool tell = m_observer && !Building();
    if (tell)
        m_observer->ChildrenAboutToBeReordered(parent);
    std::stable_sort(parent->Children.begin(), parent->Children.end(),
                     [&](const std::unique_ptr<TAgentTreeNode>& a, const std::unique_ptr<TAgentTreeNode>& b) { return less(*a, *b); });
    m_lastValid = false;
    ++m_shapeVersion;
    if (tell)
        m_observer->ChildrenReordered(parent);
}

// With withSiblings the siblings after node go too, but not those before it: row 2 of 5 children
// removes rows 2 to 4. For m_top, which has no parent, nothing happens.
void TAgentTree::ClearNodes(TAgentTreeNode* node, bool withSiblings)
{
    if (!node || !node->Parent)
        return;
    TAgentTreeNode* parent = node->Parent;
    const int row = node->Row();
    const int last = withSiblings ? static_cast<int>(parent->Children.size()) - 1 : row;
    RemoveChildren(parent, row, last);
}

void TAgentTree::ClearTree()
{
    RemoveChildren(&m_top, 0, static_cast<int>(m_top.Children.size()) - 1);
    SetFocused(nullptr);
}

QString TAgentTree::CellTimeText(TDateTime value)
{
    return TimeText(value);
}

// Columns without a text give an empty string, as does the whole tree before it is loaded and
// while the application closes. Column 3 is the same stored text for all kinds, so it is answered
// before the kinds are told apart.
QString TAgentTree::CellText(const TAgentTreeNode* node, int column) const
{
    if (!m_loaded || !node || AppClosing.load())
        return QString();
    const TAgentTreeNodeData& d = node->Data;
    if (column == 3)
        return d.ConfigText;
    switch (d.Kind) {
    case nkNetwork:
        return column == 0 ? d.Caption : column == 1 ? m_agentListFn : QString();
    case nkTemplate:
    case nkRequest: {
        const TNagiosTemplate* tmpl = d.TemplateEntry;
        const TNagiosRequest* request = d.RequestEntry;
        const bool isTemplate = d.Kind == nkTemplate;
        const bool present = isTemplate ? tmpl != nullptr : request != nullptr;
        // A node without its record shows the placeholder in the name and time columns and leaves
        // the others empty; a request has no last run, so its column 4 stays empty.
        if (!present)
            return column == 0 || column == 5 || (isTemplate && column == 4) ? QStringLiteral("n/a") : QString();
        // Run-time fields are written by the Nagios threads under the agent's lock.
        std::unique_lock<std::mutex> lock;
        // Held until the function returns, so the result is built from the fields while the Nagios
        // threads cannot change them.
        if (d.AgentEntry && d.AgentEntry->Agent)
            lock = d.AgentEntry->Agent->LockNagios();
        switch (column) {
        case 0:
            return isTemplate ? tmpl->Name : request->Name;
        case 1:
            return isTemplate ? tmpl->Info : request->Info;
        case 4:
            return isTemplate ? TimeText(tmpl->LastRun) : QString();
        case 5:
            return TimeText(isTemplate ? tmpl->LastOk : request->LastOk);
        case 8:
            // A request's result is its plugin output; Response is the raw reply it came in.
            return isTemplate ? tmpl->ResultText : request->PluginOutput;
        default:
            return QString();
        }
    }
    default:
        return column == 0 ? d.Caption : column == 1 ? d.InfoText : QString();
    }
}

// Gives -1 for no image. Columns 6 and 7 return the marks kept in the node's record, whatever its
// kind.
int TAgentTree::NormalImageIndex(const TAgentTreeNode* node, int column) const
{
    if (!node)
        return -1;
    const TAgentTreeNodeData& d = node->Data;
    if (column == 0 && d.Kind == nkAgent) {
        const TAgentData* data = AgentData(d.AgentEntry);
        if (!data)
            return -1;
        return data->Protocol == apNagios ? 16 : data->Protocol == apSnmp ? 12 : -1;
    }
    if (column == 6)
        return d.StatusViewMark;
    if (column == 7)
        return d.SiteViewMark;
    return -1;
}

// Column 0 shows the image stored in the node, and none for templates, requests or an agent whose
// protocol is neither Nagios nor SNMP. Column 2 shows the check state of templates and requests,
// read anew at each call.
int TAgentTree::StateImageIndex(const TAgentTreeNode* node, int column) const
{
    if (!node)
        return -1;
    const TAgentTreeNodeData& d = node->Data;
    if (column == 0) {
        switch (d.Kind) {
        case nkTemplate:
        case nkRequest:
            return -1;
        case nkAgent: {
            const TAgentData* data = AgentData(d.AgentEntry);
            return data && (data->Protocol == apNagios || data->Protocol == apSnmp) ? d.StateImage : -1;
        }
        default:
            return d.StateImage;
        }
    }
    if (column == 2) {
        // The state is read under the agent's Nagios lock, as in CellText. The lock stays empty
        // when the node has no agent to take it from.
        std::unique_lock<std::mutex> lock;
        if (d.AgentEntry && d.AgentEntry->Agent)
            lock = d.AgentEntry->Agent->LockNagios();
        if (d.Kind == nkTemplate && d.TemplateEntry)
            return CheckStateImage(d.TemplateEntry->State);
        if (d.Kind == nkRequest && d.RequestEntry)
            return CheckStateImage(d.RequestEntry->State);
    }
    return -1;
}
