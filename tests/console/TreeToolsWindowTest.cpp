// The agent tree's tool buttons, check boxes and launches in the running main window: what each
// button does there, the button-reset message, connecting by the check box, and the launches of
// a stand-in program that writes down the arguments it was given.
#include "console/SnmpClientMain_Form.h"

#include "common/LogMessage.h"
#include "model/NetworkState.h"
#include "model/ModelInit.h"
#include "controls/ButtonLooks.h"
#include "controls/CanvasPanelEx.h"
#include "controls/DialogSeam.h"
#include "model/AgentEntries.h"
#include "platform/DesktopOpen.h"
#include "model/AgentRegistry.h"
#include "model/AgentTree.h"
#include "model/VeskAgent.h"
#include "tests/console/WindowTestSupport.h"
#include "tests/model/TreeTestSupport.h"
#include "tests/support/PaintCount.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TreeMenuClick.h"
#include "ui/tree/AgentTreeButtons.h"
#include "ui/tree/AgentTreeMenuBar.h"
#include "ui/tree/AgentTreeModel.h"
#include "ui/tree/AgentTreeSideMenu.h"
#include "ui/tree/AgentTreeToolbar.h"
#include "ui/tree/AgentTree_Frame.h"
#include "ui/views/ConsoleViews.h"

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

namespace {

using WindowTest::RunUntil;

class TreeToolsWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        AppClosing = false;
        dir = TestEnv::freshDir(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "/";
        SetLogSink([this](const QString& text, int) { logLines.push_back(text); });
        ctl::DialogSeam::reset();
        ctl::DialogSeam::setUnansweredResult(1);
        form = WindowTest::MakeConsole(WindowTest::IdleWindowSetup(dir, dir + "program/"));
        form->show();
        form->Start_TimerTimer();
    }
    void TearDown() override
    {
        form.reset();
        ctl::DialogSeam::reset();
        SetLogSink({});
        qunsetenv("ORVANTA_ARGV_FILE");
        AppClosing = false;
    }

    TAgentTree_Frame& Frame() { return form->TreeFrame(); }
    ctl::TCanvasPanelEx* Button(TTreeButton b) { return Frame().ToolButton(static_cast<int>(b)); }
    void Click(TTreeButton b) { QTest::mouseClick(Button(b), Qt::LeftButton); }
    void Focus(TAgentTreeNode* node) { Frame().Agent_VST->setCurrentIndex(Frame().Model().IndexOf(node)); }

    // A Nagios agent with one template node in a new cluster of the default tree.
    TAgentTreeNode* AddNagiosAgent(const QString& name)
    {
        TAgentTree& tree = form->Tree();
        TAgentRegistry& registry = form->Registry();
        TAgentTreeNode* region = tree.FirstNode()->Children.front().get();
        TAgentTreeNode* cluster = tree.AddClusterNode(region, registry.CreateCluster(registry.NewClusterData()), 1);
        TAgentData data = registry.NewAgentData();
        data.Info.Name = name;
        data.Protocol = apNagios;
        data.NagiosMon.Templates->push_back(MakeTemplate(0, true, false, {{true, "PING"}}));
        TAgentTreeNode* node = tree.AddAgentNode(cluster, registry.CreateAgent(data, cluster->Data.ClusterEntry), 1);
        tree.AddTemplateNodes(node, node->Data.AgentEntry->Agent.get());
        return node;
    }

