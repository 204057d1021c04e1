// The console's windows under a real window manager: on an X screen of 1280x720 (and of 1280x800,
// where the settings dialog's full height just fits without its title bar) with openbox, every
// window's frame, the title bar the window manager adds included, lies inside the work area: the
// main window, the settings dialog as the main window opens it, every other dialog and window the
// start-up made (the agent, region and server dialogs among them) and a message box. A site
// window that is arranged again stays where it is, also when the window manager was busy as it
// opened.
#include "console/SnmpClientMain_Form.h"

#include "controls/CommonDialogs.h"
#include "controls/DialogSeam.h"
#include "platform/Screens.h"
#include "tests/console/RunningConsole.h"
#include "tests/support/WindowManagerRun.h"
#include "ui/views/ClientTop_Frame.h"
#include "ui/views/ClusterSiteView_Form.h"
#include "ui/views/ClusterStatus_Form.h"
#include "ui/views/ViewWindow.h"
#include "ui/views/SNMPClient_Frame.h"
#include "ui/views/StaticSiteView_Form.h"
#include "model/AgentEntries.h"
#include "ui/tree/AgentTreeButtons.h"
#include "ui/tree/AgentTreeModel.h"
#include "ui/tree/AgentTreeView.h"
#include "ui/tree/AgentTree_Frame.h"
#include "ui/views/ConsoleViews.h"
#include "ui/views/TreeViewCommands.h"
#include "controls/CanvasPanelEx.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QRadioButton>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QStackedWidget>
#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QMargins>
#include <QProcess>
#include <QRegularExpression>
#include <QPixmap>
#include <QRegion>
#include <QTreeView>
#include <QSet>
#include <QWindow>
#include <QTest>

#include <functional>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

namespace {

class WindowManagerChild : public TRunningConsole {
protected:
    void SetUp() override
    {
        if (!WindowManagerRun::InChild())
            GTEST_SKIP() << "runs in the child process of WindowManager.* only";
        TRunningConsole::SetUp();
        // With the log window: its settings frame makes the settings dialog higher than these
        // screens.
        MakeLogWindow();
        // The screens as the X server and the window manager give them.
        Platform::SetScreens(nullptr);
        workArea = QGuiApplication::primaryScreen()->availableGeometry();
    }

    void Inside(QWidget& w, const QString& name)
    {
        const WindowManagerRun::TXFrame x = WindowManagerRun::WaitForTheWindowManager(w);
        // A window of the console's own painted frame has none from the window manager.
        if (WindowManagerRun::Framed(w) && !(x.Extents && x.Extents->top() > 0))
            faults << name + QStringLiteral(" has no title bar: ") + WindowManagerRun::Where(x);
        if (!workArea.contains(x.Frame()))
            faults << name + QStringLiteral(" lies at ") + WindowManagerRun::Where(x);
    }

    // One region of clusters C0, C1, ... with one agent each, none stored in a place; the
    // console started and its main window placed by the window manager.
    void StartWithClusters(int clusters)
    {
        QString xml = QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<Orvanta_Agent_List>
 <NETWORK level="0"><IDX>0</IDX><EXPANDED>1</EXPANDED><NAME>Net</NAME></NETWORK>
 <REGION level="1"><REGION_DATA><IDX>0</IDX><EXPANDED>1</EXPANDED><NAME>North</NAME></REGION_DATA></REGION>
)");
        for (int i = 0; i < clusters; ++i)
            xml += QStringLiteral(R"( <CLUSTER level="2"><CLUSTER_DATA><IDX>%1</IDX><NAME>C%1</NAME><SHORTNAME>C%1</SHORTNAME></CLUSTER_DATA></CLUSTER>
 <AGENT level="3"><AGENT_DATA><IDX>%1</IDX><NAME>agent-%1</NAME><AGENT_PROTOCOL>0</AGENT_PROTOCOL>
  <AGENT_CONNECTION><IP>127.0.0.1</IP><AUTOCONNECT>0</AUTOCONNECT></AGENT_CONNECTION></AGENT_DATA></AGENT>
)")
                       .arg(i);
        xml += QStringLiteral("</Orvanta_Agent_List>\n");
        ASSERT_TRUE(AgentListXml::Write(paths.AgentListFile, xml));
        Start();
        ASSERT_TRUE(WindowTest::RunUntil([&] { return form->isVisible(); }));
        WindowManagerRun::WaitForTheWindowManager(*form);
    }

