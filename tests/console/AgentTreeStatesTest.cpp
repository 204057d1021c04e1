// The state folding over the model's agent tree: agent states set through the refresh path fold
// into cluster, region and root images in the tree's node records, and the root feeds the global
// lights.
#include "console/AgentTreeState.h"
#include "console/AgentTreeStates.h"
#include "tests/model/TreeTestSupport.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Records lights and posted agents; resets of records are accepted and dropped, as no test here
// looks at them.
class RecordingHost : public IStateHost {
public:
    void SetGlobalLeds(TStateImageIndex image) override { globals.push_back(image); }
    void AgentChanged(const TVeskAgent* agent) override { posted.push_back(agent); }
    void ResetAgentRecords(const TVeskAgent*) override {}
    std::vector<TStateImageIndex> globals;
    std::vector<const TVeskAgent*> posted;
};

// Hears what the tree tells its view.
class RowsObserver : public IAgentTreeObserver {
public:
    void NodesAboutToBeInserted(TAgentTreeNode*, int, int) override {}
    void NodesInserted() override {}
    void NodesAboutToBeRemoved(TAgentTreeNode*, int, int) override {}
    void NodesRemoved() override {}
    void NodesChanged() override { ++wholeTree; }
    // One list is kept per call, so a test can tell a single repaint of five rows from five
    // repaints of one row.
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

// Stands in the state column of a case for an agent whose SNMP request failed; Set() turns it into
// the flag of the status block.
constexpr int kSnmpError = -1;

struct AgentCase {
    bool connected;
    int state; // an agent state, or kSnmpError
};

// The images are matched to the agents by index, so both lists need the same length. A single
// folded value is enough because each case has one branch, and all three levels above the agents
// must agree.
struct FoldCase {
    const char* name;
    std::vector<AgentCase> agents;
    std::vector<TStateImageIndex> agentImages;
    TStateImageIndex folded; // cluster, region and root
};

class AgentTreeStatesTest : public ::testing::TestWithParam<FoldCase> {
protected:
    // The initialisers call into the model, so it has to stay declared before the node pointers.
    AgentTreeStatesTest()
        : root(model.Root()), region(model.AddRegion(root, "North")), cluster(model.AddCluster(region, "Plant"))
    {
    }

    TAgentEntryRef AddAgent(const QString& name)
    {
        TAgentTreeNode* node = model.AddAgent(cluster, model.NewAgent(name));
        agents.push_back(node);
        // The node is remembered for checks by index, while the caller gets the registry's
        // reference to the entry, looked up by its agent.
        return model.Registry->FindAgentEntry(node->Data.AgentEntry->Agent.get());
    }

    void Set(TAgentTreeState& state, const TAgentEntryRef& entry, const AgentCase& c)
    {
        // The tick comes first: a state given to an unticked agent is stored as unknown, so the
        // reverse order would lose it.
        state.SetAgentConnected(entry, c.connected);
        TAgentStatusBlock block;
        block.SnmpError = c.state == kSnmpError;
        block.Status = c.state == kSnmpError ? asUnknown : c.state;
        state.SetAgentState(entry, block);
    }

