// The state folding over the agent tree's own nodes: agent states fold into cluster, region and
// root images in the nodes' records, the root drives the global lights, and the tree's listener
// hears once a pass of the rows whose images or boxes changed, and of no others.
#include "model/AgentTreeState.h"
#include "tests/model/TreeTestSupport.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Stands in for the application behind the state object and keeps each call in order, so a test
// can check how often something was sent as well as what. The agent pointers serve only for
// identity comparison and are not dereferenced here.
class RecordingHost : public IStateHost {
public:
    void SetGlobalLeds(TStateImageIndex image) override { globals.push_back(image); }
    void AgentChanged(const TVeskAgent* agent) override { posted.push_back(agent); }
    void ResetAgentRecords(const TVeskAgent* agent) override { resets.push_back(agent); }
    std::vector<TStateImageIndex> globals;
    std::vector<const TVeskAgent*> posted;
    std::vector<const TVeskAgent*> resets;
};

// Hears what the tree tells its view.
class RowsObserver : public IAgentTreeObserver {
public:
    void NodesAboutToBeInserted(TAgentTreeNode*, int, int) override {}
    void NodesInserted() override {}
    void NodesAboutToBeRemoved(TAgentTreeNode*, int, int) override {}
    void NodesRemoved() override {}
    // A whole-tree repaint is counted apart from row repaints, since the fold tests expect this to
    // stay zero.
    void NodesChanged() override { ++wholeTree; }
    // One entry per notification: the outer size counts repaints, the inner vector holds the rows
    // of one repaint.
    void NodeRowsChanged(const std::vector<TAgentTreeNode*>& nodes) override { rows.push_back(nodes); }
    void BuildStarted() override {}
    void BuildFinished() override {}
    void FocusChanged(TAgentTreeNode*, bool) override {}
    void ExpandRequested(TAgentTreeNode*, bool, bool) override {}
    void NodeAboutToBeMoved(TAgentTreeNode*, int, TAgentTreeNode*, int) override {}
    void NodeMoved() override {}
    void ChildrenAboutToBeReordered(TAgentTreeNode*) override {}
    void ChildrenReordered(TAgentTreeNode*) override {}
    int wholeTree = 0;
    std::vector<std::vector<TAgentTreeNode*>> rows;
};

// Lies outside the agent states because an SNMP error reaches the state object as a flag of the
// status block, not as a status value; Set translates it.
constexpr int kSnmpError = -1;

struct AgentCase {
    bool connected;
    int state; // an agent state, or kSnmpError
};

// One scenario under a single cluster. The two vectors run in parallel, so agentImages needs an
// entry for each agent.
struct FoldCase {
    const char* name;
    std::vector<AgentCase> agents;
    std::vector<TStateImageIndex> agentImages;
    TStateImageIndex folded; // cluster, region and root
};

// Deliberately not derived from a gtest class, so that the plain and the parameterized suite can
// both inherit the same small tree of root, region and cluster.
class AgentTreeStateFixture {
protected:
    AgentTreeStateFixture()
        : root(model.Root()), region(model.AddRegion(root, "North")), cluster(model.AddCluster(region, "Plant"))
    {
    }

    TAgentTreeNode* AddAgent(TAgentTreeNode* parent, const QString& name)
    {
        // Nodes are remembered in creation order, which lets a test address them by index. The
        // pointers are not updated when the tree deletes nodes.
        TAgentTreeNode* node = model.AddAgent(parent, model.NewAgent(name));
        agents.push_back(node);
        return node;
    }
    // An agent of the registry that has no node in the tree.
    TAgentEntry& Unshown()
    {
        TAgentData data = model.NewAgent("unshown");
        return model.Registry->CreateAgent(data, cluster->Data.ClusterEntry);
    }
    // The entry is mutable even though the node is const, because the state object takes the entry
    // by non-const reference.
    static TAgentEntry& EntryOf(const TAgentTreeNode* node) { return *node->Data.AgentEntry; }
    static const TVeskAgent* AgentOf(const TAgentTreeNode* node) { return node->Data.AgentEntry->Agent.get(); }

