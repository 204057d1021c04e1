// The agent tree's editing commands in the running main window: its tree frame, registry, views
// and dialogs, with every dialog answered through the dialog seam and the agent list on disk.
#include "console/SnmpClientMain_Form.h"

#include "model/NetworkState.h"
#include "controls/DialogSeam.h"
#include "controls/MsgDlg.h"
#include "model/AgentEntries.h"
#include "model/AgentRegistry.h"
#include "model/AgentTree.h"
#include "tests/console/WindowTestSupport.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TreeMenuClick.h"
#include "controls/CanvasPanelEx.h"
#include "ui/tree/AgentTreeButtons.h"
#include "ui/tree/AgentTreeMenuBar.h"
#include "ui/tree/AgentTreeModel.h"
#include "ui/tree/AgentTreeView.h"
#include "ui/tree/AgentTree_Frame.h"
#include "ui/views/ClientTop_Frame.h"
#include "ui/views/ClusterSiteView_Form.h"
#include "ui/views/ClusterStatus_Form.h"
#include "ui/views/SNMPClient_Frame.h"
#include "ui/views/ConsoleViews.h"
#include "ui/views/TreeViewCommands.h"
#include "ui/dialogs/General_Frame.h"
#include "ui/dialogs/SetupAgentNode_Form.h"
#include "ui/dialogs/SetupRegionNode_Form.h"
#include "ui/views/SiteViewPool.h"

#include <QApplication>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <optional>

using WindowTest::ShownDialogs;

namespace {

using WindowTest::NoThread;

// A click on the node dialog's OK button, as the mouse gives it.
void ClickOk(QDialog& dialog)
{
    // The button is looked up by its object name, so the helper works for each node dialog that
    // names its OK button this way.
    auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("OK_BitBtn"));
    // A failed assertion returns from this helper alone. The calling handler goes on and returns
    // the dialog's result as it then stands.
    ASSERT_TRUE(ok);
    QTest::mouseClick(ok, Qt::LeftButton);
}

// Builds one agent element at level 3 with automatic connection switched off, so loading the list
// does not ask for a connection. With withTemplate the agent also carries one active template,
// web, holding the active requests load and disk, in that order.
QString Agent(int index, const char* name, bool withTemplate = false)
{
    const QString tmpl = withTemplate ? QStringLiteral(R"(
  <AGENT_NAGIOS_MONITORING><SERVER><sName>s</sName><idxServer>0</idxServer><sHost>h</sHost></SERVER>
   <NAGIOS_TEMPLATE><NAGIOS_TEMPLATE_ENTRY><sName>web</sName><bActive>1</bActive><sId>web</sId><bListServReq>1</bListServReq>
    <RequestList>
     <RequestList_ENTRY><bActive>1</bActive><sRequest>Load</sRequest><sName>load</sName></RequestList_ENTRY>
     <RequestList_ENTRY><bActive>1</bActive><sRequest>Disk</sRequest><sName>disk</sName></RequestList_ENTRY>
    </RequestList></NAGIOS_TEMPLATE_ENTRY></NAGIOS_TEMPLATE></AGENT_NAGIOS_MONITORING>)")
                                         : QString();
    // The index fills %1 first. Name and template then go in together through the two-string form
    // of arg, which replaces %2 and %3 in one pass, so a percent sign in one text is not taken for
    // a marker of the other.
    return QStringLiteral(R"(<AGENT level="3"><AGENT_DATA><IDX>%1</IDX><NAME>%2</NAME><AGENT_PROTOCOL>0</AGENT_PROTOCOL>
  <AGENT_CONNECTION><IP>127.0.0.1</IP><AUTOCONNECT>0</AUTOCONNECT></AGENT_CONNECTION>%3</AGENT_DATA></AGENT>
)")
        .arg(index)
        .arg(QString::fromLatin1(name), tmpl);
}

// The cluster element holds no agents itself. It is closed at once, and its agents are the
// elements that follow it in the list.
QString Cluster(int index, const char* name)
{
    return QStringLiteral(R"(<CLUSTER level="2"><CLUSTER_DATA><IDX>%1</IDX><NAME>%2</NAME></CLUSTER_DATA></CLUSTER>
)")
        .arg(index)
        .arg(QString::fromLatin1(name));
}

// Root, one region with the clusters A (three agents), B (one agent with a template of two
// requests) and the empty cluster E.
QString SmallTree()
{
    // Membership comes from order and level alone: an agent belongs to the cluster last named
    // before it, so moving one of these calls changes the tree. The indices matter too. Agents use
    // 0 to 3, clusters 0 to 2 and the region 0, which is why new nodes appear below as Agent_4,
    // Cluster_3 and Region_1.
    return QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<Orvanta_Agent_List>
 <NETWORK level="0"><IDX>0</IDX><NAME>Net</NAME></NETWORK>
 <REGION level="1"><REGION_DATA><IDX>0</IDX><NAME>North</NAME><SHORTNAME>No</SHORTNAME></REGION_DATA></REGION>
)") + Cluster(0, "A")
        + Agent(0, "beta") + Agent(1, "Alpha") + Agent(2, "gamma") + Cluster(1, "B") + Agent(3, "delta", true)
        + Cluster(2, "E") + QStringLiteral("</Orvanta_Agent_List>\n");
}

