// The agent tree's title bar, menu bar, side menu, check boxes and launches against a host that
// records what the frame asks of the main window.
#include "tests/ui/tree/TreeFrameTestSupport.h"

#include "controls/CanvasPanelEx.h"
#include "controls/Colour.h"
#include "controls/DialogSeam.h"
#include "model/AgentEntries.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TreeMenuClick.h"
#include "ui/tree/AgentTreeHost.h"
#include "ui/tree/AgentTreeMenuBar.h"
#include "ui/tree/AgentTreeModel.h"
#include "ui/tree/AgentTreeSideMenu.h"
#include "ui/tree/AgentTreeToolbar.h"
#include "ui/tree/AgentTree_Frame.h"
#include "ui/dialogs/RdpFile.h"
#include "ui/tree/RemoteLaunch.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <vector>

namespace {

struct TRecordingHost : IAgentTreeHost {
    std::vector<QString> Calls;
    std::vector<int> Resets;
    QString RdpDir;

    // The editing commands run in the real main window's tests; nothing here reaches them.
    TAgentRegistry& EditRegistry() override { std::abort(); }
    // std::abort ends the whole test program rather than failing one check, so a path that strays
    // into editing cannot go unnoticed. It also spares these methods from returning a reference to
    // an object the recorder does not have.
    TConsoleViews& EditViews() override { std::abort(); }
    const TDialogSet& EditDialogs() override { std::abort(); }
    TNagiosDialogs& EditNagiosDialogs() override { std::abort(); }
    // This one is tolerated: a call neither aborts nor leaves an entry in Calls, so the tests
    // cannot tell whether it happened.
    void ShowEditWait(bool) override {}
    void SaveAgentListAndSettings() override { std::abort(); }
    void ConnectFocusedAgents(bool connect) override { Calls.push_back(connect ? "connect focused" : "disconnect focused"); }
    void ResetFocusedAgentResults() override { Calls.push_back("reset results"); }
    void ConnectAgentById(int32_t index) override { Calls.push_back("connect " + QString::number(index)); }
    void DisconnectAgentById(int32_t index) override { Calls.push_back("disconnect " + QString::number(index)); }
    void StartMapApp() override { Calls.push_back("map"); }
    void ShowLogWindow(bool show) override { Calls.push_back(show ? "log on" : "log off"); }
    void ShowSettingsDialog() override { Calls.push_back("settings"); }
    void ShowAboutBox() override { Calls.push_back("about"); }
    void CloseMainWindow() override { Calls.push_back("close"); }
    void MinimizeMainWindow() override { Calls.push_back("minimize"); }
    // The request is noted and nothing more; no reset comes back to the frame from here.
    void PostToolButtonReset(int button) override { Resets.push_back(button); }
    QString RdpDirectory() const override { return RdpDir; }
    // Returning true tells the frame that the client started, though no process runs. The recorded
    // string holds the full file path, which shows which of the possible files was chosen.
    bool StartRdpClient(const QString& file) override
    {
        Calls.push_back("rdp " + file);
        return true;
    }
    bool StartTvApp(const QStringList& arguments) override
    {
        // The bar keeps the borders between arguments visible: {"-i", "42"} becomes "tv -i|42",
        // whereas a join with spaces would look the same for one argument that contains a space.
        Calls.push_back("tv " + arguments.join('|'));
        return true;
    }
};

// A root, a region, a cluster and two Nagios agents, the first with a template node, in a frame
// whose host records.
struct TToolFrame : TTreeFrame {
    // As a member of the derived struct it is destroyed before the base that holds Frame, which is
    // why the destructor has to detach it from the frame first.
    TRecordingHost Host;
    // These nodes belong to the frame's tree; the fixture borrows the pointers and must not use
    // them once ClearTree has run.
    TAgentTreeNode* Region = nullptr;
    TAgentTreeNode* Cluster = nullptr;
    TAgentTreeNode* Monitored = nullptr;
    TAgentTreeNode* Bare = nullptr;

    // Builds the state that the tests share. Settings and host are in place before InitTree, nodes
    // are added from the root downwards because each call needs its parent, and the frame is shown
    // last. Tests that look at visibility, geometry or painted pixels rely on that show and on the
    // width of 900.
    TToolFrame()
    {
        ctl::DialogSeam::reset();
        ctl::DialogSeam::setUnansweredResult(1);
        PublishSettings(Settings);
        Frame.SetHost(&Host);
        Frame.InitTree();
        TAgentTree& tree = Frame.Tree();
        TAgentTreeNode* root = tree.AddNetworkRoot();
        TRegionData r = Registry->NewRegionData();
        Region = tree.AddRegionNode(root, Registry->CreateRegion(r), 1);
        Cluster = tree.AddClusterNode(Region, Registry->CreateCluster(Registry->NewClusterData()), 1);
        TAgentData a = NewAgent("Depot");
        // The template goes into the data before CreateAgent receives it, and AddTemplateNodes
        // then builds the child node from the agent. The check box test depends on that child:
        // without one, a Nagios agent refuses the tick.
        a.NagiosMon.Templates->push_back(MakeTemplate(0, true, false, {{true, "ping"}}));
        Monitored = tree.AddAgentNode(Cluster, Registry->CreateAgent(a, Cluster->Data.ClusterEntry), 1);
        tree.AddTemplateNodes(Monitored, Monitored->Data.AgentEntry->Agent.get());
        // The counterpart to Monitored: it gets no template and no child node, and its launch
        // switches stay as NewAgent leaves them.
        TAgentData b = NewAgent("Annex");
        Bare = tree.AddAgentNode(Cluster, Registry->CreateAgent(b, Cluster->Data.ClusterEntry), 1);
        tree.SetLoaded(true);
        Frame.resize(900, 500);
        Frame.show();
    }
    // The host is detached while it still exists, then the tree is emptied. The dialog seam and
    // the published settings are shared by the whole process, so both are put back; otherwise the
    // next test would start with this one's message boxes and settings.
    ~TToolFrame()
    {
        Frame.SetHost(nullptr);
        Frame.ClearTree();
        ctl::DialogSeam::reset();
        PublishSettings(DefaultSettings(1, QString()));
    }

