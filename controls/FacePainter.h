#pragma once
// The face of a filled, captioned control: shape fill (plain, gradient or 3-D rings), border
// line, and the caption (one line or stacked, with a shadow or a disabled copy). Shared by the
// panel and the bevelled label; plain values in, pixels out, no widget needed.

#include "controls/ControlTypes.h"

#include <QFont>
#include <QPainter>
#include <QRegion>
#include <QString>
#include <QStringList>

namespace ctl {

struct TFaceFill {
    TFillKind kind = TFillKind::fkNone;
    TGradStyle style = TGradStyle::gsVertical;
    TColor color1 = 0;
    TColor color2 = 0;
    TColor background = 0; // the plain fill of fkNone
};

struct TFaceCaption {
    QString text;
    QFont font;
    TColor colour = 0; // the font colour; grey is used instead when disabled
    bool enabled = true;
    TCaptionAlignment alignment = TCaptionAlignment::caCenter;
    TCaptionStyle style = TCaptionStyle::cdVertical;
    TCaptionVertAlign vertAlign = TCaptionVertAlign::cvTop;
    int xpos = 0;
    int ypos = 0;
    int offset = 0; // border and bevel widths, for the left/right/top/bottom alignments
    bool shadow = false;
    TColor shadowColour = 0;
    int shadowDx = 1;
    int shadowDy = 1;
};

// Fills the shape on r. fkNone fills `area` with the background; gradients cover all of r (the
// caller clips to the shape); gs3D draws rings (count from clientHeight) filled white inside.
void paintFaceFill(QPainter& p, const TRect& r, const QRegion& area, const TFaceFill& fill,
                   TPanelShape shape, int radius, int clientHeight);

// Outline of the shape on r, `width` wide (black drawn as colour number 1); returns r inset by
// the width. Nothing for width < 1.
TRect paintFaceBorder(QPainter& p, const TRect& r, TPanelShape shape, int ex, int ey, int width, TColor colour);

// The caption laid out in r (r as left after the border).
void paintFaceCaption(QPainter& p, const TRect& r, const TFaceCaption& caption);

// The characters a stacked caption shows one per line (whole characters, not bytes).
QStringList captionCharacters(const QString& text);

// Where a one-line caption of the given size starts in r.
QPoint captionOrigin(const TRect& r, const TFaceCaption& caption, int textWidth, int textHeight);

} // namespace ctl