    // The agents' entries in tree order.
    std::vector<TAgentEntry*> AgentsInTreeOrder()
    {
        std::vector<TAgentEntry*> entries;
        for (TAgentTreeNode* n : form->Tree().DisplayOrder())
            if (n->Data.Kind == nkAgent)
                entries.push_back(n->Data.AgentEntry);
        return entries;
    }
    std::vector<TAgentEntry*> NagiosListed()
    {
        std::vector<TAgentEntry*> entries;
        for (const TAgentEntryRef& entry : form->Session().Network().NagiosAgentList.Snapshot())
            entries.push_back(entry.get());
        return entries;
    }
    // The log lines since the last call that end in the agent's word; the log is cleared.
    std::vector<QString> TakeLinesWith(const QString& word)
    {
        std::vector<QString> lines;
        for (const QString& line : logLines)
            if (line.endsWith("] " + word))
                lines.push_back(line);
        logLines.clear();
        return lines;
    }
    // The lines of those of the agents, in that order.
    static std::vector<QString> AgentLines(const std::vector<TAgentEntry*>& agents, std::initializer_list<int> which,
                                           const QString& word)
    {
        std::vector<QString> lines;
        for (int i : which)
            lines.push_back(QString("[aIdx:%1] %2").arg(agents[i]->Agent->Data.Index).arg(word));
        return lines;
    }

    // The arguments the stand-in program wrote, one per line.
    QStringList RecordedArguments(const QString& file)
    {
        if (!RunUntil([&] { return QFile::exists(file); }))
            return {"<not started>"};
        QFile in(file);
        in.open(QIODevice::ReadOnly);
        QStringList lines = QString::fromUtf8(in.readAll()).split('\n');
        lines.removeLast();
        QFile::remove(file);
        return lines;
    }

    QString dir;
    std::vector<QString> logLines;
    WindowTest::TConsoleRef form;
};

const ctl::TColor NormalFill = 0x999999;

TEST_F(TreeToolsWindow, TheTitleSitsInTheTreesTitleBar)
{
    EXPECT_EQ(Frame().Top_Panel->Caption(), QStringLiteral("[1] brakovel-Orvanta"));
    EXPECT_TRUE(Frame().Top_Panel->isVisible());
    EXPECT_TRUE(Frame().Menu_Panel->isVisible());
}

