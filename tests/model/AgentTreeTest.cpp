/*
 * Builds small agent trees in memory and checks structure, captions, agent walks, node look-ups
 * and clearing. A TTreeModel holds the tree together with the registry and network that own the
 * model data, and nodes get in by hand (AddRegion, AddCluster, AddAgent) or through
 * AddNodeFromData, which picks the parent from a level as a load would. Structure is compared as
 * one string from Shape, agent lists as names from Names. Order matters in two places: captions
 * are current only after RefreshCaptions, and the root's info cell stays empty until
 * SetLoaded(true). Nodes can go while their entries stay in the model, so entries still serve as
 * look-up keys after a clear.
 */
#include "ModelTestSupport.h"
#include "TreeTestSupport.h"

#include "model/AgentEntries.h"

#include <gtest/gtest.h>

namespace {

// Kind and level of every node in display order, as "k@l" words.
QString Shape(const TAgentTree& tree)
{
    // The kind is printed as its enum number: 0 network, 1 region, 2 cluster, 3 agent, 5 template,
    // 6 request. A new value in the middle of the enum would therefore change the expected strings
    // throughout these tests.
    QStringList parts;
    for (const TAgentTreeNode* n : tree.DisplayOrder())
        parts << QStringLiteral("%1@%2").arg(int(n->Data.Kind)).arg(n->Data.Level);
    return parts.join(' ');
}

// Keeps order and duplicates, so a comparison with a name list also proves the order of the walk
// and that no agent came twice.
QStringList Names(const TAgentEntryList& list)
{
    QStringList names;
    for (const TAgentEntry* e : list)
        names << e->Agent->Data.Info.Name;
    return names;
}

// One call of AddNodeFromData: the level asked for and the kind of element to put there.
struct TAddStep {
    int Level;
    TAgentTreeNodeKind Kind;
};

// A sequence of steps with the tree it must leave. Skipped counts the steps whose result had no
// Parent, so a lost element cannot pass unnoticed.
struct TAddCase {
    const char* Name;
    std::vector<TAddStep> Steps;
    const char* Shape; // after the root
    int Skipped;
};

class AddNodeFromDataTest : public testing::TestWithParam<TAddCase> {};

TEST_P(AddNodeFromDataTest, BuildsTheExpectedStructure)
{
    TTreeModel m;
    m.Tree.AddNetworkRoot();
    int skipped = 0;
    // Each step gets new data for agent, region and cluster whatever its kind, because the call
    // takes all three.
    for (const TAddStep& step : GetParam().Steps) {
        TAgentData agent = m.NewAgent("a");
        TRegionData region = m.Registry->NewRegionData();
        TClusterData cluster = m.Registry->NewClusterData();
        const TAgentTreeAddResult r = m.Tree.AddNodeFromData(step.Level, step.Kind, region, cluster, agent, 1);
        if (!r.Parent)
            ++skipped;
    }
    // A case that adds nothing has an empty Shape, which leaves "0@0 " with a trailing space;
    // trimmed() removes it so that it equals the lone root.
    EXPECT_EQ(Shape(m.Tree), QString("0@0 %1").arg(GetParam().Shape).trimmed());
    EXPECT_EQ(skipped, GetParam().Skipped);
    EXPECT_EQ(m.Tree.DisplayOrder().front()->Data.Kind, nkNetwork);
}

// The parent is the last node in display order one level up. In missing_parent the agent at level
// 3 finds no node at level 2 and is skipped, while the later cluster at level 2 still fits. In
// orphan_goes_to_last_cluster the only level 2 node lies in the first region, so the agent appears
// as 3@3 before the second region's 1@1. Levels 0 and -1 are refused whatever the kind, since the
// root already exists.
INSTANTIATE_TEST_SUITE_P(Sequences, AddNodeFromDataTest,
    testing::Values(TAddCase{"flat", {{1, nkRegion}, {2, nkCluster}, {3, nkAgent}}, "1@1 2@2 3@3", 0},
        TAddCase{"missing_parent", {{1, nkRegion}, {3, nkAgent}, {2, nkCluster}}, "1@1 2@2", 1},
        TAddCase{"level0_not_root", {{0, nkRegion}, {0, nkAgent}, {1, nkRegion}}, "1@1", 2},
        TAddCase{"negative_level", {{-1, nkCluster}}, "", 1},
        TAddCase{"agent_under_region", {{1, nkRegion}, {2, nkAgent}}, "1@1 3@2", 0},
        TAddCase{"orphan_goes_to_last_cluster", {{1, nkRegion}, {2, nkCluster}, {1, nkRegion}, {3, nkAgent}},
            "1@1 2@2 3@3 1@1", 0}),
    [](const testing::TestParamInfo<TAddCase>& info) { return std::string(info.param.Name); });

TEST(AgentTreeTest, AgentCountAndCaptions)
{
    TTreeModel m;
    TAgentTreeNode* root = m.Root();
    // A region without agents must still show a count, "[0 Agents]", not an empty text.
    TAgentTreeNode* empty = m.AddRegion(root, "R0");
    TAgentTreeNode* region = m.AddRegion(root, "R1");
    TAgentTreeNode* cluster = m.AddCluster(region, "C1");
    TAgentData a = m.NewAgent("Seven");
    a.Index = 7;
    TAgentTreeNode* agent = m.AddAgent(cluster, a);
    // Counts and captions are stored in the nodes, so they are read only after this call.
    m.Tree.RefreshCaptions();
    EXPECT_EQ(empty->Data.ConfigText, "[0 Agents]");
    EXPECT_EQ(cluster->Data.ConfigText, "[1 Agents]");
    EXPECT_EQ(root->Data.ConfigText, "[1 Agents]");
    // No node gives an empty text, unlike a node with no agents.
    EXPECT_EQ(m.Tree.AgentCountText(nullptr), "");
    EXPECT_EQ(agent->Data.Caption, "Seven");
    // The switch concerns the caption, which is built again by the next refresh: index 7 turns
    // "Seven" into "[7] Seven".
    m.Tree.SetShowIdx(true);
    m.Tree.RefreshCaptions();
    EXPECT_EQ(agent->Data.Caption, "[7] Seven");
    m.Tree.SetLoaded(true);
    EXPECT_EQ(m.Tree.CellText(agent, 0), "[7] Seven");
}

TEST(AgentTreeTest, RootInfoCellShowsTheAgentListFile)
{
    TTreeModel m;
    m.Network.NetworkData.Info.Info = "network info";
    TAgentTreeNode* root = m.Root();
    // The file name wins over the network's own info in column 1 of the root, but InfoText keeps
    // "network info", so the two must not be merged.
    m.Tree.SetAgentListFileName("/data/CurrAgentList.xml");
    EXPECT_EQ(m.Tree.CellText(root, 1), "") << "nothing before the first build";
    m.Tree.SetLoaded(true);
    m.Tree.RefreshCaptions();
    EXPECT_EQ(m.Tree.CellText(root, 1), "/data/CurrAgentList.xml");
    EXPECT_EQ(m.Tree.CellText(root, 0), "Monitoring Network");
    EXPECT_EQ(root->Data.InfoText, "network info");
}

// Three rules decide which nodes appear: a template must be active, its requests are listed only
// if its own flag says so, and the agent must not be an SNMP one. An inactive request is still
// listed.
TEST(AgentTreeTest, TemplateNodesOnlyForActiveTemplates)
{
    TTreeModel m;
    TAgentTreeNode* cluster = m.AddCluster(m.AddRegion(m.Root(), "R"), "C");
    TAgentData a = m.NewAgent("N");
    a.NagiosMon.Templates->push_back(MakeTemplate(0, true, true, {{true, "disk"}, {false, "load"}}));
    a.NagiosMon.Templates->push_back(MakeTemplate(1, false, true, {{true, "cpu"}}));
    // Active but with its request listing off, so this one gives a bare 5@4 and "mem" never shows.
    a.NagiosMon.Templates->push_back(MakeTemplate(2, true, false, {{true, "mem"}}));
    TAgentTreeNode* nagios = m.AddAgent(cluster, a);
    TAgentData inactive = m.NewAgent("I");
    inactive.NagiosMon.Templates->push_back(MakeTemplate(0, false, true, {{true, "x"}}));
    m.AddAgent(cluster, inactive);
    // The template is active and lists its request, so only the agent's protocol can keep its
    // nodes away.
    TAgentData snmp = m.NewAgent("S", apSnmp);
    snmp.NagiosMon.Templates->push_back(MakeTemplate(0, true, true, {{true, "x"}}));
    m.AddAgent(cluster, snmp);
    // Agent N: template 0 with both requests (the inactive one too), template 2 without any.
    EXPECT_EQ(Shape(m.Tree), "0@0 1@1 2@2 3@3 5@4 6@5 6@5 5@4 3@3 3@3");
    // Template 1 leaves no gap: Children[1] is template 2, so a child's position is not the
    // template's index.
    EXPECT_EQ(nagios->Children.size(), 2u);
    m.Tree.SetLoaded(true);
    EXPECT_EQ(m.Tree.CellText(nagios->Children[0]->Children[1].get(), 0), "load");
    EXPECT_EQ(m.Tree.CellText(nagios->Children[1].get(), 0), "template_02");
    EXPECT_EQ(m.Tree.CellText(nagios->Children[0].get(), 4), "n/a");
    EXPECT_EQ(m.Tree.NormalImageIndex(nagios, 0), 16);
    // The state image belongs to column 2; column 0 answers -1, which means no image there.
    EXPECT_EQ(m.Tree.StateImageIndex(nagios->Children[0].get(), 2), 0);
    EXPECT_EQ(m.Tree.StateImageIndex(nagios->Children[0].get(), 0), -1);
}

// With the cluster directly under the root everything sits one level higher: agent 2, template 3,
// request 4. Template and request levels must be counted from the agent's level, not fixed at 4
// and 5.
TEST(AgentTreeTest, TemplateLevelsFollowTheAgent)
{
    TTreeModel m;
    TAgentTreeNode* cluster = m.AddCluster(m.Root(), "C at level 1");
    TAgentData a = m.NewAgent("A");
    a.NagiosMon.Templates->push_back(MakeTemplate(0, true, true, {{true, "disk"}}));
    m.AddAgent(cluster, a);
    EXPECT_EQ(Shape(m.Tree), "0@0 2@1 3@2 5@3 6@4");
}

TEST(AgentTreeTest, CollectAgentsWalks)
{
    TTreeModel m;
    TAgentTreeNode* root = m.Root();
    TAgentTreeNode* r1 = m.AddRegion(root, "R1");
    TAgentTreeNode* c1 = m.AddCluster(r1, "C1");
    TAgentTreeNode* c2 = m.AddCluster(r1, "C2");
    TAgentTreeNode* r2 = m.AddRegion(root, "R2");
    TAgentTreeNode* c3 = m.AddCluster(r2, "C3");
    TAgentData a1 = m.NewAgent("A1");
    a1.NagiosMon.Templates->push_back(MakeTemplate(0, true, true, {{true, "disk"}}));
    TAgentTreeNode* n1 = m.AddAgent(c1, a1);
    TAgentTreeNode* n2 = m.AddAgent(c1, m.NewAgent("A2"));
    m.AddAgent(c2, m.NewAgent("A3"));
    m.AddAgent(c3, m.NewAgent("A4"));

    TAgentEntryList list;
    // A null start node means the whole tree, walked in display order.
    m.Tree.CollectAgents(nullptr, &list, false);
    EXPECT_EQ(Names(list), QStringList({"A1", "A2", "A3", "A4"}));
    list.clear();
    m.Tree.CollectAgents(n1->Children[0].get(), &list, false);
    EXPECT_EQ(Names(list), QStringList({"A1"})) << "a template node stands for its agent";
    list.clear();
    m.Tree.CollectAgents(n1->Children[0]->Children[0].get(), &list, false);
    EXPECT_EQ(Names(list), QStringList({"A1"})) << "a request node stands for its agent";
    list.clear();
    // The callback names A2 as the static view's agent. With the last argument true the walk of C1
    // leaves that agent out, so only A1 remains; the earlier walks passed false.
    m.Tree.OptionalStaticViewAgent = [&] { return n2->Data.AgentEntry; };
    m.Tree.CollectAgents(c1, &list, true);
    EXPECT_EQ(Names(list), QStringList({"A1"}));
    list.clear();
    // Starts from a cluster entry instead of a node and must reach the same agents.
    m.Tree.CollectClusterAgents(c2->Data.ClusterEntry, &list);
    EXPECT_EQ(Names(list), QStringList({"A3"}));
    m.Tree.CollectAgents(r1, nullptr, false); // no list: nothing happens

    TClusterEntryList clusters;
    m.Tree.CollectRegionClusters(r1, &clusters);
    EXPECT_EQ(clusters, TClusterEntryList({c1->Data.ClusterEntry, c2->Data.ClusterEntry}));
    clusters.clear();
    m.Tree.CollectRegionClusters(r2, &clusters);
    EXPECT_EQ(clusters, TClusterEntryList({c3->Data.ClusterEntry}));

    // The flag here means connected agents only, unlike the one of CollectAgents. R1 holds A1, A2
    // and A3, so false gives 3, and true gives 0 until A2 is connected.
    EXPECT_EQ(m.Tree.CountAgents(r1, false), 3);
    EXPECT_EQ(m.Tree.CountAgents(r1, true), 0);
    n2->Data.AgentEntry->Agent->Connect();
    EXPECT_EQ(m.Tree.CountAgents(r1, true), 1);
    // Ends the connection made for the count, so the agent is not left connected when the model
    // goes away.
    n2->Data.AgentEntry->Agent->Disconnect(0, false);

    EXPECT_EQ(m.Tree.FindAgentNode(n2->Data.AgentEntry), n2);
    EXPECT_EQ(m.Tree.FindAgentNodeByAgent(n1->Data.AgentEntry->Agent.get()), n1);
    EXPECT_EQ(m.Tree.FindAgentNode(nullptr), nullptr);

    // The focused node is the start of the walk. Without focus the kind is nkNone and the list
    // stays empty; a null focus does not mean the whole tree as a null start node does in
    // CollectAgents.
    m.Tree.SetFocused(c2);
    EXPECT_EQ(m.Tree.GetFocusedKind(), nkCluster);
    list.clear();
    m.Tree.CollectFocusedAgents(&list);
    EXPECT_EQ(Names(list), QStringList({"A3"}));
    m.Tree.SetFocused(nullptr);
    EXPECT_EQ(m.Tree.GetFocusedKind(), nkNone);
    list.clear();
    m.Tree.CollectFocusedAgents(&list);
    EXPECT_TRUE(list.empty());
}

// A command over the focused agents hands each agent's node down as its walk found it: the node
// found answers only for its own entry, only while the tree has the shape it was found at and
// only while no entry has a second node; else the look-up answers as without it.
TEST(AgentTreeTest, AnAgentNodeFoundByAWalkAnswersOnlyWhileItHolds)
{
    TTreeModel m;
    TAgentTreeNode* c1 = m.AddCluster(m.AddRegion(m.Root(), "R1"), "C1");
    TAgentTreeNode* a = m.AddAgent(c1, m.NewAgent("A"));
    TAgentTreeNode* b = m.AddAgent(c1, m.NewAgent("B"));
    TAgentEntry* entryA = a->Data.AgentEntry;
    TAgentEntry* entryB = b->Data.AgentEntry;

    m.Tree.SetFocused(c1);
    TAgentEntryList list;
    std::vector<TAgentTreeNode*> nodes;
    // The two lists run in parallel: nodes[i] is the node of list[i].
    m.Tree.CollectFocusedAgents(&list, &nodes);
    EXPECT_EQ(list, TAgentEntryList({entryA, entryB}));
    EXPECT_EQ(nodes, std::vector<TAgentTreeNode*>({a, b}));
    // Taken right after the walk, with no change to the tree in between, so a node paired with
    // this number counts as current.
    const std::uint64_t shape = m.Tree.ShapeVersion();
    EXPECT_EQ(m.Tree.FindAgentNode(entryA, {a, shape}), a);
    EXPECT_EQ(m.Tree.FindAgentNode(entryA, {b, shape}), a) << "not the entry's node";
    EXPECT_EQ(m.Tree.FindAgentNode(entryA, {}), a) << "none found";
    {
        // A second node of A, before the first in display order: the look-up chooses it.
        TAgentTreeNode* earlier = m.Tree.AddAgentNode(c1, *entryA, 1);
        // Moved to the front because a look-up answers with the first node in display order;
        // behind the other one it would not show whether the given node was wrongly taken.
        ASSERT_TRUE(m.Tree.MoveNode(earlier, c1, 0));
        ASSERT_EQ(c1->Children[0].get(), earlier);
        // The version is read anew after the move, so the given node is not outdated; only the
        // second node of the entry makes it unusable.
        EXPECT_EQ(m.Tree.FindAgentNode(entryA, {a, m.Tree.ShapeVersion()}), earlier);
        m.Tree.ClearNodes(earlier, false);
    }
    EXPECT_EQ(m.Tree.FindAgentNode(entryA, {a, m.Tree.ShapeVersion()}), a) << "one node again";
    // Found before A went: the look-up no longer finds A, and the node found is not read.
    const std::uint64_t before = m.Tree.ShapeVersion();
    // From here on a points to a node that is gone. It may be passed on with the old version but
    // not dereferenced.
    m.Tree.ClearNodes(a, false);
    EXPECT_EQ(m.Tree.FindAgentNode(entryA, {a, before}), nullptr);
    EXPECT_EQ(m.Tree.FindAgentNode(entryB), b);
}

TEST(AgentTreeTest, RecalcLevelsAfterAMove)
{
    TTreeModel m;
    TAgentTreeNode* root = m.Root();
    TAgentTreeNode* cluster = m.AddCluster(m.AddRegion(root, "R"), "C");
    m.AddAgent(cluster, m.NewAgent("A"));
    // Levels drift as after a drag; RecalcLevels puts them back from the parent chain.
    for (TAgentTreeNode* n : m.Tree.DisplayOrder())
        n->Data.Level = 9;
    // No node here belongs at level 9, so a node the recalculation missed would show in the shape.
    m.Tree.RecalcLevels();
    EXPECT_EQ(Shape(m.Tree), "0@0 1@1 2@2 3@3");
}

TEST(AgentTreeTest, DefaultTreeAndClear)
{
    TTreeModel m;
    m.Tree.CreateDefaultTree();
    EXPECT_TRUE(m.Tree.Loaded());
    // A copy of the pointers: root, region, cluster and agent. After the region is cleared below,
    // entries 1 to 3 point to nodes that are gone.
    const auto nodes = m.Tree.DisplayOrder();
    ASSERT_EQ(nodes.size(), 4u + 0u) << "the default agent has 20 inactive templates, so no template nodes";
    EXPECT_EQ(nodes[1]->Data.Caption, "Region_0");
    EXPECT_EQ(nodes[1]->Data.Region->Info.ShortName, "Rg_00");
    EXPECT_EQ(nodes[2]->Data.Caption, "Cluster_0");
    EXPECT_EQ(nodes[3]->Data.Caption, "Agent_0");
    EXPECT_EQ(nodes[3]->Data.AgentEntry->Agent->Data.Connect.IpAddress, "127.0.0.1");
    EXPECT_EQ(nodes[3]->Data.AgentEntry->Agent->Data.NagiosMon.Templates->size(), 20u);
    // Clearing the region takes its cluster and agent along, and the root stays.
    m.Tree.ClearNodes(nodes[1], false);
    EXPECT_EQ(Shape(m.Tree), "0@0");
    m.Tree.ClearTree();
    EXPECT_TRUE(m.Tree.Empty());
    EXPECT_EQ(m.Tree.Focused(), nullptr);
    EXPECT_EQ(m.Network.AgentList.Count(), 1u) << "clearing the tree leaves the model";
}

// An element whose node one level up is an agent, template or request node would vanish from the
// next save while its agent is still monitored: it is skipped and logged instead.
TEST(AgentTreeTest, AnElementOnlyHangsUnderANodeThatHoldsElements)
{
    // The recorder must exist before the misplaced elements are added, since it counts the lines
    // they log.
    TTreeModel m;
    TLogRecorder log;
    m.Tree.AddNetworkRoot();
    TRegionData region = m.Registry->NewRegionData();
    TClusterData cluster = m.Registry->NewClusterData();
    TAgentData agent = m.NewAgent("monitored");
    agent.NagiosMon.Templates->push_back(MakeTemplate(0, true, true, {{true, "disk"}}));
    m.Tree.AddNodeFromData(1, nkRegion, region, cluster, agent, 1);
    m.Tree.AddNodeFromData(2, nkCluster, region, cluster, agent, 1);
    // Adding the agent also adds its template at level 4 and request at level 5, which gives the
    // cases below something wrong to hang under.
    ASSERT_TRUE(m.Tree.AddNodeFromData(3, nkAgent, region, cluster, agent, 1).Agent);
    ASSERT_EQ(Shape(m.Tree), "0@0 1@1 2@2 3@3 5@4 6@5");
    const std::size_t agents = m.Network.AgentList.Count();
    const std::size_t clusters = m.Network.ClusterList.size();
    const std::size_t regions = m.Network.RegionList.size();

    // Under names the kind of node found one level up and only labels a failure.
    struct TMisplaced {
        int Level;
        TAgentTreeNodeKind Kind;
        const char* Under;
    };
    // A level 5 agent would land under the template at level 4, a level 4 cluster or agent under
    // the agent at level 3, and a level 6 region under the request at level 5.
    for (const TMisplaced& c : {TMisplaced{5, nkAgent, "template"}, TMisplaced{4, nkCluster, "agent"},
             TMisplaced{6, nkRegion, "request"}, TMisplaced{4, nkAgent, "agent"}}) {
        TAgentData crafted = m.NewAgent("crafted");
        const TAgentTreeAddResult r = m.Tree.AddNodeFromData(c.Level, c.Kind, region, cluster, crafted, 1);
        EXPECT_EQ(r.Parent, nullptr) << c.Under;
        EXPECT_EQ(r.Agent, nullptr) << c.Under;
        EXPECT_EQ(r.Cluster, nullptr) << c.Under;
        EXPECT_EQ(r.Region, nullptr) << c.Under;
    }
    EXPECT_EQ(Shape(m.Tree), "0@0 1@1 2@2 3@3 5@4 6@5");
    // An element must be refused before its model object is made; otherwise an agent without a
    // node would stay in the network's list.
    EXPECT_EQ(m.Network.AgentList.Count(), agents) << "no model object for a skipped element";
    EXPECT_EQ(m.Network.ClusterList.size(), clusters);
    EXPECT_EQ(m.Network.RegionList.size(), regions);
    EXPECT_EQ(log.Count("skipped"), 4);
    EXPECT_EQ(log.Count("AGENT \"crafted\" at level 5 skipped"), 1);

    // The next well-placed element still finds its cluster.
    TAgentData second = m.NewAgent("second");
    EXPECT_TRUE(m.Tree.AddNodeFromData(3, nkAgent, region, cluster, second, 1).Agent);
    EXPECT_EQ(Shape(m.Tree), "0@0 1@1 2@2 3@3 5@4 6@5 3@3");
}

// The node one level up is found as the search backwards in display order finds it, also after
// nodes went away or were added elsewhere, and agent and cluster lookups follow every change.
TEST(AgentTreeTest, ParentsAndLookupsFollowTheTreesChanges)
{
    TTreeModel m;
    TRegionData region = m.Registry->NewRegionData();
    TClusterData cluster = m.Registry->NewClusterData();
    TAgentData none;
    m.Tree.AddNetworkRoot();
    m.Tree.AddNodeFromData(1, nkRegion, region, cluster, none, 1);
    TClusterEntry* first = m.Tree.AddNodeFromData(2, nkCluster, region, cluster, none, 1).Cluster;
    TClusterEntry* second = m.Tree.AddNodeFromData(2, nkCluster, region, cluster, none, 1).Cluster;
    TAgentData a = m.NewAgent("a");
    TAgentEntry* entryA = m.Tree.AddNodeFromData(3, nkAgent, region, cluster, a, 1).Agent;
    ASSERT_TRUE(first && second && entryA);
    // Look-ups start from the entry, because AddNodeFromData returns entries for what it created,
    // not their nodes.
    TAgentTreeNode* secondNode = m.Tree.FindClusterNode(second);
    ASSERT_TRUE(secondNode);
    EXPECT_EQ(m.Tree.FindAgentNode(entryA)->Parent, secondNode);
    EXPECT_EQ(m.Tree.FindAgentNodeByAgent(entryA->Agent.get()), m.Tree.FindAgentNode(entryA));

    // The last cluster goes: the next agent lands in the one before it, and the removed agent
    // has no node any more.
    m.Tree.ClearNodes(secondNode, false);
    // The entries outlive their nodes, so they can still be asked for; a look-up that remembered
    // the old node would return a dangling pointer here.
    EXPECT_EQ(m.Tree.FindClusterNode(second), nullptr);
    EXPECT_EQ(m.Tree.FindAgentNode(entryA), nullptr);
    EXPECT_EQ(m.Tree.FindAgentNodeByAgent(entryA->Agent.get()), nullptr);
    TAgentData b = m.NewAgent("b");
    TAgentEntry* entryB = m.Tree.AddNodeFromData(3, nkAgent, region, cluster, b, 1).Agent;
    ASSERT_TRUE(entryB);
    EXPECT_EQ(m.Tree.FindAgentNode(entryB)->Parent, m.Tree.FindClusterNode(first));

    // A cluster added by hand under the first region ends the display order: it is the last
    // cluster now.
    TAgentTreeNode* regionNode = m.Tree.FirstNode()->Children.front().get();
    TAgentTreeNode* third = m.AddCluster(m.AddRegion(m.Tree.FirstNode(), "later"), "third");
    TAgentData c = m.NewAgent("c");
    TAgentEntry* entryC = m.Tree.AddNodeFromData(3, nkAgent, region, cluster, c, 1).Agent;
    ASSERT_TRUE(entryC);
    EXPECT_EQ(m.Tree.FindAgentNode(entryC)->Parent, third);
    // A cluster added in the middle of the tree is not the last one.
    m.AddCluster(regionNode, "middle");
    TAgentData d = m.NewAgent("d");
    EXPECT_EQ(m.Tree.FindAgentNode(m.Tree.AddNodeFromData(3, nkAgent, region, cluster, d, 1).Agent)->Parent, third);
    EXPECT_EQ(m.Tree.CountAgents(third, false), 2);
    // These are b, c and d; a went with the second cluster.
    EXPECT_EQ(m.Tree.CountAgents(m.Tree.FirstNode(), false), 3);

    m.Tree.ClearTree();
    EXPECT_EQ(m.Tree.FindAgentNode(entryB), nullptr);
    EXPECT_EQ(m.Tree.FindClusterNode(first), nullptr);
}

} // namespace
