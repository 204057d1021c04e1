// The main window's commands through the running window: import and export of agent lists with
// their backups, the tree's menu entries with their questions, the status popup, compact mode and
// the agent dialog's refresh message. Dialogs are answered through the dialog seam; the files are
// real files in a temporary data folder.
#include "console/SnmpClientMain_Form.h"

#include "common/AppEnv.h"
#include "common/DateTime.h"
#include "platform/WallClock.h"
#include "common/LogMessage.h"
#include "model/NetworkState.h"
#include "common/MonitorGeometry.h"
#include "console/Status_Frame.h"
#include "controls/DialogSeam.h"
#include "controls/WaitForm.h"
#include "model/AgentEntries.h"
#include "model/AgentTree.h"
#include "platform/RegistryStore.h"
#include "platform/TickCount.h"
#include "session/StatusMessages.h"
#include "tests/session/AgentListXml.h"
#include "tests/support/TestClocks.h"
#include "tests/support/StatusPopupClick.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TreeMenuClick.h"
#include "ui/tree/AgentTreeButtons.h"
#include "ui/tree/AgentTreeMenuBar.h"
#include "ui/tree/AgentTreeModel.h"
#include "ui/tree/AgentTree_Frame.h"
#include "ui/views/ConsoleViews.h"
#include "ui/dialogs/SetupAgentNode_Form.h"
#include "ui/views/ViewGlobals.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QMenu>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include <gtest/gtest.h>

#include "tests/console/WindowTestSupport.h"

using ctl::DialogSeam;
using WindowTest::ShownDialogs;