    // For agent nodes only, since the entry is dereferenced without a check. The result is the
    // live agent, so a change to its Data is there for the next click to read, while the side
    // menu's buttons pick it up when the agent is focused again.
    TVeskAgent& AgentOf(TAgentTreeNode* node) { return *node->Data.AgentEntry->Agent; }
    // Goes through the view's current index rather than the tree, so that whatever the frame does
    // on a change of focus, such as showing the side menu, runs as well.
    void Focus(TAgentTreeNode* node) { Frame.Agent_VST->setCurrentIndex(Frame.Model().IndexOf(node)); }
    ctl::TCanvasPanelEx* Button(TTreeButton b) { return Frame.ToolButton(static_cast<int>(b)); }
    void Click(TTreeButton b) { QTest::mouseClick(Button(b), Qt::LeftButton); }
};

TEST(AgentTreeToolbar, TitlePositionIsCentredAndClampedToTheLeftGroup)
{
    // A is where the free space begins, L where it ends, W the title's width and X the expected
    // position. The layout test below passes the same three: the pixel after the gap behind
    // ShowInfo, the left edge of Log and the measured caption.
    struct Case {
        int A, L, W, X;
    };
    const Case cases[] = {
        {300, 700, 100, 450}, // (700 - 300) / 2 + 300 - 50
        {300, 700, 101, 450}, // W div 2 rounds down
        {300, 301, 900, 300}, // -149: negative gives A
        {0, 0, 0, 0},
        {10, 10, 40, 10}, // -10 gives A
    };
    for (const Case& c : cases)
        EXPECT_EQ(TitlePosition(c.A, c.L, c.W), c.X) << c.A << " " << c.L << " " << c.W;
}

TEST(AgentTreeToolbar, ButtonsLayOutFromBothEdgesWithTheTitleBetween)
{
    TToolFrame f;
    f.Frame.SetTitle("[1] brakovel-Orvanta");
    TAgentTreeToolbar* bar = f.Frame.Top_Panel;
    EXPECT_EQ(bar->height(), 27);
    EXPECT_EQ(bar->width(), 900);
    int x = 2;
    // The loop counts through the enum's numbers, so it holds as long as the values from Expand to
    // ShowInfo are the left group in its order on screen. The first button starts at 2 and each
    // next one a free pixel after the last.
    for (int i = static_cast<int>(TTreeButton::Expand); i <= static_cast<int>(TTreeButton::ShowInfo); ++i) {
        ctl::TCanvasPanelEx* b = f.Button(static_cast<TTreeButton>(i));
        EXPECT_EQ(b->x(), x) << b->objectName().toStdString();
        x += b->width() + 1;
    }
    // The right group is walked inwards from the edge: at a width of 900, Exit must end at 898,
    // and each following button ends one pixel before the left edge of the previous one. The list
    // is therefore in reverse screen order.
    int right = bar->width() - 2;
    for (TTreeButton id : {TTreeButton::Exit, TTreeButton::Minimize, TTreeButton::Info, TTreeButton::Help, TTreeButton::Settings, TTreeButton::Log}) {
        ctl::TCanvasPanelEx* b = f.Button(id);
        EXPECT_EQ(b->x() + b->width(), right) << b->objectName().toStdString();
        right = b->x() - 1;
    }
    // The expected place is worked out from the real button positions and the font in use, so the
    // check does not depend on which font the test machine has.
    const int a = f.Button(TTreeButton::ShowInfo)->x() + f.Button(TTreeButton::ShowInfo)->width() + 1;
    const int w = QFontMetrics(bar->font()).horizontalAdvance(bar->Caption());
    EXPECT_EQ(bar->Caption(), "[1] brakovel-Orvanta");
    EXPECT_EQ(bar->CaptionProp().cpXpos(), TitlePosition(a, f.Button(TTreeButton::Log)->x(), w));
    EXPECT_EQ(f.Button(TTreeButton::Exit)->toolTip(), "Exit");
    EXPECT_EQ(f.Button(TTreeButton::Map)->toolTip(), "Map-View - open Wendlor");
    EXPECT_EQ(f.Button(TTreeButton::Edit)->toolTip(), "Configuration");

    // A narrower window keeps the right group at its edge.
    f.Frame.resize(700, 500);
    // 700 - 2 = 698, the same margin as at the width of 900; the buttons are laid out anew on a
    // resize.
    EXPECT_EQ(f.Button(TTreeButton::Exit)->x() + f.Button(TTreeButton::Exit)->width(), 698);
}

TEST(AgentTreeToolbar, OnlyTheMapButtonTakesThePressedLookFromAnyMouseButton)
{
    TToolFrame f;
    const ctl::TColor pressed = 0xAA6666;
    // The colour is read between press and release, because the release takes the pressed look
    // away again.
    QTest::mousePress(f.Button(TTreeButton::Map), Qt::RightButton);
    EXPECT_EQ(f.Button(TTreeButton::Map)->Fill().fpColor1(), pressed);
    QTest::mouseRelease(f.Button(TTreeButton::Map), Qt::RightButton);
    EXPECT_NE(f.Button(TTreeButton::Map)->Fill().fpColor1(), pressed);
    // One button from the left group and two from the right serve as samples. The left press after
    // the right one shows that these buttons can take the pressed look, so the missing colour
    // before it really comes from the mouse button used. Releasing on Exit is harmless, since the
    // host merely records the close.
    for (TTreeButton other : {TTreeButton::Expand, TTreeButton::Log, TTreeButton::Exit}) {
        QTest::mousePress(f.Button(other), Qt::RightButton);
        EXPECT_NE(f.Button(other)->Fill().fpColor1(), pressed);
        QTest::mouseRelease(f.Button(other), Qt::RightButton);
        QTest::mousePress(f.Button(other), Qt::LeftButton);
        EXPECT_EQ(f.Button(other)->Fill().fpColor1(), pressed);
        QTest::mouseRelease(f.Button(other), Qt::LeftButton);
    }
}

TEST(AgentTreeToolbar, ButtonsCallTheirCommandsAndPostTheResetWhereDue)
{
    // Reset tells whether PostToolButtonReset is expected with the button's own number. Call and
    // WindowAction are separate because a command may reach the main window through the host or by
    // triggering one of its actions.
    struct Case {
        TTreeButton Button;
        const char* Call; // "" for none
        bool Reset;
        const char* WindowAction = ""; // the main window's action it triggers, "" for none
    };
    // ResetError, Exit, Expand and Collapse are the buttons that post no reset. Help makes no host
    // call but triggers the window's action, and ShowInfo does neither, yet still posts its reset.
    const Case cases[] = {
        {TTreeButton::Connect, "connect focused", true},
        {TTreeButton::Disconnect, "disconnect focused", true},
        {TTreeButton::ResetError, "reset results", false},
        {TTreeButton::Map, "map", true},
        {TTreeButton::Log, "log on", true},
        {TTreeButton::Settings, "settings", true},
        {TTreeButton::Help, "", true, "ShowHelpIndex"},
        {TTreeButton::Info, "about", true},
        {TTreeButton::Exit, "close", false},
        {TTreeButton::Minimize, "minimize", true},
        {TTreeButton::Expand, "", false},
        {TTreeButton::Collapse, "", false},
        {TTreeButton::ShowInfo, "", true},
    };
    TToolFrame f;
    for (const Case& c : cases) {
        // All three records are emptied before each click, because the checks compare whole lists:
        // an additional call, a second reset or a leftover from the previous row fails just as a
        // missing one does.
        f.Host.Calls.clear();
        f.Host.Resets.clear();
        f.WindowCommands.clear();
        f.Click(c.Button);
        const std::vector<QString> calls = *c.Call ? std::vector<QString>{c.Call} : std::vector<QString>{};
        EXPECT_EQ(f.Host.Calls, calls) << static_cast<int>(c.Button);
        EXPECT_EQ(f.WindowCommands, *c.WindowAction ? QStringList{c.WindowAction} : QStringList{}) << static_cast<int>(c.Button);
        const std::vector<int> resets = c.Reset ? std::vector<int>{static_cast<int>(c.Button)} : std::vector<int>{};
        EXPECT_EQ(f.Host.Resets, resets) << static_cast<int>(c.Button);
    }
    // The log button asks for the opposite of its tag.
    f.Frame.SetLogButtonDown(true);
    f.Host.Calls.clear();
    f.Click(TTreeButton::Log);
    EXPECT_EQ(f.Host.Calls, std::vector<QString>{"log off"});
}

TEST(AgentTreeToolbar, ExpandAndCollapseWorkOnTheFocusedSubtree)
{
    TToolFrame f;
    QTreeView* view = f.Frame.Agent_VST;
    TAgentTreeModel& model = f.Frame.Model();
    // Starting from a fully collapsed tree means that the expanded nodes below can be put down to
    // the button and not to the state the tree was built in.
    view->collapseAll();
    f.Focus(f.Region);
    f.Click(TTreeButton::Expand);
    EXPECT_TRUE(view->isExpanded(model.IndexOf(f.Region)));
    EXPECT_TRUE(view->isExpanded(model.IndexOf(f.Cluster)));
    EXPECT_TRUE(view->isExpanded(model.IndexOf(f.Monitored)));
    f.Focus(f.Cluster);
    f.Click(TTreeButton::Collapse);
    // The focused node and its descendants lose their expanded state, so Monitored is collapsed
    // itself and not merely hidden under its parent. Region lies above the focus and stays open.
    EXPECT_FALSE(view->isExpanded(model.IndexOf(f.Cluster)));
    EXPECT_FALSE(view->isExpanded(model.IndexOf(f.Monitored)));
    EXPECT_TRUE(view->isExpanded(model.IndexOf(f.Region)));
}

// What the menus show, entry by entry ("-" a separator), the same as ever.
TEST(AgentTreeMenuBar, MenusShowTheirEntriesInTheirOrder)
{
    using M = TAgentTreeMenuBar;
    const std::pair<M::TItem, QStringList> menus[] = {
        {M::AgentTree_Menu, {"Import Agent List", "Export Agent Listt", "-", "Expand Tree", "Collapse Tree", "-", "Expand Node",
                             "Collapse Node", "-", "Move Node Up", "Move Node Down"}},
        {M::Region_Menu, {"Add", "Delete", "Edit", "Add SiteView", "Remove SiteView", "Add StatusView", "Remove StatusView",
                          "Sort", "Sort Agents"}},
        {M::Cluster_Menu, {"Add", "Delete", "Edit", "Add SiteView", "Remove SiteView", "Add StatusView", "Remove StatusView",
                           "Sort Agents"}},
        {M::Agent_Menu, {"Add", "Delete", "Configure", "Add SiteView", "Remove SiteView", "Add StatusView", "Remove StatusView"}},
        {M::Tools_Menu, {"Agent Collection Configuration MIB", "Agent Collection Configuration", "Monitoring Templates"}},
    };
    TToolFrame f;
    for (const auto& [item, captions] : menus) {
        QStringList shown;
        // Separators pass through the same three checks as commands; their text is replaced by "-"
        // so that their position in the menu is compared too.
        for (const QAction* a : f.Frame.Menu_Panel->Menu(item)->actions()) {
            shown << (a->isSeparator() ? QStringLiteral("-") : a->text());
            EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
            EXPECT_TRUE(a->icon().isNull()) << a->text().toStdString();
            EXPECT_FALSE(a->isCheckable()) << a->text().toStdString();
        }
        EXPECT_EQ(shown, captions);
    }
    // The lookup needs the menu as well as the caption, because captions such as "Add" and
    // "Delete" occur in several menus.
    const auto entry = [&](M::TItem item, const char* caption) { return TreeMenuClick::Entry(*f.Frame.Menu_Panel, item, caption); };
    EXPECT_EQ(entry(M::AgentTree_Menu, "Move Node Up")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_U));
    EXPECT_EQ(entry(M::AgentTree_Menu, "Move Node Down")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_D));
    EXPECT_TRUE(entry(M::Region_Menu, "Add")->shortcut().isEmpty());
}

