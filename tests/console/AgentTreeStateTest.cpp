// Agent states fold into cluster, region and root lights, and the root drives the global lights.
#include "console/AgentTreeState.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// An in-memory tree that owns its nodes and logs the calls made to it. Nodes are held by
// unique_ptr, so the raw pointers given to tests stay valid while the vector grows.
class FakeTree : public IStateTree {
public:
    // Tests must add a parent before its children and finish one branch before the next, because
    // Nodes() returns the order of insertion. A null parent makes a root.
    TStateNode* Add(TNodeKind kind, TStateNode* parent)
    {
        nodes.push_back(std::make_unique<TStateNode>());
        TStateNode* node = nodes.back().get();
        node->Kind = kind;
        parents[node] = parent;
        return node;
    }
    std::vector<TStateNode*> Nodes() override
    {
        // Display order is pre-order; nodes are added in pre-order here.
        std::vector<TStateNode*> all;
        for (auto& n : nodes)
            all.push_back(n.get());
        return all;
    }
    // The map is keyed by non-const pointers, hence the cast. A node that was not added throws
    // here instead of passing for a root.
    TStateNode* Parent(const TStateNode* node) override { return parents.at(const_cast<TStateNode*>(node)); }
    std::vector<TStateNode*> Children(const TStateNode* node) override
    {
        // The parent map has no display order, so the children are collected by walking the nodes
        // in the order they were added.
        std::vector<TStateNode*> result;
        for (auto& n : nodes)
            if (parents[n.get()] == node)
                result.push_back(n.get());
        return result;
    }
    void RepaintNode(TStateNode* node) override { repainted.push_back(node); }
    void SetPaintingSuspended(bool suspended) override { suspendCalls.push_back(suspended); }
    void RefreshInfo() override { ++infoRefreshes; }

    std::vector<std::unique_ptr<TStateNode>> nodes;
    std::map<TStateNode*, TStateNode*> parents;
    std::vector<TStateNode*> repainted;
    std::vector<bool> suspendCalls;
    int infoRefreshes = 0;
};

// Keeps each call in order, so tests can check how often the host was told as well as the last
// value.
class FakeStateHost : public IStateHost {
public:
    void SetGlobalLeds(TStateImageIndex image) override { globals.push_back(image); }
    void AgentChanged(const TVeskAgent* agent) override { posted.push_back(agent); }
    void ResetAgentRecords(const TVeskAgent* agent) override { resets.push_back(agent); }
    std::vector<TStateImageIndex> globals;
    std::vector<const TVeskAgent*> posted;
    std::vector<const TVeskAgent*> resets;
};

// The result serves as an identity only and must not be dereferenced. Different numbers give
// different addresses, for example 5 gives address 80; 0 would give null.
const TVeskAgent* FakeAgent(std::uintptr_t n)
{
    return reinterpret_cast<const TVeskAgent*>(n * 16);
}

// The reference keeps an int alive and presents its address as an entry. That makes entries
// distinct while they are held, but their fields must not be read.
TAgentEntryRef FakeEntry(int n)
{
    auto owner = std::make_shared<int>(n);
    return TAgentEntryRef(owner, reinterpret_cast<TAgentEntry*>(owner.get()));
}

class AgentTreeStateTest : public ::testing::Test {
protected:
    // AppClosing is shared by the whole program, so each test starts by clearing what an earlier
    // one may have left.
    void SetUp() override { AppClosing = false; }
    // An unticked agent starts as asUnknown whatever state is passed. The counter is raised first,
    // so the first agent gets number 1 and not the null address of 0. No dirty mark is set.
    TStateNode* Agent(TStateNode* cluster, uint8_t state, bool checked = true)
    {
        TStateNode* node = tree.Add(nkAgent, cluster);
        node->Checked = checked;
        node->AgentState = checked ? state : uint8_t(asUnknown);
        node->AgentEntry = FakeEntry(++count);
        node->Agent = FakeAgent(count);
        return node;
    }

    FakeTree tree;
    FakeStateHost host;
    // Members are built in order of declaration: the tree and the host must exist before the state
    // object that refers to them, and the tree before the root is added to it.
    TAgentTreeState state{tree, host};
    TStateNode* root = tree.Add(nkNetwork, nullptr);
    int count = 0;
};

} // namespace