namespace {

using M = TAgentTreeMenuBar;

// The expected dialog entries below are a title, a bar and a text, so the file dialog, which has
// no text to compare, appears as "Open|".
const QString Caption = QStringLiteral("brakovel-Orvanta");
const QString ImportQuestion = Caption + "|Loading a complete new Agent List! Are you sure?";

// The agent's name is put in by replacing a fixed NAME element of the generated XML. If the
// generator's own name ever differs from web-agent, nothing is replaced and every caller silently
// gets that other name.
QString ListText(const QString& agentName)
{
    AgentListXml::TOptions o;
    o.BaseUrl = QStringLiteral("http://127.0.0.1:9/nagios/cgi-bin/");
    return AgentListXml::Make(o).replace(QStringLiteral("<NAME>web-agent</NAME>"),
                                         QStringLiteral("<NAME>%1</NAME>").arg(agentName));
}

// A missing file and an empty one both give an empty array. An equality check of two reads
// therefore also holds when neither file can be opened, so callers check existence or content
// where that matters.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The names come from a snapshot of the session's list, not from the tree. Empty entries and
// entries without an agent are skipped, so the result can be shorter than the list.
QStringList AgentNames(TSnmpClientMain_Form& window)
{
    QStringList names;
    for (const TAgentEntryRef& entry : window.Session().Network().AgentList.Snapshot())
        if (entry && entry->Agent)
            names << entry->Agent->Data.Info.Name;
    return names;
}

// The next file dialog chooses file; what it proposed is kept in proposed.
void ChooseInDialog(const QString& file, QString* proposed = nullptr)
{
    // The handler runs when the dialog opens, after this function has returned, so the string
    // behind proposed must still exist then. The cast relies on the next dialog being a file
    // dialog.
    DialogSeam::setNextHandler([file, proposed](QDialog& d) {
        auto& dialog = static_cast<QFileDialog&>(d);
        // The proposal is read before selectFile replaces it. With nothing selected, value(0)
        // gives an empty string instead of failing.
        if (proposed)
            *proposed = dialog.selectedFiles().value(0);
        // An empty path stands for the operator's Cancel, and the proposal has already been kept
        // by then.
        if (file.isEmpty())
            return int(QDialog::Rejected);
        dialog.selectFile(file);
        return int(QDialog::Accepted);
    });
}

// SetUp prepares only the folder and the dialog answers. The window comes from Start, so that a
// test can decide first whether a list file exists.
class MainWindowCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // AppClosing is shared by the whole process, so it is cleared on both sides of a test and
        // no window starts in the closing state of an earlier one.
        AppClosing = false;
        // The folder carries the running test's name, which keeps the files of different tests
        // apart.
        dir = TestEnv::freshDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
        SetupDataPaths(dir, 1, paths);
        ResetDialogs();
    }
    // Tests also call this halfway through, so that the next comparison with ShownDialogs sees
    // only the dialogs shown from there on.
    static void ResetDialogs()
    {
        DialogSeam::reset();
        // A dialog that a test did not expect must not block it.
        DialogSeam::setUnansweredResult(1);
    }
    void TearDown() override
    {
        // The window is destroyed before the stored sizes are deleted. In the other order, a size
        // written while it closes would survive into the next test.
        form.reset();
        // The window sizes these tests store would be the next window's start size.
        for (const char* name : {"height_main", "width_main", "height_veskager_console_main_min", "width_veskager_console_main_min"})
            Platform::CurrentUserRegistry().DeleteValue(GetRegistryKey(), QString::fromLatin1(name));
        DialogSeam::reset();
        AppClosing = false;
    }

    // The list file has to be written before the console is made, because the console reads it
    // while starting. With withList false the console starts with no list file at all.
    void Start(bool withList = true)
    {
        if (withList) {
            ASSERT_TRUE(AgentListXml::Write(paths.AgentListFile, ListText("web-agent")));
        }
        TConsoleSetup setup;
        setup.Paths = paths;
        // A fixed answer keeps the tests independent of the TLS support installed on the machine.
        setup.OptionalTlsAvailable = [] { return true; };
        setup.Ciphers = TCipherPasswords{"abcdefghijkl", "mnopqrstuvwx"};
        // A request to end the process is only counted, so the test program goes on and can check
        // that an import made none. The hook captures the fixture, which TearDown respects by
        // destroying the window first.
        setup.OptionalEndProcess = [this] { ++ended; };
        setup.ProgramDir = dir;
        // Every worker factory is replaced by one that ignores its status sink and returns a
        // NoThread object.
        for (auto& make : setup.Workers.Make)
            make = [](IStatusSink&) { return std::make_unique<WindowTest::NoThread>(); };
        form = WindowTest::MakeConsole(std::move(setup));
        form->show();
        // Dialogs that came up during the start are dropped from the record, so the tests count
        // only their own.
        ResetDialogs();
    }

    // The operator's choice of the entry in the tree's menu bar.
    void Menu(M::TItem item, const char* caption)
    {
        // ASSERT_TRUE returns from the function it stands in, which is why this helper and its
        // callers Import and Start return void. The caption in the message tells which entry was
        // not found.
        ASSERT_TRUE(TreeMenuClick::Choose(*form->TreeFrame().Menu_Panel, item, QString::fromLatin1(caption))) << caption;
    }

    // Answers the import's question with Yes and its open dialog with file.
    void Import(const QString& file)
    {
        // Answers are used up in the order they are queued: the question takes the 1, then the
        // file dialog takes the handler. Both must be queued before the menu entry is chosen,
        // because the dialogs run inside that call.
        DialogSeam::setNextAnswer(1);
        ChooseInDialog(file);
        Menu(M::AgentTree_Menu, "Import Agent List");
    }

    // Gives bare names in name order, so callers put the folder in front themselves. A folder that
    // does not exist gives an empty list, the same as an empty one.
    QStringList FilesIn(const QString& folder) const { return QDir(folder).entryList(QDir::Files, QDir::Name); }

    // Returns the first match in display order, or null if the tree has no such node. An import
    // rebuilds the nodes, so look them up again afterwards.
    TAgentTreeNode* NodeOfKind(TAgentTreeNodeKind kind)
    {
        for (TAgentTreeNode* node : form->Tree().DisplayOrder())
            if (node->Data.Kind == kind)
                return node;
        return nullptr;
    }

    // File names are appended directly, so the path has to end with a separator.
    QString dir;
    TDataPaths paths;
    WindowTest::TConsoleRef form;
    int ended = 0;
};

} // namespace

