// Where the view windows open and stay: placed with the size their layout gives them, inside the
// work area, where the operator dragged them, also after the tree hid and restored them.
#include "tests/ui/tree/ViewTreeTestSupport.h"

#include "controls/CanvasPanelEx.h"
#include "platform/RegistryStore.h"
#include "tests/support/TestEnv.h"
#include "ui/views/ClientTop_Frame.h"
#include "ui/views/ViewWindow.h"

#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace {

QRect GlobalRect(const QWidget* w)
{
    return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
}

// A left-button drag by the pointer, as a hand does it, from a point of the widget: the pointer's
// screen positions stay where the hand is while the window moves under it.
void SendMouse(QWidget* widget, QEvent::Type type, const QPoint& global, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(widget->mapFromGlobal(global)), QPointF(global), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

void DragBy(QWidget* widget, const QPoint& from, const QPoint& by)
{
    const QPoint start = widget->mapToGlobal(from);
    SendMouse(widget, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    SendMouse(widget, QEvent::MouseMove, start + by / 2, Qt::NoButton, Qt::LeftButton);
    SendMouse(widget, QEvent::MouseMove, start + by, Qt::NoButton, Qt::LeftButton);
    SendMouse(widget, QEvent::MouseButtonRelease, start + by, Qt::LeftButton, Qt::NoButton);
}

class ViewPlacement : public ::testing::Test {
protected:
    void SetUp() override
    {
        Platform::SetRegistryFile(
            TestEnv::freshDir(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "registry.ini");
    }
};

} // namespace

TEST_F(ViewPlacement, ASiteWindowOfNinetyAgentsOpensCentredWithItsArrangedSize)
{
    TViewModel m;
    m.Work = QRect(0, 0, 1394, 1000);
    TAgentTreeNode* cluster = m.ClusterWith(m.Root(), "Big", 90);
    cluster->Data.ClusterEntry->Cluster->Data.SiteCols = 3;
    m.Views->Commands().ToggleClusterSiteView(cluster->Data.ClusterEntry);
    TClusterSiteView_Form* form = m.SiteForm(cluster);
    ASSERT_TRUE(form->isVisible());
    EXPECT_TRUE(m.Work.contains(form->frameGeometry()))
        << form->x() << "," << form->y() << " " << form->width() << "x" << form->height();
    EXPECT_TRUE(m.Work.contains(GlobalRect(form->ClientTop_Frame1->Exit_TB)));
    // Three columns of 30 collapsed tiles fit the height; the window is centred with its real size.
    EXPECT_EQ(form->width(), 3 * 460);
    EXPECT_EQ(form->x(), m.Work.center().x() - form->width() / 2);
    EXPECT_EQ(form->y(), m.Work.center().y() - form->height() / 2);
}

TEST_F(ViewPlacement, AStatusWindowStaysWhereTheOperatorDraggedItThroughHideAndRestore)
{
    TViewModel m;
    m.Work = QRect(0, 0, 1280, 720);
    TAgentTreeNode* cluster = m.ClusterWith(m.Root(), "Keep", 12);
    TClusterStatus_Form* form = m.StatusForm(cluster);
    form->Columns = 6;
    m.Views->Commands().ToggleClusterStatusView(cluster->Data.ClusterEntry);
    ASSERT_TRUE(form->isVisible());
    // Centred with the size of its two rows of tiles, not with its size before the layout.
    EXPECT_EQ(form->pos(), QPoint(m.Work.center().x() - form->width() / 2, m.Work.center().y() - form->height() / 2));

    const QPoint before = form->pos();
    DragBy(form->StatusViewTop_Panel, QPoint(20, 10), QPoint(-150, -90));
    const QPoint dragged = form->pos();
    EXPECT_EQ(dragged, before + QPoint(-150, -90));

    m.Tree.SetFocused(cluster);
    m.Views->Commands().ShowClusterStatusWindows(false);
    ASSERT_FALSE(form->isVisible());
    m.Views->Commands().ShowClusterStatusWindows(true);
    ASSERT_TRUE(form->isVisible());
    EXPECT_EQ(form->pos(), dragged);

    // Dragged past the edge, the next layout brings it back inside.
    form->move(1200, 650);
    form->UpdateLayout();
    EXPECT_TRUE(m.Work.contains(form->frameGeometry()));
}

TEST_F(ViewPlacement, TheSingleAgentViewMovesByItsTilesTitle)
{
    TViewModel m;
    m.Work = QRect(0, 0, 1280, 720);
    TAgentTreeNode* cluster = m.ClusterWith(m.Root(), "One", 1);
    TAgentEntry* entry = TViewModel::Agents(m.Tree, cluster)[0];
    TStaticSiteView_Form& view = m.Views->StaticView();
    m.Views->Commands().ShowStaticSiteView(*entry);
    ASSERT_TRUE(view.isVisible());
    EXPECT_TRUE(m.Work.contains(view.frameGeometry()));
    const QPoint before = view.pos();
    // The painted title in the middle of the tile's header.
    DragBy(view.SNMPClient_Frame1, QPoint(160, 12), QPoint(-120, 80));
    EXPECT_EQ(view.pos(), before + QPoint(-120, 80));
    // A press on the tile's connect button still presses the button and moves nothing.
    const QPoint at = view.pos();
    const QRect connect = view.SNMPClient_Frame1->ButtonRect(TSNMPClient_Frame::Connect_TB);
    DragBy(view.SNMPClient_Frame1, connect.center(), QPoint(30, 30));
    EXPECT_EQ(view.pos(), at);
}

TEST_F(ViewPlacement, ASiteWindowTallerAndWiderThanTheWorkAreaIsCutToItAndScrolls)
{
    TViewModel m;
    m.Work = QRect(0, 0, 1280, 720);
    TAgentTreeNode* cluster = m.ClusterWith(m.Root(), "Huge", 100);
    cluster->Data.ClusterEntry->Cluster->Data.SiteCols = 4;
    m.Views->Commands().ToggleClusterSiteView(cluster->Data.ClusterEntry);
    TClusterSiteView_Form* form = m.SiteForm(cluster);
    ASSERT_TRUE(form->isVisible());
    EXPECT_TRUE(m.Work.contains(form->frameGeometry()))
        << form->x() << "," << form->y() << " " << form->width() << "x" << form->height();
    EXPECT_EQ(form->size(), m.Work.size());
    EXPECT_TRUE(m.Work.contains(GlobalRect(form->ClientTop_Frame1->Exit_TB)));
    EXPECT_TRUE(form->VerticalBarShown());
    EXPECT_EQ(form->ContentSize(), QSize(4 * 460, 25 * 31));
}

// Site windows opened by one click on a small work area: each after the first a cascade step
// right of and below the one before, and where the next would leave the work area it starts again
// at its top left corner; every window lies inside.
TEST_F(ViewPlacement, WindowsOfOneClickCascadeAndStartAgainAtTheWorkAreasCorner)
{
    TViewTreeModel m;
    m.Work = QRect(100, 50, 700, 300);
    std::vector<TClusterSiteView_Form*> forms;
    for (int i = 0; i < 6; ++i)
        forms.push_back(m.SiteForm(m.ClusterWith(m.Root(), QString("S%1").arg(i).toUtf8().constData(), 1)));
    m.Tree.SetFocused(m.Tree.FirstNode());
    m.Press(TTreeButton::SiteView);
    const int step = TViewCascade::CascadeStep;
    QPoint expected = forms[0]->frameGeometry().topLeft();
    for (std::size_t i = 0; i < forms.size(); ++i) {
        ASSERT_TRUE(forms[i]->isVisible()) << i;
        const QRect frame = forms[i]->frameGeometry();
        if (i > 0) {
            expected += QPoint(step, step);
            if (!m.Work.contains(QRect(expected, frame.size())))
                expected = m.Work.topLeft();
        }
        EXPECT_EQ(frame.topLeft(), expected) << i;
        EXPECT_TRUE(m.Work.contains(frame)) << i;
    }
    // The work area's height leaves room for a few steps only: the cascade started again.
    EXPECT_LT(forms.back()->frameGeometry().top(), forms[0]->frameGeometry().top());
}
