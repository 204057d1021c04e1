#pragma once
// A press-and-drag that moves a widget or a window with the pointer: the window system's own move
// where the platform has one, else a move by the pointer's offset. Shared by the hit-testing
// controls and the painted title of the single-agent view's tile. GUI thread only.

#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace ctl {

class TWindowDrag {
public:
    // A left press at the global point arms the drag.
    void Press(const QPoint& global);
    bool Pressed() const { return m_pressed; }

    // The pointer moved with the button held: the first move picks the target (nullptr: nothing
    // moves) and starts. Returns false when the window system took the move over: the press is
    // then over, as if released.
    bool MoveTo(const QPoint& global, const std::function<QWidget*()>& target);

    void Release();

private:
    bool m_pressed = false;
    bool m_dragging = false;
    QPoint m_pressGlobal;
    QPoint m_targetStart;
    QPointer<QWidget> m_target;
};

} // namespace ctl
