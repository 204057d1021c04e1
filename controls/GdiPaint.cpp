/*
 * Converts between TRect and QRect and draws lines, outlines and bevel frames at pixel level.
 * Shapes are left to TShapeLayers, so a region and an outline built from the same arguments follow
 * the same layers.
 */
#include "controls/GdiPaint.h"

#include "controls/Colour.h"

#include <QPolygon>

#include <algorithm>
#include <cstdlib>

namespace ctl {

QRect toQRect(const TRect& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

// Adds the width because QRect::right() is left + width - 1, while TRect's right is exclusive.
TRect fromQRect(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

TColor penColour(TColor c) { return c == 0 ? 1 : c; }

void gdiLine(QPainter& p, QPoint from, QPoint to, const QColor& colour)
{
    // Plotting the points walkLine yields, without antialiasing, leaves the choice of pixels to it
    // and not to Qt's line drawing.
    QPolygon points;
    walkLine(from, to, [&points](int x, int y) { points << QPoint(x, y); });
    if (points.isEmpty())
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(colour, 0));
    p.drawPoints(points);
    p.restore();
}

QRegion shapeRegion(const TRect& r, TPanelShape shape, int ex, int ey)
{
    return TShapeLayers(r, shape, ex, ey).region();
}

void fillRect(QPainter& p, const TRect& r, TColor c)
{
    if (!r.isEmpty())
        p.fillRect(toQRect(r), toQColor(c));
}

void outlineShape(QPainter& p, const TShapeLayers& shape, int width, const QColor& colour, const QBrush& fill)
{
    if (width < 1)
        return;
    shape.fillRing(p, 0, width, colour);
    if (fill.style() != Qt::NoBrush)
        shape.fillInside(p, width, fill);
}

TRect Frame3D(QPainter& p, TRect r, TColor topColour, TColor bottomColour, int width)
{
    // Taken from the full width up front, so the result does not depend on the loop stopping early
    // when r runs out.
    const TRect result = r.inset(std::max(width, 0));
    const QColor top = toQColor(topColour);
    const QColor bottom = toQColor(bottomColour);
    for (int pass = 0; pass < width && !r.isEmpty(); ++pass) {
        const int w = r.width();
        const int h = r.height();
        p.fillRect(QRect(r.left, r.top, 1, h), top);
        // One pixel short, and the bottom colour is painted last, so that colour owns the top
        // right and bottom left corners.
        p.fillRect(QRect(r.left, r.top, w - 1, 1), top);
        p.fillRect(QRect(r.right - 1, r.top, 1, h), bottom);
        p.fillRect(QRect(r.left, r.bottom - 1, w, 1), bottom);
        r = r.inset(1);
    }
    return result;
}

} // namespace ctl