    // The console with the agent in the single-agent view, which stays on top, as the window
    // manager shows it.
    void StartWithTheSingleAgentView()
    {
        WriteAgentList();
        Start();
        ASSERT_TRUE(WindowTest::RunUntil([&] { return form->isVisible(); }));
        form->Views().Commands().ShowStaticSiteView(*NodeOfKind(nkAgent)->Data.AgentEntry);
        TStaticSiteView_Form& view = form->Views().StaticView();
        ASSERT_TRUE(view.isVisible());
        ASSERT_TRUE(view.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        WindowManagerRun::WaitForTheWindowManager(view);
    }

    QRect workArea;
    QStringList faults;
};

TEST_F(WindowManagerChild, EveryWindowsFrameLiesInsideTheWorkArea)
{
    WriteAgentList();
    Start();
    ASSERT_TRUE(WindowTest::RunUntil([&] { return form->isVisible(); }));
    Inside(*form, QStringLiteral("the main window"));

    // The settings dialog as the operator opens it, at its full height.
    bool settingsShown = false;
    ctl::DialogSeam::setNextHandler([&](QDialog& d) {
        d.show();
        settingsShown = true;
        Inside(d, QStringLiteral("the settings dialog"));
        // For a person to look at: the whole screen as the window manager shows it.
        EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(
            TestEnv::outputDir() + QStringLiteral("wm_settings_dialog_%1x%2.png").arg(workArea.width()).arg(workArea.height())));
        d.hide();
        return int(QDialog::Rejected);
    });
    form->ShowSettingsDialog();
    EXPECT_TRUE(settingsShown);

    // A message box.
    ctl::DialogSeam::setNextHandler([&](QDialog& d) {
        d.show();
        Inside(d, QStringLiteral("a message box"));
        d.hide();
        return 1;
    });
    ctl::ShowMsgDlg(ctl::TMsgDlgType::mtConfirmation, QStringLiteral("brakovel-Orvanta"),
                    QStringLiteral("Delete the selected Nagios-Server entry! Are you sure?"), QStringLiteral("Yes"),
                    QStringLiteral("Cancel"), QString(), 0, 0, -1, 2);

    // Every other window of the start-up, one of each kind, as the program opens it.
    QSet<QString> kinds;
    int dialogs = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        const QString name = QString::fromLatin1(w->metaObject()->className());
        if (w == form.get() || w->inherits("QMenu") || w->inherits("QTipLabel") || w->inherits("QComboBoxPrivateContainer")
            || w->windowType() == Qt::Desktop || kinds.contains(name))
            continue;
        // Shown over a busy window by the work itself; tiles wait in their pool; bare widgets are
        // none of the console's windows.
        if (w->inherits("ctl::TWait_Form") || w->inherits("TSNMPClient_Frame") || w->inherits("TStatusView_Frame")
            || name == "QWidget")
            continue;
        kinds.insert(name);
        if (auto* dialog = qobject_cast<QDialog*>(w)) {
            ++dialogs;
            ctl::DialogSeam::setNextHandler([&](QDialog& d) {
                d.show();
                Inside(d, name);
                d.hide();
                return int(QDialog::Rejected);
            });
            ctl::DialogSeam::exec(*dialog);
            continue;
        }
        const bool wasShown = w->isVisible();
        w->show();
        Inside(*w, name);
        if (!wasShown)
            w->hide();
    }
    EXPECT_TRUE(kinds.contains("TSetupAgentNode_Form") && kinds.contains("TSetupRegionNode_Form")
                && kinds.contains("TSetupNagiosSvr_Form"))
        << QStringList(kinds.values()).join(' ').toStdString();
    EXPECT_GE(dialogs, 5);
    EXPECT_TRUE(faults.isEmpty()) << "work area " << workArea.width() << "x" << workArea.height() << ":\n"
                                  << faults.join('\n').toStdString();
    form->ShutdownConsole();
}

