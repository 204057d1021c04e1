// The agent tree under the operator's mouse in the running main window: a tree taller than its
// view, scrolled, and clicked, double-clicked and dragged at the rows' own rectangles; the row
// pressed is the one that is current, selected and focused, and the one the commands act on.
#include "console/SnmpClientMain_Form.h"

#include "model/NetworkState.h"
#include "controls/DialogSeam.h"
#include "model/AgentEntries.h"
#include "model/AgentRegistry.h"
#include "model/AgentTree.h"
#include "common/VeskDataDefs.h"
#include "platform/StatusSink.h"
#include "session/StatusDispatcher.h"
#include "session/StatusMessages.h"
#include "tests/console/WindowTestSupport.h"
#include "tests/support/TestEnv.h"
#include "ui/StateImages.h"
#include "ui/tree/AgentTreeButtons.h"
#include "ui/tree/AgentTreeModel.h"
#include "ui/tree/AgentTree_Frame.h"
#include "ui/dialogs/SetupAgentNode_Form.h"
#include "ui/dialogs/SetupRegionNode_Form.h"

#include "controls/CanvasPanelEx.h"

#include <QCoreApplication>
#include <QDrag>
#include <QImage>
#include <QStyleOptionViewItem>
#include <QFile>
#include <QScrollBar>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

namespace {

using WindowTest::ShownDialogs;

QString SnmpAgent(int index, const QString& name)
{
    return QStringLiteral(R"(<AGENT level="3"><AGENT_DATA><IDX>%1</IDX><NAME>%2</NAME><AGENT_PROTOCOL>1</AGENT_PROTOCOL>
  <AGENT_CONNECTION><IP>127.0.0.1</IP><AUTOCONNECT>0</AUTOCONNECT></AGENT_CONNECTION></AGENT_DATA></AGENT>
)")
        .arg(index)
        .arg(name);
}

// Root, one region, three clusters of fifteen SNMP agents each ("a0" .. "a44"): some sixty rows.
QString TallTree()
{
    QString xml = QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<Orvanta_Agent_List>
 <NETWORK level="0"><IDX>0</IDX><NAME>Net</NAME></NETWORK>
 <REGION level="1"><REGION_DATA><IDX>0</IDX><NAME>North</NAME></REGION_DATA></REGION>
)");
    int agent = 0;
    for (int c = 0; c < 3; ++c) {
        xml += QStringLiteral(R"(<CLUSTER level="2"><CLUSTER_DATA><IDX>%1</IDX><NAME>C%1</NAME></CLUSTER_DATA></CLUSTER>
)")
                   .arg(c);
        for (int i = 0; i < 15; ++i, ++agent)
            xml += SnmpAgent(agent, QStringLiteral("a%1").arg(agent));
    }
    return xml + QStringLiteral("</Orvanta_Agent_List>\n");
}

class TreeClickTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        OpenConsole(TallTree());
        if (HasFatalFailure())
            return;
        // Scrolled down the way a hand does it: the wheel over the rows.
        ASSERT_GT(View()->verticalScrollBar()->maximum(), 0) << "the tree must be taller than its view";
        const QPoint middle = View()->viewport()->rect().center();
        for (int i = 0; i < 3; ++i) {
            QWheelEvent wheel(middle, View()->viewport()->mapToGlobal(middle), QPoint(), QPoint(0, -120), Qt::NoButton,
                Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(View()->viewport(), &wheel);
        }
        ASSERT_GT(Scroll(), 0);
    }
    void TearDown() override { WindowTest::EndWindow(form); }

    // The console started over a data folder of its own whose agent list is xml, shown.
    void OpenConsole(const QString& xml)
    {
        AppClosing = false;
        const QString dir = TestEnv::freshDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
        TDataPaths paths;
        SetupDataPaths(dir, 1, paths);
        QFile file(paths.AgentListFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(xml.toUtf8());
        file.close();
        ctl::DialogSeam::reset();
        ctl::DialogSeam::setUnansweredResult(QDialog::Rejected);
        form = WindowTest::MakeConsole(WindowTest::IdleWindowSetup(dir, dir + "/program/"));
        form->resize(900, 600);
        form->show();
        form->Start_TimerTimer();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        ctl::DialogSeam::reset();
        ctl::DialogSeam::setUnansweredResult(QDialog::Rejected);
        View()->setFocus();
    }
    // The agent's check box in its row, in viewport coordinates.
    QRect CheckBox(const TAgentTreeNode* node)
    {
        QStyleOptionViewItem opt;
        opt.initFrom(View());
        opt.rect = View()->visualRect(Frame().Model().IndexOf(node));
        opt.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
        return View()->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, View());
    }

    TAgentTree& Tree() { return form->Tree(); }
    TAgentTree_Frame& Frame() { return form->TreeFrame(); }
    QTreeView* View() { return Frame().Agent_VST; }
    int Scroll() { return View()->verticalScrollBar()->value(); }
    TAgentTreeNode* Node(const QString& caption)
    {
        return Tree().FindNode([&](const TAgentTreeNodeData& d) { return d.Caption == caption; });
    }
    // The middle of the node's caption cell, in viewport coordinates.
    QPoint RowPoint(const TAgentTreeNode* node)
    {
        const QRect rect = View()->visualRect(Frame().Model().IndexOf(node));
        return QPoint(rect.left() + std::min(rect.width() / 2, 120), rect.center().y());
    }
    // A visible agent row some rows below the focused one, which is not it.
    TAgentTreeNode* VisibleAgentBelowTheMiddle()
    {
        const QRect area = View()->viewport()->rect();
        const QModelIndex index = View()->indexAt(QPoint(60, area.height() * 3 / 4));
        TAgentTreeNode* node = Frame().Model().NodeOf(index);
        EXPECT_TRUE(node && node->Data.Kind == nkAgent);
        EXPECT_NE(node, Tree().Focused());
        return node;
    }
    // The nodes of the selected rows.
    std::vector<TAgentTreeNode*> Selected()
    {
        std::vector<TAgentTreeNode*> nodes;
        for (const QModelIndex& row : View()->selectionModel()->selectedRows())
            nodes.push_back(Frame().Model().NodeOf(row));
        return nodes;
    }
    void ExpectOneRow(TAgentTreeNode* node)
    {
        EXPECT_EQ(Tree().Focused(), node);
        EXPECT_EQ(Frame().Model().NodeOf(View()->currentIndex()), node);
        EXPECT_EQ(Selected(), std::vector<TAgentTreeNode*>{node});
    }
    void ClickButton(TTreeButton b) { QTest::mouseClick(Frame().ToolButton(static_cast<int>(b)), Qt::LeftButton); }

    WindowTest::TConsoleRef form;
};

const QString Box = QStringLiteral("brakovel-Orvanta|");

TEST_F(TreeClickTest, AClickSelectsAndFocusesTheRowPressedAndLeavesTheViewWhereItIs)
{
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        TAgentTreeNode* target = VisibleAgentBelowTheMiddle();
        const int before = Scroll();
        QTest::mouseClick(View()->viewport(), Qt::LeftButton, {}, RowPoint(target));
        EXPECT_EQ(Scroll(), before);
        ExpectOneRow(target);
        // Scrolled on by the wheel, the next click is as good as the first.
        const QPoint middle = View()->viewport()->rect().center();
        QWheelEvent wheel(middle, View()->viewport()->mapToGlobal(middle), QPoint(), QPoint(0, -120), Qt::NoButton,
            Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(View()->viewport(), &wheel);
    }
}

TEST_F(TreeClickTest, DeleteAndEditActOnTheClickedRow)
{
    TAgentTreeNode* target = VisibleAgentBelowTheMiddle();
    const QString name = target->Data.Caption;
    QTest::mouseClick(View()->viewport(), Qt::LeftButton, {}, RowPoint(target));
    ExpectOneRow(target);

    QString edited;
    ctl::DialogSeam::setNextHandler([&](QDialog& d) {
        if (auto* form = qobject_cast<TSetupAgentNode_Form*>(&d))
            edited = form->AgentData.Info.Name;
        return int(QDialog::Rejected);
    });
    ClickButton(TTreeButton::Edit);
    EXPECT_EQ(edited, name);

    ctl::DialogSeam::reset();
    ctl::DialogSeam::setNextAnswer(1);
    const std::size_t agents = form->Session().Network().AgentList.Count();
    ClickButton(TTreeButton::Del);
    EXPECT_EQ(ShownDialogs(), std::vector<QString>{Box + "The selected Agent gets deleted! Are you sure ?"});
    EXPECT_EQ(form->Session().Network().AgentList.Count(), agents - 1);
    EXPECT_EQ(Node(name), nullptr) << name.toStdString();
}

