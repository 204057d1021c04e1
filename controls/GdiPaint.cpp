#include "controls/GdiPaint.h"

#include "controls/Colour.h"

#include <QPainterPath>
#include <QPolygon>

#include <algorithm>
#include <cstdlib>

namespace ctl {

QRect toQRect(const TRect& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

TRect fromQRect(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

TColor penColour(TColor c) { return c == 0 ? 1 : c; }

void gdiLine(QPainter& p, QPoint from, QPoint to, const QColor& colour)
{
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
    if (r.isEmpty())
        return QRegion();
    const QRect q = toQRect(r);
    switch (shape) {
    case TPanelShape::psRect:
        return QRegion(q);
    case TPanelShape::psEllipse:
        return QRegion(q, QRegion::Ellipse);
    case TPanelShape::psRoundRect: {
        QPainterPath path;
        path.addRoundedRect(QRectF(q), ex / 2.0, ey / 2.0);
        return QRegion(path.toFillPolygon().toPolygon(), Qt::WindingFill);
    }
    }
    return QRegion(q);
}

void fillRect(QPainter& p, const TRect& r, TColor c)
{
    if (!r.isEmpty())
        p.fillRect(toQRect(r), toQColor(c));
}

void outlineShape(QPainter& p, const TRect& r, TPanelShape shape, int ex, int ey, int width,
                  const QColor& colour, const QBrush& fill)
{
    if (r.isEmpty() || width < 1)
        return;
    if (shape == TPanelShape::psRect) {
        if (fill.style() != Qt::NoBrush)
            p.fillRect(toQRect(r.inset(width)), fill);
        const int w = std::min(width, std::min(r.width(), r.height()));
        p.fillRect(QRect(r.left, r.top, r.width(), w), colour);
        p.fillRect(QRect(r.left, r.bottom - w, r.width(), w), colour);
        p.fillRect(QRect(r.left, r.top, w, r.height()), colour);
        p.fillRect(QRect(r.right - w, r.top, w, r.height()), colour);
        return;
    }
    // The stroke is centred on a rectangle inset by half the width, so it stays inside r.
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    QPen pen(colour, width);
    pen.setJoinStyle(Qt::MiterJoin);
    p.setPen(pen);
    p.setBrush(fill);
    const qreal h = width / 2.0;
    const QRectF inner(r.left + h, r.top + h, r.width() - width, r.height() - width);
    if (shape == TPanelShape::psEllipse)
        p.drawEllipse(inner);
    else
        p.drawRoundedRect(inner, ex / 2.0, ey / 2.0);
    p.restore();
}

TRect Frame3D(QPainter& p, TRect r, TColor topColour, TColor bottomColour, int width)
{
    const TRect result = r.inset(std::max(width, 0));
    const QColor top = toQColor(topColour);
    const QColor bottom = toQColor(bottomColour);
    for (int pass = 0; pass < width && !r.isEmpty(); ++pass) {
        const int w = r.width();
        const int h = r.height();
        p.fillRect(QRect(r.left, r.top, 1, h), top);
        p.fillRect(QRect(r.left, r.top, w - 1, 1), top);
        p.fillRect(QRect(r.right - 1, r.top, 1, h), bottom);
        p.fillRect(QRect(r.left, r.bottom - 1, w, 1), bottom);
        r = r.inset(1);
    }
    return result;
}

} // namespace ctl