// The site window stays where it opened when it is arranged again (its "+" button expands every
// tile), the first time and after it was closed and opened again.
TEST_F(WindowManagerChild, TheSiteWindowStaysWhereItIsWhenItIsArrangedAgain)
{
    WriteAgentList();
    Start();
    ASSERT_TRUE(WindowTest::RunUntil([&] { return form->isVisible(); }));
    TClusterEntry* entry = NodeOfKind(nkCluster)->Data.ClusterEntry;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first opening" : "opened again");
        if (const TClusterSiteView_Form* shown = TConsoleViews::SiteFormOf(entry); !shown || !shown->isVisible())
            form->Views().Commands().ToggleClusterSiteView(entry);
        TClusterSiteView_Form* site = TConsoleViews::SiteFormOf(entry);
        ASSERT_TRUE(site && site->isVisible());
        const QPoint opened = WindowManagerRun::WaitForTheWindowManager(*site).Frame().topLeft();
        EXPECT_NE(opened, QPoint(0, 0));
        ctl::TCanvasPanelEx* plus = site->ClientTop_Frame1->MaximizeAll_TB;
        QTest::mouseClick(plus, Qt::LeftButton, {}, plus->rect().center());
        const WindowManagerRun::TXFrame arranged = WindowManagerRun::WaitForTheWindowManager(*site);
        EXPECT_EQ(arranged.Frame().topLeft(), opened) << WindowManagerRun::Where(arranged).toStdString();
        EXPECT_TRUE(workArea.contains(arranged.Frame())) << WindowManagerRun::Where(arranged).toStdString();
        form->Views().Commands().ToggleClusterSiteView(entry);
        ASSERT_FALSE(site->isVisible());
    }
    form->ShutdownConsole();
}

