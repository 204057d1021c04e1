/*
 * Works out which pixels a shape covers, as one half-open span per row, and turns the spans into
 * regions and fills. sampled() tests pixel centres against the curve; layer() trims that result
 * against the layer before and caches it, so asking for layer 3 builds 0 to 2 first. Queries and
 * fills take their spans from layer(), except region() on a plain rectangle. The cache grows
 * inside const methods, so even read-only calls on one object must not run in parallel.
 */
#include "controls/ShapeLayers.h"

#include <QRect>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace ctl {

namespace {

// Largest m >= 0 with m * m * scale <= limit (limit >= 0, scale > 0).
std::int64_t largestWithin(std::int64_t limit, std::int64_t scale)
{
    // The floating-point root is only a first guess that rounding can put off; the two loops
    // settle it in integers. Limit 112 with scale 16 starts at 2 (the root is about 2.65) and
    // stays there, as 4 * 16 = 64 fits and 9 * 16 = 144 does not.
    auto m = static_cast<std::int64_t>(std::sqrt(static_cast<double>(limit) / static_cast<double>(scale)));
    while (m > 0 && m * m * scale > limit)
        --m;
    while ((m + 1) * (m + 1) * scale <= limit)
        ++m;
    return m;
}

// Pixels cut off at the start of a row of `size` pixels when the curve reaches `reach` (doubled
// coordinates) from its centre: the first i with 2i + 1 - size >= -reach.
int cutFor(int size, std::int64_t reach) { return static_cast<int>(std::max<std::int64_t>(0, (size - reach) / 2)); }

// Ceiling of a / b for b > 0.
std::int64_t ceilDiv(std::int64_t a, std::int64_t b) { return a >= 0 ? (a + b - 1) / b : -((-a) / b); }

} // namespace

TShapeLayers::TShapeLayers(const TRect& r, TPanelShape shape, int ex, int ey)
    : m_rect(r), m_shape(shape), m_ex(ex), m_ey(ey)
{
}

// Gives layer k before trimming. Rows are indexed from the top of m_rect, not of the inset
// rectangle, so one index means the same row in every layer; rows outside the inset stay empty.
TShapeLayers::Rows TShapeLayers::sampled(int k) const
{
    const int rows = std::max(0, m_rect.height());
    Rows out(rows);
    const TRect r = m_rect.inset(k);
    if (r.isEmpty())
        return out;
    const int w = r.width();
    const int h = r.height();
    for (int y = r.top; y < r.bottom; ++y) {
        int cut = 0;
        // Doubled coordinates: a pixel centre at y + 0.5 is 2y + 1.
        if (m_shape == TPanelShape::psEllipse) {
            const std::int64_t uy = 2 * y + 1 - (r.top + r.bottom);
            // Finds the largest ux with ux * ux * h * h + uy * uy * w * w <= w * w * h * h, in 64
            // bits because the right side already reaches 2^32 at 256 by 256. In a 4 by 4
            // rectangle at 0, row 0 has uy = -3 and limit 256 - 144 = 112, so reach 2, cut 1 and
            // pixels 1 and 2; row 1 has limit 240, reach 3 and cut 0.
            const std::int64_t ww = std::int64_t(w) * w;
            const std::int64_t limit = ww * h * h - uy * uy * ww;
            if (limit < 0)
                continue;
            cut = cutFor(w, largestWithin(limit, std::int64_t(h) * h));
        } else if (m_shape == TPanelShape::psRoundRect) {
            // Corner sizes are full diameters, hence 2k less per layer. Once either drops to 0 the
            // cut stays 0 and the corners are square.
            const int cx = std::min(m_ex - 2 * k, w);
            const int cy = std::min(m_ey - 2 * k, h);
            if (cx > 0 && cy > 0) {
                const int y2 = 2 * y + 1;
                // Doubled distance above the upper corners' centre line or below the lower one;
                // rows between them keep 0 and their full width. With top 0 and cy = 4, row 0 has
                // y2 = 1 and dy = 3.
                std::int64_t dy = 0;
                if (y2 < 2 * r.top + cy)
                    dy = 2 * r.top + cy - y2;
                else if (y2 > 2 * r.bottom - cy)
                    dy = y2 - (2 * r.bottom - cy);
                if (dy > 0) {
                    const std::int64_t xx = std::int64_t(cx) * cx;
                    const std::int64_t limit = xx * cy * cy - dy * dy * xx;
                    cut = limit < 0 ? w : cutFor(cx, largestWithin(limit, std::int64_t(cy) * cy));
                }
            }
        }
        // The same cut applies at both ends, so a cut of half the width or more, such as cut = w
        // above, leaves the row empty.
        if (2 * cut < w)
            out[y - m_rect.top] = {r.left + cut, r.right - cut};
    }
    return out;
}

