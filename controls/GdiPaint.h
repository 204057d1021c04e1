#pragma once
// Drawing primitives with the pixel geometry the painted controls were designed for, on top of
// QPainter: lines without their end point, outlines that lie inside their rectangle, 3-D frames,
// and the shape regions that painting is clipped to. All take plain values; no widgets.

#include "controls/ControlTypes.h"
#include "controls/ShapeLayers.h"

#include <QColor>
#include <QPainter>
#include <QRect>
#include <QRegion>

namespace ctl {

QRect toQRect(const TRect& r);
TRect fromQRect(const QRect& r);

// Black outlines are drawn as colour number 1 (visually black), as the window designs expect.
TColor penColour(TColor c);

// Calls visit(x, y) for each pixel of a line from `from` towards `to`, leaving out the end point,
// in the order a pen walks them.
template <class Visit>
void walkLine(QPoint from, QPoint to, Visit&& visit)
{
    int x = from.x();
    int y = from.y();
    const int dx = to.x() > x ? to.x() - x : x - to.x();
    const int dy = to.y() > y ? y - to.y() : to.y() - y;
    const int sx = x < to.x() ? 1 : -1;
    const int sy = y < to.y() ? 1 : -1;
    int err = dx + dy;
    while (x != to.x() || y != to.y()) {
        visit(x, y);
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

// Fills the pixels of a line from `from` towards `to`, leaving out the end point.
void gdiLine(QPainter& p, QPoint from, QPoint to, const QColor& colour);

// Pixels inside r of the shape (corner ellipse ex x ey for the rounded rectangle).
QRegion shapeRegion(const TRect& r, TPanelShape shape, int ex, int ey);

// Outline of the shape: its `width` outermost layers, so it runs along the edge of the shape's
// region; the inside is filled with `fill` (Qt::NoBrush to leave it).
void outlineShape(QPainter& p, const TShapeLayers& shape, int width, const QColor& colour,
                  const QBrush& fill = Qt::NoBrush);

// 3-D frame, `width` passes: top and left in topColour, bottom and right in bottomColour
// (top-right and bottom-left corners in bottomColour). Returns r inset by width.
TRect Frame3D(QPainter& p, TRect r, TColor topColour, TColor bottomColour, int width);

// Fills r with an ordinary colour (nothing for an empty rectangle).
void fillRect(QPainter& p, const TRect& r, TColor c);

} // namespace ctl