TEST_F(MainWindowCommandsTest, ImportReplacesTheNetworkAndKeepsTheOldListTwice)
{
    Start();
    ASSERT_EQ(AgentNames(*form), QStringList{"web-agent"});
    // Read after the start, so this is the file as the running console left it and as the import
    // will find it.
    const QByteArray before = ReadAll(paths.AgentListFile);
    const QString chosen = dir + "new_list.xml";
    ASSERT_TRUE(AgentListXml::Write(chosen, ListText("yard-agent")));
    // The fixed day makes the backup's name predictable: 5 March 2026 becomes the prefix
    // 05_03_2026_, day first. The digits after it are matched only by pattern.
    Platform::SetWallClock([] { return QDateTime(QDate(2026, 3, 5), QTime(12, 0)); });

    Import(chosen);

    // The fixed clock is removed before the first ASSERT that follows. A failing ASSERT leaves the
    // test at once, and the date would then stay in force for later tests.
    Platform::SetWallClock({});
    EXPECT_EQ(ShownDialogs(), (std::vector<QString>{ImportQuestion, "Open|"}));
    EXPECT_EQ(AgentNames(*form), QStringList{"yard-agent"});
    // The session's list was checked above. The tree is a second holder of the agents and has to
    // show the new one too.
    const TAgentTreeNode* agent = NodeOfKind(nkAgent);
    ASSERT_TRUE(agent);
    EXPECT_EQ(agent->Data.AgentEntry->Agent->Data.Info.Name, "yard-agent");
    EXPECT_TRUE(ReadAll(paths.AgentListFile).contains("<NAME>yard-agent</NAME>"));
    EXPECT_FALSE(form->TreeFrame().isHidden());
    EXPECT_EQ(ended, 0);

    // The file as it was before the import, and the network as it was before the clearing.
    const QStringList copies = FilesIn(paths.AgentListsDir);
    // The size is asserted, not just expected, because copies[0] below needs an element.
    ASSERT_EQ(copies.size(), 1);
    EXPECT_TRUE(QRegularExpression("^\\d+_agentlist\\.xml$").match(copies[0]).hasMatch()) << copies[0].toStdString();
    // The copy of the file must match byte for byte, whereas the backup below is written from the
    // network in memory and is checked only for its agent.
    EXPECT_EQ(ReadAll(paths.AgentListsDir + copies[0]), before);
    const QStringList backups = FilesIn(paths.BackupDir);
    ASSERT_EQ(backups.size(), 1);
    EXPECT_TRUE(QRegularExpression("^05_03_2026_\\d+_AgentList\\.xml$").match(backups[0]).hasMatch())
        << backups[0].toStdString();
    EXPECT_TRUE(ReadAll(paths.BackupDir + backups[0]).contains("<NAME>web-agent</NAME>"));

    // A second import keeps every earlier copy.
    Import(chosen);
    // One more file in each folder means that the second import found unused names and overwrote
    // neither earlier copy.
    EXPECT_EQ(FilesIn(paths.AgentListsDir).size(), 2);
    EXPECT_EQ(FilesIn(paths.BackupDir).size(), 2);
    EXPECT_EQ(AgentNames(*form), QStringList{"yard-agent"});
}

TEST_F(MainWindowCommandsTest, AFileThatCannotBeReadChangesNothing)
{
    Start();
    const QByteArray before = ReadAll(paths.AgentListFile);
    // The entry itself is kept, not its name. A list that had been cleared and loaded again with
    // the same content would still fail the comparison below.
    const TAgentEntryRef entry = form->Session().Network().AgentList.Snapshot().at(0);
    struct TCase {
        const char* Name;
        QByteArray Text;
    };
    // The three texts fail for different reasons: the first is not well formed, the second is well
    // formed but has a foreign root, and the third has the right root behind a document type that
    // declares an entity.
    const TCase cases[] = {
        {"not xml", "<not xml"},
        {"other root", "<?xml version=\"1.0\"?><Other/>"},
        {"doctype", "<!DOCTYPE x [<!ENTITY a \"b\">]><Orvanta_Agent_List/>"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case starts with an empty record, otherwise the second one would see six dialogs
        // instead of three.
        ResetDialogs();
        const QString chosen = dir + "bad.xml";
        QFile file(chosen);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.Text);
        // Closing writes the buffered text to disk before the import opens the same file.
        file.close();

        Import(chosen);

        // Only the question and the file dialog have queued answers. The error message is closed
        // by the default result set in ResetDialogs.
        EXPECT_EQ(ShownDialogs(), (std::vector<QString>{ImportQuestion, "Open|", Caption + "|Import Agentlist - General Error"}));
        EXPECT_EQ(ReadAll(paths.AgentListFile), before);
        ASSERT_EQ(form->Session().Network().AgentList.Count(), 1);
        EXPECT_EQ(form->Session().Network().AgentList.Snapshot().at(0), entry);
        EXPECT_TRUE(FilesIn(paths.AgentListsDir).isEmpty());
        EXPECT_TRUE(FilesIn(paths.BackupDir).isEmpty());
        EXPECT_EQ(ended, 0);
    }
}

