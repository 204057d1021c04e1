/*
 * Paints a tile as a lamp: a gradient clipped to the tile's shape, with outline rings over it.
 * LampOfTag() turns a tag into the colour and on-state that PaintTileLamp() takes.
 */
#include "ui/TileLamp.h"

#include "controls/Colour.h"
#include "controls/GdiPaint.h"
#include "controls/Gradient.h"
#include "controls/LedColours.h"

#include <QPainter>

void PaintTileLamp(QPainter& p, const QRect& r, const TTileLamp& lamp, int edge, int rings)
{
    if (r.isEmpty())
        return;
    using namespace ctl;
    const TLedColours colours = ledColours(lamp.Color, lamp.On, true);
    const TPanelShape shape = edge > 0 ? TPanelShape::psRoundRect : TPanelShape::psRect;
    TRect tr = fromQRect(r);
    p.save();
    p.setClipRegion(shapeRegion(tr, shape, edge, edge));
    DrawGradient(p, tr, colours.grad1, colours.grad2, TGradStyle::gsDiagonalFalling, false);
    const QColor ring = toQColor(penColour(colours.main));
    // Each ring is one pixel wide and shrinks the rectangle by one, so two rings cover the two
    // outermost pixels.
    for (int i = 0; i < rings; ++i) {
        outlineShape(p, tr, shape, edge, edge, 1, ring);
        tr = tr.inset(1);
    }
    p.restore();
}

// A tag outside 1 to 3, zero and negatives included, gives the unlit grey lamp.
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
