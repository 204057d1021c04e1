/*
 * Paints two-colour gradients and bevel frames through a QPainter, and recolours images pixel by
 * pixel. DrawGradient either passes the whole rectangle on or cuts it into two mirrored halves;
 * each piece goes to DrawGradientRect, which prepares the painter and hands over to the helper for
 * the style. The helpers turn the rectangle into a series of overlapping shapes, later ones
 * covering earlier ones, and take their colours from the one StepColours built for that call.
 * DrawBevelFrame works apart from these, ring by ring from the outside in, and the image functions
 * need no painter.
 */
#include "controls/Gradient.h"

#include "controls/Colour.h"
#include "controls/GdiPaint.h"

#include <QPoint>
#include <QPolygon>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace ctl {

namespace {

// Channel values of the 256 gradient steps, computed in single precision as designed.
struct StepColours {
    StepColours(TColor c1, TColor c2) : base(SplitRGB(c1)), inc(CalcColorDelta(255, c1, c2)) {}
    QColor at(int k) const
    {
        k = std::clamp(k, 0, 255);
        auto ch = [k](int from, float d) {
            // The fraction is cut off, not rounded: from 10 with a delta of 0.5, step 3 gives 11.5
            // and becomes 11. The clamp keeps the channel in QColor's range should float error
            // carry it past an end.
            const float v = static_cast<float>(from) + static_cast<float>(k) * d;
            return std::clamp(static_cast<int>(v), 0, 255);
        };
        return QColor(ch(base.r, inc.r), ch(base.g, inc.g), ch(base.b, inc.b));
    }
    TRGB base;
    TDelta inc;
};

// Relies on the pen being off, as DrawGradientRect leaves it; a pen would add an outline to each
// band and widen it.
void fillPolygon(QPainter& p, const QPolygon& poly, const QColor& c)
{
    p.setBrush(c);
    p.drawPolygon(poly, Qt::WindingFill);
}

// Divides in double and then narrows to float, so the products taken from it carry
// single-precision rounding. Keeping the double could move a band edge by a pixel.
float ratioOf(int num, int den) { return static_cast<float>(static_cast<double>(num) / den); }

int truncToInt(double v) { return static_cast<int>(v); }

// Draws 256 L-shaped bands that close in on the corner named by the style: step 0 runs along the
// two sides opposite that corner and step 255 ends in it, so c1 lies far from the corner and c2 at
// it.
void drawCorners(QPainter& p, const TRect& r, const StepColours& colours, TGradStyle style)
{
    const int W = std::abs(r.right - r.left);
    const int H = std::abs(r.bottom - r.top);
    const float fx = ratioOf(W, 255);
    const float fy = ratioOf(H, 255);
    // A band is one step plus up to a pixel wide, so neighbours overlap and truncation leaves no
    // gap between them: W = 510 gives fx = 2 and bw = 3, W = 100 gives fx of about 0.39 and bw =
    // 1.
    int bw = truncToInt(double(fx) + 1);
    const int bh = truncToInt(double(fy) + 1);
    for (int i = 0; i <= 255; ++i) {
        QPolygon q;
        const int inv = 255 - i;
        switch (style) {
        case TGradStyle::gsCornerTopLeft: {
            // The extra -1 would put the last steps one pixel left of the rectangle, so max holds
            // them at its edge; at i = 255, inv is 0 and x becomes r.left.
            const int x = std::max(r.left, r.left + truncToInt(double(inv) * fx) - 1);
            const int y = std::max(r.top, r.top + truncToInt(double(inv) * fy) - 1);
            q << QPoint(r.left, y) << QPoint(x, y) << QPoint(x, r.top) << QPoint(x + bw, r.top)
              << QPoint(x + bw, y + bh) << QPoint(r.left, y + bh);
            break;
        }
        case TGradStyle::gsCornerTopRight: {
            const int x = std::max(r.left, r.left + truncToInt(double(i) * fx));
            const int y = std::max(r.top, r.top + truncToInt(double(inv) * fy) - 1);
            q << QPoint(x + bw, r.top) << QPoint(x + bw, y) << QPoint(r.left + W, y)
              << QPoint(r.left + W, y + bh) << QPoint(x, y + bh) << QPoint(x, r.top);
            break;
        }
        case TGradStyle::gsCornerBottomRight: {
            const int x = r.left + truncToInt(double(i) * fx);
            // bw lives outside the loop, so once a band would pass the right edge the vertical arm
            // has no width for all later steps too. With W = 510 this starts at i = 254, where 508
            // + 3 exceeds 510.
            if (x + bw > r.right)
                bw = 0;
            const int y = r.top + truncToInt(double(i) * fy);
            q << QPoint(r.left + W, y + bh) << QPoint(x + bw, y + bh) << QPoint(x + bw, r.top + H)
              << QPoint(x, r.top + H) << QPoint(x, y) << QPoint(r.left + W, y);
            break;
        }
        default: { // gsCornerBottomLeft
            const int x = std::max(r.left, r.left + truncToInt(double(inv) * fx) - 1);
            const int y = r.top + truncToInt(double(i) * fy);
            q << QPoint(x, r.top + H) << QPoint(x, y + bh) << QPoint(r.left, y + bh) << QPoint(r.left, y)
              << QPoint(x + bw, y) << QPoint(x + bw, r.top + H);
            break;
        }
        }
        fillPolygon(p, q, colours.at(i));
    }
}

// Each stripe spans two steps, from i - 1 to i + 1, and the next one paints over its second half.
// With f = 2 the first stripe runs from -2 to 2 and the last ends at 512 for a length of 510, so
// both ends spill over and the caller's clip has to cut them.
void drawStripes(QPainter& p, const TRect& r, const StepColours& colours, bool horizontal)
{
    const int W = std::abs(r.right - r.left);
    const int H = std::abs(r.bottom - r.top);
    const float f = horizontal ? ratioOf(W, 255) : ratioOf(H, 255);
    for (int i = 0; i <= 255; ++i) {
        const int a = truncToInt(double(i - 1) * f);
        const int b = truncToInt(double(i + 1) * f);
        const QRect band = horizontal ? QRect(r.left + a, r.top, b - a, r.bottom - r.top)
                                      : QRect(r.left, r.top + a, r.right - r.left, b - a);
        // On a side shorter than 255 pixels some stripes truncate to nothing and are skipped: with
        // f = 0.4, steps 0 and 1 are empty and step 2 is the first to cover a pixel.
        if (band.width() > 0 && band.height() > 0)
            p.fillRect(band, colours.at(i));
    }
}

// Builds 256 four-sided bands and paints them in step order. Bands 0 to 127 join the near
// horizontal edge to the left side, bands 128 to 255 join the right side to the far edge, and the
// two groups meet on the diagonal. Rising runs from bottom left to top right, falling from top
// left to bottom right.
void drawDiagonal(QPainter& p, const TRect& r, const StepColours& colours, bool rising)
{
    const int W = std::abs(r.right - r.left);
    const int H = std::abs(r.bottom - r.top);
    // Each half of the bands walks a full side in 128 positions, hence 127 intervals rather than
    // 255.
    const float fx = ratioOf(W, 127);
    const float fy = ratioOf(H, 127);
    int bw = truncToInt(double(fx) + 1);
    int bh = truncToInt(double(fy) + 1);
    std::array<std::array<QPoint, 4>, 256> q{};
    for (int j = 0; j <= 127; ++j) {
        const int x = r.left + truncToInt(double(j) * fx);
        // As in drawCorners, a width set to 0 stays 0 for the rest of the loop. With W = 254, fx
        // is 2 and bw 3, so it happens at j = 126, where 252 + 3 exceeds 254; the bands then
        // narrow to a point on this edge.
        if (x + bw > r.right)
            bw = 0;
        const int nearY = rising ? r.top + H : r.top;
        const int farY = rising ? r.top : r.top + H;
        // Corners 0 and 1 lie on one side of the rectangle and 2 and 3 on another. They are stored
        // in drawing order around the band, which is why the far edge fills index 3 before 2;
        // swapping them would twist the band into a bow tie.
        q[j][0] = QPoint(x, nearY);
        q[j][1] = QPoint(x + bw, nearY);
        q[128 + j][3] = QPoint(x, farY);
        q[128 + j][2] = QPoint(x + bw, farY);
    }
    for (int j = 0; j <= 127; ++j) {
        if (rising) {
            int y = r.top + truncToInt(double(127 - j) * fy);
            // Read as "one pixel higher": the band keeps its height and stays inside.
            if (y + bh > r.bottom)
                y -= 1;
            q[j][3] = QPoint(r.left, y + bh);
            q[j][2] = QPoint(r.left, y);
            q[128 + j][0] = QPoint(r.left + W, y + bh);
            q[128 + j][1] = QPoint(r.left + W, y);
        } else {
            const int y = r.top + truncToInt(double(j) * fy);
            // Here the height drops to 0 and stays there, unlike the rising case, which shifts the
            // single band and keeps bh.
            if (y + bh > r.bottom)
                bh = 0;
            q[j][3] = QPoint(r.left, y);
            q[j][2] = QPoint(r.left, y + bh);
            q[128 + j][0] = QPoint(r.left + W, y);
            q[128 + j][1] = QPoint(r.left + W, y + bh);
        }
    }
    for (int k = 0; k <= 255; ++k) {
        QPolygon poly;
        for (const QPoint& pt : q[k])
            poly << pt;
        fillPolygon(p, poly, colours.at(k));
    }
}

// Fills nested rectangles from the outside in, c1 at the edge and towards c2 in the middle, each
// covering the centre of the one before. The vertical inset follows the ratio H / W, so both
// directions close at the same pace; an empty rectangle must be turned away before this, as W is a
// divisor.
void drawSymmetric(QPainter& p, const TRect& r, const StepColours& colours)
{
    const int W = std::abs(r.right - r.left);
    const int H = std::abs(r.bottom - r.top);
    const int m = W / 2 + 1;
    const float ratio = ratioOf(H, W);
    const float f = ratioOf(255, m);
    for (int k = 0; k < m; ++k) {
        int dx = 0;
        int dy = 0;
        // Steps 0 and 1 both fill the whole rectangle and insetting starts at step 2. With W = 100
        // and H = 50, k = 3 insets by 2 across and 1 down.
        if (k >= 2) {
            dx = k - 1;
            dy = truncToInt(double(k - 1) * ratio);
        }
        const TRect band{r.left + dx, r.top + dy, r.right - dx, r.bottom - dy};
        // The last colour stays short of step 255, because k ends at m - 1: W = 100 gives m = 51
        // and f = 5, so the innermost band uses step 250.
        if (!band.isEmpty())
            p.fillRect(toQRect(band), colours.at(truncToInt(double(k) * f)));
    }
}

// Draws a line from each edge pixel to the centre. The step grows with the distance along the
// edges from the top left corner, so neighbouring sides agree where they meet: with W = 100 and H
// = 50, f is 1.7, the top right corner gets step 170, the bottom left 85 and the bottom right 255.
void drawPyramid(QPainter& p, const TRect& r, const StepColours& colours)
{
    const int W = std::abs(r.right - r.left);
    const int H = std::abs(r.bottom - r.top);
    const int cx = r.left + W / 2;
    const int cy = r.top + H / 2;
    const float f = ratioOf(255, W + H);
    struct Line {
        QPoint from;
        QPoint to;
        int step;
    };
    std::vector<Line> lines;
    lines.reserve(2 * (W + H + 2));
    // GDI keeps a current position; a start point outside the rectangle continues from it.
    QPoint current(cx, cy);
    // Lines must be added in drawing order, since each one moves the current position that a later
    // line may start from.
    auto line = [&](int sx, int sy, bool inside, QPoint to, int step) {
        if (inside)
            current = QPoint(sx, sy);
        lines.push_back({current, to, step});
        current = to;
    };
    for (int k = 0; k <= W; ++k) {
        // Only k = W falls outside, so the last pair of lines starts at the end of the previous
        // line, near the centre, instead of at the edge.
        const bool inside = r.left + k < r.right;
        line(r.left + k, r.top, inside, QPoint(cx, cy + 1), truncToInt(double(k) * f));
        line(r.left + k, r.bottom - 1, inside, QPoint(cx, cy), truncToInt(double(H + k) * f));
    }
    for (int k = 0; k <= H; ++k) {
        const bool inside = r.top + k < r.bottom;
        line(r.left + W - 1, r.top + k, inside, QPoint(cx, cy), truncToInt(double(W + k) * f));
        line(r.left, r.top + k, inside, QPoint(cx, cy), truncToInt(double(k) * f));
    }

    // Some 2 (W + H + 2) lines cross near the centre, the later one winning. Pixel by pixel
    // through the painter that is slow on a wide panel, so they are laid into one picture (left
    // transparent where no line passes) and copied in one go: the same pixels.
    QRect box;
    // The box takes in both ends of each line, and a walked line stays between its ends, so the
    // unchecked writes into the picture below stay within it.
    for (const Line& l : lines)
        box = box.united(QRect(l.from, QSize(1, 1))).united(QRect(l.to, QSize(1, 1)));
    QImage picture(box.size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    std::array<QRgb, 256> rgb{};
    for (int k = 0; k < 256; ++k)
        rgb[k] = colours.at(k).rgba();
    // Rows are addressed in whole pixels from the byte stride, as QImage may pad a row.
    const int stride = static_cast<int>(picture.bytesPerLine() / sizeof(QRgb));
    QRgb* bits = reinterpret_cast<QRgb*>(picture.bits());
    for (const Line& l : lines) {
        // The step colours are opaque, so their plain value is also their premultiplied one and
        // can be stored directly.
        const QRgb c = rgb[std::clamp(l.step, 0, 255)];
        walkLine(l.from, l.to, [&](int x, int y) { bits[(y - box.top()) * stride + (x - box.left())] = c; });
    }
    p.drawImage(box.topLeft(), picture);
}

} // namespace

TColor GradientStepColour(int k, TColor c1, TColor c2) { return fromQColor(StepColours(c1, c2).at(k)); }

void DrawGradientRect(QPainter& p, const TRect& r, TColor c1, TColor c2, TGradStyle style)
{
    if (r.isEmpty() || style == TGradStyle::gs3D)
        return;
    const StepColours colours(c1, c2);
    p.save();
    // Bands need hard edges: with antialiasing, half-covered edge pixels would mix with what lies
    // beneath and show as seams. save and restore keep these settings from reaching the caller.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    switch (style) {
    case TGradStyle::gsCornerTopLeft:
    case TGradStyle::gsCornerTopRight:
    case TGradStyle::gsCornerBottomRight:
    case TGradStyle::gsCornerBottomLeft:
        drawCorners(p, r, colours, style);
        break;
    case TGradStyle::gsHorizontal:
        drawStripes(p, r, colours, true);
        break;
    case TGradStyle::gsVertical:
        drawStripes(p, r, colours, false);
        break;
    case TGradStyle::gsDiagonalRising:
        drawDiagonal(p, r, colours, true);
        break;
    case TGradStyle::gsDiagonalFalling:
        drawDiagonal(p, r, colours, false);
        break;
    case TGradStyle::gsSymmetric:
        drawSymmetric(p, r, colours);
        break;
    case TGradStyle::gsPyramid:
        drawPyramid(p, r, colours);
        break;
    case TGradStyle::gs3D:
        break;
    }
    p.restore();
}