// One agent in each of five clusters. Each cluster's site window is opened for the first time
// with V on the cluster's row while the window manager is busy (it maps and places the window
// only afterwards, and reports the window's places late), and "+" is clicked in it at once; then
// "-" and a tile's M button. It opens centred on the work area, and at each re-arrangement stays
// where it opened: a late report of its first place must not send it to the screen's corner.
TEST_F(WindowManagerChild, TheSiteWindowStaysWhereItOpenedWhenTheWindowManagerWasBusy)
{
    constexpr int Clusters = 5;
    ASSERT_NO_FATAL_FAILURE(StartWithClusters(Clusters));
    QTreeView* view = form->TreeFrame().Agent_VST;
    const auto clickButton = [](ctl::TCanvasPanelEx* button) {
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        WindowManagerRun::RunEvents([] { return false; }, 100);
    };
    int opened = 0;
    for (TAgentTreeNode* node : form->Tree().DisplayOrder()) {
        if (node->Data.Kind != nkCluster)
            continue;
        SCOPED_TRACE(node->Data.Caption.toStdString());
        ++opened;
        // Made by V for the first time: the start made none.
        ASSERT_FALSE(TConsoleViews::SiteFormOf(node->Data.ClusterEntry));
        const QRect row = view->visualRect(form->TreeFrame().Model().IndexOf(node));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(row.left() + 20, row.center().y()));
        ASSERT_EQ(form->Tree().Focused(), node);
        {
            WindowManagerRun::TWindowManagerHeld busy;
            ASSERT_TRUE(busy.Held());
            QTest::mouseClick(form->TreeFrame().ToolButton(static_cast<int>(TTreeButton::SiteView)), Qt::LeftButton);
            WindowManagerRun::RunEvents([] { return false; }, 300);
        }
        WindowManagerRun::RunEvents([] { return false; }, 300);
        TClusterSiteView_Form* site = TConsoleViews::SiteFormOf(node->Data.ClusterEntry);
        ASSERT_TRUE(site && site->isVisible());
        // No place was stored: it opened centred on the work area, as the window manager shows
        // it, and the window knows that place (it stores it when it closes).
        const WindowManagerRun::TXFrame opening = WindowManagerRun::WaitForTheWindowManager(*site);
        const QPoint offCentre = opening.Frame().center() - workArea.center();
        EXPECT_LE(offCentre.manhattanLength(), 2) << "opened at " << WindowManagerRun::Where(opening).toStdString();
        const QPoint placed = opening.Frame().topLeft();
        EXPECT_EQ(site->pos(), placed);
        TSNMPClient_Frame* tile = site->SiteViews.isEmpty() ? nullptr : TConsoleViews::SiteTileOf(*site->SiteViews.front());
        ASSERT_TRUE(tile);
        const std::vector<std::pair<const char*, std::function<void()>>> steps = {
            {"+", [&] { clickButton(site->ClientTop_Frame1->MaximizeAll_TB); }},
            {"-", [&] { clickButton(site->ClientTop_Frame1->MinimizeAll_TB); }},
            {"M", [&] { QTest::mouseClick(tile, Qt::LeftButton, {}, tile->ButtonRect(TSNMPClient_Frame::Minimize_TB).center()); }},
        };
        for (const auto& [name, step] : steps) {
            step();
            const WindowManagerRun::TXFrame arranged = WindowManagerRun::WaitForTheWindowManager(*site);
            EXPECT_EQ(arranged.Frame().topLeft(), placed) << name << ": " << WindowManagerRun::Where(arranged).toStdString();
            EXPECT_EQ(site->pos(), placed) << name;
        }
        clickButton(site->ClientTop_Frame1->Exit_TB);
        ASSERT_FALSE(site->isVisible());
    }
    EXPECT_EQ(opened, Clusters);
    form->ShutdownConsole();
}

// One region of four clusters with one agent each, none stored in a place: S on the root opens
// the four status windows one below and right of the other, each title bar in sight, all inside
// the work area.
TEST_F(WindowManagerChild, SOnTheRootOpensTheStatusWindowsCascadedWithEveryTitleBarInSight)
{
    ASSERT_NO_FATAL_FAILURE(StartWithClusters(4));

    // The operator clicks the root's row, then S.
    QTreeView* view = form->TreeFrame().Agent_VST;
    TAgentTreeNode* root = NodeOfKind(nkNetwork);
    const QRect row = view->visualRect(form->TreeFrame().Model().IndexOf(root));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(row.left() + 20, row.center().y()));
    ASSERT_EQ(form->Tree().Focused(), root);
    QTest::mouseClick(form->TreeFrame().ToolButton(static_cast<int>(TTreeButton::Cluster)), Qt::LeftButton);

    std::vector<QRect> frames;
    for (TAgentTreeNode* node : form->Tree().DisplayOrder()) {
        if (node->Data.Kind != nkCluster)
            continue;
        TClusterStatus_Form* status = TConsoleViews::StatusFormOf(node->Data.ClusterEntry);
        ASSERT_TRUE(status && status->isVisible()) << node->Data.Caption.toStdString();
        const WindowManagerRun::TXFrame x = WindowManagerRun::WaitForTheWindowManager(*status);
        EXPECT_TRUE(workArea.contains(x.Frame())) << WindowManagerRun::Where(x).toStdString();
        frames.push_back(x.Frame());
    }
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(
        TestEnv::outputDir() + QStringLiteral("wm_status_windows_cascaded_%1x%2.png").arg(workArea.width()).arg(workArea.height())));
    // Each window opened after the one before lies over it: each title bar, as high as the
    // cascade's step, stays wholly uncovered by every later window.
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const QRect bar(frames[i].topLeft(), QSize(frames[i].width(), TViewCascade::CascadeStep));
        QRegion seen(bar);
        for (std::size_t later = i + 1; later < frames.size(); ++later)
            seen -= frames[later];
        EXPECT_EQ(seen, QRegion(bar)) << "the title bar of window " << i << " at " << frames[i].x() << "," << frames[i].y();
        if (i > 0) {
            EXPECT_NE(frames[i].topLeft(), frames[i - 1].topLeft()) << i;
        }
    }
    form->ShutdownConsole();
}

