#pragma once
// Base of the windowed painted controls: its own mouse-enter and mouse-leave events, the
// hit-test drag (a press moves the control, its parent or its window instead of clicking), a
// tag, and the mouse events the windows connect to. Concrete controls override paintEvent.
//
// Mouse events as the windows see them: OnMouseDown, OnMouseMove, OnMouseUp (button, position
// in client coordinates), OnClick (left press and release inside), OnDblClick, and the own
// OnMouseEnter / OnMouseLeave, which subclasses may fire more than once per crossing.

#include "controls/ControlTypes.h"
#include "controls/WindowDrag.h"

#include <QEvent>
#include <QPoint>
#include <QPointer>
#include <QWidget>

namespace ctl {

// Posted by a painted control to its parent to make the parent re-check hover (enter or
// leave); only our controls handle it, stock widgets never see a synthetic Leave.
class HoverCheckEvent : public QEvent {
public:
    enum Kind { Enter, Leave };
    explicit HoverCheckEvent(Kind kind) : QEvent(eventType()), m_kind(kind) {}
    Kind kind() const { return m_kind; }
    static QEvent::Type eventType();

private:
    Kind m_kind;
};

class TOwnControl : public QWidget {
    Q_OBJECT
public:
    explicit TOwnControl(QWidget* parent = nullptr);

    THitTest HitTest() const { return m_hitTest; }
    void SetHitTest(THitTest mode) { m_hitTest = mode; }
    bool pressed() const { return m_drag.Pressed(); }

    int Tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

signals:
    void OnMouseEnter(ctl::TOwnControl* sender);
    void OnMouseLeave(ctl::TOwnControl* sender);
    void OnMouseDown(ctl::TOwnControl* sender, Qt::MouseButton button, QPoint pos);
    void OnMouseMove(ctl::TOwnControl* sender, QPoint pos);
    void OnMouseUp(ctl::TOwnControl* sender, Qt::MouseButton button, QPoint pos);
    void OnClick(ctl::TOwnControl* sender);
    void OnDblClick(ctl::TOwnControl* sender);

protected:
    // The platform's enter and leave notifications; the base fires the own events once.
    virtual void MouseEnterNotification();
    virtual void MouseLeaveNotification();
    // The end of a hit-test press: the release reaches the control once, at (0, 0).
    virtual void HitTestReleased();

    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QWidget* dragTarget();

    THitTest m_hitTest = THitTest::htNone;
    TWindowDrag m_drag;
    bool m_clickArmed = false;
    int m_tag = 0;
};

// The colour a painted control shows as its own background, published for its children, which
// fill the area outside their shape with it (parentColour).
void setControlColour(QWidget* control, TColor colour);
// The parent's published control colour, else the parent's palette window colour.
TColor parentColour(const QWidget* child);

// The common base type of the panel, the framed panel and the shaped button.
class TBevelControl : public TOwnControl {
    Q_OBJECT
public:
    using TOwnControl::TOwnControl;
};

} // namespace ctl