// Every command is one action: its menu entries, its tool button and its key all trigger that
// action and nothing else, and no action is left without a way to reach it.
TEST(AgentTreeActions, MenuEntriesButtonsAndKeysReachTheSameAction)
{
    using M = TAgentTreeMenuBar;
    using B = TTreeButton;
    // Handler is the action's object name and at the same time the key that Frame.Action looks it
    // up by. A command may have several menu entries, but at most one button and one key; an empty
    // Button or Key means there is none to try.
    struct Case {
        const char* Handler;
        std::vector<std::pair<M::TItem, const char*>> Entries;
        std::optional<TTreeButton> Button;
        QKeySequence Key;
        // The main window's action that the command triggers in its turn; none for most.
        const char* Then = nullptr;
    };
    // The rows run in this order on one frame, so a later row meets the tree as the earlier ones
    // left it. Sharing is not uniform: the agent menu's SiteView entries reach the cluster's
    // handlers, while its StatusView entries have handlers of their own. A new action needs a row
    // here, or the comparison of names at the end fails.
    const Case cases[] = {
        {"Import1Click", {{M::AgentTree_Menu, "Import Agent List"}}, {}, {}},
        {"Export1Click", {{M::AgentTree_Menu, "Export Agent Listt"}}, {}, {}},
        {"ExpandTree1Click", {{M::AgentTree_Menu, "Expand Tree"}}, {}, {}},
        {"CollapseTree1Click", {{M::AgentTree_Menu, "Collapse Tree"}}, {}, {}},
        {"ExpandNode1Click", {{M::AgentTree_Menu, "Expand Node"}}, {}, {}},
        {"CollapseNode1Click", {{M::AgentTree_Menu, "Collapse Node"}}, {}, {}},
        {"MoveNodeUP1Click", {{M::AgentTree_Menu, "Move Node Up"}}, {}, QKeySequence(Qt::CTRL | Qt::Key_U)},
        {"MoveNodeDown1Click", {{M::AgentTree_Menu, "Move Node Down"}}, {}, QKeySequence(Qt::CTRL | Qt::Key_D)},
        {"Add_TBClick", {{M::Region_Menu, "Add"}, {M::Cluster_Menu, "Add"}, {M::Agent_Menu, "Add"}}, B::Add, {}},
        {"Del_TBClick", {{M::Region_Menu, "Delete"}, {M::Cluster_Menu, "Delete"}, {M::Agent_Menu, "Delete"}}, B::Del, {}},
        {"Edit_TBClick", {{M::Region_Menu, "Edit"}, {M::Cluster_Menu, "Edit"}, {M::Agent_Menu, "Configure"}}, B::Edit, {}},
        {"pmiRegionAddSiteViewClick", {{M::Region_Menu, "Add SiteView"}}, {}, {}},
        {"pmiRegionRemoveSiteViewClick", {{M::Region_Menu, "Remove SiteView"}}, {}, {}},
        {"pmiRegionAddStatusViewClick", {{M::Region_Menu, "Add StatusView"}}, {}, {}},
        {"pmiRegionRemoveStatusViewClick", {{M::Region_Menu, "Remove StatusView"}}, {}, {}},
        {"pmiRegionSortClick", {{M::Region_Menu, "Sort"}}, {}, {}},
        {"pmiRegionSortClusterClick", {{M::Region_Menu, "Sort Agents"}}, {}, {}},
        {"pmiClusterAddSiteViewClick", {{M::Cluster_Menu, "Add SiteView"}, {M::Agent_Menu, "Add SiteView"}}, {}, {}},
        {"pmiClusterRemoveSiteViewClick", {{M::Cluster_Menu, "Remove SiteView"}, {M::Agent_Menu, "Remove SiteView"}}, {}, {}},
        {"pmiClusterAddStatusViewClick", {{M::Cluster_Menu, "Add StatusView"}}, {}, {}},
        {"pmiClusterRemoveStatusViewClick", {{M::Cluster_Menu, "Remove StatusView"}}, {}, {}},
        {"pmiClusterSortClick", {{M::Cluster_Menu, "Sort Agents"}}, {}, {}},
        {"pmiAgentAddStatusViewClick", {{M::Agent_Menu, "Add StatusView"}}, {}, {}},
        {"pmiAgentRemoveStatusViewClick", {{M::Agent_Menu, "Remove StatusView"}}, {}, {}},
        {"Expand_TBClick", {}, B::Expand, {}},
        {"Collapse_TBClick", {}, B::Collapse, {}},
        {"Connect_TBClick", {}, B::Connect, {}},
        {"Disconnect_TBClick", {}, B::Disconnect, {}},
        {"ResetError_TBClick", {}, B::ResetError, {}},
        {"Cluster_TBClick", {}, B::Cluster, {}},
        {"SiteView_TBClick", {}, B::SiteView, {}},
        // The side menu's layout keeps their buttons hidden: only their actions.
        {"StatViewAdd_TBClick", {}, {}, {}},
        {"SiteViewAdd_TBClick", {}, {}, {}},
        {"Map_TBClick", {}, B::Map, {}},
        {"ShowInfo_TBClick", {}, B::ShowInfo, {}},
        {"Log_TBClick", {}, B::Log, {}},
        {"Settings_TBClick", {}, B::Settings, {}},
        {"Help_TBClick", {}, B::Help, {}, "ShowHelpIndex"},
        // Its key is the main window's (F1, SnmpClientMainFormTest): here the help button's.
        {"ShowHelpIndex", {}, {}, {}},
        {"Info_TBClick", {}, B::Info, {}},
        {"Exit_TBClick", {}, B::Exit, {}},
        {"Minimize_TBClick", {}, B::Minimize, {}},
        {"Rdp_TBClick", {}, B::Rdp, {}},
        {"Tv_TBClick", {}, B::Tv, {}},
        {"Duplicate_TBClick", {}, B::Duplicate, {}},
    };
    TToolFrame f;
    // The actions run with no main window behind them: only which action a hand reaches counts.
    f.Frame.SetHost(nullptr);
    // Both switches go on before the agent is focused, since the side menu takes them over at that
    // moment; set later, the Rdp and Tv buttons would stay grey and their rows would fail.
    f.AgentOf(f.Monitored).Data.RdpActive = true;
    f.AgentOf(f.Monitored).Data.TvActive = true;
    f.Focus(f.Monitored);
    ASSERT_TRUE(f.Frame.SideMenuShown());
    // The commands' actions: the frame's own and the window's; the menus' own entries are not.
    QStringList triggered;
    // A recursive search would also bring in actions that hang deeper in the frame, and the
    // comparison of names with the table would no longer come out even.
    QList<QAction*> actions = f.Frame.findChildren<QAction*>(Qt::FindDirectChildrenOnly);
    actions += f.WindowActionOwner.findChildren<QAction*>();
    QStringList named;
    for (QAction* a : actions) {
        named << a->objectName();
        // Qt calls slots in the order in which they were connected, so this recorder runs after
        // the command's own slot. For Help that slot has by then triggered ShowHelpIndex, which
        // gives the order ShowHelpIndex, Help_TBClick.
        QObject::connect(a, &QAction::triggered, a, [&triggered, a] { triggered << a->objectName(); });
    }
    // Qt matches window shortcuts against the active window, so without this the key sequences
    // further down would trigger nothing.
    QApplication::setActiveWindow(&f.Frame);
    std::map<M::TItem, int> entries;
    QStringList handlers;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Handler);
        handlers << c.Handler;
        EXPECT_EQ(f.Frame.Action(c.Handler)->objectName(), c.Handler);
        // A command's own slot runs before the test hears of its action: what it triggers comes first.
        const QStringList once = c.Then ? QStringList{c.Then, c.Handler} : QStringList{c.Handler};
        for (const auto& [item, caption] : c.Entries) {
            // Emptied before each way of reaching the command, so that comparing with the whole
            // list also catches an action that fires twice or drags another one along.
            triggered.clear();
            ASSERT_TRUE(TreeMenuClick::Choose(*f.Frame.Menu_Panel, item, caption)) << caption;
            EXPECT_EQ(triggered, once) << caption;
            ++entries[item];
        }
        if (c.Button) {
            triggered.clear();
            f.Click(*c.Button);
            EXPECT_EQ(triggered, once) << "button";
        }
        if (!c.Key.isEmpty()) {
            triggered.clear();
            // Buttons and menus were used in between, so the current row and the keyboard focus
            // are both set again before the key is sent to the tree.
            f.Focus(f.Monitored);
            f.Frame.Agent_VST->setFocus();
            QTest::keySequence(f.Frame.Agent_VST, c.Key);
            EXPECT_EQ(triggered, once) << c.Key.toString().toStdString();
        }
    }
    // A double click on a row (the root's: the tree is collapsed now) is the edit command as well.
    triggered.clear();
    // Column 3 keeps the click away from the first column, where a QTreeView by default draws the
    // expand arrow. The root is used because a row under a collapsed parent has an empty
    // rectangle, which the next line would reject.
    const QRect row = f.Frame.Agent_VST->visualRect(f.Frame.Model().IndexOf(f.Frame.Tree().FirstNode()).siblingAtColumn(3));
    ASSERT_FALSE(row.isEmpty());
    // Through the window, so that the press, release, press and double click come as a hand makes them.
    QTest::mouseDClick(f.Frame.windowHandle(), Qt::LeftButton, {}, f.Frame.Agent_VST->viewport()->mapTo(&f.Frame, row.center()));
    EXPECT_EQ(triggered, QStringList{"Edit_TBClick"});
    // The two lists come in different orders, so both are sorted. Their equality works in both
    // directions: an action without a row fails, and so does a row without an action or a name
    // that occurs twice.
    named.sort();
    handlers.sort();
    EXPECT_EQ(named, handlers);
    // The entries chosen from the table are counted against those in the menu. The agent tree
    // menu, for example, has 11 entries of which 3 are separators, so 8 must have been tried; a
    // new entry without a row shows up here.
    for (M::TItem item : {M::AgentTree_Menu, M::Region_Menu, M::Cluster_Menu, M::Agent_Menu}) {
        int commands = 0;
        for (const QAction* a : f.Frame.Menu_Panel->Menu(item)->actions())
            commands += a->isSeparator() ? 0 : 1;
        EXPECT_EQ(entries[item], commands) << item;
    }
    // The hidden Tools menu's entries have no command behind them.
    triggered.clear();
    // Triggered directly, because choosing an entry of this menu as a user would does not succeed,
    // as the last check confirms.
    for (QAction* a : f.Frame.Menu_Panel->Menu(M::Tools_Menu)->actions())
        a->trigger();
    EXPECT_TRUE(triggered.isEmpty());
    EXPECT_FALSE(TreeMenuClick::Choose(*f.Frame.Menu_Panel, M::Tools_Menu, "Monitoring Templates"));
}