// Adds layers in order up to k, since each is trimmed against its predecessor. A negative k means
// layer 0.
const TShapeLayers::Rows& TShapeLayers::layer(int k) const
{
    k = std::max(k, 0);
    while (static_cast<int>(m_layers.size()) <= k) {
        const int next = static_cast<int>(m_layers.size());
        Rows rows = sampled(next);
        if (next > 0) {
            // A pixel stays only when all four neighbours lie in the layer outside it.
            const Rows& outer = m_layers.back();
            const int n = static_cast<int>(rows.size());
            for (int i = 0; i < n; ++i) {
                Span& s = rows[i];
                if (s.isEmpty())
                    continue;
                const Span& here = outer[i];
                // The first and last rows of m_rect touch the outside, so they are empty from
                // layer 1 on; testing them first also keeps i - 1 and i + 1 in range.
                if (i == 0 || i == n - 1 || here.isEmpty() || outer[i - 1].isEmpty() || outer[i + 1].isEmpty()) {
                    s = {};
                    continue;
                }
                // The + 1 and - 1 stand for the left and right neighbours, the adjacent rows for
                // those above and below. Outer rows {1, 3}, {0, 4}, {0, 4} let the middle row keep
                // at most {1, 3}.
                s.x0 = std::max({s.x0, here.x0 + 1, outer[i - 1].x0, outer[i + 1].x0});
                s.x1 = std::min({s.x1, here.x1 - 1, outer[i - 1].x1, outer[i + 1].x1});
                if (s.isEmpty())
                    s = {};
            }
        }
        m_layers.push_back(std::move(rows));
    }
    return m_layers[k];
}

TShapeLayers::Span TShapeLayers::row(int k, int y) const
{
    if (y < m_rect.top || y >= m_rect.bottom)
        return {};
    return layer(k)[y - m_rect.top];
}

bool TShapeLayers::contains(int k, int x, int y) const
{
    const Span s = row(k, y);
    // An empty row is {0, 0}, which no x satisfies.
    return x >= s.x0 && x < s.x1;
}

bool TShapeLayers::isEmpty(int k) const
{
    const Rows& rows = layer(k);
    return std::all_of(rows.begin(), rows.end(), [](const Span& s) { return s.isEmpty(); });
}

QRegion TShapeLayers::region(int k) const
{
    // A rectangle's layers are exactly its insets, so no spans need building here.
    if (m_shape == TPanelShape::psRect) {
        const TRect r = m_rect.inset(std::max(k, 0));
        return r.isEmpty() ? QRegion() : QRegion(r.left, r.top, r.width(), r.height());
    }
    // Rows with the same span become one rectangle; the rectangles come sorted top to bottom.
    std::vector<QRect> rects;
    const Rows& rows = layer(k);
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        const Span& s = rows[i];
        if (s.isEmpty())
            continue;
        const int y = m_rect.top + i;
        // QRect's right() and bottom() name the last pixel inside, hence the - 1 against the
        // exclusive x1.
        if (!rects.empty() && rects.back().left() == s.x0 && rects.back().right() == s.x1 - 1
            && rects.back().bottom() == y - 1)
            rects.back().setBottom(y);
        else
            rects.emplace_back(s.x0, y, s.x1 - s.x0, 1);
    }
    QRegion out;
    out.setRects(rects.data(), static_cast<int>(rects.size()));
    return out;
}

