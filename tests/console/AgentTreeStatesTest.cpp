// The state folding over the model's agent tree: agent states set through the refresh path fold
// into cluster, region and root images in the tree's node records, and the root feeds the global
// lights.
#include "console/AgentTreeState.h"
#include "console/AgentTreeStates.h"
#include "tests/model/TreeTestSupport.h"

#include <gtest/gtest.h>

namespace {

class RecordingHost : public IStateHost {
public:
    void SetGlobalLeds(TStateImageIndex image) override { globals.push_back(image); }
    void AgentChanged(const TVeskAgent* agent) override { posted.push_back(agent); }
    void ResetAgentRecords(const TVeskAgent*) override {}
    std::vector<TStateImageIndex> globals;
    std::vector<const TVeskAgent*> posted;
};

constexpr int kSnmpError = -1;

struct AgentCase {
    bool connected;
    int state; // an agent state, or kSnmpError
};

struct FoldCase {
    const char* name;
    std::vector<AgentCase> agents;
    std::vector<TStateImageIndex> agentImages;
    TStateImageIndex folded; // cluster, region and root
};

class AgentTreeStatesTest : public ::testing::TestWithParam<FoldCase> {
protected:
    AgentTreeStatesTest()
        : root(model.Root()), region(model.AddRegion(root, "North")), cluster(model.AddCluster(region, "Plant"))
    {
    }

    TAgentEntryRef AddAgent(const QString& name)
    {
        TAgentTreeNode* node = model.AddAgent(cluster, model.NewAgent(name));
        agents.push_back(node);
        return model.Registry->FindAgentEntry(node->Data.AgentEntry->Agent.get());
    }

    void Set(TAgentTreeState& state, const TAgentEntryRef& entry, const AgentCase& c)
    {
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
    TAgentTreeStates nodes(model.Tree);
    int changes = 0;
    nodes.OnImagesChanged = [&] { ++changes; };
    TAgentTreeState state(nodes, host);
    std::vector<TAgentEntryRef> entries;
    for (std::size_t i = 0; i < c.agents.size(); ++i)
        entries.push_back(AddAgent(QString("agent%1").arg(i)));
    for (std::size_t i = 0; i < c.agents.size(); ++i)
        Set(state, entries[i], c.agents[i]);

    state.Paint_TimerTimer();
    for (std::size_t i = 0; i < agents.size(); ++i)
        EXPECT_EQ(agents[i]->Data.StateImage, c.agentImages[i]) << i;
    EXPECT_EQ(cluster->Data.StateImage, c.folded);
    EXPECT_EQ(region->Data.StateImage, c.folded);
    EXPECT_EQ(root->Data.StateImage, c.folded);
    ASSERT_FALSE(host.globals.empty());
    EXPECT_EQ(host.globals.back(), c.folded);
    EXPECT_EQ(changes, 1); // one repaint of the tree per pass
}

INSTANTIATE_TEST_SUITE_P(Scenarios, AgentTreeStatesTest,
    ::testing::Values(
        FoldCase{"SnmpErrorAndWarning", {{true, kSnmpError}, {true, asWarning}}, {4, 2}, 7},
        FoldCase{"OkWarningError", {{true, asOk}, {true, asWarning}, {true, asError}}, {3, 2, 1}, 1},
        FoldCase{"AllUnticked", {{false, asError}, {false, asOk}}, {0, 0}, 0},
        FoldCase{"OneOk", {{true, asOk}}, {3}, 3},
        FoldCase{"SnmpErrorAlone", {{true, kSnmpError}}, {4}, 5}),
    [](const auto& info) { return std::string(info.param.name); });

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
    EXPECT_EQ(cluster->Data.StateImage, 3);
    EXPECT_EQ(host.globals.back(), 3);
    EXPECT_EQ(state.GetAgentStateImage(good->Agent.get()), 3);

    // The region and its cluster go; the root is grey again.
    model.Tree.ClearTree();
    model.Tree.AddNetworkRoot();
    state.Paint_TimerTimer();
    EXPECT_EQ(host.globals.back(), 0);
    EXPECT_EQ(state.GetAgentStateImage(good->Agent.get()), 0);
}

} // namespace
