/*
 * Paints a control's face in separate steps: fill, border, bevels and caption. The border and
 * bevel steps return the rectangle left inside them, so a caller can lay out the next step in it.
 * faceCaption flattens a caption property into plain values, and paintFaceCaption measures that
 * text with its own font before placing it.
 */
#include "controls/FacePainter.h"

#include "controls/Colour.h"
#include "controls/GdiPaint.h"
#include "controls/Gradient.h"

#include <QFontMetrics>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace ctl {

namespace {

constexpr TColor kDisabledText = 0x808080;

// The offset pushes text inward from the left or right edge only; centred and custom captions
// ignore it. For r from 0 to 100, text 31 wide, xpos 0 and offset 3, left gives 3, right gives 66
// and centre gives 50 - 15 = 35.
int alignedX(const TRect& r, const TFaceCaption& c, int textWidth)
{
    const int w = r.right - r.left;
    switch (c.alignment) {
    case TCaptionAlignment::caLeft:
        return r.left + c.xpos + c.offset;
    case TCaptionAlignment::caRight:
        return r.right + c.xpos - textWidth - c.offset;
    case TCaptionAlignment::caCenter:
        return r.left + w / 2 + c.xpos - textWidth / 2;
    case TCaptionAlignment::caCustom:
        break;
    }
    return r.left + c.xpos;
}

void drawTextAt(QPainter& p, const QFontMetrics& fm, int x, int y, const QString& text, TColor colour)
{
    p.setPen(toQColor(colour));
    // drawText places the baseline, so the ascent turns the top edge y into one.
    p.drawText(QPoint(x, y + fm.ascent()), text);
}

} // namespace

void paintFaceFill(QPainter& p, const TRect& r, const QRegion& area, const TFaceFill& fill,
                   TPanelShape shape, int radius, int clientHeight)
{
    if (fill.kind == TFillKind::fkNone) {
        p.save();
        // Intersecting keeps a clip the caller has already set; replacing it could paint outside
        // that clip.
        p.setClipRegion(area, Qt::IntersectClip);
        p.fillRect(toQRect(r), toQColor(fill.background));
        p.restore();
        return;
    }
    // Tested before the gradient call, so fkSym makes no difference to gs3D. The ring count is
    // half the client height rounded up: 25 gives 12 + 1 = 13.
    if (fill.style == TGradStyle::gs3D) {
        DrawBevelFrame(p, r, fill.color1, fill.color2, clientHeight / 2 + clientHeight % 2, radius, shape, 0,
                       false, QBrush(Qt::white));
        return;
    }
    DrawGradient(p, r, fill.color1, fill.color2, fill.style, fill.kind == TFillKind::fkSym);
}

TRect paintFaceBorder(QPainter& p, const TShapeLayers& shape, int width, TColor colour)
{
    if (width < 1)
        return shape.rect();
    outlineShape(p, shape, width, toQColor(penColour(colour)));
    return shape.rect().inset(width);
}

QStringList captionCharacters(const QString& text)
{
    QStringList out;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int start = 0;
    // Each boundary closes the piece begun at the previous one, so a letter and its combining mark
    // stay together. Empty text gives an empty list.
    for (int next = finder.toNextBoundary(); next != -1; next = finder.toNextBoundary()) {
        out << text.mid(start, next - start);
        start = next;
    }
    return out;
}

QPoint captionOrigin(const TRect& r, const TFaceCaption& c, int textWidth, int textHeight)
{
    const int h = r.bottom - r.top;
    int y = r.top + c.ypos;
    switch (c.vertAlign) {
    case TCaptionVertAlign::cvTop:
        y = r.top + c.ypos + c.offset;
        break;
    case TCaptionVertAlign::cvBottom:
        y = r.bottom + c.ypos - textHeight - c.offset;
        break;
    case TCaptionVertAlign::cvCenter:
        y = r.top + h / 2 + c.ypos - textHeight / 2;
        break;
    case TCaptionVertAlign::cvCustom:
        break;
    }
    return QPoint(alignedX(r, c, textWidth), y);
}