TEST_F(MainWindowCommandsTest, ImportWithoutACurrentListCopiesTheFileOnly)
{
    Start(false);
    ASSERT_FALSE(QFileInfo::exists(paths.AgentListFile));
    const QString chosen = dir + "first.xml";
    ASSERT_TRUE(AgentListXml::Write(chosen, ListText("first-agent")));

    Import(chosen);

    EXPECT_EQ(AgentNames(*form), QStringList{"first-agent"});
    EXPECT_TRUE(ReadAll(paths.AgentListFile).contains("<NAME>first-agent</NAME>"));
    // There was no earlier file to copy, so this folder stays empty, while the network in memory
    // is still backed up before it is cleared.
    EXPECT_TRUE(FilesIn(paths.AgentListsDir).isEmpty());
    EXPECT_EQ(FilesIn(paths.BackupDir).size(), 1);
}

TEST_F(MainWindowCommandsTest, CancellingTheQuestionOrTheDialogChangesNothing)
{
    Start();
    const QByteArray before = ReadAll(paths.AgentListFile);
    const TAgentEntryRef entry = form->Session().Network().AgentList.Snapshot().at(0);
    const QString chosen = dir + "new_list.xml";
    ASSERT_TRUE(AgentListXml::Write(chosen, ListText("yard-agent")));

    // The question's Cancel, then the dialog's.
    DialogSeam::setNextAnswer(2);
    Menu(M::AgentTree_Menu, "Import Agent List");
    // This time the question is accepted, and the empty path then cancels the file dialog.
    DialogSeam::setNextAnswer(1);
    ChooseInDialog(QString());
    Menu(M::AgentTree_Menu, "Import Agent List");

    // The question appears twice but the file dialog once, because the first attempt already ended
    // at the question.
    EXPECT_EQ(ShownDialogs(), (std::vector<QString>{ImportQuestion, ImportQuestion, "Open|"}));
    EXPECT_EQ(ReadAll(paths.AgentListFile), before);
    EXPECT_EQ(form->Session().Network().AgentList.Snapshot().at(0), entry);
    EXPECT_TRUE(FilesIn(paths.AgentListsDir).isEmpty());
    EXPECT_TRUE(FilesIn(paths.BackupDir).isEmpty());
}

TEST_F(MainWindowCommandsTest, ExportProposesAFreshNameAndReadsBackAsTheSameNetwork)
{
    Start();
    QString first;
    // Cancelling still delivers the proposed path, which the second export then uses as its
    // target.
    ChooseInDialog(QString(), &first);
    Menu(M::AgentTree_Menu, "Export Agent Listt");
    EXPECT_TRUE(FilesIn(paths.AgentListsDir).isEmpty()); // cancelled: nothing written
    // The path is checked together with its folder: a number in front of _AgentList.xml, inside
    // AgentLists.
    EXPECT_TRUE(QRegularExpression("/AgentLists/\\d+_AgentList\\.xml$").match(first).hasMatch()) << first.toStdString();

    QString proposed;
    ChooseInDialog(first, &proposed);
    Menu(M::AgentTree_Menu, "Export Agent Listt");
    ASSERT_TRUE(QFileInfo::exists(first));
    EXPECT_TRUE(ReadAll(first).contains("<NAME>web-agent</NAME>"));

    // The next proposal never names the file just written.
    QString next;
    ChooseInDialog(QString(), &next);
    Menu(M::AgentTree_Menu, "Export Agent Listt");
    EXPECT_NE(next, first);
    // Besides differing from the file just written, the proposal must not name any file that is
    // already there.
    EXPECT_FALSE(QFileInfo::exists(next));

    // The export read back in gives the same network.
    Import(first);
    // The agent's name and the cluster's name below stand for the whole network in this
    // comparison.
    EXPECT_EQ(AgentNames(*form), QStringList{"web-agent"});
    const TAgentTreeNode* cluster = NodeOfKind(nkCluster);
    ASSERT_TRUE(cluster);
    EXPECT_EQ(cluster->Data.ClusterEntry->Cluster->Data.Info.Name, "Plant");
}

