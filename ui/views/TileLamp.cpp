#include "ui/views/TileLamp.h"

#include "controls/Colour.h"
#include "controls/GdiPaint.h"
#include "controls/Gradient.h"
#include "controls/LedColours.h"
#include "controls/ShapeLayers.h"

#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPaintDevice>

#include <cmath>

namespace {

void DrawTileLamp(QPainter& p, const QRect& r, const TTileLamp& lamp, int edge, int rings)
{
    using namespace ctl;
    const TLedColours colours = ledColours(lamp.Color, lamp.On, true);
    const TPanelShape shape = edge > 0 ? TPanelShape::psRoundRect : TPanelShape::psRect;
    const TRect tr = fromQRect(r);
    // Region and rings come from one shape, so the rings lie on the fill's edge.
    const TShapeLayers layers(tr, shape, edge, edge);
    p.save();
    p.setClipRegion(layers.region());
    DrawGradient(p, tr, colours.grad1, colours.grad2, TGradStyle::gsDiagonalFalling, false);
    if (rings > 0)
        outlineShape(p, layers, rings, toQColor(penColour(colours.main)));
    p.restore();
}

// Everything a lamp's pixels depend on. The gradient's bands are outlined with the painter's pen.
struct TLampKey {
    QSize Size;
    int Color = 0;
    bool On = false;
    int Edge = 0;
    int Rings = 0;
    QRgb Pen = 0;
    qreal PenWidth = 0;
    int PenStyle = 0;
    bool Cosmetic = false;
    bool Antialiased = false;
    qreal Ratio = 1;
    bool operator==(const TLampKey&) const = default;
};

size_t qHash(const TLampKey& k, size_t seed = 0)
{
    return qHashMulti(seed, k.Size.width(), k.Size.height(), k.Color, k.On, k.Edge, k.Rings, k.Pen, k.PenWidth,
                      k.PenStyle, k.Antialiased);
}

// The lamp stands in this margin of clear pixels, should its shape reach past its rectangle.
constexpr int Margin = 2;
// A handful of sizes, colours and pens are all the tiles use; the bound only keeps a caller that
// varies them from growing it without end.
constexpr qsizetype MaxLamps = 512;

bool g_copies = true;

QHash<TLampKey, QImage>& Lamps()
{
    static QHash<TLampKey, QImage> lamps;
    return lamps;
}

// Where a copy gives the very pixels of a drawing: a plain move by whole pixels, an opaque pen,
// the colours laid over what is there.
bool Copyable(const QPainter& p)
{
    const QTransform& t = p.transform();
    const QPen& pen = p.pen();
    return t.type() <= QTransform::TxTranslate && t.dx() == std::floor(t.dx()) && t.dy() == std::floor(t.dy())
           && (pen.style() == Qt::NoPen || (pen.brush().style() == Qt::SolidPattern && pen.color().alpha() == 255))
           && p.compositionMode() == QPainter::CompositionMode_SourceOver && p.opacity() == 1.0 && p.device();
}

} // namespace

void SetTileLampCopies(bool on)
{
    g_copies = on;
}

void PaintTileLamp(QPainter& p, const QRect& r, const TTileLamp& lamp, int edge, int rings)
{
    if (r.isEmpty())
        return;
    if (!g_copies || !Copyable(p)) {
        DrawTileLamp(p, r, lamp, edge, rings);
        return;
    }
    const QPen& pen = p.pen();
    const TLampKey key{r.size(),
                       static_cast<int>(lamp.Color),
                       lamp.On,
                       edge,
                       rings,
                       pen.color().rgba(),
                       pen.widthF(),
                       static_cast<int>(pen.style()),
                       pen.isCosmetic(),
                       p.testRenderHint(QPainter::Antialiasing),
                       p.device()->devicePixelRatioF()};
    QHash<TLampKey, QImage>& lamps = Lamps();
    auto found = lamps.constFind(key);
    if (found == lamps.constEnd()) {
        if (lamps.size() >= MaxLamps)
            lamps.clear();
        const QSize extent = r.size() + QSize(2 * Margin, 2 * Margin);
        QImage image(extent * key.Ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(key.Ratio);
        image.fill(Qt::transparent);
        QPainter ip(&image);
        ip.setRenderHint(QPainter::Antialiasing, key.Antialiased);
        ip.setPen(pen);
        DrawTileLamp(ip, QRect(QPoint(Margin, Margin), r.size()), lamp, edge, rings);
        ip.end();
        found = lamps.insert(key, std::move(image));
    }
    p.drawImage(r.topLeft() - QPoint(Margin, Margin), *found);
}

TTileLamp LampOfTag(int tag)
{
    switch (tag) {
    case 1:
        return {ctl::TColorLed::lcdGreen, true};
    case 2:
        return {ctl::TColorLed::lcdYellow, true};
    case 3:
        return {ctl::TColorLed::lcdRed, true};
    default:
        return {ctl::TColorLed::lcdGray, false};
    }
}