TEST(AgentTreeMenuBar, ItemsOpenTheirMenuBelowThemselvesAndPaintTheHover)
{
    TToolFrame f;
    TAgentTreeMenuBar* bar = f.Frame.Menu_Panel;
    EXPECT_EQ(bar->height(), 20);
    EXPECT_FALSE(bar->Item(TAgentTreeMenuBar::Tools_Menu)->isVisible());
    ctl::TCanvasPanelEx* cluster = bar->Item(TAgentTreeMenuBar::Cluster_Menu);
    EXPECT_EQ(cluster->Caption(), "Cluster");
    EXPECT_EQ(cluster->width(), 97);
    EXPECT_EQ(cluster->x(), 2 * 97);
    // What is painted: left of the caption, and in the title bar's gap between two buttons.
    const auto face = [](QWidget* w, int x = 4) { return w->grab().toImage().pixelColor(x, w->height() / 2); };
    EXPECT_EQ(face(cluster), ctl::toQColor(0x39395B));
    f.Frame.resize(800, 400);
    EXPECT_EQ(face(bar, bar->width() - 4), ctl::toQColor(0x39395B));
    EXPECT_EQ(face(f.Frame.Top_Panel, f.Button(TTreeButton::Expand)->geometry().right() + 1), ctl::toQColor(0x39395B));
    // The hover signals are emitted by hand, which keeps the check independent of where the real
    // mouse pointer happens to be.
    emit cluster->OnMouseEnter(cluster);
    EXPECT_EQ(face(cluster), ctl::toQColor(0xBEBED6));
    EXPECT_EQ(cluster->FontColor(), 0x000000);
    emit cluster->OnMouseLeave(cluster);
    EXPECT_EQ(face(cluster), ctl::toQColor(0x39395B));
    EXPECT_EQ(cluster->FontColor(), 0xACD0D2);

    // The menu takes its x from the item but its y from the lower edge of the whole bar, both in
    // screen coordinates.
    const QPoint expected(cluster->mapToGlobal(QPoint(0, 0)).x(), bar->mapToGlobal(QPoint(0, bar->height())).y());
    EXPECT_EQ(bar->MenuPosition(TAgentTreeMenuBar::Cluster_Menu), expected);
    QMenu* menu = bar->Menu(TAgentTreeMenuBar::Cluster_Menu);
    QTest::mouseClick(cluster, Qt::LeftButton);
    // The check runs straight after the click, so opening the menu must not block; a menu that ran
    // its own event loop would not return here until it was closed.
    EXPECT_TRUE(menu->isVisible());
    menu->hide();
}

