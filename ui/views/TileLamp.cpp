#include "ui/views/TileLamp.h"

#include "controls/Colour.h"
#include "controls/GdiPaint.h"
#include "controls/Gradient.h"
#include "controls/LedColours.h"
#include "controls/ShapeLayers.h"

#include <QPainter>

void PaintTileLamp(QPainter& p, const QRect& r, const TTileLamp& lamp, int edge, int rings)
{
    if (r.isEmpty())
        return;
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