TEST_F(TreeClickTest, ADoubleClickOnARowWithoutFocusOpensItsDialogAndFoldsNothing)
{
    TAgentTreeNode* agent = VisibleAgentBelowTheMiddle();
    // The dialog a double click opened, and the name it shows.
    QString opened;
    const auto record = [&](QDialog& d) {
        if (auto* form = qobject_cast<TSetupAgentNode_Form*>(&d))
            opened = form->AgentData.Info.Name;
        else if (auto* form = qobject_cast<TSetupRegionNode_Form*>(&d))
            opened = form->ClusterData.Info.Name;
        return int(QDialog::Rejected);
    };
    for (TAgentTreeNode* target : {agent, Node("C1")}) {
        SCOPED_TRACE(target->Data.Caption.toStdString());
        View()->scrollTo(Frame().Model().IndexOf(target));
        const int before = Scroll();
        const bool expanded = View()->isExpanded(Frame().Model().IndexOf(target));
        opened.clear();
        ctl::DialogSeam::setNextHandler(record);
        // Through the window, so that the press, release, press and double click come as a hand makes them.
        QTest::mouseDClick(form->windowHandle(), Qt::LeftButton, {}, View()->viewport()->mapTo(form.get(), RowPoint(target)));
        EXPECT_EQ(opened, target->Data.Caption);
        EXPECT_EQ(Scroll(), before);
        // (An agent's edit opens its template nodes, if it has any, as every rebuild of them does.)
        if (target->Data.Kind != nkAgent) {
            EXPECT_EQ(View()->isExpanded(Frame().Model().IndexOf(target)), expanded);
        }
        ExpectOneRow(target);
    }
}

TEST_F(TreeClickTest, ADragFromARowWithoutFocusCarriesThatRow)
{
    TAgentTreeNode* target = VisibleAgentBelowTheMiddle();
    const QPoint at = RowPoint(target);
    QTest::mousePress(View()->viewport(), Qt::LeftButton, {}, at);
    const int step = QApplication::startDragDistance() + 4;
    QTest::mouseMove(View()->viewport(), at + QPoint(step, 0));
    QTest::mouseMove(View()->viewport(), at + QPoint(2 * step, 0));
    // The drag has run (this platform ends it at once); its object stays until the event loop runs.
    const auto* drag = View()->findChild<QDrag*>();
    ASSERT_NE(drag, nullptr) << "no drag started";
    const auto* data = qobject_cast<const TAgentTreeMimeData*>(drag->mimeData());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->Node, target);
    QTest::mouseRelease(View()->viewport(), Qt::LeftButton, {}, at + QPoint(2 * step, 0));
}

TEST_F(TreeClickTest, OnlyANewNodeIsCentred)
{
    // A node added is brought to the middle of the view, focused and selected.
    QTest::mouseClick(View()->viewport(), Qt::LeftButton, {}, RowPoint(VisibleAgentBelowTheMiddle()));
    View()->scrollToTop();
    ASSERT_EQ(Scroll(), 0);
    TAgentData data = form->Registry().NewAgentData();
    data.Info.Name = "fresh";
    data.Protocol = apSnmp;
    // In the first cluster, so that there are rows enough below it to centre it.
    TAgentTreeNode* fresh = Tree().AddAgentNode(Node("C0"), form->Registry().CreateAgent(data, Node("C0")->Data.ClusterEntry), 1);
    ASSERT_NE(fresh, nullptr);
    ExpectOneRow(fresh);
    const QRect rect = View()->visualRect(Frame().Model().IndexOf(fresh));
    EXPECT_TRUE(View()->viewport()->rect().contains(rect.center()));
    EXPECT_NEAR(rect.center().y(), View()->viewport()->rect().center().y(), rect.height());
}