// Swaps the two colours for the second half where the same or a mirrored direction needs it, so
// that both halves show the same colour at the seam.
void DrawGradient(QPainter& p, const TRect& r, TColor c1, TColor c2, TGradStyle style, bool symmetric)
{
    if (!symmetric || style == TGradStyle::gsSymmetric || style == TGradStyle::gsPyramid
        || style == TGradStyle::gs3D) {
        DrawGradientRect(p, r, c1, c2, style);
        return;
    }
    using G = TGradStyle;
    if (style == G::gsVertical) {
        // The extra row depends on the bottom coordinate, not the height: 0 to 11 gives halves 0
        // to 6 and 5 to 11, sharing row 5, while 1 to 12 gives 1 to 6 and 6 to 12, which only
        // touch.
        const TRect a{r.left, r.top, r.right, r.top + (r.bottom - r.top) / 2 + (r.bottom % 2)};
        const TRect b{r.left, r.top + (r.bottom - r.top) / 2, r.right, r.bottom};
        DrawGradientRect(p, a, c1, c2, G::gsVertical);
        DrawGradientRect(p, b, c2, c1, G::gsVertical);
        return;
    }
    const TRect a{r.left, r.top, r.left + (r.right - r.left) / 2 + (r.right % 2), r.bottom};
    const TRect b{r.left + (r.right - r.left) / 2, r.top, r.right, r.bottom};
    switch (style) {
    case G::gsCornerTopLeft:
    case G::gsCornerTopRight:
        // Corner halves keep the colour order, because the mirrored style already mirrors the
        // picture: both start with c1 at the seam's lower end and reach c2 in the outer top
        // corners.
        DrawGradientRect(p, a, c1, c2, G::gsCornerTopLeft);
        DrawGradientRect(p, b, c1, c2, G::gsCornerTopRight);
        break;
    case G::gsCornerBottomRight:
    case G::gsCornerBottomLeft:
        DrawGradientRect(p, a, c1, c2, G::gsCornerBottomLeft);
        DrawGradientRect(p, b, c1, c2, G::gsCornerBottomRight);
        break;
    case G::gsDiagonalRising:
        // The left half reaches c2 at the top of the seam, so the right half has to start there
        // with c2 and fall back to c1.
        DrawGradientRect(p, a, c1, c2, G::gsDiagonalRising);
        DrawGradientRect(p, b, c2, c1, G::gsDiagonalFalling);
        break;
    case G::gsDiagonalFalling:
        DrawGradientRect(p, a, c1, c2, G::gsDiagonalFalling);
        DrawGradientRect(p, b, c2, c1, G::gsDiagonalRising);
        break;
    default: // gsHorizontal
        DrawGradientRect(p, a, c1, c2, G::gsHorizontal);
        DrawGradientRect(p, b, c2, c1, G::gsHorizontal);
        break;
    }
}