TEST(AgentTreeStateImage, FromStateBitsAndAgentStates)
{
    struct Case {
        TNodeKind kind;
        bool checked;
        uint8_t agentState;
        uint32_t bits;
        TStateImageIndex expected;
    };
    // Folded nodes go by their bits alone: error beats warning, warning beats ok, giving 1, 2 and
    // 3. The SNMP bit selects 5 when alone and 6, 7 or 8 when joined by error, warning or ok.
    // Agents go by tick and state and ignore the bits; the other kinds have no image, -1.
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
        TStateNode node;
        node.Kind = c.kind;
        node.Checked = c.checked;
        node.AgentState = c.agentState;
        node.StateBits = c.bits;
        EXPECT_EQ(TAgentTreeState::GetStateImageIndex(node), c.expected)
            << c.kind << " " << c.checked << " " << int(c.agentState) << " " << c.bits;
    }
    TStateNode node;
    // The bits add up in one node over the three calls, so a zero at the end proves that none of
    // these states contributes.
    for (uint8_t s : {0, 4, 6})
        TAgentTreeState::AddStateBit(node, s);
    EXPECT_EQ(node.StateBits, 0u);
}

TEST_F(AgentTreeStateTest, SnmpErrorAndWarningMakeSeven)
{
    TStateNode* region = tree.Add(nkRegion, root);
    TStateNode* cluster = tree.Add(nkCluster, region);
    TStateNode* a = Agent(cluster, asLinkError);
    TStateNode* b = Agent(cluster, asWarning);
    // The link error adds the SNMP bit and the warning adds the warning bit, which together give 7
    // in the cluster. The region and the root also reach 7, so both conditions survive each step
    // upwards.
    a->Dirty = b->Dirty = true;
    state.Paint_TimerTimer();
    EXPECT_EQ(cluster->StateImage, 7);
    EXPECT_EQ(region->StateImage, 7);
    EXPECT_EQ(a->StateImage, 4);
    EXPECT_EQ(b->StateImage, 2);
    EXPECT_EQ(host.globals, (std::vector<TStateImageIndex>{7}));
    // Painting is suspended once and resumed once for the whole pass, not per node.
    EXPECT_EQ(tree.suspendCalls, (std::vector<bool>{true, false}));
    for (const auto& n : tree.nodes) {
        EXPECT_FALSE(n->Dirty);
        // The bits are scratch values of one pass. Left in place, they would keep an old error
        // alive in the next fold.
        EXPECT_EQ(n->StateBits, 0u);
    }
}

TEST_F(AgentTreeStateTest, ErrorWinsInTheRegionAndUntickingClearsItInTheSamePass)
{
    TStateNode* region = tree.Add(nkRegion, root);
    TStateNode* c1 = tree.Add(nkCluster, region);
    Agent(c1, asOk);
    Agent(c1, asWarning);
    TStateNode* c2 = tree.Add(nkCluster, region);
    TStateNode* failing = Agent(c2, asError);
    // None of these agents is marked dirty, yet the fold counts them all. The first cluster gives
    // 2, the second 1, and the region takes the error.
    state.Paint_TimerTimer();
    EXPECT_EQ(region->StateImage, 1);
    EXPECT_EQ(c1->StateImage, 2);
    EXPECT_EQ(host.globals.back(), 1);

    state.SetAgentConnected(failing->AgentEntry, false);
    EXPECT_FALSE(failing->Checked);
    state.Paint_TimerTimer();
    EXPECT_EQ(failing->StateImage, 0);
    // With its only agent unticked, the second cluster has no bits left and turns grey. The region
    // then falls back to the warning of the first cluster.
    EXPECT_EQ(c2->StateImage, 0);
    EXPECT_EQ(region->StateImage, 2);
    EXPECT_EQ(host.globals.back(), 2);
}

TEST_F(AgentTreeStateTest, AllUntickedIsGreyEverywhere)
{
    TStateNode* region = tree.Add(nkRegion, root);
    TStateNode* cluster = tree.Add(nkCluster, region);
    Agent(cluster, asError, false);
    Agent(cluster, asOk, false);
    state.Paint_TimerTimer();
    for (const auto& n : tree.nodes)
        EXPECT_EQ(n->StateImage, 0);
    // Grey is reported to the lights as well: one pass makes one call, with 0.
    EXPECT_EQ(host.globals, (std::vector<TStateImageIndex>{0}));
}

TEST_F(AgentTreeStateTest, TheRootIsRecomputedWhenNoClusterIsLeft)
{
    TStateNode* region = tree.Add(nkRegion, root);
    TStateNode* cluster = tree.Add(nkCluster, region);
    TStateNode* agent = Agent(cluster, asError);
    state.Paint_TimerTimer();
    ASSERT_EQ(host.globals.back(), 1);
    // The cluster and its agent are deleted.
    tree.nodes.pop_back();
    // The agent and its cluster were added last, so two pops remove exactly these. Their parent
    // records must go as well, to keep both containers in step.
    tree.nodes.pop_back();
    tree.parents.erase(agent);
    tree.parents.erase(cluster);
    state.Paint_TimerTimer();
    EXPECT_EQ(host.globals.back(), 0);
    EXPECT_EQ(root->StateImage, 0);
    EXPECT_EQ(region->StateImage, 1); // a region without clusters keeps its image
}