// A second after the bar shows, its menus are painted once where nobody sees them: no window
// opens for it, and each menu then opens at its place with the look of one that was not.
TEST(AgentTreeMenuBar, MenusArePaintedUnseenOnceAndOpenAsBefore)
{
    using M = TAgentTreeMenuBar;
    // Opens a menu with a real click, checks its place, keeps a picture of it and hides it again,
    // so that the next one starts with no menu open. Both halves of the test use it, which makes
    // their pictures comparable.
    const auto opened = [](TToolFrame& f, M::TItem item) {
        TAgentTreeMenuBar* bar = f.Frame.Menu_Panel;
        QMenu* menu = bar->Menu(item);
        QTest::mouseClick(bar->Item(item), Qt::LeftButton);
        EXPECT_TRUE(menu->isVisible());
        EXPECT_EQ(menu->pos(), bar->MenuPosition(item));
        const QImage look = menu->grab().toImage();
        menu->hide();
        return look;
    };
    std::vector<QImage> before;
    {
        // The reference pictures come from a frame whose menus have not been prepared yet, which
        // the assertion makes sure of. The block ends its life before the second frame is built.
        TToolFrame fresh;
        ASSERT_FALSE(fresh.Frame.Menu_Panel->MenusPrepared());
        for (M::TItem item : {M::AgentTree_Menu, M::Region_Menu, M::Cluster_Menu, M::Agent_Menu})
            before.push_back(opened(fresh, item));
    }
    TToolFrame f;
    // Every window that shows meanwhile, even for a moment.
    struct TShows : QObject {
        QStringList Windows;
        // Installed on the application, the filter sees the events of all its objects and picks
        // out the Show events of top-level widgets. Returning false lets every event go on to its
        // receiver, so watching changes nothing.
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (auto* w = qobject_cast<QWidget*>(watched); w && w->isWindow() && event->type() == QEvent::Show)
                Windows << w->metaObject()->className();
            return false;
        }
    } shows;
    // The filter goes in after the frame has been shown and comes out before the menus are opened
    // below, so neither of these counts as a window that the preparation opened.
    qApp->installEventFilter(&shows);
    // The preparation waits for the event loop, which qWaitFor keeps running. Five seconds is an
    // upper limit that leaves room for a slow machine; the wait ends as soon as the menus are
    // prepared.
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.Frame.Menu_Panel->MenusPrepared(); }, 5000));
    qApp->removeEventFilter(&shows);
    EXPECT_TRUE(shows.Windows.isEmpty()) << shows.Windows.join(' ').toStdString();
    std::size_t i = 0;
    // The menus have to be listed in the same order as above, since the pictures are matched by
    // position alone.
    for (M::TItem item : {M::AgentTree_Menu, M::Region_Menu, M::Cluster_Menu, M::Agent_Menu})
        EXPECT_EQ(opened(f, item), before[i++]) << item;
}