// Gives each test a loaded and expanded main window over its own agent list file, with the record
// of shown dialogs emptied. The helpers work the window by mouse and keyboard, so a test covers
// the path from the control to the command as well as the command itself.
class TreeEditTest : public ::testing::Test {
protected:
    // Also called from inside the table test to start each case afresh, so it must set up
    // everything a case can have changed. The order counts: paths and file first, then the dialog
    // seam, then the window that reads the file.
    void SetUp() override
    {
        // This flag is global and outlives a window, so it is set back before the next one is
        // made.
        AppClosing = false;
        const QString dir = TestEnv::freshDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
        SetupDataPaths(dir, 1, paths);
        QFile file(paths.AgentListFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(SmallTree().toUtf8());
        file.close();
        // With this default a dialog that no test has queued an answer for ends as Rejected.
        ctl::DialogSeam::reset();
        ctl::DialogSeam::setUnansweredResult(QDialog::Rejected);
        TConsoleSetup setup;
        setup.Paths = paths;
        setup.OptionalTlsAvailable = [] { return true; };
        setup.OptionalEndProcess = [] {};
        setup.ProgramDir = dir;
        // Each worker factory is replaced by one that makes a NoThread, so the tests depend on no
        // background work.
        for (auto& make : setup.Workers.Make)
            make = [](IStatusSink&) { return std::make_unique<NoThread>(); };
        form = WindowTest::MakeConsole(std::move(setup));
        form->show();
        // The start timer's handler is called directly, so the test need not wait for the timer.
        // The next assertion requires the whole list to be in the tree by then.
        form->Start_TimerTimer();
        ASSERT_EQ(Shape(), "Net|-North|--A|---beta|---Alpha|---gamma|--B|---delta|--E");
        // A row under a folded parent has no visual rectangle, and Drop asks for its target's
        // rectangle without scrolling to it. Every branch is therefore opened once here.
        form->TreeFrame().Agent_VST->expandAll();
        // What is on disk now counts as old: a command that saves writes the file anew.
        QFile::remove(paths.AgentListFile);
        // Clears whatever start-up left in the seam, so that the dialogs counted later come from
        // the test's own commands. The default result is set again after the reset.
        ctl::DialogSeam::reset();
        ctl::DialogSeam::setUnansweredResult(QDialog::Rejected);
    }
    void TearDown() override { WindowTest::EndWindow(form); }

    TAgentTree& Tree() { return form->Tree(); }
    // Tells a save by the file's existence, which works because SetUp removed it. Once it is true
    // it stays true, so a test that looks for a second save must remove the file again first.
    bool Saved() const { return QFileInfo::exists(paths.AgentListFile); }

    // Region, cluster and agent nodes in display order, one dash per level.
    QString Shape()
    {
        // Template and request nodes are left out by the comparison with nkAgent. Delta, at level
        // 3 with a template below it, adds just "---delta".
        QStringList parts;
        for (const TAgentTreeNode* node : Tree().DisplayOrder())
            if (node->Data.Kind <= nkAgent)
                parts << QString(node->Data.Level, '-') + node->Data.Caption;
        return parts.join('|');
    }
    TAgentTreeNode* Node(const QString& caption)
    {
        // Compares the caption as displayed. While index prefixes are switched on, an agent is
        // found as "[0] beta" and no longer as "beta". The result is null when no node matches.
        return Tree().FindNode([&](const TAgentTreeNodeData& d) { return d.Caption == caption; });
    }
    // A click on the node's row, on its "Config" cell (clear of the check box).
    void Focus(const QString& caption)
    {
        // The helper ends by checking that the tree took the node as focused, so a command that
        // follows works on the intended node. Its assertions return from the helper alone, and the
        // calling test runs on after a failure.
        TAgentTreeNode* node = Node(caption);
        ASSERT_NE(node, nullptr) << caption.toStdString();
        QTreeView* view = form->TreeFrame().Agent_VST;
        const QModelIndex index = form->TreeFrame().Model().IndexOf(node).siblingAtColumn(3);
        // Scrolling has to come before the rectangle is read, because visualRect gives viewport
        // coordinates and a row outside the viewport cannot be clicked.
        view->scrollTo(index);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
        ASSERT_EQ(Tree().Focused(), node);
    }

    // What a hand does: a tool button's click, an entry chosen in the tree's menu bar, a key in
    // the tree.
    void Click(TTreeButton button)
    {
        // Goes through the real button widget, so the button's connection to its command is tested
        // along with the command.
        QTest::mouseClick(form->TreeFrame().ToolButton(static_cast<int>(button)), Qt::LeftButton);
    }
    void Choose(TAgentTreeMenuBar::TItem item, const char* caption)
    {
        // The entry is found by its visible caption within the given menu. Renaming a menu entry
        // therefore makes this assertion fail and print the caption that was sought.
        ASSERT_TRUE(TreeMenuClick::Choose(*form->TreeFrame().Menu_Panel, item, QString::fromLatin1(caption))) << caption;
    }
    void Press(const QKeySequence& key)
    {
        // Qt matches shortcuts against the active window and the focused widget. Without these two
        // steps the key sequence could pass without reaching its command.
        QApplication::setActiveWindow(form.get());
        form->TreeFrame().Agent_VST->setFocus();
        QTest::keySequence(form->TreeFrame().Agent_VST, key);
    }

    TDataPaths paths;
    WindowTest::TConsoleRef form;
};

// One of the hand's three ways to a command.
struct THand {
    // Exactly one of the three members is filled by the makers below. The table test looks at
    // Button first, then Entry, and falls back to Key when both are empty.
    std::optional<TTreeButton> Button;
    std::optional<std::pair<TAgentTreeMenuBar::TItem, const char*>> Entry;
    QKeySequence Key;
};
// The three makers each fill one member and leave the others empty, which keeps the rows of the
// table short and rules out a case with two commands.
THand Button(TTreeButton button) { return {button, {}, {}}; }
THand Entry(TAgentTreeMenuBar::TItem item, const char* caption) { return {{}, std::pair(item, caption), {}}; }
THand Key(QKeyCombination key) { return {{}, {}, QKeySequence(key)}; }

// One row of the table: the node to focus, the command to give, and what must hold afterwards for
// the tree, the file and the messages.
struct TEditCase {
    const char* Name;
    const char* Focus;
    THand Command;
    // The answers are queued before the command is given, and all of them must be used up. An
    // answer too many fails the case just as a wrong tree does.
    std::vector<int> Answers; // of the dialogs, in turn
    const char* Shape;        // afterwards
    bool Saved;
    // Dialogs without a message text, such as the setup forms, are not listed. The cases that add
    // a node therefore expect an empty list although a form was shown.
    std::vector<QString> Shown; // "caption|text" of the message dialogs
};

// The title and separator that begin each expected message, matching the "title|text" form in
// which the shown dialogs are compared.
const QString Box = QStringLiteral("brakovel-Orvanta|");
// The tree as SetUp leaves it. It must stay equal to the string asserted there, or the cases that
// expect no change fail.
const char* const Unchanged = "Net|-North|--A|---beta|---Alpha|---gamma|--B|---delta|--E";

TEST_F(TreeEditTest, EditOperationsOnASmallTree)
{
    using B = TTreeButton;
    using M = TAgentTreeMenuBar;
    // Answer 1 accepts, for a message as for a setup form, 2 cancels a message and 0 rejects a
    // form. The Saved column holds a rule: deleting agents writes the file, alone or with their
    // cluster, while moving, sorting, adding, duplicating and deleting an empty cluster leave it
    // unwritten. A duplicate goes to the end of its cluster under a new name: beta's copy stands
    // after gamma as Agent_4. Sorting the region's own children changes nothing here because A, B
    // and E are already in order.
    const std::vector<TEditCase> cases = {
        {"the root is kept", "Net", Button(B::Del), {}, Unchanged, false,
         {Box + "The Root cannot be deleted!"}},
        {"an empty cluster goes unsaved", "E", Entry(M::Cluster_Menu, "Delete"), {1},
         "Net|-North|--A|---beta|---Alpha|---gamma|--B|---delta", false, {Box + "Delete Cluster ?"}},
        {"a cluster with agents goes and is saved", "B", Button(B::Del), {1},
         "Net|-North|--A|---beta|---Alpha|---gamma|--E", true,
         {Box + "All related Agents of the selected Cluster are deleted! Are you sure ?"}},
        {"an agent kept on Cancel", "gamma", Entry(M::Agent_Menu, "Delete"), {2}, Unchanged, false,
         {Box + "The selected Agent gets deleted! Are you sure ?"}},
        {"an agent deleted", "gamma", Button(B::Del), {1},
         "Net|-North|--A|---beta|---Alpha|--B|---delta|--E", true, {Box + "The selected Agent gets deleted! Are you sure ?"}},
        {"the region with every agent is kept", "North", Entry(M::Region_Menu, "Delete"), {}, Unchanged,
         false, {Box + "The current selection contains all defined Agents. It cannot be deleted!"}},
        {"the first child does not move up", "beta", Key(Qt::CTRL | Qt::Key_U), {}, Unchanged,
         false, {}},
        {"moving down", "beta", Entry(M::AgentTree_Menu, "Move Node Down"), {},
         "Net|-North|--A|---Alpha|---beta|---gamma|--B|---delta|--E", false, {}},
        {"the last child does not move down", "E", Key(Qt::CTRL | Qt::Key_D), {}, Unchanged,
         false, {}},
        {"sorting a cluster", "A", Entry(M::Cluster_Menu, "Sort Agents"), {},
         "Net|-North|--A|---Alpha|---beta|---gamma|--B|---delta|--E", false, {}},
        {"sorting the region's clusters", "North", Entry(M::Region_Menu, "Sort Agents"), {},
         "Net|-North|--A|---Alpha|---beta|---gamma|--B|---delta|--E", false, {}},
        {"sorting the region's children", "North", Entry(M::Region_Menu, "Sort"), {}, Unchanged, false, {}},
        {"duplicating", "beta", Button(B::Duplicate), {},
         "Net|-North|--A|---beta|---Alpha|---gamma|---Agent_4|--B|---delta|--E", false, {}},
        {"adding an agent", "B", Button(B::Add), {1},
         "Net|-North|--A|---beta|---Alpha|---gamma|--B|---delta|---Agent_4|--E", false, {}},
        {"adding a cluster", "North", Entry(M::Region_Menu, "Add"), {1},
         "Net|-North|--A|---beta|---Alpha|---gamma|--B|---delta|--E|--Cluster_3", false, {}},
        {"adding a region", "Net", Button(B::Add), {1},
         "Net|-North|--A|---beta|---Alpha|---gamma|--B|---delta|--E|-Region_1", false, {}},
        {"editing a cluster saves after Cancel too", "A", Entry(M::Cluster_Menu, "Edit"), {0}, Unchanged,
         true, {}},
    };
    for (const TEditCase& c : cases) {
        // Names the running case in each failure message, since all cases share the same lines of
        // code.
        SCOPED_TRACE(c.Name);
        Focus(c.Focus);
        // Must happen before the command, because the dialog opens and is answered while the
        // command is still running.
        for (int answer : c.Answers)
            ctl::DialogSeam::setNextAnswer(answer);
        if (c.Command.Button)
            Click(*c.Command.Button);
        else if (c.Command.Entry)
            Choose(c.Command.Entry->first, c.Command.Entry->second);
        else
            Press(c.Command.Key);
        EXPECT_EQ(Shape(), c.Shape);
        EXPECT_EQ(Saved(), c.Saved);
        // The messages are gathered in the order shown, so a case with the right texts in the
        // wrong order would fail too.
        std::vector<QString> messages;
        for (const ctl::DialogSeam::Shown& d : ctl::DialogSeam::shown())
            if (!d.text.isEmpty())
                messages.push_back(d.title + "|" + d.text);
        EXPECT_EQ(messages, c.Shown);
        // An answer left over means that an expected dialog never opened, which an unchanged tree
        // alone would not reveal.
        EXPECT_EQ(ctl::DialogSeam::pendingAnswers(), 0);
        // Every case starts from the same tree in a fresh window.
        TearDown();
        // After the last case this still makes a window, which the framework's own TearDown then
        // ends. Each SetUp in the loop is thus paired with one TearDown.
        SetUp();
        // Stops the loop when the new window could not be set up, and equally when an assertion in
        // the case itself was fatal. Failed expectations are not fatal, and the remaining cases
        // still run.
        if (HasFatalFailure())
            return;
    }
}

// Deletes one empty cluster and one cluster with an agent, both with windows already made, because
// the two take different questions and differ in what is saved.
TEST_F(TreeEditTest, DeletingAClusterEndsItsWindowsTimersAndEntry)
{
    TClusterEntry* empty = Node("E")->Data.ClusterEntry;
    TClusterEntry* full = Node("B")->Data.ClusterEntry;
    Focus("B");
    Click(TTreeButton::Cluster);
    ASSERT_TRUE(TConsoleViews::StatusFormOf(full)->isVisible());
    ASSERT_TRUE(empty->Cluster->RepaintTimerActive());
    // E has no agent to open its windows with: one is added, its status and site windows opened
    // and the agent deleted again, which leaves E empty with its windows made.
    Focus("E");
    ctl::DialogSeam::setNextAnswer(1);
    Click(TTreeButton::Add);
    ASSERT_EQ(Node("E")->Children.size(), 1u);
    // The caption is kept because the new agent's node has to be found again by name after the
    // focus has moved back to E.
    const QString added = Node("E")->Children[0]->Data.Caption;
    Focus("E");
    Click(TTreeButton::Cluster);
    Click(TTreeButton::SiteView);
    ASSERT_TRUE(empty->StatusForm && empty->SiteViewForm);
    Focus(added);
    ctl::DialogSeam::setNextAnswer(1);
    Click(TTreeButton::Del);
    ASSERT_TRUE(Node("E")->Children.empty());
    // Deleting the last agent must leave the cluster's windows in place. Otherwise the later check
    // would pass without the deletion of the cluster having ended anything.
    ASSERT_TRUE(empty->StatusForm && empty->SiteViewForm);
    // The counts are taken after the added agent has gone again. Deleting E and B then removes two
    // clusters and one agent, delta, which gives clusters - 2 and agents - 1.
    const std::size_t clusters = form->Session().Network().ClusterList.size();
    const std::size_t agents = form->Session().Network().AgentList.Count();
    // A QPointer turns null when its object is destroyed. It therefore tells a destroyed window
    // from one that is merely hidden, and it can still be asked after the cluster entry that held
    // the form has gone.
    const QPointer<QObject> emptyWindow = empty->SiteViewForm;
    const QPointer<QObject> fullWindow = full->StatusForm;
    Focus("E");
    ctl::DialogSeam::setNextAnswer(1);
    Click(TTreeButton::Del);
    Focus("B");
    ctl::DialogSeam::setNextAnswer(1);
    Click(TTreeButton::Del);
    EXPECT_EQ(form->Session().Network().ClusterList.size(), clusters - 2);
    EXPECT_EQ(form->Session().Network().AgentList.Count(), agents - 1);
    EXPECT_TRUE(emptyWindow.isNull());
    EXPECT_TRUE(fullWindow.isNull());
}

// South lies directly after Sub in display order. A deletion that walks on past the end of Sub's
// branch would reach South's cluster as well, and this layout would show it.
TEST_F(TreeEditTest, DeletingANestedRegionTakesOnlyItsOwnClusters)
{
    // North's last child is the region Sub with one cluster; the region South follows North.
    TAgentRegistry& registry = form->Registry();
    // The nodes are built through the registry and the tree directly, which passes by the dialogs
    // and leaves the agent list file unwritten until the deletion.
    TAgentTreeNode* sub = Tree().AddRegionNode(Node("North"), registry.CreateRegion(registry.NewRegionData()), 1);
    sub->Data.Caption = "Sub";
    TAgentTreeNode* subCluster = Tree().AddClusterNode(sub, registry.CreateCluster(registry.NewClusterData()), 1);
    TAgentData data = registry.NewAgentData();
    data.Info.Name = "epsilon";
    Tree().AddAgentNode(subCluster, registry.CreateAgent(data, subCluster->Data.ClusterEntry), 1);
    TAgentTreeNode* south = Tree().AddRegionNode(Tree().FirstNode(), registry.CreateRegion(registry.NewRegionData()), 1);
    south->Data.Caption = "South";
    TClusterEntry* far = registry.CreateCluster(registry.NewClusterData());
    Tree().AddClusterNode(south, far, 1);
    // Counted with both new clusters present, so the expected loss of one is Sub's cluster alone.
    const std::size_t clusters = form->Session().Network().ClusterList.size();
    Focus("Sub");
    ctl::DialogSeam::setNextAnswer(1);
    Click(TTreeButton::Del);
    EXPECT_EQ(form->Session().Network().ClusterList.size(), clusters - 1);
    EXPECT_NE(registry.FindClusterEntryById(far->Cluster->Data.Index), nullptr);
    // Four are the agents loaded from the file. Epsilon, the fifth, has to go with Sub.
    EXPECT_EQ(form->Session().Network().AgentList.Count(), 4u);
    EXPECT_TRUE(Saved());
}

TEST_F(TreeEditTest, DeletingATemplateOrRequestNodeAsksAndGivesTheAssignmentUp)
{
    TAgentTreeNode* agentNode = Node("delta");
    // The agent is kept because the template nodes are built again from it at the end, which shows
    // whether the assignment itself is gone or just its node.
    TVeskAgent* agent = agentNode->Data.AgentEntry->Agent.get();
    ASSERT_EQ(agentNode->Children.size(), 1u);
    TAgentTreeNode* templateNode = agentNode->Children.front().get();
    TNagiosTemplate* tmpl = templateNode->Data.TemplateEntry;
    ASSERT_EQ(templateNode->Children.size(), 2u);
    // Makes a node current by its pointer instead of by a click on a caption, so only the current
    // row is set and no cell is pressed.
    const auto focus = [&](TAgentTreeNode* node) {
        form->TreeFrame().Agent_VST->setCurrentIndex(form->TreeFrame().Model().IndexOf(node));
    };
    // The question, with Cancel focused, answered by answer.
    const auto answer = [](int answer) {
        // The default index counts from 1 while the button list counts from 0: index 2 of two
        // buttons is buttons()[1], the Cancel button. Each call serves one dialog, so it is
        // repeated before each deletion.
        ctl::DialogSeam::setNextHandler([answer](QDialog& d) {
            auto* box = qobject_cast<ctl::TMsgDlg*>(&d);
            EXPECT_TRUE(box && box->defaultIndex() == 2 && box->buttons().size() == 2 && box->buttons()[1]->text() == "Cancel");
            return answer;
        });
    };

    // Cancel changes nothing.
    focus(templateNode->Children.front().get());
    answer(ctl::mrCancel);
    Click(TTreeButton::Del);
    EXPECT_EQ(ShownDialogs(), std::vector<QString>{Box + "The selected Request gets deleted! Are you sure ?"});
    EXPECT_FALSE(Saved());
    // Both sides are checked after Cancel, the template's own request list and the nodes shown for
    // it, as one could change without the other.
    EXPECT_EQ(tmpl->Requests->size(), 2u);
    EXPECT_EQ(agentNode->Children.front()->Children.size(), 2u);

    // A request first: it leaves its template, whose other request stays.
    ctl::DialogSeam::reset();
    // The node is reached from agentNode, which stays in the tree through all the steps, so the
    // test does not depend on the earlier template node surviving a rebuild.
    focus(agentNode->Children.front()->Children.front().get());
    answer(ctl::mrOk);
    Click(TTreeButton::Del);
    EXPECT_TRUE(Saved());
    ASSERT_EQ(tmpl->Requests->size(), 1u);
    // The first request was the focused one, so load has gone and disk, second in the file, is now
    // at the front.
    EXPECT_EQ(tmpl->Requests->front()->Name, "disk");
    ASSERT_EQ(agentNode->Children.size(), 1u);
    EXPECT_EQ(agentNode->Children.front()->Children.size(), 1u);

    // Then the template: no longer assigned, so no node comes back when they are rebuilt.
    QFile::remove(paths.AgentListFile);
    focus(agentNode->Children.front().get());
    answer(ctl::mrCancel);
    Click(TTreeButton::Del);
    EXPECT_FALSE(Saved());
    // Active is the template's assignment to the agent. Cancel leaves it set, and the confirmed
    // deletion below clears it while the template object itself remains readable.
    EXPECT_TRUE(tmpl->Active);
    answer(ctl::mrOk);
    Click(TTreeButton::Del);
    EXPECT_TRUE(Saved());
    EXPECT_FALSE(tmpl->Active);
    // Builds the template nodes anew from the agent's data. If just the node had been removed, web
    // would appear again here.
    Tree().AddTemplateNodes(agentNode, agent);
    EXPECT_TRUE(agentNode->Children.empty());
    // Three questions since the last reset: one for the request, one for the cancelled deletion of
    // the template and one for the confirmed one.
    EXPECT_EQ(ShownDialogs(), std::vector<QString>({Box + "The selected Request gets deleted! Are you sure ?",
                                  Box + "The selected Template gets deleted! Are you sure ?",
                                  Box + "The selected Template gets deleted! Are you sure ?"}));
}

// The rule that the last agent must stay applies to the agent's own node. Its template node can
// still be deleted, and both sides are tried here in turn.
TEST_F(TreeEditTest, ATemplateNodeOfTheOnlyAgentCanBeDeleted)
{
    // Empties cluster A one agent at a time, each with its question confirmed, until delta is the
    // only agent left.
    for (const char* name : {"beta", "Alpha", "gamma"}) {
        Focus(name);
        ctl::DialogSeam::setNextAnswer(1);
        Click(TTreeButton::Del);
    }
    ASSERT_EQ(form->Session().Network().AgentList.Count(), 1u);
    TAgentTreeNode* agentNode = Node("delta");
    form->TreeFrame().Agent_VST->setCurrentIndex(form->TreeFrame().Model().IndexOf(agentNode->Children.front().get()));
    // Drops the three questions of the loop from the record, so that the comparison below sees the
    // template's question alone.
    ctl::DialogSeam::reset();
    ctl::DialogSeam::setUnansweredResult(QDialog::Rejected);
    ctl::DialogSeam::setNextAnswer(1);
    Click(TTreeButton::Del);
    EXPECT_TRUE(agentNode->Children.empty());
    EXPECT_EQ(ShownDialogs(), std::vector<QString>{Box + "The selected Template gets deleted! Are you sure ?"});
    ctl::DialogSeam::reset();
    ctl::DialogSeam::setUnansweredResult(QDialog::Rejected);
    Focus("delta");
    // No answer is queued, because this is expected to be a refusal and not a question that could
    // be confirmed.
    Click(TTreeButton::Del);
    EXPECT_EQ(ShownDialogs(), std::vector<QString>{Box + "Currently there is only one Agent defined. It cannot be deleted!"});
}

TEST_F(TreeEditTest, ACancelledAddGivesEverythingBack)
{
    // The index counter, the list size and the number of tiles in use are all noted before the
    // dialog, since an add may take from each of them before the user has decided.
    const int32_t nextAgent = form->Session().Network().NextAgentIndex;
    const std::size_t agents = form->Session().Network().AgentList.Count();
    const int tiles = form->Views().Pool()->InUseCount();
    Focus("A");
    ctl::DialogSeam::setNextHandler([](QDialog& d) {
        // The name already contains the new index while the dialog is open: agents 0 to 3 exist,
        // so 4 is drawn. The counter must therefore be wound back when the dialog is rejected.
        EXPECT_EQ(qobject_cast<TSetupAgentNode_Form*>(&d)->AgentData.Info.Name, "Agent_4");
        return int(QDialog::Rejected);
    });
    Click(TTreeButton::Add);
    EXPECT_EQ(Shape(), Unchanged);
    EXPECT_EQ(form->Session().Network().NextAgentIndex, nextAgent);
    EXPECT_EQ(form->Session().Network().AgentList.Count(), agents);
    EXPECT_EQ(form->Views().Pool()->InUseCount(), tiles);
    EXPECT_FALSE(Saved());
}

TEST_F(TreeEditTest, SwitchingRegionAndClusterDrawsFreshIndicesAndCancelGivesThemBack)
{
    // With the small tree these are 1 and 3, the first region and cluster indices not yet in use.
    const int32_t regions = form->Session().Network().NextRegionIndex;
    const int32_t clusters = form->Session().Network().NextClusterIndex;
    // The last edited cluster stays in the dialog's record.
    Focus("B");
    // Accepting an edit of B first leaves B's data, index 1, as the last cluster edited. The
    // handler below then proves that switching to a cluster replaces that index with the fresh
    // one.
    ctl::DialogSeam::setNextAnswer(QDialog::Accepted);
    Click(TTreeButton::Edit);

    Focus("Net");
    ctl::DialogSeam::setNextHandler([&](QDialog& d) {
        auto& f = static_cast<TSetupRegionNode_Form&>(d);
        EXPECT_EQ(f.General_Frame1->Name_Edit->text(), "Region_" + QString::number(regions));
        f.Cluster_RB->click();
        // Expected is the fresh index, 3 here, and not the 1 of cluster B. Reusing B's index would
        // give two clusters the same one.
        EXPECT_EQ(f.ClusterData.Index, clusters);
        EXPECT_EQ(f.General_Frame1->Name_Edit->text(), "Cluster_" + QString::number(clusters));
        // Switching back and forth once more must not use up further indices. After the rejection
        // both counters are compared with their values from before the dialog.
        f.Region_RB->click();
        f.Cluster_RB->click();
        return int(QDialog::Rejected);
    });
    Click(TTreeButton::Add);
    EXPECT_EQ(form->Session().Network().NextRegionIndex, regions);
    EXPECT_EQ(form->Session().Network().NextClusterIndex, clusters);

    ctl::DialogSeam::setNextHandler([](QDialog& d) {
        auto& f = static_cast<TSetupRegionNode_Form&>(d);
        f.Cluster_RB->click();
        // Clicking OK runs the form's own handling of the button before the result is read, which
        // returning Accepted directly would skip.
        ClickOk(f);
        return d.result();
    });
    Click(TTreeButton::Add);
    TAgentTreeNode* added = Node("Cluster_" + QString::number(clusters));
    ASSERT_NE(added, nullptr);
    // The root was focused, so the new cluster hangs directly below it with no region between.
    EXPECT_EQ(added->Parent, Tree().FirstNode());
    EXPECT_EQ(added->Data.ClusterEntry->Cluster->Data.Index, clusters);
    EXPECT_TRUE(added->Data.ClusterEntry->Cluster->NotifyTimerActive());
    // The counter advances by one for the cluster kept, from 3 to 4, while the region counter
    // stays at 1.
    EXPECT_EQ(form->Session().Network().NextClusterIndex, clusters + 1);
    EXPECT_EQ(form->Session().Network().NextRegionIndex, regions) << "the region index drawn and not used is given back";
}

// The root and a region are edited in the same form, which tells them apart by its title and by
// what it lets the user change.
TEST_F(TreeEditTest, EditingTheRootThenARegion)
{
    Focus("Net");
    ctl::DialogSeam::setNextHandler([](QDialog& d) {
        auto& f = static_cast<TSetupRegionNode_Form&>(d);
        EXPECT_EQ(f.windowTitle(), "Setup Network Root");
        EXPECT_EQ(f.General_Frame1->Name_Edit->text(), "Net");
        f.General_Frame1->Name_Edit->setText("Plant");
        ClickOk(f);
        return d.result();
    });
    Click(TTreeButton::Edit);
    EXPECT_EQ(Tree().FirstNode()->Data.Caption, "Plant");
    EXPECT_TRUE(Saved());

    Focus("North");
    ctl::DialogSeam::setNextHandler([](QDialog& d) {
        auto& f = static_cast<TSetupRegionNode_Form&>(d);
        EXPECT_EQ(f.windowTitle(), "Setup Region/Cluster");
        EXPECT_EQ(f.General_Frame1->ShortName_Edit->text(), "No");
        // An existing region cannot be turned into a cluster, so this choice is open only while
        // adding.
        EXPECT_FALSE(f.Cluster_RB->isEnabled());
        f.General_Frame1->ShortName_Edit->setText("Nd");
        ClickOk(f);
        return d.result();
    });
    Click(TTreeButton::Edit);
    // Read from the region's own data and not from the form, which shows that the edit reached the
    // tree's node.
    EXPECT_EQ(Node("North")->Data.Region->Info.ShortName.str(), "Nd");
}

// An edit writes the agent list when it changes what the file holds, and leaves the file as it
// is (no new file, no new time) when it changes nothing.
TEST_F(TreeEditTest, AnEditWritesTheAgentListOnlyWhenItChangesIt)
{
    // Combines the inode with the modification time in nanoseconds, so it notices a file replaced
    // by a new one as well as one rewritten in place. Seconds 5 and nanoseconds 7 give 5000000007.
    // A missing file gives the pair 0 and -1.
    auto identity = [&] {
        struct stat st {};
        if (::stat(QFile::encodeName(paths.AgentListFile).constData(), &st) != 0)
            return std::pair<long long, long long>(0, -1);
        return std::pair<long long, long long>(static_cast<long long>(st.st_ino),
                                               static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec);
    };
    // An empty short name stands for pressing OK with nothing changed, and the field then keeps
    // its text.
    auto editNorth = [&](const QString& shortName) {
        ctl::DialogSeam::setNextHandler([shortName](QDialog& d) {
            auto& f = static_cast<TSetupRegionNode_Form&>(d);
            if (!shortName.isEmpty())
                f.General_Frame1->ShortName_Edit->setText(shortName);
            ClickOk(f);
            return d.result();
        });
        // The row clicked, then the edit button (a double click would also fold the region).
        QTreeView* view = form->TreeFrame().Agent_VST;
        const QPoint at = view->visualRect(form->TreeFrame().Model().IndexOf(Node("North"))).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        ASSERT_EQ(Tree().Focused(), Node("North"));
        QTest::mouseClick(form->TreeFrame().ToolButton(static_cast<int>(TTreeButton::Edit)), Qt::LeftButton);
        // Makes sure that the dialog really opened. Otherwise a click that missed would look the
        // same as an edit that rightly wrote nothing.
        EXPECT_EQ(ctl::DialogSeam::pendingAnswers(), 0);
    };
    editNorth(QString());
    ASSERT_TRUE(Saved()) << "the file was removed: the edit writes it";
    // The reference is taken after the first edit, because that one had to write the missing file
    // whatever was changed.
    const auto written = identity();
    editNorth(QString());
    EXPECT_EQ(identity(), written) << "OK without a change";
    editNorth("Nd");
    EXPECT_NE(identity(), written);
    QFile file(paths.AgentListFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("<SHORTNAME>Nd</SHORTNAME>"));
}

// The agent is connected by hand although its settings say not to connect by itself. Cancel must
// keep the connection as it was and not fall back to the setting.
TEST_F(TreeEditTest, CancellingAnAgentsDialogLeavesItConnected)
{
    TVeskAgent* agent = Node("beta")->Data.AgentEntry->Agent.get();
    ASSERT_FALSE(agent->Data.Connect.AutoConnect);
    agent->Connect();
    ASSERT_TRUE(agent->Connected());
    Focus("beta");
    ctl::DialogSeam::setNextAnswer(QDialog::Rejected);
    Click(TTreeButton::Edit);
    EXPECT_TRUE(agent->Connected());
    // The file was missing, so it is written here even though the dialog was cancelled.
    EXPECT_TRUE(Saved());

    // The site tile's configuration button leads to the same command.
    QFile::remove(paths.AgentListFile);
    ctl::DialogSeam::setNextAnswer(QDialog::Rejected);
    form->Views().EditAgent(*agent);
    EXPECT_TRUE(Saved());
    // The class name of the last dialog shows that the tile's way in opens the same form as the
    // tree's edit button.
    EXPECT_EQ(ctl::DialogSeam::shown().back().className, "TSetupAgentNode_Form");
}

// Tiles come from a pool, so the test follows both the agent's own pointer and the number in use.
// A tile taken off the agent but not returned would show up in the count.
TEST_F(TreeEditTest, AnAgentsEditGivesItsSiteTileBackOrTakesOne)
{
    TAgentEntry* entry = Node("beta")->Data.AgentEntry;
    ASSERT_NE(entry->SiteTile, nullptr);
    const int tiles = form->Views().Pool()->InUseCount();
    const auto answerWithSiteView = [](bool show) {
        ctl::DialogSeam::setNextHandler([show](QDialog& d) {
            // The handler changes the form's data directly and accepts without a click on OK.
            qobject_cast<TSetupAgentNode_Form*>(&d)->AgentData.SiteViewShow = show;
            return int(QDialog::Accepted);
        });
    };
    Focus("beta");
    answerWithSiteView(false);
    Click(TTreeButton::Edit);
    EXPECT_EQ(entry->SiteTile, nullptr);
    EXPECT_EQ(form->Views().Pool()->InUseCount(), tiles - 1);
    answerWithSiteView(true);
    Click(TTreeButton::Edit);
    // Only the presence of a tile is required. The pool need not hand out the same one as before.
    EXPECT_NE(entry->SiteTile, nullptr);
    EXPECT_EQ(form->Views().Pool()->InUseCount(), tiles);
}

// The prefixes tell the two orders apart. By caption "[0] beta" would stay before "[1] Alpha",
// while by name Alpha comes first, which is the expected result.
TEST_F(TreeEditTest, SortingWithIndexPrefixesOrdersByName)
{
    Tree().SetShowIdx(true);
    Tree().RefreshCaptions();
    Focus("A");
    Choose(TAgentTreeMenuBar::Cluster_Menu, "Sort Agents");
    EXPECT_EQ(Shape(), "Net|-North|--A|---[1] Alpha|---[0] beta|---[2] gamma|--B|---[3] delta|--E");
    Tree().SetShowIdx(false);
}

TEST_F(TreeEditTest, TheAgentLimit)
{
    // Holds its own reference to each added entry, so that exactly these can be taken out of the
    // list again.
    std::vector<TAgentEntryRef> standIns;
    // Fills the list up to the limit with empty entries that have no node in the tree, which is
    // enough for a check that counts the list.
    while (form->Session().Network().AgentList.Count() < static_cast<std::size_t>(TAgentRegistry::MaxAgentCount())) {
        standIns.push_back(std::make_shared<TAgentEntry>());
        form->Session().Network().AgentList.Add(standIns.back());
    }
    Focus("A");
    Click(TTreeButton::Add);
    Focus("beta");
    Click(TTreeButton::Duplicate);
    // Adding and duplicating are each refused once, with the same message.
    EXPECT_EQ(ShownDialogs(), std::vector<QString>(2, Box + "Maximum number of agents reached!"));
    ctl::DialogSeam::reset();
    ctl::DialogSeam::setUnansweredResult(QDialog::Rejected);
    // Adding below the root creates a region or a cluster and no agent, so the setup form must
    // still open with the agent list full.
    Focus("Net");
    ctl::DialogSeam::setNextAnswer(QDialog::Rejected);
    Click(TTreeButton::Add);
    ASSERT_EQ(ctl::DialogSeam::shown().size(), 1);
    EXPECT_EQ(ctl::DialogSeam::shown().front().className, "TSetupRegionNode_Form");
    // The entries leave the list before the window is ended, so TearDown meets the loaded agents
    // alone.
    for (const TAgentEntryRef& e : standIns)
        form->Session().Network().AgentList.Remove(e);
}

// Drag and drop by the view's own events.
class TreeDropTest : public TreeEditTest {
protected:
    // Drags the node onto the point of target's row (0 top edge, 1 middle, 2 bottom edge).
    bool Drop(const QString& dragged, const QString& target, int where, bool foreign = false)
    {
        TAgentTree_Frame& frame = form->TreeFrame();
        Focus(dragged);
        const QModelIndex from = frame.Model().IndexOf(Node(dragged));
        // Foreign data is an empty object without the tree's own format. For a real drag the model
        // itself makes the data from the dragged row, as the view would.
        std::unique_ptr<QMimeData> data(foreign ? new QMimeData : frame.Model().mimeData({from}));
        const QRect rect = frame.Agent_VST->visualRect(frame.Model().IndexOf(Node(target)));
        EXPECT_FALSE(rect.isEmpty()) << target.toStdString();
        // The edges are entered by one pixel so that the point stays inside the row. A row from y
        // 100 to 119 gives 101, 109 and 118 for top, middle and bottom.
        const QPoint at(rect.center().x(), where == 0 ? rect.top() + 1 : where == 1 ? rect.center().y() : rect.bottom() - 1);
        // As a real drag: the enter makes the view the drag's target, which then gets the rest.
        QDragEnterEvent enter(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        // sendEvent delivers at once, so each event has been handled when the call returns and its
        // acceptance can be read. The events go to the viewport, where the view receives its drag
        // events.
        QCoreApplication::sendEvent(frame.Agent_VST->viewport(), &enter);
        QDragMoveEvent move(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(frame.Agent_VST->viewport(), &move);
        QDropEvent drop(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(frame.Agent_VST->viewport(), &drop);
        // What the pointer promises during the move has to match what the drop does, for refused
        // drops as well as for accepted ones.
        EXPECT_EQ(move.isAccepted(), drop.isAccepted());
        return drop.isAccepted();
    }

    void ExpectAnExpandedTileDroppedIntoATakesItsRowsHeight(bool openBefore);
};

TEST_F(TreeDropTest, AnAgentDroppedBelowAnAgentOfAnotherClusterMovesThere)
{
    TAgentEntry* delta = Node("delta")->Data.AgentEntry;
    TClusterEntry* a = Node("A")->Data.ClusterEntry;
    // The value 3 is put on the root and on B so that the 0 expected after the drop shows that
    // both were worked out anew.
    Tree().FirstNode()->Data.StateImage = 3;
    Node("B")->Data.StateImage = 3;
    // The bottom edge of a row means the place after it, so delta lands between beta and Alpha.
    EXPECT_TRUE(Drop("delta", "beta", 2));
    EXPECT_EQ(Shape(), "Net|-North|--A|---beta|---delta|---Alpha|---gamma|--B|--E");
    EXPECT_EQ(delta->ClusterEntry, a);
    EXPECT_EQ(Node("B")->Data.StateImage, 0);
    EXPECT_EQ(Tree().FirstNode()->Data.StateImage, 0);
    // Its template nodes went with it, a level deeper than the agent.
    EXPECT_EQ(Node("delta")->Children.front()->Data.Level, 4);
    // A drop changes the tree in memory and leaves the file unwritten, as the move commands do.
    EXPECT_FALSE(Saved());

    // The same gesture within one cluster reorders it. The top edge means the place before the
    // row, so gamma goes ahead of beta.
    EXPECT_TRUE(Drop("gamma", "beta", 0));
    EXPECT_EQ(Shape(), "Net|-North|--A|---gamma|---beta|---delta|---Alpha|--B|--E");
}

// The operator expands delta's tile in B's site window with its own button and drags delta into
// A (listed there last: column 0 holds beta and Alpha, column 1 gamma and delta), whose window is
// open or, when closed, opened after the drop with V: the tile takes the collapsed height of
// its row, and the window paints two collapsed rows in both columns.
void TreeDropTest::ExpectAnExpandedTileDroppedIntoATakesItsRowsHeight(bool openBefore)
{
    TClusterEntry* a = Node("A")->Data.ClusterEntry;
    TClusterEntry* b = Node("B")->Data.ClusterEntry;
    TSnmpClientMain_Form& form = *this->form;
    // Two columns are set before A's window is first shown. With delta added there are four tiles,
    // hence two rows.
    a->Cluster->Data.SiteCols = 2;
    // A shown once, so that its tiles are its own; closed again unless it stays open.
    form.Views().Commands().ToggleClusterSiteView(a);
    TClusterSiteView_Form* siteA = TConsoleViews::SiteFormOf(a);
    ASSERT_TRUE(siteA && siteA->isVisible());
    // Toggling again hides the window but keeps the form, so siteA stays usable for the checks
    // that follow.
    if (!openBefore)
        form.Views().Commands().ToggleClusterSiteView(a);
    form.Views().Commands().ToggleClusterSiteView(b);
    TClusterSiteView_Form* siteB = TConsoleViews::SiteFormOf(b);
    ASSERT_EQ(siteA->isVisible(), openBefore);
    ASSERT_TRUE(siteB && siteB->isVisible());
    // The pointer is taken before the drop and used after it. The tile itself moves to the other
    // window, and the assertion on its window below confirms this.
    TSNMPClient_Frame* delta = TConsoleViews::SiteTileOf(*Node("delta")->Data.AgentEntry);
    // The button is addressed by its rectangle within the tile, so the click goes to the tile at
    // that point.
    const QPoint minimize = delta->ButtonRect(TSNMPClient_Frame::Minimize_TB).center();
    QTest::mouseClick(delta, Qt::LeftButton, Qt::NoModifier, minimize);
    ASSERT_FALSE(delta->Minimized);
    ASSERT_EQ(delta->height(), TSNMPClient_Frame::ExpandedHeight);

    EXPECT_TRUE(Drop("delta", "beta", 2));
    if (!openBefore) {
        // V on A, as the operator opens it: its row, then the tree's site-view button.
        Focus("A");
        QTest::mouseClick(form.TreeFrame().ToolButton(static_cast<int>(TTreeButton::SiteView)), Qt::LeftButton);
        ASSERT_TRUE(siteA->isVisible());
    }
    ASSERT_TRUE(siteA->SiteViews.contains(Node("delta")->Data.AgentEntry));
    ASSERT_EQ(delta->window(), siteA);
    // Appended to the open window it is last; the window opened after the drop lists it in
    // tree order, below beta.
    EXPECT_EQ(delta->Col, openBefore ? 1 : 0);
    EXPECT_EQ(delta->Row, 1);
    // Its partner: the tile beside it in the other column.
    TSNMPClient_Frame* gamma = nullptr;
    // The tile found depends on the case: Alpha beside an appended delta, and gamma when the
    // window lists its tiles in tree order.
    for (TAgentEntry* entry : siteA->SiteViews)
        if (TSNMPClient_Frame* tile = TConsoleViews::SiteTileOf(*entry); tile->Row == delta->Row && tile != delta)
            gamma = tile;
    ASSERT_TRUE(gamma);
    EXPECT_TRUE(delta->Minimized);
    // The mark of having been opened by the user must be cleared too, not just the height.
    EXPECT_FALSE(delta->UserExpanded);

    // What the window paints: two collapsed rows in both columns under the bar.
    QCoreApplication::processEvents();
    const QImage shot = siteA->grab().toImage();
    shot.save(TestEnv::outputDir() + (openBefore ? "site_window_after_drop.png" : "site_window_opened_after_drop.png"));
    EXPECT_EQ(siteA->ContentSize().height(), 2 * TSNMPClient_Frame::CollapsedHeight);
    EXPECT_EQ(delta->height(), TSNMPClient_Frame::CollapsedHeight);
    // mapTo needs the window to be an ancestor of the tile, which the assertion on delta's window
    // has established.
    const QPoint deltaAt = delta->mapTo(siteA, QPoint(0, 0));
    const QPoint gammaAt = gamma->mapTo(siteA, QPoint(0, 0));
    EXPECT_EQ(deltaAt.y(), gammaAt.y());
    // Both tiles of the row are painted at that height, the window's background nowhere between.
    const QColor background(0x55, 0x35, 0x35); // 3487061 as a Windows colour (blue, green, red)
    // Samples every tenth pixel down the collapsed height, 200 pixels in from the tile's left
    // edge. A tile shorter than its row would let the background show at one of these points.
    for (const QPoint& at : {deltaAt, gammaAt})
        for (int y = at.y(); y < at.y() + TSNMPClient_Frame::CollapsedHeight; y += 10)
            EXPECT_NE(shot.pixelColor(at.x() + 200, y), background) << at.x() << "," << y;
}

TEST_F(TreeDropTest, AnExpandedTileDroppedIntoAnotherClustersSiteWindowTakesItsRowsHeight)
{
    ExpectAnExpandedTileDroppedIntoATakesItsRowsHeight(true);
}

TEST_F(TreeDropTest, AnExpandedTileDroppedIntoAClusterWhoseSiteWindowIsClosedTakesItsRowsHeightWhenItOpens)
{
    ExpectAnExpandedTileDroppedIntoATakesItsRowsHeight(false);
}

TEST_F(TreeDropTest, AClusterDroppedOnTheRootGetsLevelOne)
{
    // The middle of the row means dropping onto the node, so A becomes the last child of the root.
    // Its level falls from 2 to 1, and its agents follow from 3 to 2.
    EXPECT_TRUE(Drop("A", "Net", 1));
    EXPECT_EQ(Shape(), "Net|-North|--B|---delta|--E|-A|--beta|--Alpha|--gamma");
}

TEST_F(TreeDropTest, RefusedDropsChangeNothing)
{
    EXPECT_FALSE(Drop("beta", "North", 1)) << "an agent on a region";
    // The middle of an agent's row is refused, while its edges are valid places for another agent.
    EXPECT_FALSE(Drop("beta", "gamma", 1)) << "an agent on an agent";
    EXPECT_FALSE(Drop("North", "A", 1)) << "a region on a cluster";
    // The bottom edge of delta would accept a real agent, so this refusal comes from the data
    // alone.
    EXPECT_FALSE(Drop("beta", "delta", 2, true)) << "data from outside the tree";
    // Checked once at the end, since a change made by one of the refused drops would still show
    // here.
    EXPECT_EQ(Shape(), Unchanged);
}

} // namespace