    // Connects before delivering the status, and the order matters: a status for an agent that is
    // not connected is stored as asUnknown, so the reverse order would lose it. For kSnmpError the
    // status itself is asUnknown, which leaves the flag alone to produce asLinkError.
    void Set(const TAgentTreeNode* node, const AgentCase& c)
    {
        state.SetAgentConnected(EntryOf(node), c.connected);
        TAgentStatusBlock block;
        block.SnmpError = c.state == kSnmpError;
        block.Status = c.state == kSnmpError ? asUnknown : c.state;
        state.SetAgentState(EntryOf(node), block);
    }

    // Declaration order counts from here on: root, region and cluster are initialised from the
    // model and from each other, and state is built last because it takes the tree and the host.
    TTreeModel model;
    TAgentTreeNode* root;
    TAgentTreeNode* region;
    TAgentTreeNode* cluster;
    std::vector<TAgentTreeNode*> agents;
    RecordingHost host;
    TAgentTreeState state{model.Tree, host};
};

class AgentTreeStateTest : public AgentTreeStateFixture, public ::testing::Test {};
class AgentTreeStateFoldTest : public AgentTreeStateFixture, public ::testing::TestWithParam<FoldCase> {};

} // namespace

TEST(AgentTreeStateImage, FromStateBitsAndAgentStates)
{
    struct Case {
        TAgentTreeNodeKind kind;
        bool checked;
        uint8_t agentState;
        uint32_t bits;
        TStateImageIndex expected;
    };
    // Folding kinds look only at the bits: error beats warning beats ok, and sbSnmpError selects a
    // separate range. For example, sbOk | sbWarning gives 2, while sbSnmpError | sbWarning gives
    // 7. Agents look only at their box and state, so an unticked agent in asError is still 0. The
    // remaining kinds have no state image and give -1 whatever else is set.
    const Case cases[] = {
        {nkCluster, false, 0, 0, 0},
        {nkCluster, false, 0, sbOk, 3},
        {nkRegion, false, 0, sbOk | sbWarning, 2},
        {nkNetwork, false, 0, sbOk | sbWarning | sbError, 1},
        {nkCluster, false, 0, sbSnmpError, 5},
        {nkCluster, false, 0, sbSnmpError | sbError, 6},
        {nkCluster, false, 0, sbSnmpError | sbWarning, 7},
        {nkCluster, false, 0, sbSnmpError | sbOk, 8},
        {nkAgent, false, asError, 0, 0},
        {nkAgent, true, asOk, 0, 3},
        {nkAgent, true, asWarning, 0, 2},
        {nkAgent, true, asError, 0, 1},
        {nkAgent, true, asLinkError, 0, 4},
        {nkAgent, true, asUnknown, 0, 0},
        {nkAgent, true, 0, 0, 0},
        {nkTemplate, true, asOk, sbOk, -1},
        {nkRequest, true, asOk, sbOk, -1},
        {nkNone, true, asOk, sbOk, -1},
    };
    for (const Case& c : cases) {
        TAgentTreeNodeData node;
        node.Kind = c.kind;
        node.Checked = c.checked;
        node.AgentState = c.agentState;
        node.StateBits = c.bits;
        EXPECT_EQ(TAgentTreeState::GetStateImageIndex(node), c.expected)
            << c.kind << " " << c.checked << " " << int(c.agentState) << " " << c.bits;
    }
    TAgentTreeNodeData node;
    // These values contribute no bit. The node is shared by all three calls, so one check after
    // the loop covers them together.
    for (uint8_t s : {0, 4, 6})
        TAgentTreeState::AddStateBit(node, s);
    EXPECT_EQ(node.StateBits, 0u);
}

