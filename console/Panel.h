#pragma once
// A panel of the main window that can be dragged: by its drag mode a mouse drag on it moves the
// panel inside its parent, moves the borderless window, or moves one or two of the window's
// edges. Created by the main window as part of its layout; window thread only.

#include <QPoint>
#include <QRect>
#include <QWidget>

#include <cstdint>

class TPanel : public QWidget {
    Q_OBJECT
public:
    enum TDragMode : std::uint8_t {
        dmPanel = 0,       // the panel itself, within its parent
        dmWindow = 1,      // the whole window
        dmRightBottom = 2, // the right and the bottom edge
        dmLeft = 3,
        dmTop = 4,
        dmRight = 5,
        dmBottom = 6,
    };

    explicit TPanel(QWidget* parent = nullptr) : QWidget(parent) {}

    std::uint8_t DragMode = dmPanel;
    bool Dragging() const { return m_dragging; }

    // The window's geometry after a drag by (dx, dy) in the given mode; any other mode leaves it.
    static QRect DraggedWindowGeometry(std::uint8_t mode, const QRect& geometry, int dx, int dy);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_dragging = false;
    QPoint m_lastPos; // screen position of the last press or move
};
