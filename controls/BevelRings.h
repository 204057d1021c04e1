#pragma once
// The outline rings of the framed panel and the shaped button: one-pixel lines stacked from the
// edge inwards in six outlines, two-coloured like a bevel or blended from an outer colour to an
// inner one, and the shape regions those outlines bound. Plain values in, pixels out; a null
// painter only walks the geometry (to learn where the inside ends).

#include "controls/ControlTypes.h"
#include "controls/ShapeLayers.h"

#include <QPainter>
#include <QPolygon>
#include <QRegion>

#include <memory>

namespace ctl {

enum class TColorButtonSideForm { fdRect, fdTriangle, fdDiagonal };
enum class TColorButtonSideStyle { fdConvex, fdConcave };
enum class TColorButtonSideColor { fdOpen, fdClosed };

// The two sides of the variable outline.
struct TSideForms {
    TColorButtonSideForm leftForm = TColorButtonSideForm::fdRect;
    TColorButtonSideColor leftSide = TColorButtonSideColor::fdClosed;
    TColorButtonSideStyle leftStyle = TColorButtonSideStyle::fdConvex;
    TColorButtonSideForm rightForm = TColorButtonSideForm::fdRect;
    TColorButtonSideColor rightSide = TColorButtonSideColor::fdClosed;
    TColorButtonSideStyle rightStyle = TColorButtonSideStyle::fdConvex;
};

// What a sequence of ring calls shares: the outline, the working rectangle that shrinks line by
// line, and the ring position (lines drawn so far, read by the polygon outlines). The round
// outlines draw the layers of one shape of the client rectangle, one layer per line.
struct TRingPen {
    TBevelShape shape = TBevelShape::bsRect;
    int edge = 0;
    TRect rect;
    int position = 0;
    TRect client;
    std::shared_ptr<const TShapeLayers> layers; // made by the first round line
    // Only the shaped button draws the variable outline; the framed panel leaves it blank.
    const TSideForms* sides = nullptr;
    // The variable outline's line count of the main ring, also used during the border's call.
    int sideLineCount = 0;

    void reset(const TRect& clientRect)
    {
        rect = clientRect;
        client = clientRect;
        position = 0;
        layers.reset();
    }
};

// N lines from the outside of pen.rect inwards. Line i takes ColorStep(N, i + 1, a, b) when
// blending, otherwise a, with the bottom and right halves in b. p may be null.
void RingCall(QPainter* p, TRingPen& pen, TColor a, TColor b, int n, bool blend);

// The octagon of the polygon outlines in r (right and bottom exclusive), corners cut by edge,
// moved in by c on each side (the inner octagon's corners lie c div 2 further in).
QPolygon octagon(const TRect& r, int edge, int c);

// The region an outline bounds in r: rectangle, octagon (c as in octagon()), ellipse, rounded
// rectangle with corner ellipse edge x edge; the variable outline only with sides given.
QRegion bevelShapeRegion(const TRect& r, TBevelShape shape, int edge, int c = 0,
                         const TSideForms* sides = nullptr);

} // namespace ctl
