#pragma once
// The agent tree as plain data: the network root, its regions, clusters and agents, and the
// template and request nodes of each Nagios agent, with the walks, texts and cell contents the
// agent tree frame shows. Widget-free; the frame's item model is a thin adapter that listens to
// the structural changes through IAgentTreeObserver. Owned by the console session, shown by the
// agent tree frame; lives in the window thread. The walks follow the nodes' Level in display order, so RecalcLevels must run
// after nodes were moved. Agent and cluster nodes are found through maps that the tree keeps
// current as nodes come and go, so lookups cost the same at any size.

#include "model/AgentTreeBuilder.h"
#include "model/AgentTreeNode.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

class IAgentFactory;
class TVeskAgent;

class IAgentTreeObserver {
public:
    virtual ~IAgentTreeObserver() = default;
    // Rows first..last of parent (Top() for top-level nodes).
    virtual void NodesAboutToBeInserted(TAgentTreeNode* parent, int first, int last) = 0;
    virtual void NodesInserted() = 0;
    virtual void NodesAboutToBeRemoved(TAgentTreeNode* parent, int first, int last) = 0;
    virtual void NodesRemoved() = 0;
    // Texts or images of any node may have changed.
    virtual void NodesChanged() = 0;
    // Texts or images of these nodes changed, and of no others.
    virtual void NodeRowsChanged(const std::vector<TAgentTreeNode*>& nodes) = 0;
    // A bulk build starts or ends: between the two, no other call arrives; afterwards everything
    // may be new.
    virtual void BuildStarted() = 0;
    virtual void BuildFinished() = 0;
    // centre: the node is to be scrolled into the middle of the view (a node just added).
    virtual void FocusChanged(TAgentTreeNode* node, bool centre) = 0;
    // expand: show expanded (recursive: with every descendant) or collapsed.
    virtual void ExpandRequested(TAgentTreeNode* node, bool expand, bool recursive) = 0;
    // Row row of from goes before row beforeRow of to (both counted before the move).
    virtual void NodeAboutToBeMoved(TAgentTreeNode* from, int row, TAgentTreeNode* to, int beforeRow) = 0;
    virtual void NodeMoved() = 0;
    // The children of parent change their order, and nothing else changes.
    virtual void ChildrenAboutToBeReordered(TAgentTreeNode* parent) = 0;
    virtual void ChildrenReordered(TAgentTreeNode* parent) = 0;
};

using TAgentEntryList = std::vector<TAgentEntry*>;
using TClusterEntryList = std::vector<TClusterEntry*>;

class TAgentTree : public IAgentTreeBuilder {
public:
    static constexpr int ColumnCount = 9;

    TAgentTree();
    ~TAgentTree() override;
    TAgentTree(const TAgentTree&) = delete;
    TAgentTree& operator=(const TAgentTree&) = delete;

    void SetFactory(IAgentFactory* factory) { m_factory = factory; }
    void SetObserver(IAgentTreeObserver* observer) { m_observer = observer; }
    void SetShowIdx(bool on) { m_showIdx = on; }
    bool ShowIdx() const { return m_showIdx; }
    void SetAgentListFileName(const QString& name) { m_agentListFn = name; }
    // The agent shown in the visible single-agent site view (left out by CollectAgents on request);
    // none without a window layer.
    std::function<TAgentEntry*()> OptionalStaticViewAgent;
    // Called for every new agent node (status-view mark, site tile); none without a window layer:
    // the tree is made before the window and outlives it.
    std::function<void(TAgentTreeNode*)> OptionalAgentNodeAdded;

    bool Loaded() const { return m_loaded; }
    void SetLoaded(bool loaded) { m_loaded = loaded; }