TEST(AgentTreeSideMenu, FollowsTheFocusedAgentAndItsLaunchSwitches)
{
    TToolFrame f;
    f.AgentOf(f.Monitored).Data.RdpActive = true;
    f.AgentOf(f.Monitored).Data.TvActive = false;
    f.Focus(f.Region);
    EXPECT_FALSE(f.Frame.SideMenuShown());
    f.Focus(f.Monitored);
    EXPECT_TRUE(f.Frame.SideMenuShown());
    EXPECT_EQ(f.Frame.SideMenu->SideMenu_Panel->width(), 33);
    EXPECT_TRUE(f.Button(TTreeButton::Rdp)->isEnabled());
    EXPECT_FALSE(f.Button(TTreeButton::Tv)->isEnabled());
    EXPECT_TRUE(f.Button(TTreeButton::Duplicate)->isVisible());
    EXPECT_FALSE(f.Button(TTreeButton::StaticView)->isVisible());
    EXPECT_EQ(f.Button(TTreeButton::Rdp)->y(), 25);
    // The buttons are stacked from y = 25 with 3 pixels between them, and a greyed button keeps
    // its place.
    EXPECT_EQ(f.Button(TTreeButton::Tv)->y(), 25 + f.Button(TTreeButton::Rdp)->height() + 3);
    // HideSideMenu is on by default: the timer runs while the menu shows.
    EXPECT_TRUE(f.Frame.SideMenu_Timer->isActive());
    EXPECT_EQ(f.Frame.SideMenu_Timer->interval(), 5000);

    // The tick keeps the menu while the mouse is on it and hides it when the mouse is elsewhere.
    QWidget* panel = f.Frame.SideMenu->SideMenu_Panel;
    // The pointer is really moved, because the tick decides by its position. The tick itself is
    // called directly, which saves waiting out the five seconds.
    QCursor::setPos(panel->mapToGlobal(QPoint(10, 10)));
    f.Frame.SideMenu_TimerTimer();
    EXPECT_TRUE(f.Frame.SideMenuShown());
    QCursor::setPos(f.Frame.Agent_VST->mapToGlobal(QPoint(5, 5)));
    f.Frame.SideMenu_TimerTimer();
    EXPECT_FALSE(f.Frame.SideMenuShown());
    EXPECT_FALSE(f.Frame.SideMenu_Timer->isActive());
    // The sensor strip calls it back for an agent.
    f.Frame.Sensor_LabelMouseEnter();
    EXPECT_TRUE(f.Frame.SideMenuShown());

    // Another agent: its own switches; a region: hidden, and the sensor does not bring it back.
    f.Focus(f.Bare);
    EXPECT_TRUE(f.Frame.SideMenuShown());
    EXPECT_FALSE(f.Button(TTreeButton::Rdp)->isEnabled());
    f.Focus(f.Region);
    EXPECT_FALSE(f.Frame.SideMenuShown());
    // The hidden menu is a panel of width 0, against 33 when it shows.
    EXPECT_EQ(f.Frame.SideMenu->SideMenu_Panel->width(), 0);
    f.Frame.Sensor_LabelMouseEnter();
    EXPECT_FALSE(f.Frame.SideMenuShown());

    // With HideSideMenu off there is no timer: the menu stays until a non-agent node is focused.
    TSettings settings = f.Settings;
    settings.General.HideSideMenu = false;
    // The new setting takes effect at the next change of focus, which follows. The fixture's own
    // Settings stay unchanged, and its destructor publishes the defaults again.
    PublishSettings(settings);
    f.Focus(f.Monitored);
    EXPECT_TRUE(f.Frame.SideMenuShown());
    EXPECT_FALSE(f.Frame.SideMenu_Timer->isActive());
}

