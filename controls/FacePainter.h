#pragma once
// The face of a filled, captioned control: shape fill (plain, gradient or 3-D rings), border
// line, and the caption (one line or stacked, with a shadow or a disabled copy). Shared by the
// panel and the bevelled label; plain values in, pixels out, no widget needed.

#include "controls/ControlTypes.h"
#include "controls/LedProperties.h"
#include "controls/PanelProperties.h"
#include "controls/ShapeLayers.h"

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

// Outline of the shape, its `width` outermost layers (black drawn as colour number 1); returns
// the shape's rectangle inset by the width. Nothing for width < 1.
TRect paintFaceBorder(QPainter& p, const TShapeLayers& shape, int width, TColor colour);

// The caption laid out in r (r as left after the border).
void paintFaceCaption(QPainter& p, const TRect& r, const TFaceCaption& caption);

// The characters a stacked caption shows one per line (whole characters, not bytes).
QStringList captionCharacters(const QString& text);

// Where a one-line caption of the given size starts in r.
QPoint captionOrigin(const TRect& r, const TFaceCaption& caption, int textWidth, int textHeight);

// The caption as a caption property lays it out, with the control's text, font and colour.
TFaceCaption faceCaption(const CanvasPanelEx::TCaptionProperty& prop, const QString& text, const QFont& font,
                         TColor colour, bool enabled, int offset);

// The outer bevel, then the inner one inside it, as 3-D frames (raised: top and left in colour 1;
// lowered: the other way round; none: only its width taken). Returns r inset by both.
TRect paintFaceBevels(QPainter& p, TRect r, const LedLabel::TBevelProp& outer, const LedLabel::TBevelProp& inner);

} // namespace ctl