    // The holder of the top-level nodes; never shown, its record is not a node's.
    TAgentTreeNode* Top() { return &m_top; }
    const TAgentTreeNode* Top() const { return &m_top; }
    TAgentTreeNode* FirstNode() const;
    std::vector<TAgentTreeNode*> DisplayOrder() const;
    bool Empty() const { return m_top.Children.empty(); }
    // Counts every insertion and removal of nodes: equal values mean the same shape.
    std::uint64_t ShapeVersion() const { return m_shapeVersion; }
    // Counts the calls of NotifyNodesChanged: whoever changes what a row shows tells the tree so.
    std::uint64_t RowsVersion() const { return m_rowsVersion; }

    // Building. Between BeginBuild and EndBuild (they nest) the observer hears only that a build
    // runs, not of each node; the caller sets focus and expansion once at the end.
    void BeginBuild();
    void EndBuild();
    bool Building() const { return m_buildDepth > 0; }
    TAgentTreeNode* AddNetworkRoot() override;
    TAgentTreeAddResult AddNodeFromData(int level, TAgentTreeNodeKind kind, const TRegionData& region,
        const TClusterData& cluster, TAgentData& agent, int expanded) override;
    void ForEachNode(const std::function<void(const TAgentTreeNode&)>& visit) const override;
    TAgentTreeNode* AddRegionNode(TAgentTreeNode* parent, TRegionData* region, int expanded);
    TAgentTreeNode* AddClusterNode(TAgentTreeNode* parent, TClusterEntry* cluster, int expanded);
    TAgentTreeNode* AddAgentNode(TAgentTreeNode* parent, TAgentEntry& agent, int expanded);
    void AddTemplateNodes(TAgentTreeNode* agentNode, TVeskAgent* agent);
    // Root, one region, one cluster and one agent at 127.0.0.1, made through the factory.
    void CreateDefaultTree();

    // Texts.
    void RefreshCaptions();
    // The agent's node, when it has one, takes its texts from the agent again.
    void RefreshAgentNode(const TAgentEntry& entry);
    void RecalcLevels();
    QString AgentCountText(const TAgentTreeNode* node) const;
    QString AgentCaption(const TAgentEntry& entry) const;

    // Lookups and walks.
    // The first node in display order whose record matches.
    TAgentTreeNode* FindNode(const std::function<bool(const TAgentTreeNodeData&)>& match) const;
    TAgentTreeNode* FindAgentNode(const TAgentEntry* entry) const;
    // The same, answered with found.Node without a look-up while it still holds: the tree has the
    // shape it had when a walk took the node (found.Shape), no entry has a second node (the
    // look-up would then choose among them), and it is entry's own agent node.
    TAgentTreeNode* FindAgentNode(const TAgentEntry* entry, const TAgentNodeFound& found) const;
    TAgentTreeNode* FindAgentNodeByAgent(const TVeskAgent* agent) const;
    TAgentTreeNode* FindClusterNode(const TClusterEntry* entry) const;
    int CountAgents(const TAgentTreeNode* node, bool onlyConnected) const;
    void CollectAgents(const TAgentTreeNode* node, TAgentEntryList* list, bool excludeStatic) const;
    void CollectClusterAgents(const TClusterEntry* cluster, TAgentEntryList* list) const;
    void CollectFocusedAgents(TAgentEntryList* list) const;
    // The same with each agent's node beside it (nodes[i] holds list[i]).
    void CollectFocusedAgents(TAgentEntryList* list, std::vector<TAgentTreeNode*>* nodes) const;
    void CollectRegionClusters(const TAgentTreeNode* regionNode, TClusterEntryList* list) const;
    // Tells the observer that the texts or images of these nodes changed.
    void NotifyNodesChanged(const std::vector<TAgentTreeNode*>& nodes);

    TAgentTreeNode* Focused() const { return m_focused; }
    // Only a node just added (centre) is scrolled to: the operator's own choice of a row must
    // leave the view where it is.
    void SetFocused(TAgentTreeNode* node, bool centre = false);
    TAgentTreeNodeKind GetFocusedKind() const;