void DrawBevelFrame(QPainter& p, TRect r, TColor c1, TColor c2, int n, int radius, TPanelShape shape,
                    int s, bool shrink, const QBrush& brush)
{
    // The rectangle branch below counts right and bottom as part of the frame, so without shrink a
    // frame from 0 to 10 covers 11 columns.
    if (shrink) {
        r.right -= 1;
        r.bottom -= 1;
    }
    if (n < 1)
        return;
    auto ringColour = [&](int i) {
        // A start step s moves the rings along the colour scale, and those past step n take c2:
        // with n = 5 and s = 3, rings 0 to 2 use steps 3 to 5 and rings 3 and 4 are c2.
        const bool last = (s > 0 && i + s > n) || i == n - 1;
        return toQColor(last ? c2 : ColorStepColour(n, s + i, c1, c2));
    };
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    if (shape == TPanelShape::psRect) {
        for (int i = 0; i < n; ++i) {
            const QColor colour = ringColour(i);
            const int w = i == 0 ? 1 : 2;
            // Closed outline through (left..right, top..bottom) inclusive; a 2-pixel ring grows
            // inwards so every ring keeps its own row and column.
            if (r.right >= r.left && r.bottom >= r.top) {
                const int wide = r.right - r.left + 1;
                const int high = r.bottom - r.top + 1;
                // The min calls matter once the insets leave a single row or column: a 2-pixel
                // side is then cut to 1 and stays inside.
                p.fillRect(QRect(r.left, r.top, wide, std::min(w, high)), colour);
                p.fillRect(QRect(r.left, r.bottom - std::min(w, high) + 1, wide, std::min(w, high)), colour);
                p.fillRect(QRect(r.left, r.top, std::min(w, wide), high), colour);
                p.fillRect(QRect(r.right - std::min(w, wide) + 1, r.top, std::min(w, wide), high), colour);
            }
            r = r.inset(1);
        }
        // The rectangle branch leaves here without using the brush, so the inside keeps what was
        // there.
        p.restore();
        return;
    }
    // Ring i is drawn with a pen wider than a pixel (4 for ellipses, 2 after the first ring of a
    // rounded rectangle) and the brush inside, each ring over the last: what stays visible is
    // layer i of the shape in ring i's colour, the innermost ring over all its pen covers and the
    // brush inside that. Painted layer by layer, the rings close without gaps.
    const TShapeLayers layers(r, shape, radius, radius);
    // Finds the innermost ring that still has pixels, as a small shape can run out before n rings;
    // -1 means there is nothing to draw.
    int last = -1;
    for (int i = 0; i < n && !layers.isEmpty(i); ++i)
        last = i;
    for (int i = 0; i < last; ++i)
        layers.fillRing(p, i, i + 1, ringColour(i));
    if (last >= 0) {
        // The brush has to start where the last ring's pen ends, so both calls use the same width.
        const int pen = shape == TPanelShape::psEllipse ? 4 : last == 0 ? 1 : 2;
        layers.fillRing(p, last, last + pen, ringColour(last));
        if (brush.style() != Qt::NoBrush)
            layers.fillInside(p, last + pen, brush);
    }
    p.restore();
}

