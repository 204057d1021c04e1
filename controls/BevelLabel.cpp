/*
 * Draws the label's face into an off-screen image and copies that image through the outline of the
 * label's shape. Painting on screen and renderImage take the same route: faceImage prepares the
 * image, paintFace draws on it, copyThroughShape clips and copies; only the colour underneath and
 * the target differ. paintFace works in the parent's coordinates, while the image and the clip
 * start at 0, 0. The property objects report changes through one handler that queues a paint,
 * whereas a new caption is painted at once.
 */
#include "controls/BevelLabel.h"

#include "controls/Colour.h"
#include "controls/FacePainter.h"
#include "controls/GdiPaint.h"
#include "controls/Gradient.h"

#include <QPainter>

namespace ctl {

TBevelLabel::TBevelLabel(QWidget* parent) : QWidget(parent)
{
    LedLabel::setDefaultBevels(m_bevelInner, m_bevelOuter);
    m_shape.setShShape(TPanelShape::psRect);
    m_shape.setShEdge(5);
    m_fill.setFpStyle(TGradStyle::gsVertical);
    m_fill.setFpKind(TFillKind::fkNone);
    // Black on black by default: every window sets its label colours.
    m_fill.setFpColor1(clBlack);
    m_fill.setFpColor2(clWhite);
    m_caption.setCpAlignment(TCaptionAlignment::caCenter);
    m_caption.setCpStyle(TCaptionStyle::cdVertical);
    m_caption.setCpVertAlign(TCaptionVertAlign::cvCenter);
    m_caption.cpShadow().setSpColor(clBlack);
    m_caption.cpShadow().setSpDx(1);
    m_caption.cpShadow().setSpDy(1);
    m_frame.setFrColor1(clBlack);
    m_frame.setFrColor2(clWhite);
    m_frame.setFrWidth(5);
    m_frame.setFrKind(TFillKind::fkNone);

    // Attached only after the defaults are set, so the setters above do not reach this handler.
    // The objects are members, so the captured this lives as long as they do.
    auto invalidate = [this](TPropertyObject*) { update(); };
    for (TPropertyObject* o : std::initializer_list<TPropertyObject*>{&m_border, &m_bevelInner, &m_bevelOuter, &m_shape,
                                                                      &m_fill, &m_caption, &m_frame})
        o->OptionalOnChange = invalidate;
    resize(70, 15);
}

void TBevelLabel::setCaption(const QString& text)
{
    if (text == m_captionText)
        return;
    m_captionText = text;
    // repaint() draws before it returns, where update() would wait for the event loop. While
    // hidden nothing is requested; the next paint reads m_captionText anyway.
    if (parentWidget() && parentWidget()->isVisible() && isVisible())
        repaint();
}

void TBevelLabel::setFontColor(TColor c)
{
    m_fontColor = c;
    update();
}

void TBevelLabel::paintFace(QPainter& p) const
{
    // Drawn in the parent's coordinates, so that symmetric gradients split where they do on the
    // parent's surface.
    p.setRenderHint(QPainter::Antialiasing, false);
    // Maps the parent's coordinates onto the image: for a label at 100, 40 the parent's point 100,
    // 40 lands on pixel 0, 0.
    p.translate(-x(), -y());
    const TPanelShape shape = m_shape.shShape();
    const int edge = m_shape.shEdge();
    TRect r{x(), y(), x() + width(), y() + height()};
    // The same shape as the copy's clip (copyThroughShape), so the border lies on its edge.
    const TShapeLayers layers(r, shape, edge, edge);

    const TFaceFill fill{m_fill.fpKind(), m_fill.fpStyle(), m_fill.fpColor1(), m_fill.fpColor2(), m_fill.fpColor1()};
    paintFaceFill(p, r, layers.region(), fill, shape, edge, height());
    r = paintFaceBorder(p, layers, m_border.fpWidth(), m_border.fpColor());

    const TFillKind frame = m_frame.frKind();
    if (shape == TPanelShape::psRect) {
        TRect f = r;
        const int w = m_frame.frWidth();
        // Two rings with swapped colours share the width, and the inset starts the second where
        // the first ends. A width of 5 gives 2 outside and 3 inside; a width of 1 gives 0 and 1.
        if (frame == TFillKind::fkSym) {
            DrawBevelFrame(p, f, m_frame.frColor1(), m_frame.frColor2(), w / 2, 0, TPanelShape::psRect, 0, true);
            f = f.inset(w / 2);
            DrawBevelFrame(p, f, m_frame.frColor2(), m_frame.frColor1(), w - w / 2, 0, TPanelShape::psRect, 0, true);
        } else if (frame == TFillKind::fkGrad) {
            DrawBevelFrame(p, f, m_frame.frColor1(), m_frame.frColor2(), w, 0, TPanelShape::psRect, 0, true);
        } else {
            paintFaceBevels(p, f, m_bevelOuter, m_bevelInner);
        }
    }

    // The caption keeps clear of the bevels or the frame, also where the shape does not draw them.
    const int offset = frame == TFillKind::fkNone
        ? m_bevelOuter.bpWidth() + m_bevelInner.bpWidth() + m_border.fpWidth()
        : m_frame.frWidth() + m_border.fpWidth();
    paintFaceCaption(p, r, faceCaption(m_caption, m_captionText, font(), m_fontColor, isEnabled(), offset));
}

QImage TBevelLabel::faceImage(const QColor& under) const
{
    // A label with no width or height still gets a 1 x 1 image, since a painter cannot draw on an
    // empty QImage.
    QImage face(std::max(width(), 1), std::max(height(), 1), QImage::Format_ARGB32_Premultiplied);
    face.fill(under);
    QPainter p(&face);
    paintFace(p);
    return face;
}

// Outside the shape the surface below stays as it is.
void TBevelLabel::copyThroughShape(QPainter& p, const QImage& face) const
{
    p.setClipRegion(shapeRegion({0, 0, width(), height()}, m_shape.shShape(), m_shape.shEdge(), m_shape.shEdge()));
    p.drawImage(0, 0, face);
}

QImage TBevelLabel::renderImage(TColor outside) const
{
    const QImage face = faceImage(toQColor(outside));
    QImage out(face.size(), QImage::Format_RGB32);
    out.fill(toQColor(outside));
    QPainter p(&out);
    copyThroughShape(p, face);
    return out;
}

void TBevelLabel::paintEvent(QPaintEvent*)
{
    QWidget* parent = parentWidget();
    if (!parent || !parent->isVisible())
        return;
    ++m_paintCount;
    // Transparent, so that the parent's surface shows through wherever paintFace leaves a pixel
    // untouched.
    const QImage face = faceImage(Qt::transparent);
    QPainter p(this);
    copyThroughShape(p, face);
}

} // namespace ctl