// The X windows of the screen from bottom to top, as the window manager stacks them.
std::vector<WId> StackingBottomToTop()
{
    std::vector<WId> ids;
    const QString prop = WindowManagerRun::Run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
    const QRegularExpression id(QStringLiteral("0x[0-9a-fA-F]+"));
    for (auto it = id.globalMatch(prop.section(QLatin1Char('#'), 1)); it.hasNext();)
        ids.push_back(static_cast<WId>(it.next().captured(0).toULongLong(nullptr, 16)));
    return ids;
}

// The X window the window manager stacks for a top-level widget: the client window itself or
// the frame it put around it (the list names client windows).
int StackPosition(const std::vector<WId>& stack, const QWidget& w)
{
    const auto it = std::find(stack.begin(), stack.end(), WindowManagerRun::XWindowOf(w));
    return it == stack.end() ? -1 : static_cast<int>(it - stack.begin());
}

// The single-agent view stays on top; the S button of its tile opens the agent dialog above it,
// its Cancel and Help in sight, the first time and when it is opened again; after the dialog the
// view still stays on top.
TEST_F(WindowManagerChild, TheAgentDialogFromTheSingleAgentViewsTileOpensAboveTheView)
{
    ASSERT_NO_FATAL_FAILURE(StartWithTheSingleAgentView());
    TStaticSiteView_Form& view = form->Views().StaticView();
    const QRect viewFrame = WindowManagerRun::XFrameOf(view).Frame();

    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round == 1 ? "first opening" : "opened again");
        bool shown = false;
        ctl::DialogSeam::setNextHandler([&](QDialog& d) -> int {
            shown = true;
            d.show();
            const WindowManagerRun::TXFrame x = WindowManagerRun::WaitForTheWindowManager(d);
            WindowManagerRun::RunEvents([] { return false; }, 200);
            EXPECT_TRUE(x.Extents && x.Extents->top() > 0) << "no frame from the window manager: " << WindowManagerRun::Where(x).toStdString();
            EXPECT_TRUE(workArea.contains(x.Frame())) << WindowManagerRun::Where(x).toStdString();
            EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(
                TestEnv::outputDir()
                + QStringLiteral("wm_agent_dialog_over_single_view_%1_%2x%3.png").arg(round).arg(workArea.width()).arg(workArea.height())));
            const std::vector<WId> stack = StackingBottomToTop();
            const int viewAt = StackPosition(stack, view);
            const int dialogAt = StackPosition(stack, d);
            EXPECT_GE(viewAt, 0) << "the view is not in the window manager's stacking list";
            EXPECT_GT(dialogAt, viewAt) << "the dialog at " << WindowManagerRun::Where(x).toStdString() << " view at "
                                        << viewFrame.x() << "," << viewFrame.y();
            // What the screen shows where the dialog and the view overlap, and where the dialog's
            // Cancel and Help buttons are: the dialog.
            const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
            const QRect dialogOnScreen(d.mapToGlobal(QPoint(0, 0)), d.size());
            const QRect overlap = dialogOnScreen & QRect(view.mapToGlobal(QPoint(0, 0)), view.size());
            EXPECT_FALSE(overlap.isEmpty());
            EXPECT_EQ(screen.copy(overlap),
                      d.grab(overlap.translated(-dialogOnScreen.topLeft())).toImage().convertToFormat(screen.format()));
            for (const char* name : {"Cancel_BitBtn", "Help_BitBtn"}) {
                QWidget* button = d.findChild<QWidget*>(QString::fromLatin1(name));
                EXPECT_TRUE(button) << name;
                if (!button)
                    continue;
                const QRect onScreen(button->mapToGlobal(QPoint(0, 0)), button->size());
                EXPECT_EQ(screen.copy(onScreen), button->grab().toImage().convertToFormat(screen.format())) << name;
            }
            d.hide();
            return int(QDialog::Rejected);
        });
        TSNMPClient_Frame* tile = view.SNMPClient_Frame1;
        QTest::mouseClick(tile, Qt::LeftButton, {}, tile->ButtonRect(TSNMPClient_Frame::SetServ_TB).center());
        EXPECT_TRUE(shown);
        EXPECT_TRUE(view.isVisible());
        EXPECT_TRUE(view.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        WindowManagerRun::RunEvents([] { return false; }, 300);
    }
    form->ShutdownConsole();
}