TEST_P(AgentTreeStateFoldTest, FoldsIntoTheTreeNodes)
{
    const FoldCase& c = GetParam();
    for (std::size_t i = 0; i < c.agents.size(); ++i)
        AddAgent(cluster, QString("agent%1").arg(i));
    // Runs before the observer is attached, so the view hears only what the pass itself reports.
    for (std::size_t i = 0; i < c.agents.size(); ++i)
        Set(agents[i], c.agents[i]);

    RowsObserver view;
    model.Tree.SetObserver(&view);
    state.Paint_TimerTimer();
    for (std::size_t i = 0; i < agents.size(); ++i)
        EXPECT_EQ(agents[i]->Data.StateImage, c.agentImages[i]) << i;
    EXPECT_EQ(cluster->Data.StateImage, c.folded);
    EXPECT_EQ(region->Data.StateImage, c.folded);
    EXPECT_EQ(root->Data.StateImage, c.folded);
    EXPECT_EQ(host.globals, (std::vector<TStateImageIndex>{c.folded}));
    // One repaint per pass, of the rows whose image or box changed: folded nodes that stay grey
    // are left alone.
    EXPECT_EQ(view.wholeTree, 0);
    // An agent's row is due when its image leaves 0 or its box gets ticked. In
    // ConnectedWithoutResults the image stays 0, yet the agent is expected for its box alone,
    // while cluster, region and root are not. In AllUnticked nothing is expected, and so no
    // notification at all.
    std::set<const TAgentTreeNode*> expected;
    for (std::size_t i = 0; i < agents.size(); ++i)
        if (c.agentImages[i] != 0 || c.agents[i].connected)
            expected.insert(agents[i]);
    if (c.folded != 0)
        expected.insert({cluster, region, root});
    const std::size_t passes = expected.empty() ? 0 : 1;
    ASSERT_EQ(view.rows.size(), passes);
    if (passes) {
        // Compared as sets because the order of rows within a notification is not part of the
        // contract.
        EXPECT_EQ(std::set<const TAgentTreeNode*>(view.rows[0].begin(), view.rows[0].end()), expected);
    }
    // The bits are working storage for one pass. If any survived, an old error would be folded
    // into the next result even after its agent had recovered.
    for (const TAgentTreeNode* node : model.Tree.DisplayOrder()) {
        EXPECT_FALSE(node->Data.Dirty);
        EXPECT_EQ(node->Data.StateBits, 0u);
    }

    // Nothing changed: the next pass tells the view nothing.
    state.Paint_TimerTimer();
    EXPECT_EQ(view.rows.size(), passes);
    // The view is local to this test while the model lives as long as the fixture, so the tree
    // must let go of it first.
    model.Tree.SetObserver(nullptr);
}

