/*
 * Checks the base control's mouse handling with events sent straight to it. Without a hit test a
 * press and release give the usual down, up and click signals. With one, the same press starts a
 * drag that moves the control, its parent or the whole window, and the down and click signals are
 * held back. The fixture nests control, parent and window so that each test can tell which of the
 * three moved.
 */
#include "controls/OwnControl.h"

#include "tests/controls/ControlTestSupport.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace ctl;
using ctltest::sendMouse;

namespace {

struct Fixture {
    Fixture()
    {
        window.resize(300, 200);
        window.move(100, 100);
        parent = new QWidget(&window);
        parent->setGeometry(20, 20, 200, 150);
        control = new TOwnControl(parent);
        control->setGeometry(10, 10, 50, 30);
        window.show();
    }
    // Plays a whole drag: press, a first move of one pixel, the move to the goal and the release.
    // The targets are expected to move by the full delta, so the distance counts from the press
    // and the small first move must not be added to it or lost.
    void dragBy(QPoint delta)
    {
        // Taken anew for each drag, because an earlier one may have moved the control on the
        // screen.
        const QPoint start = control->mapToGlobal(QPoint(5, 5));
        sendMouse(control, QEvent::MouseButtonPress, {5, 5}, start);
        sendMouse(control, QEvent::MouseMove, {6, 6}, start + QPoint(1, 1), Qt::NoButton, Qt::LeftButton);
        sendMouse(control, QEvent::MouseMove, {5, 5}, start + delta, Qt::NoButton, Qt::LeftButton);
        sendMouse(control, QEvent::MouseButtonRelease, {5, 5}, start + delta, Qt::LeftButton, Qt::NoButton);
    }
    QWidget window;
    QWidget* parent;
    TOwnControl* control;
};

} // namespace

TEST(OwnControl, WithoutHitTestAPressClicks)
{
    Fixture f;
    QSignalSpy down(f.control, &TOwnControl::OnMouseDown);
    QSignalSpy up(f.control, &TOwnControl::OnMouseUp);
    QSignalSpy click(f.control, &TOwnControl::OnClick);
    ctltest::press(f.control, {5, 6});
    ctltest::release(f.control, {5, 6});
    ASSERT_EQ(down.count(), 1);
    EXPECT_EQ(down[0][2].toPoint(), QPoint(5, 6));
    EXPECT_EQ(up.count(), 1);
    EXPECT_EQ(click.count(), 1);
    // Released outside: no click.
    ctltest::press(f.control, {5, 6});
    // The control is 50 pixels wide, so x = 80 lies outside it.
    ctltest::release(f.control, {80, 6});
    EXPECT_EQ(click.count(), 1);
}

TEST(OwnControl, FormDragMovesTheWindowAndSwallowsTheClick)
{
    Fixture f;
    f.control->SetHitTest(THitTest::htForm);
    QSignalSpy down(f.control, &TOwnControl::OnMouseDown);
    QSignalSpy up(f.control, &TOwnControl::OnMouseUp);
    QSignalSpy click(f.control, &TOwnControl::OnClick);
    const QPoint before = f.window.pos();
    const QPoint parentBefore = f.parent->pos();
    f.dragBy({30, 12});
    EXPECT_EQ(f.window.pos(), before + QPoint(30, 12));
    // The parent keeps its place inside the window, so it was the window that moved.
    EXPECT_EQ(f.parent->pos(), parentBefore);
    EXPECT_EQ(down.count(), 0);
    EXPECT_EQ(click.count(), 0);
    ASSERT_EQ(up.count(), 1);
    // The drag ends with a release at (0, 0), not at the point where the button was let go.
    EXPECT_EQ(up[0][2].toPoint(), QPoint(0, 0));
    EXPECT_FALSE(f.control->pressed());
}

