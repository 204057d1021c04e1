/*
 * Draws outlines one pixel line at a time from the edge inwards and builds the regions such
 * outlines enclose. RingCall picks the colours of a line and hands it to the routine for the
 * outline. TRingPen carries the depth reached, so successive calls continue where the last one
 * stopped, and its reset() starts a new shape. Depth is kept in two ways: rectangle and round
 * outlines shrink pen.rect, while polygon outlines leave it alone and count pen.position. With a
 * null painter the pen still advances.
 */
#include "controls/BevelRings.h"

#include "controls/Colour.h"
#include "controls/GdiPaint.h"

#include <initializer_list>

namespace ctl {

namespace {

using Form = TColorButtonSideForm;
using Style = TColorButtonSideStyle;
using Side = TColorButtonSideColor;

// Segments between consecutive points, each without its end point, as a pen walks them.
void polyline(QPainter* p, std::initializer_list<QPoint> points, const QColor& colour)
{
    if (!p || points.size() < 2)
        return;
    const QPoint* prev = points.begin();
    // Leaving out each end point means a shared corner is painted once, by the segment that starts
    // there. The last point of the list stays unpainted, so callers that need it aim one pixel
    // further, such as left - 1.
    for (const QPoint* at = prev + 1; at != points.end(); prev = at++)
        gdiLine(*p, *prev, *at, colour);
}

// The layer of the round outline that a line at the working rectangle's inset draws. The wider
// pens that concentric platform outlines need to close their gaps are not needed: the layers of
// one shape close by themselves, so each line is exactly one pixel layer.
void roundLine(QPainter* p, TRingPen& pen, const QColor& upperLeft, const QColor& lowerRight)
{
    if (!p)
        return;
    // Built from the client rectangle, not from the shrunken pen.rect, and kept until reset(). A
    // change of shape or edge without reset() would go on using the old layers.
    if (!pen.layers) {
        const TPanelShape shape = pen.shape == TBevelShape::bsRound ? TPanelShape::psEllipse : TPanelShape::psRoundRect;
        pen.layers = std::make_shared<const TShapeLayers>(pen.client, shape, pen.edge, pen.edge);
    }
    // The left edge moves in by one per line, also across calls, so its distance from the client
    // edge is the layer to draw: after a border of 2 lines the next line takes layer 2.
    const int k = pen.rect.left - pen.client.left;
    p->save();
    p->setRenderHint(QPainter::Antialiasing, false);
    if (upperLeft == lowerRight)
        pen.layers->fillRing(*p, k, k + 1, upperLeft);
    else
        pen.layers->fillLayerHalves(*p, k, upperLeft, lowerRight);
    p->restore();
}

void octagonLine(QPainter* p, const TRect& r, int edge, int pos, const QColor& a, const QColor& b)
{
    const int L = r.left, T = r.top, R = r.right, B = r.bottom, E = edge;
    // The straight sides move in by pos but their ends only by half of it, which keeps the cut
    // corners in proportion. With edge 6 and pos 3 from 0, 0, p1 is 3, 7 and p2 is 7, 3. The
    // points run clockwise from the lower end of the left side.
    const int q = pos / 2;
    const QPoint p0(L + pos, B - E - q), p1(L + pos, T + E + q), p2(L + E + q, T + pos), p3(R - E - q, T + pos);
    const QPoint p4(R - pos, T + E + q), p5(R - pos, B - E - q), p6(R - E - q, B - pos), p7(L + E + q, B - pos);
    polyline(p, {p0, p1}, a);
    polyline(p, {p1, p2}, a);
    polyline(p, {p2, p3}, a);
    polyline(p, {p3, p4}, a);
    polyline(p, {p4, p5}, b);
    polyline(p, {p5, p6}, b);
    polyline(p, {p6, p7}, b);
    polyline(p, {p7, p0}, b);
    // With edge 6 at 0, 0 the upper left diagonals of pos 0 to 4 have x + y = 6, 7, 9, 10, 12; the
    // shifted pass of the odd lines fills 8 and 11.
    if (pos % 2 == 1) {
        // An odd line's diagonals leave gaps; a second pass one pixel inwards closes them.
        polyline(p, {p1 + QPoint(1, 0), p2 + QPoint(1, 0)}, a);
        polyline(p, {p3 + QPoint(-1, 0), p4 + QPoint(0, 1)}, a);
        polyline(p, {p5 + QPoint(-1, 0), p6 + QPoint(-1, 0)}, b);
        polyline(p, {p7 + QPoint(1, 0), p0 + QPoint(0, -1)}, b);
    }
}

// One line of the variable outline: left side, right side, then the top and bottom edges.
void sideFormLine(QPainter* p, const TRingPen& pen, int i, const QColor& a, const QColor& b)
{
    const TSideForms& s = *pen.sides;
    const int L = pen.rect.left, T = pen.rect.top, R = pen.rect.right, B = pen.rect.bottom;
    const int E = pen.edge, N = pen.sideLineCount, M = (B - T) / 2;
    // P is the depth over all calls and places the horizontal lines and the closed sides. The line
    // number i starts again at 0 in each call; with N it places the slanted ends of the open
    // sides.
    const int P = pen.position + i, q = P / 2, h = i / 2;
    const int odd = i % 2, even = 1 - odd;
    const bool closedL = s.leftSide == Side::fdClosed, closedR = s.rightSide == Side::fdClosed;
    const bool convexL = s.leftStyle == Style::fdConvex, convexR = s.rightStyle == Style::fdConvex;
    auto A = [&](std::initializer_list<QPoint> pts) { polyline(p, pts, a); };
    auto Bl = [&](std::initializer_list<QPoint> pts) { polyline(p, pts, b); };

    switch (s.leftForm) {
    case Form::fdRect:
        if (!closedL) {
            A({{L, T + P}, {L + E + q, T + P}});
            // Runs to L - 1 because the end point is not painted; column L is the last one drawn.
            Bl({{L + E + q, B - P}, {L - 1, B - P}});
        } else {
            A({{L + P, B - P}, {L + P, T + P}, {L + E + q, T + P}});
            Bl({{L + E + q, B - P}, {L + P, B - P}});
        }
        break;
    case Form::fdTriangle:
        if (!closedL && convexL) {
            // The open ends step along the slant: with N = 4 the lines start at L + 4, 3, 2 and 1.
            // The concave case below runs the other way, from L to L + 3.
            A({{L + N - i, T + P}, {L + E + q, T + P}});
            Bl({{L + E + q, B - P}, {L + N - i, B - P}});
        } else if (!closedL) {
            A({{L + i, T + P}, {L + E + q, T + P}});
            Bl({{L + E + q, B - P}, {L + i - 1, B - P}});
        } else if (convexL) {
            // Where the slanted sides meet the top and bottom lines. For E = 6 and P = i = 3, x is
            // L + 5; the odd line starts there at the bottom and turns at L + 6 at the top.
            const int x = L + E + q - P + h;
            A({{x - even, B - P}, {L + P, M}});
            A({{L + P, M}, {x + odd, T + P}, {L + E + q, T + P}});
            Bl({{L + E + q, B - P}, {x - even, B - P}});
        } else {
            A({{L + P, B - P}, {L + E + q, M}, {L + P, T + P}, {L + E + q, T + P}});
            Bl({{L + E + q, B - P}, {L + P, B - P}});
        }
        break;
    case Form::fdDiagonal:
        if (!closedL && convexL) {
            A({{L + h + 1, T + P}, {L + E + q, T + P}});
            Bl({{L + E + q, B - P}, {L + N - h - 1, B - P}});
        } else if (!closedL) {
            A({{L + N - h, T + P}, {L + E + q, T + P}});
            Bl({{L + E + q, B - P}, {L + h, B - P}});
        } else if (convexL) {
            A({{L + E + q, B - P}, {L + E + q - P + h, B - P}, {L + P, T + P}, {L + E + q, T + P}});
        } else {
            A({{L + P, B - P}, {L + E + q - P + h, T + P}, {L + E + q, T + P}});
            Bl({{L + E + q, B - P}, {L + P, B - P}});
        }
        break;
    }

    switch (s.rightForm) {
    case Form::fdRect:
        if (!closedR) {
            A({{R - E - q, T + P}, {R + 1, T + P}});
            Bl({{R, B - P}, {R - E - q, B - P}});
        } else {
            A({{R - E - q, T + P}, {R - P, T + P}});
            // Starts on the corner that the top line left out as its end point, so that pixel
            // takes colour b.
            Bl({{R - P, T + P}, {R - P, B - P}, {R - E - q, B - P}});
        }
        break;
    case Form::fdTriangle:
        if (!closedR && convexR) {
            A({{R - E - q, T + P}, {R - N + i, T + P}});
            Bl({{R - N + i, B - P}, {R - E - q, B - P}});
        } else if (!closedR) {
            A({{R - E - q, T + P}, {R - i, T + P}});
            Bl({{R - i, B - P}, {R - E - q, B - P}});
        } else if (convexR) {
            const int x = R - E - q + P - h - odd;
            A({{R - E - q, T + P}, {x, T + P}, {R - P, M}});
            Bl({{R - P - 1, M}, {x, B - P}, {R - E - q, B - P}});
        } else {
            A({{R - E - q, T + P}, {R - P, T + P}});
            Bl({{R - P, T + P}, {R - E - q, M}});
            Bl({{R - E - q, M}, {R - P, B - P}, {R - E - q, B - P}});
        }
        break;
    case Form::fdDiagonal:
        if (!closedR && convexR) {
            A({{R - E - q, T + P}, {R - h, T + P}});
            Bl({{R - N + h, B - P}, {R - E - q, B - P}});
        } else if (!closedR) {
            A({{R - E - q, T + P}, {R - N + h + 1, T + P}});
            Bl({{R - h - 1, B - P}, {R - E - q, B - P}});
        } else if (convexR) {
            A({{R - E - q, T + P}, {R - P, T + P}});
            Bl({{R - P, T + P}, {R - E - q + P - h, B - P}, {R - E - q, B - P}});
        } else {
            Bl({{R - E - q, T + P}, {R - E - q + P - h, T + P}, {R - P, B - P}, {R - E - q, B - P}});
        }
        break;
    }

    // The middle stretches join both sides, whatever their forms, at E + q from each edge. Their
    // directions match the side lines, so neither joint is left blank.
    A({{L + E + q, T + P}, {R - E - q, T + P}});
    Bl({{R - E - q, B - P}, {L + E + q, B - P}});
}

// Adds the left side from bottom to top; rightSidePoints then goes from top to bottom, so the two
// together close one clockwise polygon. Swapping the calls or a direction would make the outline
// cross itself. A convex triangle has its tip at L, a concave one its notch at L + E.
void leftSidePoints(QPolygon& poly, const TSideForms& s, int L, int T, int B, int E, int M)
{
    const bool convex = s.leftStyle == Style::fdConvex;
    switch (s.leftForm) {
    case Form::fdRect:
        poly << QPoint(L, B) << QPoint(L, T);
        break;
    case Form::fdTriangle:
        if (convex)
            poly << QPoint(L + E, B) << QPoint(L, M) << QPoint(L + E, T);
        else
            poly << QPoint(L, B) << QPoint(L + E, M) << QPoint(L, T);
        break;
    case Form::fdDiagonal:
        if (convex)
            poly << QPoint(L + E, B) << QPoint(L, T);
        else
            poly << QPoint(L, B) << QPoint(L + E, T);
        break;
    }
}

void rightSidePoints(QPolygon& poly, const TSideForms& s, int R, int T, int B, int E, int M)
{
    const bool convex = s.rightStyle == Style::fdConvex;
    switch (s.rightForm) {
    case Form::fdRect:
        poly << QPoint(R, T) << QPoint(R, B);
        break;
    case Form::fdTriangle:
        if (convex)
            poly << QPoint(R - E, T) << QPoint(R, M) << QPoint(R - E, B);
        else
            poly << QPoint(R, T) << QPoint(R - E, M) << QPoint(R, B);
        break;
    case Form::fdDiagonal:
        if (convex)
            poly << QPoint(R, T) << QPoint(R - E, B);
        else
            poly << QPoint(R - E, T) << QPoint(R, B);
        break;
    }
}

} // namespace

void RingCall(QPainter* p, TRingPen& pen, TColor a, TColor b, int n, bool blend)
{
    const bool polygonal = pen.shape == TBevelShape::bsPolyButton || pen.shape == TBevelShape::bsPolyBevel
        || pen.shape == TBevelShape::bsVariable;
    // TRect's right and bottom are exclusive, but lines are drawn on the last pixel itself; both
    // are put back after the loop.
    pen.rect.right -= 1;
    pen.rect.bottom -= 1;
    const QColor colourB = toQColor(b);
    for (int i = 0; i < n; ++i) {
        // Blending uses steps 1 to n, and the whole line takes the one blended colour; without it
        // the second half takes b.
        const QColor line = toQColor(blend ? ColorStepColour(n, i + 1, a, b) : a);
        const QColor second = blend ? line : colourB;
        switch (pen.shape) {
        case TBevelShape::bsRect: {
            const TRect& r = pen.rect;
            polyline(p, {{r.left, r.bottom}, {r.left, r.top}, {r.right, r.top}}, line);
            polyline(p, {{r.right, r.top}, {r.right, r.bottom}, {r.left - 1, r.bottom}}, second);
            break;
        }
        case TBevelShape::bsRound:
            roundLine(p, pen, line, second);
            break;
        case TBevelShape::bsRoundRect:
            roundLine(p, pen, line, line);
            break;
        case TBevelShape::bsPolyButton:
        case TBevelShape::bsPolyBevel:
            octagonLine(p, pen.rect, pen.edge, pen.position + i, line, second);
            break;
        case TBevelShape::bsVariable:
            if (pen.sides)
                sideFormLine(p, pen, i, line, second);
            break;
        }
        // The polygon outlines find their depth from pen.position, so shrinking the rectangle as
        // well would move them in twice.
        if (!polygonal)
            pen.rect = pen.rect.inset(1);
    }
    // Leaves the rectangle inside the rings, exclusive again: 3 lines in 0 to 20 give 3 to 17.
    pen.rect.right += 1;
    pen.rect.bottom += 1;
    pen.position += polygonal ? n : n + 1;
}

QPolygon octagon(const TRect& r, int edge, int c)
{
    const int L = r.left, T = r.top, R = r.right, B = r.bottom, E = edge, H = c / 2;
    QPolygon poly;
    // For a 40 x 20 rectangle at 0, 0 with edge 6 and c 3 the left side runs from 3, 12 to 3, 7
    // and the bottom from 32, 17 to 8, 17.
    poly << QPoint(L + c, B - E - 1 - H) << QPoint(L + c, T + E + H) << QPoint(L + E + H, T + c)
         << QPoint(R - E - H, T + c) << QPoint(R - c, T + E + H) << QPoint(R - c, B - E - 1 - H)
         << QPoint(R - E - 1 - H, B - c) << QPoint(L + E + 1 + H, B - c);
    return poly;
}

QRegion bevelShapeRegion(const TRect& r, TBevelShape shape, int edge, int c, const TSideForms* sides)
{
    switch (shape) {
    case TBevelShape::bsRect:
        return shapeRegion(r.inset(c), TPanelShape::psRect, edge, edge);
    case TBevelShape::bsRound:
        // c counts layers of the full shape, the same numbering roundLine draws by; an ellipse
        // made for a smaller rectangle need not follow those layers.
        return TShapeLayers(r, TPanelShape::psEllipse, edge, edge).region(c);
    case TBevelShape::bsRoundRect:
        return TShapeLayers(r, TPanelShape::psRoundRect, edge, edge).region(c);
    case TBevelShape::bsPolyButton:
    case TBevelShape::bsPolyBevel:
        return QRegion(octagon(r, edge, c), Qt::WindingFill);
    case TBevelShape::bsVariable:
        break;
    }
    // Reached by the variable outline alone, which ignores c. Without sides the region is empty.
    if (!sides)
        return QRegion();
    QPolygon poly;
    const int M = (r.bottom - r.top) / 2;
    leftSidePoints(poly, *sides, r.left, r.top, r.bottom, edge, M);
    rightSidePoints(poly, *sides, r.right, r.top, r.bottom, edge, M);
    return QRegion(poly, Qt::WindingFill);
}

} // namespace ctl