TEST_F(TreeToolsWindow, ButtonsReachTheWindowsCommands)
{
    Click(TTreeButton::Log);
    EXPECT_TRUE(form->LogButtonDown());
    EXPECT_EQ(Button(TTreeButton::Log)->Tag(), 1);
    Click(TTreeButton::Log);
    EXPECT_FALSE(form->LogButtonDown());
    EXPECT_EQ(Button(TTreeButton::Log)->Tag(), 0);

    Click(TTreeButton::Settings);
    ASSERT_FALSE(ctl::DialogSeam::shown().isEmpty());
    EXPECT_EQ(ctl::DialogSeam::shown().back().className, "TSettings_Form");
    Click(TTreeButton::Info);
    EXPECT_EQ(ctl::DialogSeam::shown().back().className, "TAbout_Form");

    const bool shownBefore = Frame().InfoPanelVisible();
    Click(TTreeButton::ShowInfo);
    EXPECT_EQ(Frame().InfoPanelVisible(), !shownBefore);
    EXPECT_EQ(Button(TTreeButton::ShowInfo)->Tag(), shownBefore ? 0 : 1);

    std::vector<QUrl> opened;
    Platform::SetDesktopOpener([&](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    Click(TTreeButton::Help);
    Platform::SetDesktopOpener({});
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(opened[0].toLocalFile().endsWith("program/Help/index.html")) << opened[0].toString().toStdString();

    // Connect and disconnect every agent under the focused node.
    TAgentTreeNode* node = AddNagiosAgent("Depot");
    Focus(form->Tree().FirstNode());
    Click(TTreeButton::Connect);
    EXPECT_TRUE(node->Data.AgentEntry->Agent->Connected());
    Click(TTreeButton::Disconnect);
    EXPECT_FALSE(node->Data.AgentEntry->Agent->Connected());

    Click(TTreeButton::Minimize);
    EXPECT_TRUE(form->isMinimized());
    form->showNormal();

    // Exit closes the window through the closing question (answered Yes).
    Click(TTreeButton::Exit);
    EXPECT_TRUE(form->ShutdownDone());
    EXPECT_EQ(ctl::DialogSeam::shown().back().text, "brakovel-Orvanta is terminated! Are you sure?");
}

TEST_F(TreeToolsWindow, TheButtonResetMessageGivesTheClickedButtonItsNormalLook)
{
    for (TTreeButton b : {TTreeButton::Map, TTreeButton::Cluster, TTreeButton::SiteView, TTreeButton::Connect}) {
        Click(b);
        // The released look stays until the posted message is handled.
        EXPECT_NE(Button(b)->Fill().fpColor1(), NormalFill) << static_cast<int>(b);
        ASSERT_TRUE(RunUntil([&] { return Button(b)->Fill().fpColor1() == NormalFill; })) << static_cast<int>(b);
    }
    // Buttons that post nothing keep their look.
    Click(TTreeButton::Expand);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_NE(Button(TTreeButton::Expand)->Fill().fpColor1(), NormalFill);
}

TEST_F(TreeToolsWindow, TheCheckBoxConnectsAndTheConnectHooksSetIt)
{
    TAgentTreeNode* node = AddNagiosAgent("Depot");
    TVeskAgent& agent = *node->Data.AgentEntry->Agent;
    TAgentTreeModel& model = Frame().Model();
    const QModelIndex index = model.IndexOf(node);

    ASSERT_TRUE(model.setData(index, Qt::Checked, Qt::CheckStateRole));
    EXPECT_TRUE(agent.Connected());
    form->TreeState().Paint_TimerTimer();
    EXPECT_TRUE(node->Data.Checked);
    EXPECT_EQ(index.data(Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(form->Tree().Focused(), node);

    // Cleared: disconnected, and the lights above it grey until the next pass.
    TAgentTreeNode* cluster = node->Parent;
    TAgentTreeNode* region = cluster->Parent;
    region->Data.StateImage = 3;
    ASSERT_TRUE(model.setData(index, Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_FALSE(agent.Connected());
    EXPECT_EQ(region->Data.StateImage, 0);
    EXPECT_EQ(cluster->Data.StateImage, 0);
    EXPECT_EQ(form->Tree().FirstNode()->Data.StateImage, 0);
    form->TreeState().Paint_TimerTimer();
    EXPECT_FALSE(node->Data.Checked);

    // The site tile's connect button runs the same handler.
    form->Views().ToggleAgentCheck(&agent);
    EXPECT_TRUE(agent.Connected());
    form->Views().ToggleAgentCheck(&agent);
    EXPECT_FALSE(agent.Connected());
}

TEST_F(TreeToolsWindow, TheBoxFollowsADisconnectAndConnectOfTheRootAtTheNextPass)
{
    TAgentTreeNode* node = AddNagiosAgent("Depot");
    const QModelIndex index = Frame().Model().IndexOf(node);
    Focus(form->Tree().FirstNode());
    // The folded state stays the same throughout: the agent never reports a result.
    for (bool connect : {true, false, true, false, true}) {
        SCOPED_TRACE(connect);
        Click(connect ? TTreeButton::Connect : TTreeButton::Disconnect);
        ASSERT_EQ(node->Data.AgentEntry->Agent->Connected(), connect);
        form->TreeState().Paint_TimerTimer();
        EXPECT_EQ(node->Data.Checked, connect);
        EXPECT_EQ(index.data(Qt::CheckStateRole).toInt(), connect ? Qt::Checked : Qt::Unchecked);
    }
}

// Connect and Disconnect on the root or a cluster: every agent under it, one log line each in
// tree order, and the Nagios list holds exactly the connected agents, each once, in the order of
// their connects (agents of other clusters keep their places).
TEST_F(TreeToolsWindow, ConnectAndDisconnectOfASubtreeKeepTheNagiosListInConnectOrder)
{
    for (const char* name : {"Depot", "Harbour", "Mill", "Quarry"})
        AddNagiosAgent(name);
    // The agents in tree order: the default tree's own, then the four.
    const std::vector<TAgentEntry*> all = AgentsInTreeOrder();
    ASSERT_EQ(all.size(), 5u);
    const auto agentOf = [&](int i) { return all[i]; };
    const auto listed = [this] { return NagiosListed(); };
    const auto linesWith = [&](const QString& word) { return TakeLinesWith(word); };
    const auto agentLines = [&](std::initializer_list<int> which, const QString& word) { return AgentLines(all, which, word); };
    TAgentTreeNode* root = form->Tree().FirstNode();

    Focus(root);
    logLines.clear();
    Click(TTreeButton::Connect);
    EXPECT_EQ(listed(), all);
    EXPECT_EQ(linesWith("connect"), agentLines({0, 1, 2, 3, 4}, "connect"));

    // One cluster: its agent leaves, the others keep their order.
    Focus(form->Tree().FindAgentNode(agentOf(2))->Parent);
    Click(TTreeButton::Disconnect);
    EXPECT_FALSE(agentOf(2)->Agent->Connected());
    EXPECT_EQ(listed(), (std::vector<TAgentEntry*>{agentOf(0), agentOf(1), agentOf(3), agentOf(4)}));
    EXPECT_EQ(linesWith("disconnect"), agentLines({2}, "disconnect"));
    Click(TTreeButton::Connect);
    EXPECT_EQ(listed(), (std::vector<TAgentEntry*>{agentOf(0), agentOf(1), agentOf(3), agentOf(4), agentOf(2)}));

    // The root: every agent leaves the list, and comes back in tree order.
    Focus(root);
    logLines.clear();
    Click(TTreeButton::Disconnect);
    for (int i = 0; i < 5; ++i) {
        EXPECT_FALSE(agentOf(i)->Agent->Connected()) << i;
        EXPECT_FALSE(form->Registry().IsNagiosAgent(*agentOf(i))) << i;
    }
    EXPECT_TRUE(listed().empty());
    EXPECT_EQ(linesWith("disconnect"), agentLines({0, 1, 2, 3, 4}, "disconnect"));
    Click(TTreeButton::Connect);
    EXPECT_EQ(listed(), all);
    EXPECT_EQ(linesWith("connect"), agentLines({0, 1, 2, 3, 4}, "connect"));
}

// Connect and Disconnect all over agents in mixed states: only the agents that change write their
// line, in tree order, the others keep their place in the Nagios list, and the scheduler is told
// of the whole command once.
TEST_F(TreeToolsWindow, ConnectAndDisconnectAllOfMixedAgentsLogEachChangeInTreeOrder)
{
    for (const char* name : {"Depot", "Harbour", "Mill", "Quarry", "Weir"})
        AddNagiosAgent(name);
    const std::vector<TAgentEntry*> agents = AgentsInTreeOrder();
    ASSERT_EQ(agents.size(), 6u);
    const auto lines = [&](const QString& word) { return TakeLinesWith(word); };
    const auto expected = [&](std::initializer_list<int> which, const QString& word) { return AgentLines(agents, which, word); };
    const auto listed = [this] { return NagiosListed(); };
    for (int i : {4, 1})
        agents[i]->Agent->Connect();
    logLines.clear();
    Focus(form->Tree().FirstNode());

    const std::uint64_t plan = NagiosPlanVersion();
    Click(TTreeButton::Connect);
    EXPECT_EQ(NagiosPlanVersion(), plan + 1);
    EXPECT_EQ(lines("connect"), expected({0, 2, 3, 5}, "connect"));
    EXPECT_EQ(listed(), (std::vector<TAgentEntry*>{agents[4], agents[1], agents[0], agents[2], agents[3], agents[5]}));

    for (int i : {3, 0})
        agents[i]->Agent->Disconnect(0, true);
    logLines.clear();
    Click(TTreeButton::Disconnect);
    EXPECT_EQ(lines("disconnect"), expected({1, 2, 4, 5}, "disconnect"));
    EXPECT_TRUE(listed().empty());
    for (TAgentEntry* agent : agents)
        EXPECT_FALSE(agent->Agent->Connected());
}

// A connect refreshes the network label of the tree's title bar: the title bar is painted anew,
// the info panel below the tree is not (the whole tree frame was, for every connect of many agents).
TEST_F(TreeToolsWindow, AConnectRepaintsTheTitleBarAndLeavesTheInfoPanelAsItIs)
{
    for (const char* name : {"Depot", "Harbour", "Mill"})
        AddNagiosAgent(name);
    Focus(form->Tree().FirstNode());
    QCoreApplication::processEvents(); // the first paint of the tree and its panels
    QWidget* titleBar = Frame().Top_Panel;
    QWidget* infoPage = Frame().Info_Panel->findChild<QWidget*>("Descr_CB");
    ASSERT_TRUE(infoPage && infoPage->isVisible());
    TPaintCount title;
    TPaintCount info;
    titleBar->installEventFilter(&title);
    infoPage->installEventFilter(&info);

    Click(TTreeButton::Connect);
    for (TAgentEntry* agent : AgentsInTreeOrder())
        ASSERT_TRUE(agent->Agent->Connected());
    QCoreApplication::processEvents(); // the paints the connect asked for
    EXPECT_TRUE(title.Painted.contains(titleBar->rect())) << "the title bar is painted whole";
    EXPECT_EQ(info.Paints, 0) << "the info panel was painted again";
}

TEST_F(TreeToolsWindow, LaunchesHandEachValueOverAsOneArgument)
{
    const QString stub = QString(ORVANTA_FIXTURES_DIR) + "/launch/record-argv.sh";
    const QString out = dir + "argv.txt";
    qputenv("ORVANTA_ARGV_FILE", QFile::encodeName(out));
    form->EditSettings().General.RdpClient = stub;
    form->EditSettings().General.TvApp = stub;
    PublishSettings(form->Settings());

    TAgentTreeNode* node = AddNagiosAgent("Depot");
    TAgentData& d = node->Data.AgentEntry->Agent->Data;
    const QString rdp = dir + "it's \"my\" file; $(echo x).rdp";
    QFile(rdp).open(QIODevice::WriteOnly);
    d.RdpActive = true;
    d.RdpUseIp = false;
    d.RdpFile = rdp;
    d.TvActive = true;
    d.TvId = "123 456 789";
    d.TvPassword = "pa ss\"wd --Password x";
    // The switches count when the node is focused (an added node is focused at once).
    Focus(node->Parent);
    Focus(node);
    ASSERT_TRUE(Frame().SideMenuShown());
    ASSERT_TRUE(Button(TTreeButton::Rdp)->isEnabled());

    Click(TTreeButton::Rdp);
    EXPECT_EQ(RecordedArguments(out), QStringList{rdp});
    Click(TTreeButton::Tv);
    EXPECT_EQ(RecordedArguments(out), QStringList({"-i", "123456789", "--Password", "pa ss\"wd --Password x"}));
    for (const QString& line : logLines)
        EXPECT_FALSE(line.contains("pa ss")) << line.toStdString();

    // A client that cannot be started is logged; the password never is.
    form->EditSettings().General.RdpClient = dir + "no-such-client";
    form->EditSettings().General.TvApp = dir + "program";
    QDir().mkpath(dir + "program");
    PublishSettings(form->Settings());
    Click(TTreeButton::Rdp);
    EXPECT_NE(std::find(logLines.begin(), logLines.end(), "The Remote Desktop client could not be started: " + dir + "no-such-client"), logLines.end());
    Click(TTreeButton::Tv);
    EXPECT_EQ(ctl::DialogSeam::shown().back().text, "Teamviewer.Exe not found!");
    for (const QString& line : logLines)
        EXPECT_FALSE(line.contains("pa ss")) << line.toStdString();
}

} // namespace

// The menu bar's entries, clicked in their open menus, and the editing buttons in the running
// window reach the commands they name: the main window's and the frame's, with their dialogs.
TEST_F(TreeToolsWindow, MenusAndEditingButtonsReachTheirCommands)
{
    TAgentTreeMenuBar* bar = Frame().Menu_Panel;
    const auto choose = [&](TAgentTreeMenuBar::TItem item, const QString& caption) {
        return TreeMenuClick::Choose(*bar, item, caption);
    };
    TAgentTree& tree = form->Tree();
    TAgentTreeNode* root = tree.FirstNode();
    TAgentTreeNode* region = root->Children.front().get();

    // Region "Add" on the root opens the region dialog (cancelled: nothing is added).
    Focus(root);
    ctl::DialogSeam::reset();
    ctl::DialogSeam::setNextAnswer(QDialog::Rejected);
    ASSERT_TRUE(choose(TAgentTreeMenuBar::Region_Menu, "Add"));
    ASSERT_EQ(ctl::DialogSeam::shown().size(), 1);
    EXPECT_EQ(ctl::DialogSeam::shown().front().className, "TSetupRegionNode_Form");
    EXPECT_EQ(root->Children.size(), 1u);

    // Tree "Collapse Tree" and "Expand Tree" act on the view.
    ASSERT_TRUE(choose(TAgentTreeMenuBar::AgentTree_Menu, "Collapse Tree"));
    EXPECT_FALSE(Frame().Agent_VST->isExpanded(Frame().Model().IndexOf(root)));
    ASSERT_TRUE(choose(TAgentTreeMenuBar::AgentTree_Menu, "Expand Tree"));
    EXPECT_TRUE(Frame().Agent_VST->isExpanded(Frame().Model().IndexOf(region)));

    // "Export Agent Listt" asks for the file to write (cancelled: nothing written).
    ctl::DialogSeam::reset();
    ctl::DialogSeam::setUnansweredResult(QDialog::Rejected);
    ASSERT_TRUE(choose(TAgentTreeMenuBar::AgentTree_Menu, "Export Agent Listt"));
    EXPECT_FALSE(ctl::DialogSeam::shown().isEmpty());
    EXPECT_TRUE(QDir(dir + "AgentLists").entryList(QDir::Files).isEmpty());

    // The Delete button on the root is refused with its message and posts the button reset.
    ctl::DialogSeam::reset();
    ctl::DialogSeam::setUnansweredResult(1);
    Focus(root);
    Click(TTreeButton::Del);
    ASSERT_EQ(ctl::DialogSeam::shown().size(), 1);
    EXPECT_EQ(ctl::DialogSeam::shown().front().text, "The Root cannot be deleted!");
    EXPECT_TRUE(RunUntil([&] { return Button(TTreeButton::Del)->Fill().fpColor1() == NormalFill; }));

    // The Edit button on the region opens its dialog.
    ctl::DialogSeam::reset();
    ctl::DialogSeam::setNextAnswer(QDialog::Rejected);
    Focus(region);
    Click(TTreeButton::Edit);
    ASSERT_FALSE(ctl::DialogSeam::shown().isEmpty());
    EXPECT_EQ(ctl::DialogSeam::shown().front().className, "TSetupRegionNode_Form");

    // The Add button refused by the agent limit posts no button reset.
    std::vector<TAgentEntryRef> standIns;
    while (form->Session().Network().AgentList.Count() < static_cast<std::size_t>(TAgentRegistry::MaxAgentCount())) {
        standIns.push_back(std::make_shared<TAgentEntry>());
        form->Session().Network().AgentList.Add(standIns.back());
    }
    ctl::DialogSeam::reset();
    ctl::DialogSeam::setUnansweredResult(1);
    Focus(region->Children.front().get());
    Click(TTreeButton::Add);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(ctl::DialogSeam::shown().back().text, "Maximum number of agents reached!");
    EXPECT_NE(Button(TTreeButton::Add)->Fill().fpColor1(), NormalFill);
    for (const TAgentEntryRef& e : standIns)
        form->Session().Network().AgentList.Remove(e);
}