TEST_F(TreeClickTest, EveryAgentInItsStatusViewShowsTheMarkFromTheStartAndAfterAnAdd)
{
    const auto marked = [&](const TAgentTreeNode* node) {
        return node->Data.StatusViewMark == 6 && !Frame().Model().IndexOf(node, 6).data(Qt::DecorationRole).isNull();
    };
    int agents = 0;
    for (const TAgentTreeNode* node : Tree().DisplayOrder()) {
        if (node->Data.Kind != nkAgent)
            continue;
        ++agents;
        ASSERT_TRUE(node->Data.AgentEntry->Agent->Data.StatViewShow);
        EXPECT_TRUE(marked(node)) << node->Data.Caption.toStdString();
    }
    EXPECT_EQ(agents, 45);

    View()->scrollToTop();
    QTest::mouseClick(View()->viewport(), Qt::LeftButton, {}, RowPoint(Node("C0")));
    ASSERT_EQ(Tree().Focused(), Node("C0"));
    ctl::DialogSeam::setNextAnswer(QDialog::Accepted);
    ClickButton(TTreeButton::Add);
    TAgentTreeNode* added = Tree().Focused();
    ASSERT_TRUE(added && added->Data.Kind == nkAgent && added->Parent == Node("C0"));
    EXPECT_TRUE(marked(added));
}

// The longest run of pixels of one colour on a row of the image, within rect.
int LongestRun(const QImage& image, const QRect& rect, QRgb colour, int tolerance)
{
    int longest = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        int run = 0;
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const bool near = std::abs(c.red() - qRed(colour)) <= tolerance && std::abs(c.green() - qGreen(colour)) <= tolerance
                && std::abs(c.blue() - qBlue(colour)) <= tolerance;
            run = near ? run + 1 : 0;
            longest = std::max(longest, run);
        }
    }
    return longest;
}

int CountPixels(const QImage& image, const QRect& rect, const std::function<bool(const QColor&)>& match)
{
    int n = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            n += match(image.pixelColor(x, y)) ? 1 : 0;
    return n;
}

TEST_F(TreeClickTest, AnAgentsLightIsAsLargeAsAClustersLight)
{
    View()->scrollToTop();
    const QImage image = View()->viewport()->grab().toImage();
    image.save(QString(ORVANTA_TEST_OUTPUT_DIR) + "/tree-lights.png");
    // Both rows are grey: nothing is connected. The light's face is that grey, its rim darker.
    const QRgb grey = AmpelImages()[0].pixmap(16, 16).toImage().pixel(8, 8);
    const auto light = [&](const char* caption) {
        const QRect cell = View()->visualRect(Frame().Model().IndexOf(Node(caption)));
        return LongestRun(image, QRect(cell.left(), cell.top(), 60, cell.height()), grey, 4);
    };
    const int cluster = light("C0");
    EXPECT_GE(cluster, 8);
    EXPECT_GE(light("a1"), cluster - 1);
    EXPECT_LE(light("a1"), cluster + 1);
}