void LightenBitmap(const QImage& src, int amount, QImage& dst)
{
    if (src.isNull() || dst.isNull())
        return;
    // This copy also makes it possible to pass the same image as src and dst: QImage shares its
    // data until a write, so dst detaches in scanLine and the source pixels stay unchanged.
    const QImage in = src.convertToFormat(QImage::Format_RGB32);
    if (dst.format() != QImage::Format_RGB32)
        dst = dst.convertToFormat(QImage::Format_RGB32);
    // Only the common top left area is written; a larger dst keeps its other pixels.
    const int w = std::min(in.width(), dst.width());
    const int h = std::min(in.height(), dst.height());
    for (int y = 0; y < h; ++y) {
        const QRgb* s = reinterpret_cast<const QRgb*>(in.constScanLine(y));
        QRgb* d = reinterpret_cast<QRgb*>(dst.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const THLS hls = ColorToHLS(rgbColour(qRed(s[x]), qGreen(s[x]), qBlue(s[x])));
            const int l = std::min(hls.l + amount, 240);
            const QColor c = toQColor(HLSToColor(hls.h, l, hls.s) & 0xFFFFFF);
            d[x] = c.rgb();
        }
    }
}

QImage& GrayscaleBitmap(QImage& img)
{
    if (img.isNull())
        return img;
    // The alpha channel of a picture that has one stays as it is; only the colours turn grey.
    const QImage::Format format = img.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    // QRgb access needs 32-bit pixels, and ARGB32 holds colours not multiplied by alpha, so the
    // grey weights see the true colours.
    if (img.format() != format)
        img = img.convertToFormat(format);
    for (int y = 0; y < img.height(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            // Pure red 255 gives 76.5 and becomes 76, the even neighbour.
            const double g = 0.1 * qBlue(row[x]) + 0.6 * qGreen(row[x]) + 0.3 * qRed(row[x]);
            // Halves go to the even neighbour (the default rounding mode), not away from zero.
            const int v = std::clamp(static_cast<int>(std::nearbyint(g)), 0, 255);
            row[x] = qRgba(v, v, v, qAlpha(row[x]));
        }
    }
    return img;
}

} // namespace ctl