TEST_F(MainWindowCommandsTest, RootWideViewCommandsAskFirstAndClusterOnesDoNot)
{
    Start();
    TAgentTree& tree = form->Tree();
    const TAgentEntryRef entry = form->Session().Network().AgentList.Snapshot().at(0);
    // The tile is removed first, so that its absence after Cancel and its presence after Yes both
    // mean something.
    form->Views().RemoveSiteView(*entry);
    // The view commands work on the focused node. The first node is the root, which makes their
    // scope the whole tree and brings up the question.
    tree.SetFocused(tree.FirstNode());

    DialogSeam::setNextAnswer(2);
    Menu(M::Region_Menu, "Add SiteView");
    EXPECT_FALSE(entry->SiteTile);
    DialogSeam::setNextAnswer(1);
    Menu(M::Region_Menu, "Add SiteView");
    EXPECT_TRUE(entry->SiteTile);
    const QString question = Caption + "|Add SiteView to all Regions and Clusters?";
    // Both attempts asked, the refused one and the accepted one.
    EXPECT_EQ(ShownDialogs(), (std::vector<QString>{question, question}));

    // The same on a cluster: no question.
    ResetDialogs();
    tree.SetFocused(NodeOfKind(nkCluster));
    Menu(M::Cluster_Menu, "Remove SiteView");
    EXPECT_FALSE(entry->SiteTile);
    Menu(M::Cluster_Menu, "Add StatusView");
    EXPECT_TRUE(entry->Agent->Data.StatViewShow);
    EXPECT_TRUE(ShownDialogs().empty());

    // The sort runs under the wait window, which is closing again when it returns.
    ctl::TWait_Form waitForm;
    // The global points to a local object, so it has to be set back to null before that object
    // goes out of scope at the end of the test.
    ctl::Wait_Form = &waitForm;
    Menu(M::Cluster_Menu, "Sort Agents");
    EXPECT_TRUE(waitForm.closePending() || !waitForm.isVisible());
    EXPECT_EQ(waitForm.Mode, 1);
    EXPECT_TRUE(waitForm.closePending());
    // The close is only pending here. The main window stays blocked until the minimum showing time
    // has passed.
    EXPECT_EQ(waitForm.BlockedOwner(), form.get());
    // Its 400 ms over, the wait window goes and the window is the operator's again.
    {
        // The clock is moved to now plus the minimum time and the timer's method is called
        // directly, so the test does not have to wait. The inner block ends the replaced clock
        // straight after.
        const std::uint64_t later = Platform::TickCountMs() + ctl::TWait_Form::MinimumShowMs;
        const TTestTicks ticks([later] { return later; });
        waitForm.CloseTimer();
    }
    EXPECT_EQ(waitForm.BlockedOwner(), nullptr);
    ctl::Wait_Form = nullptr;

    tree.SetFocused(tree.FirstNode());
    DialogSeam::setNextAnswer(1);
    Menu(M::Region_Menu, "Remove StatusView");
    EXPECT_FALSE(entry->Agent->Data.StatViewShow);
    // A single entry is enough to show that the cluster commands and the sort asked nothing, since
    // the record was last emptied before them.
    EXPECT_EQ(ShownDialogs(), (std::vector<QString>{Caption + "|Remove StatusView from all Regions and Clusters?"}));
}