    TTreeModel model;
    TAgentTreeNode* root;
    TAgentTreeNode* region;
    TAgentTreeNode* cluster;
    std::vector<TAgentTreeNode*> agents;
    RecordingHost host;
};

TEST_P(AgentTreeStatesTest, FoldsIntoTheTreeNodes)
{
    const FoldCase& c = GetParam();
    // The adapter works on the model's tree and the folding works on the adapter, so they are
    // created in this order and destroyed in reverse.
    TAgentTreeStates nodes(model.Tree);
    TAgentTreeState state(nodes, host);
    std::vector<TAgentEntryRef> entries;
    for (std::size_t i = 0; i < c.agents.size(); ++i)
        entries.push_back(AddAgent(QString("agent%1").arg(i)));
    for (std::size_t i = 0; i < c.agents.size(); ++i)
        Set(state, entries[i], c.agents[i]);

    RowsObserver view;
    // The view is attached only now, so that adding the agents and setting their states does not
    // count among the repaints.
    model.Tree.SetObserver(&view);
    state.Paint_TimerTimer();
    for (std::size_t i = 0; i < agents.size(); ++i)
        EXPECT_EQ(agents[i]->Data.StateImage, c.agentImages[i]) << i;
    EXPECT_EQ(cluster->Data.StateImage, c.folded);
    EXPECT_EQ(region->Data.StateImage, c.folded);
    EXPECT_EQ(root->Data.StateImage, c.folded);
    ASSERT_FALSE(host.globals.empty());
    EXPECT_EQ(host.globals.back(), c.folded);
    // One repaint per pass, of the rows whose image changed: an agent that stays grey and
    // folded nodes that stay grey are left alone.
    EXPECT_EQ(view.wholeTree, 0);
    // Sets are compared because the order of the rows within a repaint does not matter. With an
    // SNMP error and a warning, five rows are expected: two agents, cluster, region and root.
    std::set<const TAgentTreeNode*> expected;
    for (std::size_t i = 0; i < agents.size(); ++i)
        if (c.agentImages[i] != 0)
            expected.insert(agents[i]);
    if (c.folded != 0)
        expected.insert({cluster, region, root});
    // If all images stay 0, as with unticked agents only, the view must not be called at all, not
    // even with an empty list.
    const std::size_t passes = expected.empty() ? 0 : 1;
    ASSERT_EQ(view.rows.size(), passes);
    if (passes)
        EXPECT_EQ(std::set<const TAgentTreeNode*>(view.rows[0].begin(), view.rows[0].end()), expected);

    // Nothing changed: the next pass tells the view nothing.
    state.Paint_TimerTimer();
    EXPECT_EQ(view.rows.size(), passes);
    // The view is a local and dies before the model of the fixture, so the tree must let go of it
    // first.
    model.Tree.SetObserver(nullptr);
}

// The case name becomes part of the test name, so it must be unique and made of letters and
// digits. In the unticked case the listed error and ok have no effect, since both agents are
// disconnected.
INSTANTIATE_TEST_SUITE_P(Scenarios, AgentTreeStatesTest,
    ::testing::Values(
        FoldCase{"SnmpErrorAndWarning", {{true, kSnmpError}, {true, asWarning}}, {4, 2}, 7},
        FoldCase{"OkWarningError", {{true, asOk}, {true, asWarning}, {true, asError}}, {3, 2, 1}, 1},
        FoldCase{"AllUnticked", {{false, asError}, {false, asOk}}, {0, 0}, 0},
        FoldCase{"OneOk", {{true, asOk}}, {3}, 3},
        FoldCase{"SnmpErrorAlone", {{true, kSnmpError}}, {4}, 5}),
    [](const auto& info) { return std::string(info.param.name); });

// Uses the fixture of the parameterised tests without a parameter, so GetParam() must not be
// called here.
TEST_F(AgentTreeStatesTest, UntickingAndRemovingFollowInTheNextPass)
{
    TAgentTreeStates nodes(model.Tree);
    TAgentTreeState state(nodes, host);
    const TAgentEntryRef bad = AddAgent("bad");
    const TAgentEntryRef good = AddAgent("good");
    Set(state, bad, {true, asError});
    Set(state, good, {true, asOk});
    state.Paint_TimerTimer();
    EXPECT_EQ(cluster->Data.StateImage, 1);

    state.SetAgentConnected(bad, false);
    state.Paint_TimerTimer();
    EXPECT_EQ(agents[0]->Data.StateImage, 0);
    // The error no longer counts once its agent is unticked, so the cluster goes from 1 to 3 on
    // the remaining ok agent.
    EXPECT_EQ(cluster->Data.StateImage, 3);
    EXPECT_EQ(host.globals.back(), 3);
    EXPECT_EQ(state.GetAgentStateImage(good->Agent.get()), 3);

    // The region and its cluster go; the root is grey again.
    model.Tree.ClearTree();
    // A new root takes the place of the one the fixture points to. From here on the test looks
    // only at the host and the lookup, not at the stored node pointers.
    model.Tree.AddNetworkRoot();
    state.Paint_TimerTimer();
    EXPECT_EQ(host.globals.back(), 0);
    // The entry is still held by the test, but no node belongs to it any more, so the lookup gives
    // grey.
    EXPECT_EQ(state.GetAgentStateImage(good->Agent.get()), 0);
}

} // namespace
