// The pure rules of the tree's editing: which drops move a node, where a point falls on a row,
// the sort order of captions, and the item model's moves and reorderings under Qt's model tester.
#include "tests/ui/tree/TreeFrameTestSupport.h"

#include "model/AgentEntries.h"
#include "model/NodeCaptionOrder.h"
#include "tests/support/TreeMenuClick.h"
#include "ui/tree/AgentTreeButtons.h"
#include "ui/tree/AgentTreeMenuBar.h"
#include "ui/tree/AgentTreeModel.h"
#include "ui/tree/AgentTreeView.h"
#include "ui/tree/AgentTree_Frame.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <set>
#include <tuple>

namespace {

// Runs all 7 x 7 x 4 = 196 combinations against a list of the 14 allowed ones, so a pairing that
// becomes allowed by mistake fails just as one that is lost.
TEST(AgentTreeEditRules, DropAcceptanceOverEveryPairingAndMode)
{
    using K = TAgentTreeNodeKind;
    // Each entry is the dragged kind, the target kind and the position. Agents go onto a cluster
    // or beside another agent, but not onto an agent; the network is only ever a target.
    const std::set<std::tuple<K, K, TDropMode>> accepted = {
        {nkRegion, nkNetwork, TDropMode::On},
        {nkRegion, nkRegion, TDropMode::Above}, {nkRegion, nkRegion, TDropMode::On}, {nkRegion, nkRegion, TDropMode::Below},
        {nkCluster, nkNetwork, TDropMode::On},
        {nkCluster, nkRegion, TDropMode::Above}, {nkCluster, nkRegion, TDropMode::On}, {nkCluster, nkRegion, TDropMode::Below},
        {nkCluster, nkCluster, TDropMode::Above}, {nkCluster, nkCluster, TDropMode::On}, {nkCluster, nkCluster, TDropMode::Below},
        {nkAgent, nkCluster, TDropMode::On},
        {nkAgent, nkAgent, TDropMode::Above}, {nkAgent, nkAgent, TDropMode::Below},
    };
    // The last three kinds appear nowhere in the accepted set, so they must be refused both as
    // dragged node and as target.
    const K kinds[] = {nkNetwork, nkRegion, nkCluster, nkAgent, nkNone, nkTemplate, nkRequest};
    const TDropMode modes[] = {TDropMode::Above, TDropMode::On, TDropMode::Below, TDropMode::Nowhere};
    for (K dragged : kinds)
        for (K target : kinds)
            for (TDropMode mode : modes)
                EXPECT_EQ(DropAccepted(dragged, target, mode), accepted.count({dragged, target, mode}) == 1)
                    << int(dragged) << " on " << int(target) << " mode " << int(mode);
}

TEST(AgentTreeEditRules, WhereAPointFallsOnARow)
{
    // The row covers y 100 to 121. With the margin, 100 to 103 is above, 104 to 117 is on and 118
    // to 121 is below; 130 lies outside the row.
    const QRect row(0, 100, 300, 22); // margin 4
    const std::pair<int, TDropMode> cases[] = {
        {100, TDropMode::Above}, {103, TDropMode::Above}, {104, TDropMode::On}, {111, TDropMode::On},
        {117, TDropMode::On}, {118, TDropMode::Below}, {121, TDropMode::Below}, {130, TDropMode::Nowhere},
    };
    for (const auto& [y, mode] : cases)
        EXPECT_EQ(DropPositionAt(QPoint(10, y), row), mode) << y;
}

TEST(AgentTreeEditRules, CaptionOrder)
{
    struct TCase {
        const char* A;
        const char* B;
        int Sign;
    };
    const TCase cases[] = {
        {"a", "B", -1},
        {"B", "a", 1},
        {"alpha", "ALPHA", 0},
        {"Agent", "Agent_1", -1},          // the shorter of a common prefix first
        {"Agent_10", "Agent_9", -1},       // byte by byte, not by number
        {"zeta", "\xC3\xA9tage", -1},      // UTF-8 bytes above ASCII sort after the letters
        {"\xC3\xA9", "\xC3\x89", 1},       // only ASCII letters fold
        {"[", "a", 1},                     // 'a' folds to 'A' (0x41), below '[' (0x5B)
        {"", "", 0},
    };
    for (const TCase& c : cases) {
        // Only the sign of the result is compared, since the size of the difference is of no
        // interest to a sort.
        const int r = CompareAsciiNoCase(QByteArray(c.A), QByteArray(c.B));
        EXPECT_EQ((r > 0) - (r < 0), c.Sign) << c.A << " vs " << c.B;
    }
    TAgentTreeNode node;
    node.Data.Caption = QStringLiteral("x");
    // A missing node on either side compares as equal instead of being read.
    EXPECT_EQ(CompareNodeCaptions(&node, nullptr), 0);
    EXPECT_EQ(CompareNodeCaptions(nullptr, &node), 0);
}

TEST(AgentTreeEditRules, MovesAndSortsKeepTheModelSound)
{
    TTreeFrame f;
    TAgentTree_Frame& frame = f.Frame;
    TAgentRegistry& registry = *f.Registry;
    // Attached before the tree is filled, so it follows every insertion, move and sort below.
    // Fatal ends the run at the first inconsistent signal or index.
    QAbstractItemModelTester tester(&frame.Model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    frame.InitTree();
    f.Reload();
    TAgentTree& tree = frame.Tree();
    TAgentTreeNode* cluster = tree.DisplayOrder()[2];
    for (const char* name : {"delta", "Bravo", "charlie"}) {
        TAgentData data = registry.NewAgentData();
        data.Info.Name = QString::fromLatin1(name);
        data.Protocol = apSnmp;
        tree.AddAgentNode(cluster, registry.CreateAgent(data, cluster->Data.ClusterEntry), 1);
    }
    // Reads the children anew on each call, so each check sees the current order.
    const auto names = [&] {
        QStringList list;
        for (const auto& child : cluster->Children)
            list << child->Data.Caption;
        return list;
    };
    ASSERT_EQ(names(), QStringList({"Agent_0", "delta", "Bravo", "charlie"}));
    // A persistent index is updated by the model when rows move. It starts at row 2 and must keep
    // pointing to Bravo through the move and the sort.
    const QPersistentModelIndex bravo = frame.Model().IndexOf(cluster->Children[2].get());

    // The node already stands at position 1, so there is nothing to move, and false tells the
    // caller so.
    EXPECT_FALSE(tree.MoveNode(cluster->Children[1].get(), cluster, 1)) << "already there";
    // A node cannot become a child of its own descendant; that would cut the branch off from the
    // tree.
    EXPECT_FALSE(tree.MoveNode(cluster, cluster->Children[0].get(), 0)) << "into its own subtree";
    // The position counts the children before the node is taken out: 4 is one past the last of the
    // four and puts Agent_0 at the end.
    EXPECT_TRUE(tree.MoveNode(cluster->Children[0].get(), cluster, 4));
    EXPECT_EQ(names(), QStringList({"delta", "Bravo", "charlie", "Agent_0"}));
    EXPECT_EQ(bravo.row(), 1);

    tree.SortChildren(cluster, [](const TAgentTreeNode& a, const TAgentTreeNode& b) { return CompareNodeCaptions(&a, &b) < 0; });
    EXPECT_EQ(names(), QStringList({"Agent_0", "Bravo", "charlie", "delta"}));
    // The row is the same before and after the sort, so the caption is checked as well to make
    // sure that the index still means Bravo.
    EXPECT_EQ(bravo.row(), 1);
    EXPECT_EQ(frame.Model().NodeOf(bravo)->Data.Caption, "Bravo");

    // Without the main window no command a hand reaches changes the tree: the move key, the
    // menus' sorts and the edit buttons all run, and do nothing.
    using M = TAgentTreeMenuBar;
    // The frame must be shown, active and expanded for the simulated keys and clicks to reach it
    // and for the agent rows to be clickable.
    frame.resize(900, 500);
    frame.show();
    QApplication::setActiveWindow(&frame);
    frame.Agent_VST->expandAll();
    QStringList triggered;
    // Records which commands really ran. Without this, the unchanged order at the end would also
    // pass if no key or click had arrived.
    for (QAction* a : frame.findChildren<QAction*>(Qt::FindDirectChildrenOnly))
        QObject::connect(a, &QAction::triggered, a, [&triggered, a] { triggered << a->objectName(); });
    f.ClickRow(cluster->Children[3].get());
    // The commands act on the focused node, so the click must have moved the focus before the key
    // is sent.
    ASSERT_EQ(tree.Focused(), cluster->Children[3].get());
    frame.Agent_VST->setFocus();
    // The focused node is delta, the last child; a working move up would put it before charlie.
    QTest::keySequence(frame.Agent_VST, QKeySequence(Qt::CTRL | Qt::Key_U));
    f.ClickRow(cluster);
    ASSERT_EQ(tree.Focused(), cluster);
    ASSERT_TRUE(TreeMenuClick::Choose(*frame.Menu_Panel, M::Region_Menu, "Sort"));
    ASSERT_TRUE(TreeMenuClick::Choose(*frame.Menu_Panel, M::Cluster_Menu, "Sort Agents"));
    for (TTreeButton b : {TTreeButton::Edit, TTreeButton::Del, TTreeButton::Add})
        QTest::mouseClick(frame.ToolButton(static_cast<int>(b)), Qt::LeftButton);
    // The exact list also fixes the order and shows that each command was triggered once.
    EXPECT_EQ(triggered, QStringList({"MoveNodeUP1Click", "pmiRegionSortClick", "pmiClusterSortClick", "Edit_TBClick",
                                      "Del_TBClick", "Add_TBClick"}));
    EXPECT_EQ(names(), QStringList({"Agent_0", "Bravo", "charlie", "delta"}));
}

} // namespace