void paintFaceCaption(QPainter& p, const TRect& r, const TFaceCaption& c)
{
    if (c.text.isEmpty())
        return;
    p.save();
    p.setFont(c.font);
    p.setBrush(Qt::NoBrush);
    const QFontMetrics fm(c.font);
    const TColor textColour = c.enabled ? c.colour : kDisabledText;
    if (c.style == TCaptionStyle::cdVertical) {
        const QPoint at = captionOrigin(r, c, fm.horizontalAdvance(c.text), fm.height());
        // The copy goes down first so the caption covers it. A disabled caption gets a white copy
        // one pixel right and down, whatever its shadow settings.
        if (c.shadow && c.enabled)
            drawTextAt(p, fm, at.x() + c.shadowDx, at.y() + c.shadowDy, c.text, c.shadowColour);
        else if (!c.enabled)
            drawTextAt(p, fm, at.x() + 1, at.y() + 1, c.text, clWhite);
        drawTextAt(p, fm, at.x(), at.y(), c.text, textColour);
    } else {
        const QStringList chars = captionCharacters(c.text);
        const int total = static_cast<int>(chars.size()) * fm.height();
        const int h = r.bottom - r.top;
        // vertAlign plays no part in a stacked caption. Five characters 16 high need 80; in a
        // rectangle from 0 to 60 with ypos 0 the start would be 30 - 40 = -10, and is held at 0.
        int y = c.alignment == TCaptionAlignment::caCustom ? r.top + c.ypos + 1
                                                           : std::max(0, r.top + h / 2 + c.ypos - total / 2);
        for (const QString& ch : chars) {
            // Measured per character, so narrow and wide ones share the same centre line when
            // centred.
            const int x = alignedX(r, c, fm.horizontalAdvance(ch));
            if (c.shadow && c.enabled)
                drawTextAt(p, fm, x + c.shadowDx, y + c.shadowDy, ch, c.shadowColour);
            drawTextAt(p, fm, x, y, ch, textColour);
            y += fm.height();
        }
    }
    p.restore();
}

TFaceCaption faceCaption(const CanvasPanelEx::TCaptionProperty& prop, const QString& text, const QFont& font,
                         TColor colour, bool enabled, int offset)
{
    TFaceCaption c;
    c.text = text;
    c.font = font;
    c.colour = colour;
    c.enabled = enabled;
    c.alignment = prop.cpAlignment();
    c.style = prop.cpStyle();
    c.vertAlign = prop.cpVertAlign();
    c.xpos = prop.cpXpos();
    c.ypos = prop.cpYpos();
    c.offset = offset;
    c.shadow = prop.cpShadow().spShadow();
    c.shadowColour = prop.cpShadow().spColor();
    c.shadowDx = prop.cpShadow().spDx();
    c.shadowDy = prop.cpShadow().spDy();
    return c;
}

TRect paintFaceBevels(QPainter& p, TRect r, const LedLabel::TBevelProp& outer, const LedLabel::TBevelProp& inner)
{
    // The order matters, since each pass shrinks r for the next: widths 2 and 1 turn 0..50 into
    // 2..48, then 3..47.
    for (const LedLabel::TBevelProp* bevel : {&outer, &inner}) {
        if (bevel->bpWidth() <= 0)
            continue;
        if (bevel->bpStyle() == TBevelStyle::bsRaised)
            r = Frame3D(p, r, bevel->bpColor1(), bevel->bpColor2(), bevel->bpWidth());
        else if (bevel->bpStyle() == TBevelStyle::bsLowered)
            r = Frame3D(p, r, bevel->bpColor2(), bevel->bpColor1(), bevel->bpWidth());
        else
            r = r.inset(bevel->bpWidth());
    }
    return r;
}

} // namespace ctl
