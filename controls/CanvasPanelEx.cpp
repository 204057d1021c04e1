#include "controls/CanvasPanelEx.h"

#include "controls/Colour.h"
#include "controls/ControlSeams.h"
#include "controls/FacePainter.h"
#include "controls/GdiPaint.h"
#include "controls/Gradient.h"

#include <QApplication>
#include <QPainter>
#include <QResizeEvent>

namespace ctl {

namespace {

// The picture with its automatic transparent colour (the bottom-left pixel's) made transparent.
// A picture with an alpha channel already says what is transparent and keeps it: keying its
// bottom-left pixel (often fully transparent black) would wipe out its black pixels.
QImage maskedCopy(const QImage& picture)
{
    if (picture.isNull())
        return QImage();
    if (picture.hasAlphaChannel())
        return picture.convertToFormat(QImage::Format_ARGB32);
    QImage out = picture.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = out.pixel(0, out.height() - 1) | 0xFF000000u;
    for (int y = 0; y < out.height(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            if ((row[x] | 0xFF000000u) == key)
                row[x] = 0;
    }
    return out;
}

} // namespace

TCanvasPanelEx::TCanvasPanelEx(QWidget* parent) : TBevelControl(parent)
{
    resize(185, 40);
    // A panel keeps its own font: a window's large bold caption font is not its buttons'.
    QFont own = QApplication::font(this);
    own.setResolveMask(QFont::AllPropertiesResolved);
    setFont(own);
    m_fill.setFpStyle(TGradStyle::gsVertical);
    m_fill.setFpKind(TFillKind::fkNone);
    m_fill.setFpColor1(clBlack);
    m_fill.setFpColor2(clWhite);
    m_caption.setCpAlignment(TCaptionAlignment::caCenter);
    m_caption.cpShadow().setSpColor(clBlack);
    m_caption.cpShadow().setSpDx(1);
    m_caption.cpShadow().setSpDy(1);
    m_main.setBmBkgndColor(clActiveBorder);
    m_main.setBmBorderLineColor(clBlack);
    m_main.setBmBorderLineWidth(1);
    m_bevel.setBpColor1(clGray);
    m_bevel.setBpColor2(clWhite);
    m_bevel.setBpWidth(1);
    m_shape.setShEdgeX(5);
    m_shape.setShEdgeY(5);
    m_lightEffect.setLeLuminance(60);
    m_lightEffect.setLeStep(10);
    m_lightEffect.setLeTimer(50);

    auto invalidate = [this](TPropertyObject*) { update(); };
    m_fill.OptionalOnChange = invalidate;
    m_caption.OptionalOnChange = invalidate;
    m_image.OptionalOnChange = invalidate;
    m_shape.OptionalOnChange = invalidate;
    m_bevel.OptionalOnChange = invalidate;
    m_main.OptionalOnChange = [this](TPropertyObject*) { panelMainChanged(); };
    panelMainChanged();

    m_hoverTimer.setInterval(HoverIntervalMs);
    connect(&m_hoverTimer, &QTimer::timeout, this, &TCanvasPanelEx::HoverTimer);
}

void TCanvasPanelEx::panelMainChanged()
{
    setControlColour(this, m_main.bmBkgndColor());
    const int bw = m_main.bmBorderLineWidth();
    setContentsMargins(bw >= 1 ? QMargins(bw, bw, bw, bw) : QMargins());
    repaint();
}

void TCanvasPanelEx::setCaption(const QString& text)
{
    if (text == m_captionText)
        return;
    m_captionText = text;
    update();
}

void TCanvasPanelEx::setPicture(const QImage& picture)
{
    m_picture = picture;
    m_maskedPicture = maskedCopy(m_picture);
    m_grayPicture = m_picture;
    GrayscaleBitmap(m_grayPicture);
    m_maskedGray = maskedCopy(m_grayPicture);
    ++m_grayRebuilds;
    repaint();
}

void TCanvasPanelEx::setBkgndPicture(const QImage& picture)
{
    m_bkgndPicture = picture;
    update();
}

void TCanvasPanelEx::setFontColor(TColor colour)
{
    if (colour == m_fontColor)
        return;
    m_fontColor = colour;
    update();
}

bool TCanvasPanelEx::cursorInside() const { return rect().contains(mapFromGlobal(cursorPos())); }

void TCanvasPanelEx::MouseEnterNotification()
{
    if (m_hovering)
        return;
    m_hovering = true;
    m_hoverTimer.start();
    emit OnMouseEnter(this);
}

void TCanvasPanelEx::MouseLeaveNotification()
{
    // Moving onto a child control is no leave.
    if (cursorInside())
        return;
    emit OnMouseLeave(this);
    TBevelControl::MouseLeaveNotification();
}

void TCanvasPanelEx::HoverTimer()
{
    if (cursorInside())
        return;
    MouseLeaveNotification();
    m_hoverTimer.stop();
    m_hovering = false;
}

void TCanvasPanelEx::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::EnabledChange)
        update();
    TBevelControl::changeEvent(event);
}

void TCanvasPanelEx::resizeEvent(QResizeEvent* event)
{
    TBevelControl::resizeEvent(event);
    emit OnResize(this);
}

void TCanvasPanelEx::paintEvent(QPaintEvent*)
{
    QWidget* parent = parentWidget();
    if (!parent || !parent->isVisible())
        return;
    ++m_paintCount;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, false);
    const TRect client{0, 0, width(), height()};
    const TPanelShape shape = m_shape.shShape();
    const int ex = m_shape.shEdgeX();
    const int ey = m_shape.shEdgeY();
    const int borderWidth = m_main.bmBorderLineWidth();

    // Outside the shape: the parent's colour. Inside: the face, clipped to the shape.
    // The clip, the background and the border are layers of one shape, so the border runs
    // along the clip's edge.
    const TShapeLayers layers(client, shape, ex, ey);
    p.fillRect(rect(), toQColor(parentColour(this)));
    p.setClipRegion(layers.region());

    TRect r = client;
    const int fillInset = shape != TPanelShape::psRect && borderWidth > 0 ? 1 : 0;
    r = r.inset(fillInset);
    const TFaceFill fill{m_fill.fpKind(), m_fill.fpStyle(), m_fill.fpColor1(), m_fill.fpColor2(),
                         m_main.bmBkgndColor()};
    paintFaceFill(p, r, layers.region(fillInset), fill, shape, ex, height());

    r = paintFaceBorder(p, layers, borderWidth, m_main.bmBorderLineColor());

    const int bevelWidth = m_bevel.bpWidth();
    if (bevelWidth > 0) {
        // The bevel is rectangular whatever the shape; on a round shape it stays inside the
        // border line instead of cutting through it where the curve crosses its rows.
        p.save();
        if (shape != TPanelShape::psRect)
            p.setClipRegion(layers.region(std::max(borderWidth, 0)), Qt::IntersectClip);
        Frame3D(p, r, m_bevel.bpColor1(), m_bevel.bpColor2(), bevelWidth);
        p.restore();
    }

    const TFaceCaption caption =
        faceCaption(m_caption, m_captionText, font(), m_fontColor, isEnabled(), bevelWidth + borderWidth);
    paintFaceCaption(p, r, caption);

    if (m_image.ipImage()) {
        const QImage& pic = m_image.ipGrayScale() ? m_maskedGray : m_maskedPicture;
        if (!pic.isNull())
            p.drawImage(QPoint(m_image.ipLeft(), m_image.ipTop()), pic);
    }
}

} // namespace ctl