TEST_F(TreeClickTest, ASelectedRowShowsItsTickAndNoFocusRectangle)
{
    View()->scrollToTop();
    TAgentTreeNode* agent = Node("a1");
    QTest::mouseClick(View()->viewport(), Qt::LeftButton, {}, RowPoint(agent));
    ExpectOneRow(agent);
    // Keys make the style draw focus rectangles where they are asked for.
    QTest::keyClick(View(), Qt::Key_Down);
    QTest::keyClick(View(), Qt::Key_Up);
    ExpectOneRow(agent);
    const QRect cell = View()->visualRect(Frame().Model().IndexOf(agent));
    const QRect box = CheckBox(agent);
    ASSERT_FALSE(box.isEmpty());
    const QImage unticked = View()->viewport()->grab().toImage();

    // Ticked by the operator's click in the box, set by the connect hook, shown by the next pass.
    QTest::mouseClick(View()->viewport(), Qt::LeftButton, {}, box.center());
    ASSERT_TRUE(agent->Data.AgentEntry->Agent->Connected());
    form->TreeState().Paint_TimerTimer();
    ASSERT_TRUE(agent->Data.Checked);
    ExpectOneRow(agent);
    const QImage ticked = View()->viewport()->grab().toImage();
    ticked.save(QString(ORVANTA_TEST_OUTPUT_DIR) + "/tree-selected-ticked.png");
    int tick = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            tick += qGray(unticked.pixel(x, y)) - qGray(ticked.pixel(x, y)) > 80 ? 1 : 0;
    EXPECT_GE(tick, 6) << "the tick can hardly be seen";

    // No frame around the caption: the style draws it a shade darker than the selection.
    const QColor fill = View()->palette().color(QPalette::Highlight);
    const QRect caption(cell.left() + 70, cell.top(), cell.width() - 70, cell.height());
    const int frame = CountPixels(ticked, caption, [&](const QColor& c) {
        return c.red() <= fill.red() + 8 && c.green() < fill.green() - 4 && c.green() > fill.green() - 28
            && c.blue() < fill.blue() - 4 && c.blue() > fill.blue() - 36;
    });
    EXPECT_EQ(frame, 0);
}

// A tree that fits its view: one cluster with a named agent, a nameless one (index 20) and
// another named one.
class NamelessAgentTest : public TreeClickTest {
protected:
    void SetUp() override
    {
        OpenConsole(QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<Orvanta_Agent_List>
 <NETWORK level="0"><IDX>0</IDX><NAME>Net</NAME></NETWORK>
 <REGION level="1"><REGION_DATA><IDX>0</IDX><NAME>North</NAME></REGION_DATA></REGION>
 <CLUSTER level="2"><CLUSTER_DATA><IDX>0</IDX><NAME>C0</NAME></CLUSTER_DATA></CLUSTER>
)") + SnmpAgent(19, "a19") + SnmpAgent(20, "") + SnmpAgent(21, "a21")
                    + QStringLiteral("</Orvanta_Agent_List>\n"));
    }
};

// A nameless agent gets its name "Agent_<index>" from its first status pass once connected; its
// row shows that name at once, beside rows that kept theirs.
TEST_F(NamelessAgentTest, ItsRowShowsTheNameItsFirstStatusGaveIt)
{
    TAgentTreeNode* nameless = Node("");
    ASSERT_TRUE(nameless && nameless->Data.Kind == nkAgent);
    TAgentEntry* entry = nameless->Data.AgentEntry;
    ASSERT_EQ(entry->Agent->Data.Index, 20);
    const QRect cell = View()->visualRect(Frame().Model().IndexOf(nameless));
    const QRect caption(cell.left() + 70, cell.top(), cell.width() - 70, cell.height());
    // The agent caption is drawn bold in dark blue; a blank row has none of it.
    const auto captionPixels = [&](const QImage& image, const QRect& rect) {
        return CountPixels(image, rect, [](const QColor& c) { return c.blue() > 80 && c.red() < 60 && c.green() < 60; });
    };
    const QImage before = View()->viewport()->grab().toImage();
    EXPECT_EQ(captionPixels(before, caption), 0);

    // Ticked by the operator: the agent connects; the 200 ms refresh asks its status.
    QTest::mouseClick(View()->viewport(), Qt::LeftButton, {}, CheckBox(nameless).center());
    ASSERT_TRUE(entry->Agent->Connected());
    form->StatusSink().Post(ST_AGENT_CHANGED, static_cast<TStatusValue>(20));
    QCoreApplication::processEvents();
    form->Session().AgentStateUpdate_Timer->stop();
    form->Status().AgentStateUpdate_TimerTimer();
    ASSERT_EQ(entry->Agent->Data.Info.Name, "Agent_20");

    EXPECT_EQ(Frame().Model().IndexOf(nameless).data().toString(), "Agent_20");
    // Another row clicked, so that this one is drawn in its normal colours again.
    QTest::mouseClick(View()->viewport(), Qt::LeftButton, {}, RowPoint(Node("a21")));
    const QImage after = View()->viewport()->grab().toImage();
    after.save(QString(ORVANTA_TEST_OUTPUT_DIR) + "/tree-nameless-named.png");
    EXPECT_GT(captionPixels(after, caption), 20);
    const QRect named = View()->visualRect(Frame().Model().IndexOf(Node("a19")));
    EXPECT_GT(captionPixels(after, QRect(named.left() + 70, named.top(), named.width() - 70, named.height())), 20);
}

} // namespace