// In the agent dialog over the single-agent view and in the settings dialog, the operator clicks
// each row of the page tree in turn: a page's row shows its page, a branch's row (the root,
// "Nagios Monitoring") its first page; the row highlighted is always the row of the page shown,
// and no other.
TEST_F(WindowManagerChild, ThePageTreesHighlightTheRowOfThePageShown)
{
    ASSERT_NO_FATAL_FAILURE(StartWithTheSingleAgentView());
    // The dialog's page tree and its item data: the page's index (and its caption, where the
    // row holds it).
    struct TCase {
        const char* Name;
        int PageRole;
        std::optional<int> CaptionRole;
        std::function<void()> Open;
        int Rows;
    };
    TStaticSiteView_Form& view = form->Views().StaticView();
    const std::vector<TCase> cases = {
        {"the agent dialog", Qt::UserRole, Qt::UserRole + 1,
         [&] {
             TSNMPClient_Frame* tile = view.SNMPClient_Frame1;
             QTest::mouseClick(tile, Qt::LeftButton, {}, tile->ButtonRect(TSNMPClient_Frame::SetServ_TB).center());
         },
         7},
        {"the settings dialog", Qt::UserRole + 1, std::nullopt, [&] { form->ShowSettingsDialog(); }, 6},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        int clicked = 0;
        ctl::DialogSeam::setNextHandler([&](QDialog& d) -> int {
            d.show();
            WindowManagerRun::WaitForTheWindowManager(d);
            auto* pages = d.findChild<QTreeWidget*>(QStringLiteral("Set_VST"));
            auto* caption = d.findChild<QLabel*>(QStringLiteral("PageCaption_Label"));
            auto* stack = d.findChild<QStackedWidget*>(QStringLiteral("Settings_PageControl"));
            EXPECT_TRUE(pages && caption && stack);
            if (!pages || !caption || !stack) {
                d.hide();
                return int(QDialog::Rejected);
            }
            std::vector<QTreeWidgetItem*> rows;
            for (QTreeWidgetItemIterator it(pages); *it; ++it)
                rows.push_back(*it);
            EXPECT_EQ(static_cast<int>(rows.size()), c.Rows);
            // Each row in turn, then back to the first page.
            rows.push_back(rows.front());
            for (QTreeWidgetItem* row : rows) {
                SCOPED_TRACE(row->text(0).toStdString());
                QTest::mouseClick(pages->viewport(), Qt::LeftButton, {}, pages->visualItemRect(row).center());
                WindowManagerRun::RunEvents([] { return false; }, 100);
                ++clicked;
                QTreeWidgetItem* shown = row->childCount() > 0 ? row->child(0) : row;
                EXPECT_EQ(pages->currentItem(), shown);
                EXPECT_EQ(pages->selectedItems(), QList<QTreeWidgetItem*>{shown});
                // The page shown: the stack at its index, its caption above it.
                EXPECT_EQ(stack->currentIndex(), shown->data(0, c.PageRole).toInt());
                if (c.CaptionRole) {
                    EXPECT_EQ(caption->text(), shown->data(0, *c.CaptionRole).toString());
                }
                // What the operator sees: the highlight's colour on the shown page's row only,
                // read at each row's right end, clear of its text; the style shades the palette's
                // colour a little.
                const QImage tree = pages->viewport()->grab().toImage();
                const QColor highlight =
                    pages->palette().color(d.isActiveWindow() ? QPalette::Active : QPalette::Inactive, QPalette::Highlight);
                const auto highlighted = [&](QTreeWidgetItem* item) {
                    const QRect r = pages->visualItemRect(item);
                    const QColor at = tree.pixelColor(r.right() - 3, r.center().y());
                    return std::abs(at.red() - highlight.red()) <= 8 && std::abs(at.green() - highlight.green()) <= 8
                        && std::abs(at.blue() - highlight.blue()) <= 8;
                };
                EXPECT_TRUE(highlighted(shown)) << "the shown page's row is not highlighted";
                for (QTreeWidgetItem* other : rows)
                    if (other != shown) {
                        EXPECT_FALSE(highlighted(other)) << "also highlighted: " << other->text(0).toStdString();
                    }
            }
            EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(
                TestEnv::outputDir()
                + QStringLiteral("wm_page_tree_%1_%2x%3.png")
                      .arg(QString::fromLatin1(d.metaObject()->className()))
                      .arg(workArea.width())
                      .arg(workArea.height())));
            d.hide();
            return int(QDialog::Rejected);
        });
        c.Open();
        EXPECT_EQ(clicked, c.Rows + 1);
    }
    form->ShutdownConsole();
}