TEST(AgentTreeCheckBox, TickingAsksForAConnectAndTheHooksSetTheBox)
{
    TToolFrame f;
    TAgentTreeModel& model = f.Frame.Model();
    const int32_t monitored = f.AgentOf(f.Monitored).Data.Index;
    const int32_t bare = f.AgentOf(f.Bare).Data.Index;

    // A Nagios agent without template nodes cannot be ticked.
    model.setData(model.IndexOf(f.Bare), Qt::Checked, Qt::CheckStateRole);
    EXPECT_TRUE(f.Host.Calls.empty());
    EXPECT_FALSE(f.Bare->Data.Checked);

    // The focus is put elsewhere first, so that finding it on Monitored afterwards proves that
    // ticking moved it.
    f.Focus(f.Region);
    model.setData(model.IndexOf(f.Monitored), Qt::Checked, Qt::CheckStateRole);
    EXPECT_EQ(f.Host.Calls, std::vector<QString>{"connect " + QString::number(monitored)});
    EXPECT_FALSE(f.Monitored->Data.Checked); // until the connect hook sets it
    EXPECT_EQ(f.Frame.Tree().Focused(), f.Monitored);

    // Connected (the hook set the box): clearing disconnects and greys the ancestors.
    f.Monitored->Data.Checked = true;
    for (TAgentTreeNode* n : {f.Frame.Tree().FirstNode(), f.Region, f.Cluster})
        n->Data.StateImage = 3;
    f.Host.Calls.clear();
    model.setData(model.IndexOf(f.Monitored), Qt::Unchecked, Qt::CheckStateRole);
    EXPECT_EQ(f.Host.Calls, std::vector<QString>{"disconnect " + QString::number(monitored)});
    for (TAgentTreeNode* n : {f.Frame.Tree().FirstNode(), f.Region, f.Cluster})
        EXPECT_EQ(n->Data.StateImage, 0);

    // A connected agent can always be let go, templates or not; the site tile's button runs the
    // same handler without the template rule.
    f.Bare->Data.Checked = true;
    f.Host.Calls.clear();
    model.setData(model.IndexOf(f.Bare), Qt::Unchecked, Qt::CheckStateRole);
    // The disconnect was just recorded, so the box is cleared by hand. ToggleAgentCheck then finds
    // it empty and asks for a connect, although the same agent was refused through the model at
    // the start.
    f.Bare->Data.Checked = false;
    f.Frame.ToggleAgentCheck(*f.Bare->Data.AgentEntry);
    EXPECT_EQ(f.Host.Calls, (std::vector<QString>{"disconnect " + QString::number(bare), "connect " + QString::number(bare)}));
}

TEST(RemoteLaunch, ConnectionFileAndTeamViewerArguments)
{
    const QString dir = TestEnv::freshDir("remote-launch");
    // Opening for writing is enough to create an empty file. The check therefore cannot depend on
    // the content, and the upper-case suffix shows that case does not matter.
    QFile(dir + "/ok.RDP").open(QIODevice::WriteOnly);
    QFile(dir + "/notes.txt").open(QIODevice::WriteOnly);
    // A folder with the right suffix can be refused for one reason alone, that it is not a file.
    QDir().mkpath(dir + "/folder.rdp");
    EXPECT_EQ(CheckRdpSessionFile(dir + "/ok.RDP"), "");
    EXPECT_EQ(CheckRdpSessionFile(dir + "/gone.rdp"), "Remote Desktop file not found: " + dir + "/gone.rdp");
    EXPECT_EQ(CheckRdpSessionFile(""), "Remote Desktop file not found: ");
    EXPECT_EQ(CheckRdpSessionFile(dir + "/folder.rdp"), "Remote Desktop file is not a file: " + dir + "/folder.rdp");
    EXPECT_EQ(CheckRdpSessionFile(dir + "/notes.txt"), "Remote Desktop file is not an .rdp file: " + dir + "/notes.txt");

    TAgentData agent;
    agent.Index = 7;
    agent.RdpFile = dir + "/ok.RDP";
    agent.RdpUseIp = true;
    // With RdpUseIp set, the generated file is taken even though RdpFile names another one. Its
    // name is the agent's index padded to four digits: 7 gives 0007.rdp.
    EXPECT_EQ(RdpSessionFile(agent, dir + "/Rdp/"), dir + "/Rdp/0007.rdp");
    agent.RdpUseIp = false;
    EXPECT_EQ(RdpSessionFile(agent, dir + "/Rdp/"), dir + "/ok.RDP");

    EXPECT_EQ(TvIdDigits("123456789"), std::optional<QString>("123456789"));
    EXPECT_EQ(TvIdDigits("123 456 789"), std::optional<QString>("123456789"));
    // Spaces are dropped, but any other character rejects the whole id instead of being filtered
    // out, so this gives no value rather than "1". An id that is empty or all spaces gives none
    // either.
    EXPECT_EQ(TvIdDigits("1 --x y"), std::nullopt);
    EXPECT_EQ(TvIdDigits(""), std::nullopt);
    EXPECT_EQ(TvIdDigits("  "), std::nullopt);
    // The arguments stay a list, so a password with a space and a quotation mark remains one
    // element and needs no escaping.
    EXPECT_EQ(TvSessionArguments("42", "a b\"c"), QStringList({"-i", "42", "--Password", "a b\"c"}));
}

