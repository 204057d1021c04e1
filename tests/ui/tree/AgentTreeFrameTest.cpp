#include "tests/ui/tree/TreeFrameTestSupport.h"

#include "model/AgentEntries.h"
#include "model/AgentListFile.h"
#include "tests/support/PaintCount.h"
#include "tests/support/TestEnv.h"
#include "ui/StateImages.h"
#include "ui/tree/AgentTreeDelegate.h"
#include "ui/tree/AgentTreeModel.h"
#include "ui/tree/AgentTree_Frame.h"
#include "ui/dialogs/NagiosDialogs.h"
#include "ui/dialogs/NagiosTemplate_Form.h"
#include "controls/DialogSeam.h"
#include "controls/MsgDlg.h"
#include "controls/CanvasPanelEx.h"
#include "ui/tree/AgentTreeMenuBar.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QTest>
#include <QHeaderView>
#include <QScreen>
#include <QScrollBar>
#include <QTreeView>
#include <QWindow>

#include <gtest/gtest.h>

#include <utility>

namespace {

// The frame as the main window makes it, its model checked by Qt's model tester.
struct TFrameModel : TTreeFrame {
    std::unique_ptr<QAbstractItemModelTester> Tester;

    TFrameModel()
    {
        Tester = std::make_unique<QAbstractItemModelTester>(&Frame.Model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        Frame.InitTree();
    }
    ~TFrameModel()
    {
        Frame.ClearTree();
        Tester.reset();
    }

    // The default tree built, shown at 1000 x 400 with its columns laid out, every node open.
    void ShowOpen()
    {
        Reload();
        Frame.resize(1000, 400);
        Frame.show();
        Frame.LoadColumnLayout();
        Frame.Agent_VST->expandAll();
    }
};

QStringList Column(TAgentTreeModel& model, int column)
{
    QStringList texts;
    std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
        for (int r = 0; r < model.rowCount(parent); ++r) {
            const QModelIndex i = model.index(r, column, parent);
            texts << i.data().toString();
            walk(model.index(r, 0, parent));
        }
    };
    walk(QModelIndex());
    return texts;
}

TEST(AgentTreeFrameTest, ModelTesterCleanOverBuildRebuildAndClear)
{
    TFrameModel f;
    f.Reload();
    TAgentTreeModel& model = f.Frame.Model();
    EXPECT_EQ(Column(model, 0), QStringList({"Monitoring Network", "Region_0", "Cluster_0", "Agent_0"}));
    EXPECT_EQ(Column(model, 3), QStringList({"[1 Agents]", "[1 Agents]", "[1 Agents]", ""}));

    // Rebuild the template nodes with two active templates, one listing its requests.
    TAgentTreeNode* agentNode = f.Frame.Tree().DisplayOrder()[3];
    TVeskAgent* agent = agentNode->Data.AgentEntry->Agent.get();
    (*agent->Data.NagiosMon.Templates)[0] = MakeTemplate(0, true, true, {{true, "disk"}, {false, "load"}});
    (*agent->Data.NagiosMon.Templates)[1] = MakeTemplate(1, true, false, {{true, "cpu"}});
    f.Frame.Tree().AddTemplateNodes(agentNode, agent);
    EXPECT_EQ(Column(model, 0).mid(4), QStringList({"template_00", "disk", "load", "template_01"}));
    EXPECT_TRUE(f.Frame.Agent_VST->isExpanded(model.IndexOf(agentNode)));
    const QModelIndex agentIndex = model.IndexOf(agentNode);
    EXPECT_EQ(agentIndex.data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    // The tick is a connect request; only the connect hooks set the box.
    EXPECT_TRUE(model.setData(agentIndex, Qt::Checked, Qt::CheckStateRole));
    EXPECT_FALSE(agentNode->Data.Checked);

    f.Frame.Tree().ClearNodes(f.Frame.Tree().FirstNode()->Children[0].get(), true);
    EXPECT_EQ(model.rowCount(model.IndexOf(f.Frame.Tree().FirstNode())), 0);
    f.Reload(); // again over a loaded tree
    EXPECT_EQ(Column(model, 0), QStringList({"Monitoring Network", "Region_1", "Cluster_1", "Agent_1"}));
    f.Frame.ClearTree();
    EXPECT_EQ(model.rowCount(), 0);
}

TEST(AgentTreeFrameTest, ReloadFromTheAgentListFile)
{
    TFrameModel f;
    const QString path = TestEnv::freshDir("frame-load") + "/CurrAgentList.xml";
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("<Orvanta_Agent_List><NagiosServer_List/><NETWORK level=\"0\"><NAME>Grid</NAME></NETWORK>"
              "<REGION level=\"1\"><REGION_DATA><NAME>North</NAME><EXPANDED>0</EXPANDED></REGION_DATA></REGION>"
              "<CLUSTER level=\"2\"><CLUSTER_DATA><NAME>Plant</NAME><CLUSTER_SITEAUTO>1</CLUSTER_SITEAUTO></CLUSTER_DATA></CLUSTER>"
              "<AGENT level=\"3\"><AGENT_DATA><NAME>Pump</NAME><INFO>pump house</INFO><AGENT_NAGIOS_MONITORING><SERVER>"
              "<sHost>pump-host</sHost></SERVER></AGENT_NAGIOS_MONITORING></AGENT_DATA></AGENT></Orvanta_Agent_List>");
    out.close();
    TAgentListFile file(f.Frame.Tree(), f.Network, f.Settings, 1, "Abcdefghijk1");
    f.Frame.Tree().SetAgentListFileName(path);

    const TAgentListLoadResult r = f.Reload([&] { return file.LoadAgentList(path); });
    ASSERT_EQ(r.Status, TAgentListLoadStatus::Loaded);
    TAgentTreeModel& model = f.Frame.Model();
    EXPECT_EQ(Column(model, 0), QStringList({"Grid", "North", "Plant", "Pump"}));
    EXPECT_EQ(Column(model, 1), QStringList({path, "", "", "pump house"}));
    EXPECT_EQ(Column(model, 3), QStringList({"[1 Agents]", "[1 Agents]", "[1 Agents]", "pump-host"}));
    EXPECT_EQ(f.Toggled, QStringList({"site:Plant"}));
    const TAgentTreeNode* region = f.Frame.Tree().DisplayOrder()[1];
    EXPECT_FALSE(f.Frame.Agent_VST->isExpanded(model.IndexOf(region)));
    EXPECT_TRUE(f.Frame.Agent_VST->isExpanded(model.IndexOf(f.Frame.Tree().FirstNode())));
    EXPECT_EQ(f.Frame.Agent_VST->currentIndex(), model.IndexOf(f.Frame.Tree().FirstNode()));
    EXPECT_EQ(f.Frame.Tree().GetFocusedKind(), nkNetwork);
    EXPECT_FALSE(model.IndexOf(f.Frame.Tree().DisplayOrder()[3]).data(Qt::DecorationRole).value<QIcon>().isNull());
}

TEST(AgentTreeFrameTest, CellColours)
{
    struct TCase {
        TAgentTreeNodeKind Kind;
        int Level;
        int Column;
        bool Highlighted;
        QRgb Expected;
    };
    const std::vector<TCase> cases = {
        {nkNetwork, 0, 0, false, qRgb(0x00, 0x40, 0x00)},
        {nkNetwork, 0, 0, true, qRgb(0x80, 0xFF, 0x80)},
        {nkRegion, 1, 0, false, qRgb(0x80, 0x00, 0x00)},
        {nkRegion, 1, 0, true, qRgb(0xFF, 0x80, 0x80)},
        {nkCluster, 2, 0, true, qRgb(0xAC, 0xAC, 0x00)},
        {nkAgent, 3, 0, false, qRgb(0x00, 0x00, 0x80)},
        {nkAgent, 3, 3, true, qRgb(0x00, 0x00, 0x80)},
        {nkNone, 1, 0, true, qRgb(0xFF, 0xFF, 0xFF)},
        {nkNone, 1, 3, false, qRgb(0x40, 0x40, 0x40)},
        {nkTemplate, 4, 0, false, qRgb(0, 0, 0)},
        {nkRegion, 1, 1, true, qRgb(0x00, 0x00, 0x80)},
        {nkAgent, 3, 5, false, qRgb(0, 0, 0)},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(TAgentTreeModel::CellColour(c.Kind, c.Level, c.Column, c.Highlighted).rgb(), c.Expected)
            << int(c.Kind) << " col " << c.Column;
}

TEST(AgentTreeFrameTest, SelectedRowsPaintWhiteAndTheFocusedRowIsFilled)
{
    TFrameModel f;
    f.Reload();
    TAgentTreeModel& model = f.Frame.Model();
    TAgentTreeDelegate delegate(model);
    const QModelIndex root = model.IndexOf(f.Frame.Tree().FirstNode());
    QStyleOptionViewItem option;
    option.state = QStyle::State_Selected;
    const QStyleOptionViewItem selected = delegate.CellOption(option, root);
    // The text of a selected row is drawn in the highlighted text colour; the text colour stays
    // dark for the tick of a check box.
    EXPECT_EQ(selected.palette.color(QPalette::HighlightedText), QColor(Qt::white));
    EXPECT_EQ(selected.palette.color(QPalette::Text), QColor(0x00, 0x40, 0x00));
    EXPECT_EQ(selected.backgroundBrush.color(), QColor(0xCD, 0xD5, 0xE4)) << "the root is focused after the build";
    option.state = QStyle::State_None;
    const QModelIndex region = model.IndexOf(f.Frame.Tree().DisplayOrder()[1]);
    const QStyleOptionViewItem plain = delegate.CellOption(option, region);
    EXPECT_EQ(plain.palette.color(QPalette::Text), QColor(0x80, 0x00, 0x00));
    EXPECT_EQ(plain.backgroundBrush.style(), Qt::NoBrush);
    delegate.SetDropTarget(region);
    EXPECT_EQ(delegate.CellOption(option, region).palette.color(QPalette::Text), QColor(0xFF, 0x80, 0x80));
}

// The share of a row's pixels painted in a colour.
int CountColour(const QImage& image, const QRect& area, QRgb colour)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
    return n;
}

// The operator clicks a row: its state light keeps its own colour on the selection, as the lights
// of the rows around it in other states do.
TEST(AgentTreeFrameTest, TheStateLightsKeepTheirColoursOnTheSelectedRow)
{
    TFrameModel f;
    f.ShowOpen();
    const std::vector<TAgentTreeNode*>& nodes = f.Frame.Tree().DisplayOrder();
    ASSERT_EQ(nodes[3]->Data.Kind, nkAgent);
    // Green network, yellow region, red cluster and agent.
    const int states[] = { 3, 2, 1, 1 };
    for (int i = 0; i < 4; ++i)
        nodes[static_cast<size_t>(i)]->Data.StateImage = states[i];
    for (const int clicked : { 3, 0, 1 }) {
        SCOPED_TRACE(clicked);
        f.ClickRow(nodes[static_cast<size_t>(clicked)]);
        ASSERT_EQ(f.Frame.Tree().Focused(), nodes[static_cast<size_t>(clicked)]);
        QCoreApplication::processEvents();
        const QImage shot = f.Frame.Agent_VST->viewport()->grab().toImage();
        for (int i = 0; i < 4; ++i) {
            const QModelIndex index = f.Frame.Model().IndexOf(nodes[static_cast<size_t>(i)]);
            const QRect row = f.Frame.Agent_VST->visualRect(index);
            // The light's own colour at its centre, as the light's picture has it.
            const QRgb light = AmpelImages()[states[i]].pixmap(16, 16).toImage().pixel(8, 8);
            EXPECT_GE(CountColour(shot, row, light), 4) << "row " << i << (i == clicked ? " (selected)" : "");
        }
        const QRect selected = f.Frame.Agent_VST->visualRect(f.Frame.Model().IndexOf(nodes[static_cast<size_t>(clicked)]).siblingAtColumn(3));
        EXPECT_GT(CountColour(shot, selected, qRgb(0x00, 0x80, 0xC0)), selected.width() * selected.height() / 2)
            << "the clicked row shows the selection";
        if (clicked == 3)
            shot.save(TestEnv::outputDir() + "tree_selected_row_lights.png");
    }
}

// The operator opens a menu of the tree's menu bar: the menu takes the keys while it is open, the
// tree keeps its focus and its look, and its rows are not painted again for it (with 800 agents
// open that was a third of Collapse Tree). When the focus does leave the tree, they are.
TEST(AgentTreeFrameTest, AMenuOpenLeavesTheTreesRowsAsTheyAre)
{
    TFrameModel f;
    f.ShowOpen();
    QApplication::setActiveWindow(&f.Frame);
    f.ClickRow(f.Frame.Tree().DisplayOrder()[2]);
    ASSERT_TRUE(f.Frame.Agent_VST->hasFocus());
    QCoreApplication::processEvents();
    QWidget* rows = f.Frame.Agent_VST->viewport();
    const QImage before = rows->grab().toImage();
    TPaintCount painted;
    rows->installEventFilter(&painted);
    ctl::TCanvasPanelEx* opener = f.Frame.Menu_Panel->Item(TAgentTreeMenuBar::AgentTree_Menu);
    QMenu* menu = f.Frame.Menu_Panel->Menu(TAgentTreeMenuBar::AgentTree_Menu);
    QTest::mouseClick(opener, Qt::LeftButton, {}, opener->rect().center());
    ASSERT_TRUE(menu->isVisible());
    QCoreApplication::processEvents();
    EXPECT_EQ(painted.Paints, 0) << "the rows were painted again for the menu";
    EXPECT_TRUE(f.Frame.Agent_VST->hasFocus());
    EXPECT_EQ(rows->grab().toImage(), before) << "the tree looks as before while the menu is open";
    painted.Paints = 0; // the grab painted
    QTest::keyClick(menu, Qt::Key_Escape);
    ASSERT_FALSE(menu->isVisible());
    QCoreApplication::processEvents();
    EXPECT_EQ(painted.Paints, 0) << "the rows were painted again when the menu closed";
    EXPECT_TRUE(f.Frame.Agent_VST->hasFocus());
    EXPECT_EQ(rows->grab().toImage(), before) << "the tree looks as before once the menu is closed";
    painted.Paints = 0;
    f.Frame.Agent_VST->clearFocus();
    QCoreApplication::processEvents();
    EXPECT_GT(painted.Paints, 0) << "the focus left the tree: its rows are painted anew";
}

// Another window takes the activation (the wait window over a long command does): at most the
// selected row could look different without the focus, and it alone is painted again; the other
// rows, the header and the scroll bars stay as they are. What the screen shows is what a paint of
// the whole tree shows, while the other window is active and once the tree's window is again.
TEST(AgentTreeFrameTest, AnotherWindowTakingTheActivationRepaintsTheSelectedRowAlone)
{
    TFrameModel f;
    f.ShowOpen();
    QApplication::setActiveWindow(&f.Frame);
    const TAgentTreeNode* row = f.Frame.Tree().DisplayOrder()[2];
    f.ClickRow(row);
    ASSERT_TRUE(f.Frame.Agent_VST->hasFocus());
    QCoreApplication::processEvents();
    QTreeView& view = *f.Frame.Agent_VST;
    QWidget* rows = view.viewport();
    // The rows and the header, as the screen shows them and as a paint of them does.
    QWidget* sections = view.header()->viewport();
    const auto grabOf = [&](QWidget* w) {
        const QPoint at = w->mapTo(f.Frame.window(), QPoint());
        return f.Frame.window()->windowHandle()->screen()->grabWindow(f.Frame.window()->winId(), at.x(), at.y(),
                                                                       w->width(), w->height()).toImage();
    };
    const auto onScreen = [&] {
        QCoreApplication::processEvents();
        return std::pair{grabOf(rows), grabOf(sections)};
    };
    const auto painted = [&] { return std::pair{rows->grab().toImage(), sections->grab().toImage()}; };
    const auto focused = onScreen();
    ASSERT_EQ(focused, painted());
    TPaintCount rowPaints;
    TPaintCount framePaints;
    rows->installEventFilter(&rowPaints);
    for (QWidget* w : {static_cast<QWidget*>(view.header()->viewport()), static_cast<QWidget*>(view.verticalScrollBar()),
             static_cast<QWidget*>(&view)})
        w->installEventFilter(&framePaints);

    QWidget other;
    other.resize(200, 100);
    other.show();
    QApplication::setActiveWindow(&other);
    QCoreApplication::processEvents();
    ASSERT_FALSE(view.hasFocus());
    const auto unfocused = onScreen();
    EXPECT_EQ(framePaints.Paints, 0) << "the header, the scroll bar or the frame were painted again";
    const QRect band = view.visualRect(f.Frame.Model().IndexOf(row));
    EXPECT_GT(rowPaints.Paints, 0) << "the selected row was not painted";
    EXPECT_EQ(rowPaints.Painted.boundingRect().top(), band.top()) << "other rows were painted";
    EXPECT_EQ(rowPaints.Painted.boundingRect().height(), band.height()) << "other rows were painted";
    EXPECT_EQ(unfocused, painted()) << "the screen shows the tree as a whole paint of it does";

    QApplication::setActiveWindow(&f.Frame);
    QCoreApplication::processEvents();
    EXPECT_TRUE(view.hasFocus());
    EXPECT_EQ(onScreen(), focused) << "the tree looks as before once its window is active again";
}

// A whole build is one model reset: the view hears of no single node, and expansion and focus
// are set once at the end, as the nodes' records and the adding asked.
TEST(AgentTreeFrameTest, ABuildIsOneResetWithExpansionAndFocusSetAtTheEnd)
{
    TFrameModel f;
    TAgentTree& tree = f.Frame.Tree();
    TAgentTreeNode* collapsedAgent = nullptr;
    TAgentTreeNode* openAgent = nullptr;
    TAgentTreeNode* collapsedRegion = nullptr;
    const auto load = [&] {
        TRegionData region = f.Registry->NewRegionData();
        TClusterData cluster = f.Registry->NewClusterData();
        TAgentData none;
        tree.AddNetworkRoot();
        collapsedRegion = tree.AddNodeFromData(1, nkRegion, region, cluster, none, 0).Parent->Children.back().get();
        tree.AddNodeFromData(2, nkCluster, region, cluster, none, 1);
        for (int i = 0; i < 3; ++i) {
            TAgentData agent = f.Registry->NewAgentData();
            agent.Protocol = apNagios;
            agent.NagiosMon.Templates->push_back(MakeTemplate(0, true, true, {{true, "disk"}, {true, "load"}}));
            TAgentTreeNode* cl = tree.AddNodeFromData(3, nkAgent, region, cluster, agent, i == 1 ? 0 : 1).Parent;
            (i == 1 ? collapsedAgent : openAgent) = cl->Children.back().get();
        }
        return TAgentListLoadResult{};
    };
    TAgentTreeModel& model = f.Frame.Model();
    int resets = 0, inserts = 0, changes = 0;
    QObject::connect(&model, &QAbstractItemModel::modelReset, [&] { ++resets; });
    QObject::connect(&model, &QAbstractItemModel::rowsInserted, [&] { ++inserts; });
    QObject::connect(&model, &QAbstractItemModel::dataChanged, [&] { ++changes; });
    int focusRequests = 0;
    QObject::connect(&model, &TAgentTreeModel::FocusRequested, [&] { ++focusRequests; });

    f.Reload(load);
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(inserts, 0);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(focusRequests, 1) << "the root, once, at the end";
    EXPECT_EQ(Column(model, 0).size(), 3 + 3 * 4);

    QTreeView& view = *f.Frame.Agent_VST;
    EXPECT_TRUE(view.isExpanded(model.IndexOf(tree.FirstNode())));
    EXPECT_FALSE(view.isExpanded(model.IndexOf(collapsedRegion)));
    EXPECT_TRUE(view.isExpanded(model.IndexOf(collapsedRegion->Children.front().get())));
    EXPECT_TRUE(view.isExpanded(model.IndexOf(openAgent)));
    EXPECT_TRUE(view.isExpanded(model.IndexOf(openAgent->Children.front().get())));
    EXPECT_FALSE(view.isExpanded(model.IndexOf(collapsedAgent)));
    EXPECT_EQ(view.currentIndex(), model.IndexOf(tree.FirstNode()));
    EXPECT_EQ(tree.GetFocusedKind(), nkNetwork);
    // The build's own expanding leaves the records as the file gave them.
    EXPECT_EQ(collapsedRegion->Data.Expanded, 0);
    EXPECT_EQ(collapsedAgent->Data.Expanded, 0);

    // After the build, single changes reach the view one by one again.
    TAgentData later = f.Registry->NewAgentData();
    tree.AddAgentNode(collapsedRegion->Children.front().get(),
        f.Registry->CreateAgent(later, collapsedRegion->Children.front()->Data.ClusterEntry), 1);
    EXPECT_EQ(inserts, 1);
    EXPECT_EQ(focusRequests, 2);

    // A row whose image changed is signalled alone, over all its columns.
    QList<QModelIndex> topLeft, bottomRight;
    QObject::connect(&model, &QAbstractItemModel::dataChanged, [&](const QModelIndex& a, const QModelIndex& b) {
        topLeft << a;
        bottomRight << b;
    });
    tree.NotifyNodesChanged({openAgent});
    ASSERT_EQ(topLeft.size(), 1);
    EXPECT_EQ(topLeft[0], model.IndexOf(openAgent, 0));
    EXPECT_EQ(bottomRight[0], model.IndexOf(openAgent, TAgentTree::ColumnCount - 1));
}

TEST(AgentTreeFrameTest, DeletingARequestInTheTemplateDialogRebuildsTheAgentsNodes)
{
    TFrameModel f;
    f.Reload();
    TAgentTreeNode* agentNode = f.Frame.Tree().DisplayOrder()[3];
    TVeskAgent* agent = agentNode->Data.AgentEntry->Agent.get();
    TNagiosTemplateRef tmpl = MakeTemplate(0, true, true, {{true, "disk"}, {true, "load"}});
    tmpl->Agent = agent;
    (*agent->Data.NagiosMon.Templates)[0] = tmpl;
    f.Frame.Tree().AddTemplateNodes(agentNode, agent);
    ASSERT_EQ(Column(f.Frame.Model(), 0).mid(4), QStringList({"template_00", "disk", "load"}));

    ctl::DialogSeam::reset();
    TNagiosDialogs dialogs(f.Network, &f.Frame.Tree());
    TNagiosTemplate_Form& form = dialogs.TemplateForm();
    form.Template = tmpl.get();
    form.Agent = agent;
    form.AgentNode = agentNode;
    ctl::DialogSeam::setNextHandler([&form](QDialog&) {
        form.Request_VST->setCurrentItem(form.Request_VST->topLevelItem(0));
        ctl::DialogSeam::setNextAnswer(ctl::mrOk);
        form.ReqDel_TB->click();
        return int(QDialog::Rejected);
    });
    form.Execute();
    EXPECT_EQ(Column(f.Frame.Model(), 0).mid(4), QStringList({"template_00", "load"}));
    ctl::DialogSeam::reset();
}

} // namespace

// A link or action the window forgot stops the frame's creation with its name, instead of a tree
// whose automatic views, stored panel setting, network label or menu entry silently never happen.
TEST(AgentTreeFrameTest, EveryLinkIsRequiredAtCreation)
{
    const std::vector<std::pair<const char*, std::function<void(TAgentTreeFrameLinks&)>>> cases = {
        {"ToggleClusterSiteView", [](TAgentTreeFrameLinks& l) { l.ToggleClusterSiteView = nullptr; }},
        {"ToggleClusterStatusView", [](TAgentTreeFrameLinks& l) { l.ToggleClusterStatusView = nullptr; }},
        {"InfoPanelShown", [](TAgentTreeFrameLinks& l) { l.InfoPanelShown = nullptr; }},
        {"AgentListFileName", [](TAgentTreeFrameLinks& l) { l.Info.AgentListFileName = nullptr; }},
        {"NodeInfoShown", [](TAgentTreeFrameLinks& l) { l.Info.NodeInfoShown = nullptr; }},
        {"Import1Click", [](TAgentTreeFrameLinks& l) { l.Actions.Import1Click = nullptr; }},
        {"SiteView_TBClick", [](TAgentTreeFrameLinks& l) { l.Actions.SiteView_TBClick = nullptr; }},
        // An action in the wrong place is refused as well: the menus would offer another command.
        {"Export1Click", [](TAgentTreeFrameLinks& l) { l.Actions.Export1Click = l.Actions.Import1Click; }},
    };
    TTreeModel model;
    QObject owner;
    for (const auto& [name, drop] : cases) {
        TAgentTreeFrameLinks links;
        links.ToggleClusterSiteView = [](TClusterEntry*) {};
        links.ToggleClusterStatusView = [](TClusterEntry*) {};
        links.InfoPanelShown = [](bool) {};
        links.Info.AgentListFileName = [] { return QString(); };
        links.Info.NodeInfoShown = [] {};
        links.Actions = StandInWindowActions(owner);
        drop(links);
        try {
            TAgentTree_Frame frame(model.Tree, model.Network, std::move(links));
            ADD_FAILURE() << name << " missing was accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
        }
    }
}