// Whether the screen shows the widget as it paints itself, where it lies.
bool ScreenShows(const QWidget& w)
{
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    const QRect onScreen(w.mapToGlobal(QPoint(0, 0)), w.size());
    return screen.copy(onScreen) == const_cast<QWidget&>(w).grab().toImage().convertToFormat(screen.format());
}

// Dialogs that the agent dialog opens while it is above the single-agent view: each opens above
// both, its buttons in sight, as the operator opens it (the page's row in the page tree, then the
// controls' own rectangles).
TEST_F(WindowManagerChild, DialogsTheAgentDialogOpensAboveTheSingleAgentViewOpenAboveBoth)
{
    // A click on each control named in turn (a check box or radio button where its mark is), or
    // a double click on the control named last.
    struct TCase {
        const char* Name;
        const char* Page; // the page tree's row
        std::vector<const char*> Clicks;
        bool DoubleClick = false;
    };
    const std::vector<TCase> cases = {
        {"the message of bad coordinates", "Main Options", {"GetMapData_BitBtn"}},
        {"the RDP file chooser", "Remote Access", {"RdpActive_CB", "RdpFile_RB", "RdpFile_TB"}},
        {"the host picker", "General", {"NagiosHost_Edit"}, true},
        {"the template dialog", "Templates", {"NagTmpl_VST"}, true},
    };
    ASSERT_NO_FATAL_FAILURE(StartWithTheSingleAgentView());
    TStaticSiteView_Form& view = form->Views().StaticView();
    // Coordinates the paste cannot read.
    QGuiApplication::clipboard()->setText(QStringLiteral("no coordinates"));

    // The agent dialog as the S button of the view's tile opens it; in it, each case in turn.
    int opened = 0;
    ctl::DialogSeam::setNextHandler([&](QDialog& agentDialog) -> int {
        agentDialog.show();
        WindowManagerRun::WaitForTheWindowManager(agentDialog);
        auto* pages = agentDialog.findChild<QTreeWidget*>(QStringLiteral("Set_VST"));
        EXPECT_TRUE(pages);
        for (const TCase& c : cases) {
            SCOPED_TRACE(c.Name);
            const QList<QTreeWidgetItem*> rows =
                pages ? pages->findItems(QString::fromLatin1(c.Page), Qt::MatchExactly | Qt::MatchRecursive) : QList<QTreeWidgetItem*>();
            EXPECT_EQ(rows.size(), 1);
            if (rows.size() != 1)
                continue;
            QTest::mouseClick(pages->viewport(), Qt::LeftButton, {}, pages->visualItemRect(rows.front()).center());
            bool shown = false;
            ctl::DialogSeam::setNextHandler([&](QDialog& d) -> int {
                shown = true;
                d.show();
                WindowManagerRun::WaitForTheWindowManager(d);
                const auto above = [&] {
                    const std::vector<WId> stack = StackingBottomToTop();
                    const int at = StackPosition(stack, d);
                    return at > StackPosition(stack, view) && at > StackPosition(stack, agentDialog);
                };
                QList<QAbstractButton*> buttons;
                for (QAbstractButton* b : d.findChildren<QAbstractButton*>())
                    if (b->isVisible() && qobject_cast<QPushButton*>(b))
                        buttons << b;
                EXPECT_FALSE(buttons.isEmpty());
                const auto inSight = [&] {
                    return std::all_of(buttons.begin(), buttons.end(), [](QAbstractButton* b) { return ScreenShows(*b); });
                };
                // However busy the machine, the window manager has its last word within seconds.
                WindowManagerRun::RunEvents([&] { return above() && inSight(); }, 5000);
                EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(
                    TestEnv::outputDir() + QStringLiteral("wm_%1_over_agent_dialog_%2x%3.png")
                                               .arg(QString::fromLatin1(c.Clicks.back()))
                                               .arg(workArea.width())
                                               .arg(workArea.height())));
                EXPECT_TRUE(above()) << QString::fromLatin1(d.metaObject()->className()).toStdString() << " "
                                     << d.windowTitle().toStdString();
                for (QAbstractButton* b : buttons)
                    EXPECT_TRUE(ScreenShows(*b)) << b->text().toStdString();
                d.hide();
                return int(QDialog::Rejected);
            });
            for (const char* name : c.Clicks) {
                auto* control = agentDialog.findChild<QWidget*>(QString::fromLatin1(name));
                EXPECT_TRUE(control && control->isVisible() && control->isEnabled()) << name;
                if (!control)
                    break;
                if (c.DoubleClick && name == c.Clicks.back()) {
                    // A list's first row, an edit's middle.
                    auto* list = qobject_cast<QTreeWidget*>(control);
                    QWidget* target = list ? list->viewport() : control;
                    const QPoint at = list && list->topLevelItemCount() > 0 ? list->visualItemRect(list->topLevelItem(0)).center()
                                                                            : control->rect().center();
                    QTest::mouseClick(target, Qt::LeftButton, {}, at);
                    QTest::mouseDClick(target, Qt::LeftButton, {}, at);
                } else {
                    const bool mark = qobject_cast<QCheckBox*>(control) || qobject_cast<QRadioButton*>(control);
                    QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(mark ? 8 : control->width() / 2, control->height() / 2));
                }
                QCoreApplication::processEvents();
            }
            EXPECT_TRUE(shown);
            opened += shown;
            ctl::DialogSeam::reset();
            ctl::DialogSeam::setUnansweredResult(1);
        }
        agentDialog.hide();
        return int(QDialog::Rejected);
    });
    TSNMPClient_Frame* tile = view.SNMPClient_Frame1;
    QTest::mouseClick(tile, Qt::LeftButton, {}, tile->ButtonRect(TSNMPClient_Frame::SetServ_TB).center());
    EXPECT_EQ(opened, static_cast<int>(cases.size()));
    form->ShutdownConsole();
}

// The parent: the child above on each screen size, under Xvfb and openbox.
TEST(WindowManager, TheConsolesWindowsLieWhollyInsideTheWorkAreaFramesIncluded)
{
    if (WindowManagerRun::InChild())
        GTEST_SKIP() << "the child runs its own part";
    const QString missing = WindowManagerRun::Missing();
    if (!missing.isEmpty())
        GTEST_SKIP() << "no window manager to test under: " << missing.toStdString();
    const QString failures =
        WindowManagerRun::FailuresOnScreens(QStringLiteral("WindowManagerChild.*"), {QSize(1280, 720), QSize(1280, 800)});
    EXPECT_TRUE(failures.isEmpty()) << failures.toStdString();
}

} // namespace
