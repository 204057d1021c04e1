// Dragging the main window's panels: each drag mode's effect on the window, and the status
// strip moving the borderless window with the pointer.
#include "console/Panel.h"

#include <QCoreApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace {

// The local position is worked out anew for each event, because the widget moves along with its
// window during a drag. A move event carries no button of its own, only the buttons held down.
void SendMouse(QWidget& widget, QEvent::Type type, QPoint global, Qt::MouseButtons buttons)
{
    const QPointF local = widget.mapFromGlobal(QPointF(global));
    QMouseEvent event(type, local, QPointF(global), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &event);
}

} // namespace

TEST(PanelTest, EachDragModeMovesItsPartOfTheWindow)
{
    const QRect g(100, 50, 400, 300);
    struct TCase {
        // Kept as int so that a failure message prints a number, where a std::uint8_t would print
        // as a character.
        int Mode;
        QRect Expected;
    };
    // The drag is 10 right and 5 up. With dmLeft, x goes from 100 to 110 and the width from 400 to
    // 390, so the right edge stays in place. The panel mode and the unlisted values 7 and 255
    // change nothing.
    const TCase cases[] = {
        {TPanel::dmWindow, QRect(110, 45, 400, 300)},
        {TPanel::dmRightBottom, QRect(100, 50, 410, 295)},
        {TPanel::dmLeft, QRect(110, 50, 390, 300)},
        {TPanel::dmTop, QRect(100, 45, 400, 305)},
        {TPanel::dmRight, QRect(100, 50, 410, 300)},
        {TPanel::dmBottom, QRect(100, 50, 400, 295)},
        {TPanel::dmPanel, g},
        {7, g},
        {255, g},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(TPanel::DraggedWindowGeometry(static_cast<std::uint8_t>(c.Mode), g, 10, -5), c.Expected) << c.Mode;
}

TEST(PanelTest, APanelInWindowModeMovesTheWindowWithThePointer)
{
    QWidget window;
    // Without a frame, pos() and the geometry's top left corner are the same point.
    window.setWindowFlag(Qt::FramelessWindowHint, true);
    window.setGeometry(200, 150, 300, 200);
    auto* panel = new TPanel(&window);
    panel->setGeometry(0, 170, 300, 30);
    panel->DragMode = TPanel::dmWindow;
    window.show();
    // The point lies inside the panel, which covers y 170 to 199 of the window.
    const QPoint start = window.mapToGlobal(QPoint(20, 180));

    SendMouse(*panel, QEvent::MouseButtonPress, start, Qt::LeftButton);
    ASSERT_TRUE(panel->Dragging());
    SendMouse(*panel, QEvent::MouseMove, start + QPoint(15, 10), Qt::LeftButton);
    SendMouse(*panel, QEvent::MouseMove, start + QPoint(25, 4), Qt::LeftButton);
    SendMouse(*panel, QEvent::MouseButtonRelease, start + QPoint(25, 4), Qt::NoButton);
    EXPECT_FALSE(panel->Dragging());
    // Offsets count from the press, not on top of each other: 200 + 25 and 150 + 4. Adding the
    // first move as well would give 240 and 164.
    EXPECT_EQ(window.pos(), QPoint(225, 154));
    EXPECT_EQ(panel->pos(), QPoint(0, 170));
    // After the release the pointer moves nothing.
    SendMouse(*panel, QEvent::MouseMove, start + QPoint(60, 60), Qt::NoButton);
    EXPECT_EQ(window.pos(), QPoint(225, 154));
}
