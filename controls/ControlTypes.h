#pragma once
// The enumerations and the rectangle type that every painted control of the library shares.
// Values keep the ordinals the window definitions use, so a stored number maps one to one.

#include <cstdint>

namespace ctl {

// Colour number with red in the low byte ($00BBGGRR); negative values are system colours.
using TColor = std::int32_t;

// A rectangle as the drawing routines take it: right and bottom are exclusive.
struct TRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool isEmpty() const { return right <= left || bottom <= top; }
    TRect inset(int d) const { return {left + d, top + d, right - d, bottom - d}; }
    bool operator==(const TRect&) const = default;
};

enum class TGradStyle {
    gsCornerTopLeft,
    gsCornerTopRight,
    gsCornerBottomRight,
    gsCornerBottomLeft,
    gsDiagonalRising,
    gsDiagonalFalling,
    gsSymmetric,
    gsHorizontal,
    gsPyramid,
    gsVertical,
    gs3D
};

enum class TPanelShape { psRect, psRoundRect, psEllipse };

// Which window a left-button drag on a control moves.
enum class THitTest { htNone, htSelf, htParent, htForm };

// Outline of the framed panel and the shaped button.
enum class TBevelShape { bsRect, bsPolyButton, bsPolyBevel, bsRound, bsRoundRect, bsVariable };

// Shading of a bevel ring of the framed panel.
enum class TBevelFill { bfNone, bfSymm, bfUnsymm };

// Fill kind of a fill property: plain colour, gradient, gradient mirrored in two halves.
enum class TFillKind { fkNone, fkGrad, fkSym };

enum class TCaptionAlignment { caLeft, caRight, caCenter, caCustom };

// cdVertical is the caption on one line, cdHorizontal one character per line.
enum class TCaptionStyle { cdVertical, cdHorizontal };

enum class TCaptionVertAlign { cvTop, cvBottom, cvCenter, cvCustom };

// 3-D bevel of the LED and the bevelled label.
enum class TBevelStyle { bsNone, bsRaised, bsLowered };

// Colour schemes of the LED.
enum class TColorLed { lcdRed, lcdGreen, lcdYellow, lcdGray, lcdOrange, lcdBlue, lcdCustom };

} // namespace ctl