TEST_F(MainWindowCommandsTest, ExpandAndCollapseReachEveryNodeOfTheirScope)
{
    Start();
    TAgentTree& tree = form->Tree();
    QTreeView& view = *form->TreeFrame().Agent_VST;
    TAgentTreeModel& model = form->TreeFrame().Model();
    // The nodes with children are collected while the tree is in its starting state, because only
    // they can be expanded or collapsed.
    std::vector<TAgentTreeNode*> parents;
    for (TAgentTreeNode* node : tree.DisplayOrder())
        if (!node->Children.empty())
            parents.push_back(node);
    ASSERT_GE(parents.size(), 3u); // root, region, cluster, agent with its template
    // The view's own state and the flag stored in the node are checked together, as a command must
    // not change one without the other.
    auto expanded = [&](TAgentTreeNode* node) { return view.isExpanded(model.IndexOf(node)) && node->Data.Expanded == 1; };
    auto collapsed = [&](TAgentTreeNode* node) { return !view.isExpanded(model.IndexOf(node)) && node->Data.Expanded == 0; };

    // As painted: the rows below the root, shown before, are gone after Collapse Tree, and back
    // after Expand Tree.
    const QRect below = view.visualRect(model.IndexOf(parents[1]));
    ASSERT_TRUE(view.viewport()->rect().contains(below));
    // Compares every pixel from that row down to the lower edge with the area's first pixel. One
    // that differs means something is drawn there. With a row top of 20 in an image 300 high, the
    // area is 280 high and y runs from 20 to 299.
    const auto paintedBelowRoot = [&] {
        const QImage image = view.viewport()->grab().toImage();
        const QRect area(0, below.top(), image.width(), image.height() - below.top());
        const QRgb first = image.pixel(area.topLeft());
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (image.pixel(x, y) != first)
                    return true;
        return false;
    };
    ASSERT_TRUE(paintedBelowRoot());

    Menu(M::AgentTree_Menu, "Collapse Tree");
    for (TAgentTreeNode* node : parents)
        EXPECT_TRUE(collapsed(node));
    EXPECT_FALSE(paintedBelowRoot());
    Menu(M::AgentTree_Menu, "Expand Tree");
    for (TAgentTreeNode* node : parents)
        EXPECT_TRUE(expanded(node));
    EXPECT_TRUE(paintedBelowRoot());

    TAgentTreeNode* cluster = NodeOfKind(nkCluster);
    tree.SetFocused(cluster);
    Menu(M::AgentTree_Menu, "Collapse Node");
    // Collapse Node must stay inside the focused cluster, so the root above it remains open.
    EXPECT_TRUE(expanded(tree.FirstNode()));
    EXPECT_TRUE(collapsed(cluster));
    // The agents' own branches must be closed as well, not merely hidden by the closed cluster.
    for (const auto& agent : cluster->Children)
        if (!agent->Children.empty()) {
            EXPECT_TRUE(collapsed(agent.get()));
        }
    Menu(M::AgentTree_Menu, "Expand Node");
    EXPECT_TRUE(expanded(cluster));

    // Without a focused node nothing happens.
    tree.SetFocused(nullptr);
    Menu(M::AgentTree_Menu, "Collapse Node");
    EXPECT_TRUE(expanded(cluster));
}

// The side menu's view buttons stay hidden; their actions are the main window's view commands on
// the focused agent, each turning its view over and back.
TEST_F(MainWindowCommandsTest, TheHiddenSideMenuViewButtonsActionsTurnTheFocusedAgentsViews)
{
    Start();
    const TAgentEntryRef entry = form->Session().Network().AgentList.Snapshot().at(0);
    TAgentTree_Frame& frame = form->TreeFrame();
    for (TTreeButton b : {TTreeButton::StatViewAdd, TTreeButton::SiteViewAdd})
        EXPECT_TRUE(frame.ToolButton(static_cast<int>(b))->isHidden()) << static_cast<int>(b);
    form->Tree().SetFocused(form->Tree().FindAgentNode(entry.get()));
    // The starting states are read, not assumed, so the test holds whichever way the views begin.
    const bool statusShown = entry->Agent->Data.StatViewShow;
    const bool tiled = entry->SiteTile;
    // The first round must give the opposite of the start and the second the start again: a view
    // shown at first is hidden after round 1 and shown after round 2.
    for (int round = 1; round <= 2; ++round) {
        frame.Action("StatViewAdd_TBClick")->trigger();
        EXPECT_EQ(entry->Agent->Data.StatViewShow, round == 1 ? !statusShown : statusShown) << round;
        frame.Action("SiteViewAdd_TBClick")->trigger();
        EXPECT_EQ(static_cast<bool>(entry->SiteTile), round == 1 ? !tiled : tiled) << round;
    }
    EXPECT_TRUE(ShownDialogs().empty());
}