TEST(OwnControl, SelfAndParentDrag)
{
    Fixture f;
    f.control->SetHitTest(THitTest::htSelf);
    f.dragBy({7, 3});
    // From (10, 10) by (7, 3) inside a parent that stays where it is.
    EXPECT_EQ(f.control->pos(), QPoint(17, 13));
    EXPECT_EQ(f.parent->pos(), QPoint(20, 20));
    f.control->SetHitTest(THitTest::htParent);
    f.dragBy({-5, 4});
    EXPECT_EQ(f.parent->pos(), QPoint(15, 24));
    // pos() is relative to the parent, so the control keeps (17, 13) while it travels with the
    // parent.
    EXPECT_EQ(f.control->pos(), QPoint(17, 13));
}

TEST(OwnControl, MovingWithoutPressNeverDrags)
{
    Fixture f;
    f.control->SetHitTest(THitTest::htForm);
    QSignalSpy move(f.control, &TOwnControl::OnMouseMove);
    const QPoint before = f.window.pos();
    const QPoint g = f.control->mapToGlobal(QPoint(5, 5));
    sendMouse(f.control, QEvent::MouseMove, {5, 5}, g, Qt::NoButton, Qt::NoButton);
    // This move claims a held left button, but no press came before it. Only a press the control
    // has seen may start a drag, whatever the button state of a move says.
    sendMouse(f.control, QEvent::MouseMove, {9, 9}, g + QPoint(40, 40), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(f.window.pos(), before);
    EXPECT_EQ(move.count(), 2);
}

TEST(OwnControl, PressAndReleaseWithoutMoveEndsWithReleaseAtOrigin)
{
    Fixture f;
    f.control->SetHitTest(THitTest::htSelf);
    QSignalSpy up(f.control, &TOwnControl::OnMouseUp);
    ctltest::press(f.control, {5, 5});
    // The control counts as pressed although a drag mode holds back the usual down signal.
    EXPECT_TRUE(f.control->pressed());
    ctltest::release(f.control, {5, 5});
    ASSERT_EQ(up.count(), 1);
    EXPECT_EQ(up[0][2].toPoint(), QPoint(0, 0));
    EXPECT_EQ(f.control->pos(), QPoint(10, 10));
}

TEST(OwnControl, OwnEnterAndLeaveEvents)
{
    Fixture f;
    QSignalSpy enter(f.control, &TOwnControl::OnMouseEnter);
    QSignalSpy leave(f.control, &TOwnControl::OnMouseLeave);
    ctltest::sendEnter(f.control);
    ctltest::sendLeave(f.control);
    EXPECT_EQ(enter.count(), 1);
    EXPECT_EQ(leave.count(), 1);
    // Posted hover checks raise the same signals as real crossings. They are created with new
    // because Qt's event queue takes ownership and deletes them after delivery.
    QCoreApplication::postEvent(f.control, new HoverCheckEvent(HoverCheckEvent::Leave));
    QCoreApplication::postEvent(f.control, new HoverCheckEvent(HoverCheckEvent::Enter));
    QCoreApplication::sendPostedEvents(f.control);
    EXPECT_EQ(enter.count(), 2);
    EXPECT_EQ(leave.count(), 2);
}

TEST(OwnControl, DoubleClickSequence)
{
    Fixture f;
    QSignalSpy down(f.control, &TOwnControl::OnMouseDown);
    QSignalSpy dbl(f.control, &TOwnControl::OnDblClick);
    QSignalSpy click(f.control, &TOwnControl::OnClick);
    ctltest::press(f.control, {5, 5});
    ctltest::release(f.control, {5, 5});
    sendMouse(f.control, QEvent::MouseButtonDblClick, {5, 5}, f.control->mapToGlobal(QPoint(5, 5)));
    // The release after the double click adds no second click: two presses and one double click go
    // with a single click.
    ctltest::release(f.control, {5, 5});
    EXPECT_EQ(down.count(), 2);
    EXPECT_EQ(dbl.count(), 1);
    EXPECT_EQ(click.count(), 1);
}