void TShapeLayers::fillRing(QPainter& p, int from, int to, const QBrush& brush) const
{
    if (to <= from)
        return;
    const Rows& inner = layer(to);
    fillRows(p, layer(from), &inner, brush);
}

void TShapeLayers::fillInside(QPainter& p, int k, const QBrush& brush) const { fillRows(p, layer(k), nullptr, brush); }

void TShapeLayers::fillRows(QPainter& p, const Rows& outer, const Rows* inner, const QBrush& brush) const
{
    // The one or two pieces of each row; runs of equal rows are filled as one rectangle.
    struct Pieces {
        Span a, b;
        bool operator==(const Pieces& o) const
        {
            return a.x0 == o.a.x0 && a.x1 == o.a.x1 && b.x0 == o.b.x0 && b.x1 == o.b.x1;
        }
    };
    auto flush = [&](const Pieces& run, int top, int height) {
        for (const Span& s : {run.a, run.b})
            if (!s.isEmpty() && height > 0)
                p.fillRect(QRect(s.x0, top, s.x1 - s.x0, height), brush);
    };
    Pieces run{};
    int runTop = m_rect.top;
    int runHeight = 0;
    for (int i = 0; i < static_cast<int>(outer.size()); ++i) {
        const Span& o = outer[i];
        const Span in = inner ? (*inner)[i] : Span{};
        Pieces here{};
        // Outer {0, 10} around inner {2, 8} gives {0, 2} and {8, 10}; with no inner span the whole
        // row is one piece.
        if (!o.isEmpty())
            here = in.isEmpty() ? Pieces{o, {}} : Pieces{{o.x0, in.x0}, {in.x1, o.x1}};
        if (runHeight > 0 && here == run) {
            ++runHeight;
            continue;
        }
        flush(run, runTop, runHeight);
        run = here;
        runTop = m_rect.top + i;
        runHeight = 1;
    }
    // The loop draws a run only when a different row follows it, so the last run is still pending
    // here.
    flush(run, runTop, runHeight);
}

void TShapeLayers::fillLayerHalves(QPainter& p, int k, const QColor& upperLeft, const QColor& lowerRight) const
{
    const TRect r = m_rect.inset(std::max(k, 0));
    if (r.isEmpty())
        return;
    const std::int64_t w = r.width();
    const std::int64_t h = r.height();
    const Rows& inner = layer(k + 1);
    const Rows& outer = layer(k);
    for (int i = 0; i < static_cast<int>(outer.size()); ++i) {
        const Span& o = outer[i];
        if (o.isEmpty())
            continue;
        const int y = m_rect.top + i;
        // Upper-left of the diagonal: (2x + 1 - (l + r)) h + (2y + 1 - (t + b)) w < 0.
        const std::int64_t uy = 2 * y + 1 - (r.top + r.bottom);
        // The first x that is no longer upper-left. In a 4 by 4 rectangle at 0, row 0 has uy = -3
        // and gives (3 * 4 + 12) / 8 = 3: pixels 0 to 2 are upper-left and 3 lies on the diagonal.
        // Row 3 gives 0, all lower-right.
        const int split = static_cast<int>(ceilDiv((std::int64_t(r.left) + r.right - 1) * h - uy * w, 2 * h));
        const Span& in = inner[i];
        const Span pieces[2] = {in.isEmpty() ? o : Span{o.x0, in.x0}, in.isEmpty() ? Span{} : Span{in.x1, o.x1}};
        for (const Span& s : pieces) {
            if (s.isEmpty())
                continue;
            // A split beyond the piece moves to its nearer end, so that piece gets a single
            // colour.
            const int mid = std::clamp(split, s.x0, s.x1);
            if (mid > s.x0)
                p.fillRect(QRect(s.x0, y, mid - s.x0, 1), upperLeft);
            if (s.x1 > mid)
                p.fillRect(QRect(mid, y, s.x1 - mid, 1), lowerRight);
        }
    }
}

} // namespace ctl