TEST_F(MainWindowCommandsTest, StatusPopupActsOnItsAgentAndNeedsASiteTileToConnect)
{
    Start();
    const TAgentEntryRef entry = form->Session().Network().AgentList.Snapshot().at(0);
    form->Views().RemoveSiteView(*entry);
    ASSERT_FALSE(entry->SiteTile);
    const bool connected = entry->Agent->Connected();

    QMenu& popup = *form->Views().Status_PopupMenu();
    TAgentTree_Frame& frame = form->TreeFrame();
    // Focuses a row through a real click on its column 3. The row is scrolled into view first,
    // because the click needs a position inside the viewport.
    const auto clickRow = [&](TAgentTreeNode* node) {
        const QModelIndex index = frame.Model().IndexOf(node).siblingAtColumn(3);
        frame.Agent_VST->scrollTo(index);
        QTest::mouseClick(frame.Agent_VST->viewport(), Qt::LeftButton, {}, frame.Agent_VST->visualRect(index).center());
        ASSERT_EQ(form->Tree().Focused(), node);
    };

    // The popup opens only on a tile, which it names; unnamed, its actions act on nothing.
    PopupAgentIndex = NoPopupAgent;
    clickRow(form->Tree().FirstNode());
    StatusPopupClick::Entry(popup, "pmiConnectClick")->trigger();
    StatusPopupClick::Entry(popup, "pmiGoToClick")->trigger();
    // With no agent named, Connect leaves the connection as it was and GoTo leaves the focus on
    // the root.
    EXPECT_EQ(entry->Agent->Connected(), connected);
    EXPECT_EQ(form->Tree().Focused(), form->Tree().FirstNode());

    // The agent's tile in its cluster's status window, which the title bar's button opens.
    TAgentTreeNode* agentNode = form->Tree().FindAgentNode(entry.get());
    // The agent node's parent is its cluster, which must have the focus before the button opens
    // that cluster's status window.
    clickRow(agentNode->Parent);
    QTest::mouseClick(frame.ToolButton(static_cast<int>(TTreeButton::Cluster)), Qt::LeftButton);
    TStatusView_Frame* tile = TConsoleViews::StatusTileOf(*entry);
    ASSERT_TRUE(tile && tile->isVisible());
    ASSERT_TRUE(StatusPopupClick::Choose(*tile, popup, "pmiConnectClick"));
    // Opening the popup on the tile has stored this agent's index, and it is still set after the
    // choice.
    EXPECT_EQ(PopupAgentIndex, entry->Agent->Data.Index);
    ASSERT_TRUE(StatusPopupClick::Choose(*tile, popup, "pmiDisconnectClick"));
    EXPECT_EQ(entry->Agent->Connected(), connected);

    // The focus is moved to the root first, otherwise GoTo could not be seen to bring it back to
    // the agent.
    clickRow(form->Tree().FirstNode());
    ASSERT_TRUE(StatusPopupClick::Choose(*tile, popup, "pmiGoToClick"));
    EXPECT_FALSE(popup.isVisible());
    EXPECT_EQ(form->Tree().Focused(), agentNode);

    QStringList entries;
    QStringList handlers;
    // Separators are actions of the menu too and would otherwise add empty texts to the
    // comparison.
    for (const QAction* action : popup.actions())
        if (!action->isSeparator()) {
            entries << action->text();
            handlers << action->objectName();
        }
    EXPECT_EQ(entries, (QStringList{"GoTo Agent TreeView", "Connect", "Disconnect", "Static SiteView"}));
    EXPECT_EQ(handlers, (QStringList{"pmiGoToClick", "pmiConnectClick", "pmiDisconnectClick", "StaticSiteView1Click"}));
    // The index is a global that outlives the window, so it is cleared for the tests that follow.
    PopupAgentIndex = NoPopupAgent;
}