TEST_F(AgentTreeStateTest, SetAgentStateMarksOnlyChanges)
{
    TStateNode* cluster = tree.Add(nkCluster, root);
    TStateNode* agent = Agent(cluster, asWarning);
    TAgentStatusBlock block;
    block.Status = asWarning;
    state.SetAgentState(agent->AgentEntry, block);
    // The reported state equals the stored one, so there is nothing to repaint.
    EXPECT_FALSE(agent->Dirty);
    block.Status = asError;
    state.SetAgentState(agent->AgentEntry, block);
    EXPECT_TRUE(agent->Dirty);
    EXPECT_EQ(agent->AgentState, asError);
    agent->Dirty = false;
    block.SnmpError = true;
    state.SetAgentState(agent->AgentEntry, block);
    // The SNMP flag overrides the status: the block still says asError, but asLinkError is stored.
    EXPECT_EQ(agent->AgentState, asLinkError);
    // The info is refreshed by each of the three calls, including the first, which changed no
    // state.
    EXPECT_EQ(tree.infoRefreshes, 3);

    TStateNode* off = Agent(cluster, asOk, false);
    // The state is forced past the helper to show that an update of an unticked agent sets it back
    // to asUnknown, without a dirty mark.
    off->AgentState = asOk;
    state.SetAgentState(off->AgentEntry, block);
    EXPECT_EQ(off->AgentState, asUnknown);
    EXPECT_FALSE(off->Dirty);
}

TEST_F(AgentTreeStateTest, ResetPostsOnceAndTurnsTheRowGrey)
{
    TStateNode* cluster = tree.Add(nkCluster, root);
    TStateNode* agent = Agent(cluster, asOk);
    TStateNode* tmpl = tree.Add(nkTemplate, agent);
    tmpl->StateImage = 3;
    agent->Dirty = true;
    state.Paint_TimerTimer();
    ASSERT_EQ(agent->StateImage, 3);

    state.ResetAgentState(agent->Agent);
    state.ResetAgentState(agent->Agent);
    // The second reset finds the agent already reset and posts nothing, but the records are reset
    // both times.
    EXPECT_EQ(host.posted, (std::vector<const TVeskAgent*>{agent->Agent}));
    EXPECT_EQ(host.resets.size(), 2u);
    // The template below the agent turns grey within the reset itself; the agent and its cluster
    // are checked only after the next pass.
    EXPECT_EQ(tmpl->StateImage, 0);
    state.Paint_TimerTimer();
    EXPECT_EQ(agent->StateImage, 0);
    EXPECT_EQ(state.GetAgentStateImage(agent->Agent), 0);
    EXPECT_EQ(cluster->StateImage, 0);

    // An agent without a node in the tree is ignored, and its records are not reset either.
    state.ResetAgentState(FakeAgent(999));
    EXPECT_EQ(host.resets.size(), 2u);
}

TEST_F(AgentTreeStateTest, LookupsWithoutANode)
{
    EXPECT_EQ(state.GetAgentStateImage(FakeAgent(5)), 0);
    EXPECT_EQ(state.GetAgentStateImage(nullptr), 0);
    // These calls have no result to check: the test passes if an entry without a node, or a null
    // one, is simply skipped.
    state.SetAgentConnected(FakeEntry(77), true);
    TAgentStatusBlock block;
    state.SetAgentState(nullptr, block);
}

TEST_F(AgentTreeStateTest, ViewMarks)
{
    TStateNode* cluster = tree.Add(nkCluster, root);
    TStateNode* agent = Agent(cluster, asOk);
    // The second flag picks between the two site view marks, 7 without it and 8 with it; -1
    // removes a mark. The status view has the single mark 6.
    state.UpdateSiteViewMarker(agent->AgentEntry, true, false);
    EXPECT_EQ(agent->SiteViewMark, 7);
    state.UpdateSiteViewMarker(agent->AgentEntry, true, true);
    EXPECT_EQ(agent->SiteViewMark, 8);
    state.UpdateSiteViewMarker(agent->AgentEntry, false, false);
    EXPECT_EQ(agent->SiteViewMark, -1);
    state.UpdateStatusViewMarker(agent->AgentEntry, true);
    EXPECT_EQ(agent->StatusViewMark, 6);
    state.UpdateStatusViewMarker(agent->AgentEntry, false);
    EXPECT_EQ(agent->StatusViewMark, -1);
}

TEST_F(AgentTreeStateTest, NoPassWhileClosing)
{
    TStateNode* cluster = tree.Add(nkCluster, root);
    Agent(cluster, asError);
    AppClosing = true;
    // The error would give 1 in the cluster and in the lights. Neither is touched, so the pass
    // stops before it folds anything.
    state.Paint_TimerTimer();
    AppClosing = false;
    EXPECT_TRUE(host.globals.empty());
    EXPECT_EQ(cluster->StateImage, 0);
}