    // Moves node (with its subtree) before row beforeRow of newParent, counted before the move;
    // false when nothing moved (a place inside its own subtree, or where it already is). Levels
    // stay: the caller runs RecalcLevels when the depth changed.
    bool MoveNode(TAgentTreeNode* node, TAgentTreeNode* newParent, int beforeRow);
    // Orders parent's children by less (stable).
    void SortChildren(TAgentTreeNode* parent, const std::function<bool(const TAgentTreeNode&, const TAgentTreeNode&)>& less);

    // Teardown: the node (and its following siblings when asked) with all descendants.
    void ClearNodes(TAgentTreeNode* node, bool withSiblings);
    // Every node; the model objects stay.
    void ClearTree();

    // Cell contents (empty before the first build).
    QString CellText(const TAgentTreeNode* node, int column) const;
    // How the "last Check" and "last OK" cells show a time.
    static QString CellTimeText(TDateTime value);
    // Column 0: 16 Nagios agent, 12 SNMP agent; 6/7: the view marks; -1 none.
    int NormalImageIndex(const TAgentTreeNode* node, int column) const;
    // Column 0: the node's state image; column 2: the template's or request's state; -1 none.
    int StateImageIndex(const TAgentTreeNode* node, int column) const;

private:
    // A region or cluster node: data gives kind and model object, info the texts.
    TAgentTreeNode* AddGroupNode(TAgentTreeNode* parent, TAgentTreeNodeData data, const TInfoData& info, int expanded);
    TAgentTreeNode* AppendChild(TAgentTreeNode* parent, const TAgentTreeNodeData& data);
    void RemoveChildren(TAgentTreeNode* parent, int first, int last);
    // The nodes after node in display order whose Level is greater than level, leaving out the
    // template and request rows of the agents after it.
    template <class F>
    void ForSubtree(const TAgentTreeNode* start, int level, F&& visit) const;
    // The agent nodes CollectAgents takes, each given to take.
    template <class F>
    void CollectAgentNodes(const TAgentTreeNode* node, bool excludeStatic, F&& take) const;
    void RefreshAgentTexts(TAgentTreeNode* node);
    void Changed();
    // The node's subtree without the template and request nodes (they hold no other nodes).
    template <class F>
    static void ForTreeNodes(const TAgentTreeNode* node, F&& visit);
    // The most recent node of each level, as the search backwards in display order would find it.
    TAgentTreeNode* LastNodeOfLevel(int level);
    void MapNode(TAgentTreeNode* node) const;
    void Indexed(TAgentTreeNode* node);
    void Unindexed(const TAgentTreeNode* node);
    void RebuildIndex() const;
    template <class Key>
    TAgentTreeNode* Lookup(const std::unordered_map<const Key*, std::vector<TAgentTreeNode*>>& map, const Key* key) const;

    // Nodes by what they stand for; several nodes for one object are kept in display order's
    // first-found sense by Lookup.
    mutable std::unordered_map<const TAgentEntry*, std::vector<TAgentTreeNode*>> m_agentNodes;
    mutable std::unordered_map<const TVeskAgent*, std::vector<TAgentTreeNode*>> m_agentObjectNodes;
    mutable std::unordered_map<const TClusterEntry*, std::vector<TAgentTreeNode*>> m_clusterNodes;
    mutable std::unordered_map<const TAgentTreeNode*, const TVeskAgent*> m_indexedAgent;
    mutable std::size_t m_entriesWithMoreNodes = 0; // entries of m_agentNodes with two nodes or more
    // m_lastOfLevel[l] is the last node of Level l in display order while m_lastValid holds;
    // appends under the last node one level up keep it so, anything else makes it invalid.
    std::vector<TAgentTreeNode*> m_lastOfLevel;
    bool m_lastValid = true;
    int m_buildDepth = 0;
    std::uint64_t m_shapeVersion = 0;
    std::uint64_t m_rowsVersion = 0;

    TAgentTreeNode m_top;
    TAgentTreeNode* m_focused = nullptr;
    IAgentFactory* m_factory = nullptr;
    IAgentTreeObserver* m_observer = nullptr;
    bool m_showIdx = false;
    bool m_loaded = false;
    QString m_agentListFn;
};