TEST_F(MainWindowCommandsTest, CompactModeRoundTripRestoresTheFullWindow)
{
    Start();
    // Centring is switched off so that leaving compact mode has to restore the exact old position.
    form->EditSettings().General.CenterApp = false;
    form->resize(1010, 640);
    form->move(30, 40);
    const QRect full = form->geometry();
    // The strip's height is read in full mode, as the compact height is derived from it: one pixel
    // more than the strip.
    const int strip = form->Status_Frame()->height();

    form->Status_Frame()->MinMax_TB->click();
    EXPECT_TRUE(form->CompactMode());
    EXPECT_TRUE(form->TreeFrame().isHidden());
    // Width, minimum and maximum are all equal, so the compact window cannot be resized sideways.
    EXPECT_EQ(form->width(), 850);
    EXPECT_EQ(form->minimumWidth(), 850);
    EXPECT_EQ(form->maximumWidth(), 850);
    EXPECT_EQ(form->height(), strip + 1);
    EXPECT_EQ(form->pos(), full.topLeft());
    int h = 0;
    int w = 0;
    // The full size is stored on entering compact mode. LoadFormSize fills the height first and
    // the width second, the reverse of QSize's order.
    ASSERT_TRUE(LoadFormSize("veskager_console_main_min", h, w));
    EXPECT_EQ(QSize(w, h), full.size());

    form->Status_Frame()->MinMax_TB->click();
    EXPECT_FALSE(form->CompactMode());
    EXPECT_EQ(form->geometry(), full);
    EXPECT_EQ(form->minimumHeight(), 200);

    // With CenterApp the window comes back centred on its monitor.
    form->EditSettings().General.CenterApp = true;
    // Toggling twice goes into compact mode and out again, and only the way out applies the
    // centring.
    form->ToggleCompactMode();
    form->ToggleCompactMode();
    EXPECT_EQ(form->size(), full.size());
    // The monitor is the one that holds the old top left corner, and the window is centred there
    // at its full size.
    EXPECT_EQ(form->pos(), CenterOnMonitor(MonitorIndexAt(full.x(), full.y()), full.width(), full.height()));
}

TEST_F(MainWindowCommandsTest, AnImportInCompactModeKeepsTheWindowCompact)
{
    Start();
    form->ToggleCompactMode();
    const QString chosen = dir + "new_list.xml";
    ASSERT_TRUE(AgentListXml::Write(chosen, ListText("yard-agent")));
    // The tree's menus are hidden with the tree: the import's action is triggered by its name.
    DialogSeam::setNextAnswer(1);
    ChooseInDialog(chosen);
    form->TreeFrame().Action("Import1Click")->trigger();
    EXPECT_EQ(AgentNames(*form), QStringList{"yard-agent"});
    // The import rebuilds the network and the tree, yet neither the mode nor the width of 850 may
    // change. The tree comes back only with the next toggle.
    EXPECT_TRUE(form->CompactMode());
    EXPECT_EQ(form->width(), 850);
    form->ToggleCompactMode();
    EXPECT_FALSE(form->TreeFrame().isHidden());
}

TEST_F(MainWindowCommandsTest, TheShutdownLeavesCompactModeFirst)
{
    Start();
    form->EditSettings().General.CenterApp = false;
    form->resize(990, 620);
    form->ToggleCompactMode();
    // The shutdown is called while the window is still compact. The size stored under "main" must
    // be 990 by 620, not the 850 wide strip.
    form->ShutdownConsole();
    int h = 0;
    int w = 0;
    ASSERT_TRUE(LoadFormSize("main", h, w));
    EXPECT_EQ(QSize(w, h), QSize(990, 620));
    EXPECT_FALSE(form->TreeFrame().isHidden());
}

TEST_F(MainWindowCommandsTest, TheSetupRefreshShowsTheAgentDialogOnlyForAListedAgent)
{
    Start();
    TSetupAgentNode_Form* dialog = form->DialogSet().SetupAgentNode_Form;
    ASSERT_TRUE(dialog);
    dialog->Agent = nullptr;
    // Replaces the default result of 1, so that the agent dialog, if it opens, is closed as
    // cancelled and applies nothing.
    DialogSeam::setUnansweredResult(QDialog::Rejected);
    form->Status().HandleStatusMessage(ST_SETUP_REFRESH, 0);
    // Start emptied the record, so any entry here would come from this message.
    EXPECT_TRUE(DialogSeam::shown().isEmpty());

    const TAgentEntryRef entry = form->Session().Network().AgentList.Snapshot().at(0);
    // The dialog gets a plain pointer, and the local entry reference keeps its agent in reach for
    // the rest of the test.
    dialog->Agent = entry->Agent.get();
    form->Status().HandleStatusMessage(ST_SETUP_REFRESH, 0);
    ASSERT_EQ(DialogSeam::shown().size(), 1);
    EXPECT_EQ(DialogSeam::shown().at(0).className, "TSetupAgentNode_Form");
}