TEST(RemoteLaunch, TheTreeButtonsLaunchOnlyWhatTheAgentAllows)
{
    TToolFrame f;
    const QString dir = TestEnv::freshDir("tree-launch");
    f.Host.RdpDir = dir + "/Rdp/";
    // A reference to the live agent: the click handler reads a change at once, while the buttons
    // stay as they were until the agent is picked again. The cases below use this gap to have a
    // button that is enabled for a switch already off.
    TAgentData& d = f.AgentOf(f.Monitored).Data;
    // The operator picks the agent's row anew: the side menu shows its switches as they are now.
    const auto pickAgent = [&] {
        // Another row is clicked first, because clicking the row that already has the focus would
        // not change it and the side menu would keep its old state.
        f.ClickRow(f.Region);
        f.ClickRow(f.Monitored);
        ASSERT_TRUE(f.Frame.SideMenuShown());
    };
    pickAgent();

    // RdpActive off: the button is greyed and a click launches nothing; switched off while the
    // menu showed it on, the click launches nothing either.
    EXPECT_FALSE(f.Button(TTreeButton::Rdp)->isEnabled());
    f.Click(TTreeButton::Rdp);
    EXPECT_TRUE(f.Host.Calls.empty());
    d.RdpActive = true;
    pickAgent();
    d.RdpActive = false;
    f.Click(TTreeButton::Rdp);
    EXPECT_TRUE(f.Host.Calls.empty());

    // Reached by address: the missing own file is written, then opened.
    d.RdpActive = true;
    d.RdpUseIp = true;
    // The first part of the address sits in the highest byte: 0x0A is 10, and the lowest byte
    // gives the 5.
    d.RdpIpAddress = 0x0A000005; // 10.0.0.5
    pickAgent();
    ASSERT_TRUE(f.Button(TTreeButton::Rdp)->isEnabled());
    f.Click(TTreeButton::Rdp);
    const QString own = RdpFileName(f.Host.RdpDir, d.Index);
    ASSERT_TRUE(QFile::exists(own));
    EXPECT_EQ(f.Host.Calls, std::vector<QString>{"rdp " + own});
    EXPECT_TRUE(d.RdpUseIp);

    // The operator's own file missing: reported, not replaced by an address file.
    f.Host.Calls.clear();
    // The generated file from the step before is removed, so that finding it again after the click
    // would mean the launch had fallen back to the address.
    QFile::remove(own);
    d.RdpUseIp = false;
    d.RdpFile = dir + "/chosen.rdp";
    // No new pick is needed: the button is still enabled from before, and the handler reads
    // RdpUseIp and RdpFile when it is clicked.
    f.Click(TTreeButton::Rdp);
    EXPECT_TRUE(f.Host.Calls.empty());
    EXPECT_FALSE(QFile::exists(own));
    ASSERT_FALSE(ctl::DialogSeam::shown().isEmpty());
    EXPECT_EQ(ctl::DialogSeam::shown().back().text, "Remote Desktop file not found: " + dir + "/chosen.rdp");
    EXPECT_FALSE(d.RdpUseIp);

    // TeamViewer: no program, the box; then only for TvActive (greyed button, or switched off
    // while the menu showed it on), and only a numeric id.
    EXPECT_FALSE(f.Button(TTreeButton::Tv)->isEnabled());
    d.TvActive = true;
    pickAgent();
    ASSERT_TRUE(f.Button(TTreeButton::Tv)->isEnabled());
    f.Click(TTreeButton::Tv);
    EXPECT_EQ(ctl::DialogSeam::shown().back().title, "Error");
    EXPECT_EQ(ctl::DialogSeam::shown().back().text, "Teamviewer.Exe not found!");
    TSettings settings = f.Settings;
    // The path has to name an existing program to get past the missing-program box. The script
    // itself does not run, since the host just records the arguments.
    settings.General.TvApp = QString(ORVANTA_FIXTURES_DIR) + "/launch/record-argv.sh";
    PublishSettings(settings);
    d.TvActive = false;
    f.Click(TTreeButton::Tv);
    EXPECT_TRUE(f.Host.Calls.empty());
    pickAgent();
    EXPECT_FALSE(f.Button(TTreeButton::Tv)->isEnabled());
    f.Click(TTreeButton::Tv);
    EXPECT_TRUE(f.Host.Calls.empty());
    d.TvActive = true;
    d.TvId = "1 --x y";
    d.TvPassword = "secret";
    pickAgent();
    // Boxes from the earlier steps are still in the list, so the count is compared before and
    // after: the rejected id must bring up exactly one more.
    const int shown = ctl::DialogSeam::shown().size();
    f.Click(TTreeButton::Tv);
    EXPECT_TRUE(f.Host.Calls.empty());
    EXPECT_EQ(ctl::DialogSeam::shown().size(), shown + 1);
    d.TvId = "987 654 321";
    f.Click(TTreeButton::Tv);
    // The spaces are gone from the id, 987 654 321 becoming 987654321, and the bars show four
    // separate arguments.
    EXPECT_EQ(f.Host.Calls, std::vector<QString>{"tv -i|987654321|--Password|secret"});
}

} // namespace
