/*
 * Carries a widget with the pointer in three steps: arm on the press, choose the target at the
 * first move, then follow.
 */
#include "controls/WindowDrag.h"

#include <QWindow>

namespace ctl {

void TWindowDrag::Press(const QPoint& global)
{
    m_pressed = true;
    m_dragging = false;
    m_pressGlobal = global;
    m_target = nullptr;
}

bool TWindowDrag::MoveTo(const QPoint& global, const std::function<QWidget*()>& target)
{
    if (!m_pressed)
        return true;
    if (!m_dragging) {
        m_dragging = true;
        m_target = target();
        if (!m_target)
            return true;
        if (m_target->isWindow() && m_target->windowHandle() && m_target->windowHandle()->startSystemMove()) {
            Release();
            return false;
        }
        m_targetStart = m_target->pos();
    }
    // The offset is counted from the press, so steps never add up: start (100,50), press (10,10),
    // pointer (15,12) gives (105,52).
    if (m_target)
        m_target->move(m_targetStart + (global - m_pressGlobal));
    return true;
}

void TWindowDrag::Release()
{
    m_pressed = false;
    m_dragging = false;
    m_target = nullptr;
}

} // namespace ctl
