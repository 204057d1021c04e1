/*
 * Turns Qt's enter, leave and mouse events into the controls' own signals, and hands a background
 * colour from a parent to its painted children. A left press takes one of two paths, decided when
 * it arrives: with a hit-test mode set it starts a drag in m_drag, which then takes the moves and
 * the release; otherwise it arms m_clickArmed, without which the release reports no click. Hover
 * changes from Qt and from HoverCheckEvent meet in the same two virtual methods, so an override
 * sees both.
 */
#include "controls/OwnControl.h"

#include "controls/Colour.h"

#include <QMouseEvent>
#include <QPalette>
#include <QVariant>

namespace ctl {

QEvent::Type HoverCheckEvent::eventType()
{
    // Registered once, on the first call; event() can recognise the type because later calls
    // return the same number.
    static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

namespace {
constexpr const char* kControlColour = "ctlControlColour";
}

void setControlColour(QWidget* control, TColor colour)
{
    // Stored as qint32 because parentColour() reads that type back; the property takes precedence
    // there over the palette.
    control->setProperty(kControlColour, QVariant::fromValue<qint32>(colour));
    QPalette pal = control->palette();
    pal.setColor(QPalette::Window, toQColor(colour));
    control->setPalette(pal);
}

TColor parentColour(const QWidget* child)
{
    const QWidget* parent = child ? child->parentWidget() : nullptr;
    if (!parent)
        return clBtnFace;
    const QVariant v = parent->property(kControlColour);
    if (v.isValid())
        return v.value<qint32>();
    return fromQColor(parent->palette().color(QPalette::Window));
}

TOwnControl::TOwnControl(QWidget* parent) : QWidget(parent)
{
    // Moves reach OnMouseMove without a pressed button too, as the windows expect.
    setMouseTracking(true);
}

void TOwnControl::MouseEnterNotification() { emit OnMouseEnter(this); }

void TOwnControl::MouseLeaveNotification() { emit OnMouseLeave(this); }

void TOwnControl::HitTestReleased() { emit OnMouseUp(this, Qt::LeftButton, QPoint(0, 0)); }

void TOwnControl::enterEvent(QEnterEvent*) { MouseEnterNotification(); }

void TOwnControl::leaveEvent(QEvent*) { MouseLeaveNotification(); }

bool TOwnControl::event(QEvent* event)
{
    if (event->type() == HoverCheckEvent::eventType()) {
        if (static_cast<HoverCheckEvent*>(event)->kind() == HoverCheckEvent::Enter)
            MouseEnterNotification();
        else
            MouseLeaveNotification();
        return true;
    }
    return QWidget::event(event);
}

// Null for htNone, and for htParent when the control has no parent.
QWidget* TOwnControl::dragTarget()
{
    switch (m_hitTest) {
    case THitTest::htSelf:
        return this;
    case THitTest::htParent:
        return parentWidget();
    case THitTest::htForm:
        return window();
    case THitTest::htNone:
        break;
    }
    return nullptr;
}

void TOwnControl::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (m_hitTest != THitTest::htNone && event->button() == Qt::LeftButton) {
        // A hit-testing control swallows the press: no OnMouseDown, no OnClick.
        m_drag.Press(event->globalPosition().toPoint());
        event->accept();
        return;
    }
    if (event->button() == Qt::LeftButton)
        m_clickArmed = true;
    emit OnMouseDown(this, event->button(), pos);
}

void TOwnControl::mouseMoveEvent(QMouseEvent* event)
{
    // A move without the left button held is reported as OnMouseMove even while m_drag still
    // counts as pressed.
    if (m_drag.Pressed() && (event->buttons() & Qt::LeftButton)) {
        // A move the window system took over ends the press here.
        if (!m_drag.MoveTo(event->globalPosition().toPoint(), [this] { return dragTarget(); }))
            HitTestReleased();
        return;
    }
    emit OnMouseMove(this, event->position().toPoint());
}

void TOwnControl::mouseReleaseEvent(QMouseEvent* event)
{
    // Asks the drag rather than m_hitTest, so a press begun as a drag also ends as one when the
    // mode changes in between.
    if (m_drag.Pressed() && event->button() == Qt::LeftButton) {
        m_drag.Release();
        HitTestReleased();
        return;
    }
    const QPoint pos = event->position().toPoint();
    // Settled before the flag is cleared and before OnMouseUp runs, so a handler that resizes the
    // control cannot change the outcome.
    const bool click = event->button() == Qt::LeftButton && m_clickArmed && rect().contains(pos);
    if (event->button() == Qt::LeftButton)
        m_clickArmed = false;
    emit OnMouseUp(this, event->button(), pos);
    if (click)
        emit OnClick(this);
}

void TOwnControl::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (m_hitTest != THitTest::htNone && event->button() == Qt::LeftButton) {
        mousePressEvent(event);
        return;
    }
    // Qt delivers this event in place of the second press. Leaving the click unarmed means the
    // release that follows gives OnMouseUp but no second OnClick.
    m_clickArmed = false;
    if (event->button() == Qt::LeftButton)
        emit OnDblClick(this);
    emit OnMouseDown(this, event->button(), event->position().toPoint());
}

} // namespace ctl