// In the first scenario the agents show 4 and 2, which fold to the SNMP error and warning bits and
// so to 7 in all three levels. The name becomes part of the gtest name, so it must be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Scenarios, AgentTreeStateFoldTest,
    ::testing::Values(
        FoldCase{"SnmpErrorAndWarning", {{true, kSnmpError}, {true, asWarning}}, {4, 2}, 7},
        FoldCase{"OkWarningError", {{true, asOk}, {true, asWarning}, {true, asError}}, {3, 2, 1}, 1},
        FoldCase{"AllUnticked", {{false, asError}, {false, asOk}}, {0, 0}, 0},
        FoldCase{"ConnectedWithoutResults", {{true, asUnknown}}, {0}, 0},
        FoldCase{"OneOk", {{true, asOk}}, {3}, 3},
        FoldCase{"SnmpErrorAlone", {{true, kSnmpError}}, {4}, 5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AgentTreeStateTest, ErrorWinsInTheRegionAndUntickingClearsItInTheNextPass)
{
    TAgentTreeNode* c2 = model.AddCluster(region, "Mill");
    Set(AddAgent(cluster, "ok"), {true, asOk});
    Set(AddAgent(cluster, "warning"), {true, asWarning});
    TAgentTreeNode* failing = AddAgent(c2, "failing");
    Set(failing, {true, asError});
    state.Paint_TimerTimer();
    // The region folds both clusters: Plant gives warning (2), Mill gives error (1), and the error
    // wins.
    EXPECT_EQ(region->Data.StateImage, 1);
    EXPECT_EQ(cluster->Data.StateImage, 2);
    EXPECT_EQ(host.globals.back(), 1);

    // The box changes at once, but the images wait for the next pass. With Mill back at 0, only
    // the ok and warning agents of Plant are left, so the region falls from 1 to 2.
    state.SetAgentConnected(EntryOf(failing), false);
    EXPECT_FALSE(failing->Data.Checked);
    state.Paint_TimerTimer();
    EXPECT_EQ(failing->Data.StateImage, 0);
    EXPECT_EQ(c2->Data.StateImage, 0);
    EXPECT_EQ(region->Data.StateImage, 2);
    EXPECT_EQ(host.globals.back(), 2);
    EXPECT_EQ(state.GetAgentStateImage(AgentOf(agents[0])), 3);
}

TEST_F(AgentTreeStateTest, TheRootIsRecomputedWhenNoClusterIsLeft)
{
    Set(AddAgent(cluster, "bad"), {true, asError});
    state.Paint_TimerTimer();
    ASSERT_EQ(host.globals.back(), 1);
    // Fetched now because the node that leads to the agent is gone after the next step.
    const TVeskAgent* agent = AgentOf(agents[0]);
    // The cluster and its agent are deleted.
    model.Tree.ClearNodes(cluster, false);
    state.Paint_TimerTimer();
    EXPECT_EQ(host.globals.back(), 0);
    EXPECT_EQ(root->Data.StateImage, 0);
    EXPECT_EQ(region->Data.StateImage, 1); // a region without clusters keeps its image
    EXPECT_EQ(state.GetAgentStateImage(agent), 0);

    // The whole tree goes: the root of the new one is grey.
    model.Tree.ClearTree();
    // The fixture's node pointers belong to the old tree from here on, so only the host's record
    // is examined.
    model.Tree.AddNetworkRoot();
    state.Paint_TimerTimer();
    EXPECT_EQ(host.globals.back(), 0);
}

TEST_F(AgentTreeStateTest, SetAgentStateMarksOnlyChanges)
{
    TAgentTreeNode* agent = AddAgent(cluster, "agent");
    Set(agent, {true, asWarning});
    state.Paint_TimerTimer();
    TAgentStatusBlock block;
    block.Status = asWarning;
    // The same status again must leave the node unmarked, otherwise every poll would cause
    // needless work.
    state.SetAgentState(EntryOf(agent), block);
    EXPECT_FALSE(agent->Data.Dirty);
    block.Status = asError;
    state.SetAgentState(EntryOf(agent), block);
    EXPECT_TRUE(agent->Data.Dirty);
    EXPECT_EQ(agent->Data.AgentState, asError);
    agent->Data.Dirty = false;
    block.SnmpError = true;
    // The block still carries asError, which shows that the SNMP flag outranks the status.
    state.SetAgentState(EntryOf(agent), block);
    EXPECT_EQ(agent->Data.AgentState, asLinkError);

    TAgentTreeNode* off = AddAgent(cluster, "off");
    state.Paint_TimerTimer();
    // Planted by hand to show that a status for an unconnected agent replaces the old state with
    // asUnknown, and does so without marking the node.
    off->Data.AgentState = asOk;
    state.SetAgentState(EntryOf(off), block);
    EXPECT_EQ(off->Data.AgentState, asUnknown);
    EXPECT_FALSE(off->Data.Dirty);
}

TEST_F(AgentTreeStateTest, TheBoxFollowsAReconnectWithoutResults)
{
    // The frame empties the box of an agent it takes off line for an edit; the agent is
    // connected again with its old, unchanged state, and the box must follow.
    TAgentTreeNode* agent = AddAgent(cluster, "agent");
    state.SetAgentConnected(EntryOf(agent), true);
    state.Paint_TimerTimer();
    // Written straight into the node, bypassing the state object. The repeated connect below must
    // therefore not be skipped as a call that changes nothing.
    agent->Data.Checked = false;
    RowsObserver view;
    model.Tree.SetObserver(&view);
    state.SetAgentConnected(EntryOf(agent), true);
    EXPECT_TRUE(agent->Data.Checked);
    state.Paint_TimerTimer();
    EXPECT_TRUE(agent->Data.Checked);
    ASSERT_EQ(view.rows.size(), 1u);
    // Just the agent's row: its image and those of its parents stayed the same.
    EXPECT_EQ(view.rows[0], (std::vector<TAgentTreeNode*>{agent}));
    model.Tree.SetObserver(nullptr);
}

TEST_F(AgentTreeStateTest, ResetPostsOnceAndTurnsTheRowGrey)
{
    TAgentData data = model.NewAgent("agent");
    data.NagiosMon.Templates->push_back(MakeTemplate(0, true, false, {}));
    TAgentTreeNode* agent = model.AddAgent(cluster, data);
    TVeskAgent* object = agent->Data.AgentEntry->Agent.get();
    model.Tree.AddTemplateNodes(agent, object);
    ASSERT_FALSE(agent->Children.empty());
    TAgentTreeNode* tmplNode = agent->Children.front().get();
    // A non-zero image planted by hand, so that the reset to 0 can be observed.
    tmplNode->Data.StateImage = 3;
    Set(agent, {true, asOk});
    state.Paint_TimerTimer();
    ASSERT_EQ(agent->Data.StateImage, 3);

    // The reset stores the grey image itself, so the next pass finds the row unchanged: the view
    // hears of the row and its template row from the reset.
    RowsObserver view;
    model.Tree.SetObserver(&view);
    state.ResetAgentState(object);
    ASSERT_EQ(view.rows.size(), 1u);
    EXPECT_EQ(std::set<const TAgentTreeNode*>(view.rows[0].begin(), view.rows[0].end()),
              (std::set<const TAgentTreeNode*>{agent, tmplNode}));
    // The second reset finds the agent already grey: the host is told to drop the records again,
    // but AgentChanged is not repeated.
    state.ResetAgentState(object);
    EXPECT_EQ(host.posted, (std::vector<const TVeskAgent*>{object}));
    EXPECT_EQ(host.resets, (std::vector<const TVeskAgent*>{object, object}));
    EXPECT_EQ(tmplNode->Data.StateImage, 0);
    // The reset greys the agent and its template row itself; the cluster's image follows through
    // this pass.
    state.Paint_TimerTimer();
    EXPECT_EQ(agent->Data.StateImage, 0);
    EXPECT_EQ(state.GetAgentStateImage(object), 0);
    EXPECT_EQ(cluster->Data.StateImage, 0);

    // An agent without a node is ignored completely, so the host's count stays at two.
    state.ResetAgentState(Unshown().Agent.get());
    EXPECT_EQ(host.resets.size(), 2u);
    model.Tree.SetObserver(nullptr);
}

// Agents known to the registry but absent from the tree, and a null agent, read as image 0. The
// setters must accept such an entry and leave no trace of it.
TEST_F(AgentTreeStateTest, LookupsWithoutANode)
{
    TAgentEntry& unshown = Unshown();
    EXPECT_EQ(state.GetAgentStateImage(unshown.Agent.get()), 0);
    EXPECT_EQ(state.GetAgentStateImage(nullptr), 0);
    state.SetAgentConnected(unshown, true);
    TAgentStatusBlock block;
    block.Status = asError;
    state.SetAgentState(unshown, block);
    state.UpdateSiteViewMarker(unshown, true, false);
    state.UpdateStatusViewMarker(unshown, true);
    EXPECT_EQ(state.GetAgentStateImage(unshown.Agent.get()), 0);
}

TEST_F(AgentTreeStateTest, ViewMarksRepaintTheirRowOnceTheyChange)
{
    TAgentTreeNode* agent = AddAgent(cluster, "agent");
    RowsObserver view;
    model.Tree.SetObserver(&view);
    state.UpdateSiteViewMarker(EntryOf(agent), true, false);
    EXPECT_EQ(agent->Data.SiteViewMark, 7);
    // A repeat of the previous mark, which must not cause a repaint.
    state.UpdateSiteViewMarker(EntryOf(agent), true, false);
    state.UpdateSiteViewMarker(EntryOf(agent), true, true);
    EXPECT_EQ(agent->Data.SiteViewMark, 8);
    state.UpdateSiteViewMarker(EntryOf(agent), false, false);
    EXPECT_EQ(agent->Data.SiteViewMark, -1);
    state.UpdateStatusViewMarker(EntryOf(agent), true);
    EXPECT_EQ(agent->Data.StatusViewMark, 6);
    state.UpdateStatusViewMarker(EntryOf(agent), false);
    EXPECT_EQ(agent->Data.StatusViewMark, -1);
    // Six calls were made and one repeated the current mark, leaving five notifications. No pass
    // ran, so marks are reported directly.
    EXPECT_EQ(view.rows.size(), 5u);
    for (const auto& rows : view.rows)
        EXPECT_EQ(rows, (std::vector<TAgentTreeNode*>{agent}));
    model.Tree.SetObserver(nullptr);
}

TEST_F(AgentTreeStateTest, NoPassWhileClosing)
{
    Set(AddAgent(cluster, "bad"), {true, asError});
    AppClosing = true;
    state.Paint_TimerTimer();
    // AppClosing is global, so it is put back before the checks; otherwise passes in later tests
    // would do nothing.
    AppClosing = false;
    EXPECT_TRUE(host.globals.empty());
    EXPECT_EQ(cluster->Data.StateImage, 0);
}
