/*
 * Turns mouse movement into moves of the panel or into a new geometry of its window. A left press
 * either hands the drag to the window system or sets m_dragging and the start position; each move
 * then applies the step since the last event, and a release of any button ends the drag.
 */
#include "console/Panel.h"

#include <QMouseEvent>
#include <QWindow>

QRect TPanel::DraggedWindowGeometry(std::uint8_t mode, const QRect& geometry, int dx, int dy)
{
    QRect g = geometry;
    switch (mode) {
    case dmWindow:
        g.translate(dx, dy);
        break;
    case dmRightBottom:
        g.setRight(g.right() + dx);
        g.setBottom(g.bottom() + dy);
        break;
    case dmLeft:
        // Moves the left edge alone, the right one stays: with x at 100 and a width of 400, a dx
        // of 10 gives x = 110 and a width of 390.
        g.setLeft(g.left() + dx);
        break;
    case dmTop:
        g.setTop(g.top() + dy);
        break;
    case dmRight:
        g.setRight(g.right() + dx);
        break;
    case dmBottom:
        g.setBottom(g.bottom() + dy);
        break;
    default:
        break;
    }
    return g;
}

void TPanel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Where the compositor moves windows itself (Wayland), it is asked to; the drag below is for
    // the desktops that let the program place its window.
    if (DragMode == dmWindow && window()->windowHandle() && window()->windowHandle()->startSystemMove()) {
        event->accept();
        return;
    }
    m_dragging = true;
    m_lastPos = event->globalPosition().toPoint();
    event->accept();
}

void TPanel::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    // Screen coordinates, because the panel or window moves under the pointer and a position
    // relative to it would shift with every step.
    const QPoint pos = event->globalPosition().toPoint();
    const QPoint delta = pos - m_lastPos;
    m_lastPos = pos;
    if (DragMode == dmPanel) {
        move(this->pos() + delta);
    } else {
        QWidget* win = window();
        const QRect moved = DraggedWindowGeometry(DragMode, win->geometry(), delta.x(), delta.y());
        if (moved != win->geometry())
            win->setGeometry(moved);
    }
    event->accept();
}

void TPanel::mouseReleaseEvent(QMouseEvent* event)
{
    m_dragging = false;
    QWidget::mouseReleaseEvent(event);
}