// The fold of the lights runs only when some agent's state, box or the tree changed since the
// last pass; every such change shows at the next pass, in the agent's own row and in its
// cluster's, and passes with nothing changed leave the lights as they are.
TEST_F(TreeClickTest, EveryChangedStateShowsAtTheNextPassAndAQuietPassKeepsTheLights)
{
    View()->scrollToTop();
    const QStringList names{"a0", "a1", "a2", "a3"};
    for (const QString& name : names) {
        QTest::mouseClick(View()->viewport(), Qt::LeftButton, {}, CheckBox(Node(name)).center());
        ASSERT_TRUE(Node(name)->Data.AgentEntry->Agent->Connected()) << name.toStdString();
    }
    // The connects' own refresh (cluster tick, then the 200 ms pass) is over before the states
    // are set here.
    QTest::qWait(1500);
    const auto colour = [](int image) { return AmpelImages()[image].pixmap(16, 16).toImage().pixel(8, 8); };
    // The light each row shows, read from the view: the state image whose face fills it.
    const auto shown = [&](const QImage& image, const QString& caption) {
        const QRect cell = View()->visualRect(Frame().Model().IndexOf(Node(caption)));
        const QRect light(cell.left(), cell.top(), 60, cell.height());
        for (int i : {0, 1, 2, 3})
            if (LongestRun(image, light, colour(i), 4) >= 6)
                return i;
        return -1;
    };
    const auto setState = [&](const QString& name, int status) {
        TAgentStatusBlock block;
        block.Status = status;
        form->TreeState().SetAgentState(*Node(name)->Data.AgentEntry, block);
    };
    const auto lights = [&] {
        form->TreeState().Paint_TimerTimer();
        const QImage image = View()->viewport()->grab().toImage();
        QStringList seen;
        for (const QString& caption : QStringList{"C0", "a0", "a1", "a2", "a3"})
            seen << caption + "=" + QString::number(shown(image, caption));
        return seen.join(' ');
    };
    struct TCase {
        const char* What;
        std::function<void()> Change;
        QString Lights; // 0 grey, 1 error, 2 warning, 3 ok
    };
    const std::vector<TCase> cases = {
        {"four states at once", [&] { setState("a0", asOk); setState("a1", asWarning); setState("a2", asError); setState("a3", asUnknown); },
         "C0=1 a0=3 a1=2 a2=1 a3=0"},
        {"nothing changed", [] {}, "C0=1 a0=3 a1=2 a2=1 a3=0"},
        {"nothing changed again", [] {}, "C0=1 a0=3 a1=2 a2=1 a3=0"},
        {"the error mended", [&] { setState("a2", asOk); }, "C0=2 a0=3 a1=2 a2=3 a3=0"},
        {"the same state again", [&] { setState("a2", asOk); }, "C0=2 a0=3 a1=2 a2=3 a3=0"},
        {"the warning's box unticked by a click",
         [&] { QTest::mouseClick(View()->viewport(), Qt::LeftButton, {}, CheckBox(Node("a1")).center()); },
         "C0=3 a0=3 a1=0 a2=3 a3=0"},
        {"a grey agent turns to error", [&] { setState("a3", asError); }, "C0=1 a0=3 a1=0 a2=3 a3=1"},
        {"quiet", [] {}, "C0=1 a0=3 a1=0 a2=3 a3=1"},
    };
    for (const TCase& c : cases) {
        c.Change();
        EXPECT_EQ(lights(), c.Lights) << c.What;
    }
    View()->viewport()->grab().save(QString(ORVANTA_TEST_OUTPUT_DIR) + "/tree-lights-after-quiet-passes.png");
}
