/*
 * Keeps an LED's lit state and colours and paints it in layers: fill, colour ring, border, then
 * bevels. Changes of state or colour pass through colourUpdate, which looks the colours up again
 * and repaints, while shape, border and bevel changes only schedule a repaint. With auto-off set,
 * lighting starts a one-shot timer whose tick switches the LED off and notes the time, and
 * setLedOn uses that time to refuse lighting it again too soon.
 */
#include "controls/LedLabel.h"

#include "platform/TickCount.h"
#include "controls/FacePainter.h"
#include "controls/GdiPaint.h"
#include "controls/Gradient.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace ctl {

TLedLabel::TLedLabel(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_NoSystemBackground);
    // Without tracking, Qt would send move events only while a button is held.
    setMouseTracking(true);
    resize(10, 10);
    LedLabel::setDefaultBevels(m_bevelInner, m_bevelOuter);
    m_color.llCustomColor().setCcColor1Off(0x00003E);
    m_color.llCustomColor().setCcColor2Off(0x000080);
    m_color.llCustomColor().setCcColor1On(0x5C5C5C);
    m_color.llCustomColor().setCcColor2On(0x0000FF);
    m_shape.setShEdge(5);
    m_fill.setFpStyle(TGradStyle::gsVertical);

    auto recolour = [this](TPropertyObject*) { colourUpdate(); };
    auto invalidate = [this](TPropertyObject*) { update(); };
    // The handlers are attached after the defaults are set, so those setters do not reach them;
    // the single colourUpdate at the end covers them all.
    m_color.OptionalOnChange = recolour;
    m_color.llCustomColor().OptionalOnChange = recolour;
    m_fill.OptionalOnChange = recolour;
    m_shape.OptionalOnChange = invalidate;
    m_border.OptionalOnChange = invalidate;
    m_bevelInner.OptionalOnChange = invalidate;
    m_bevelOuter.OptionalOnChange = invalidate;

    m_autoOffTimer.setSingleShot(true);
    // The interval is fixed; the LedAutoOff value only decides whether setLedOn uses the timer.
    m_autoOffTimer.setInterval(AutoOffMs);
    connect(&m_autoOffTimer, &QTimer::timeout, this, &TLedLabel::AutoOffTimer);
    colourUpdate();
}

void TLedLabel::colourUpdate()
{
    const LedLabel::TCustomColor& c = m_color.llCustomColor();
    m_colours = ledColours(m_color.llColor(), m_on, m_fill.fpKind() != TFillKind::fkNone,
                           {c.ccColor1Off(), c.ccColor2Off(), c.ccColor1On(), c.ccColor2On()});
    // repaint draws a visible widget at once, so a short flash shows even before control returns
    // to the event loop.
    repaint();
}

void TLedLabel::switchOff()
{
    m_on = false;
    colourUpdate();
    m_autoOffTimer.stop();
    // Only this path notes the time, so the re-light block counts from here.
    m_lastOff = static_cast<std::int64_t>(Platform::TickCountMs());
}

void TLedLabel::setLedOn(bool on)
{
    if (m_autoOff == 0) {
        m_on = on;
        colourUpdate();
        return;
    }
    if (on == m_on)
        return; // a lit flash LED is not lit anew; its time does not restart
    if (!on) {
        switchOff();
        return;
    }
    // m_lastOff is empty until the first switch-off, so the first lighting is never blocked. After
    // a switch-off at 1000 ms, a call at 1060 is dropped and one at 1100 goes through.
    if (m_lastOff && static_cast<std::int64_t>(Platform::TickCountMs()) - *m_lastOff < RelightBlockMs)
        return;
    m_on = true;
    m_autoOffTimer.start();
    colourUpdate();
}

void TLedLabel::setLedAutoOff(int ms)
{
    if (ms == m_autoOff)
        return;
    m_autoOff = ms == 0 ? 0 : std::clamp(ms, 50, 10000);
    // An LED that is lit at this moment stays lit.
    if (m_autoOff == 0)
        m_autoOffTimer.stop();
    colourUpdate();
}

void TLedLabel::setLedVisible(bool visible)
{
    if (visible == m_ledVisible)
        return;
    m_ledVisible = visible;
    colourUpdate();
    // The area is cleared now rather than at the parent's next repaint.
    if (parentWidget())
        parentWidget()->update(geometry());
}

// Leaves m_lastOff untouched, unlike switchOff, so this reset starts no new re-light block.
void TLedLabel::ResetLed()
{
    if (!m_on)
        return;
    m_on = false;
    m_autoOffTimer.stop();
    colourUpdate();
}

void TLedLabel::AutoOffTimer()
{
    m_autoOffTimer.stop();
    if (m_on)
        switchOff();
}

void TLedLabel::paintEvent(QPaintEvent*)
{
    QWidget* parent = parentWidget();
    if (!parent || !parent->isVisible() || !m_ledVisible)
        return;
    ++m_paintCount;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, false);
    // Drawn in parent coordinates, as the symmetric gradient split depends on them.
    p.translate(-pos());
    // geometry() is in parent coordinates and so matches the translated painter.
    TRect r = fromQRect(geometry());
    const TPanelShape shape = m_shape.shShape();
    const int edge = m_shape.shEdge();
    // The clip region, the rings and the border are all layers of this one shape.
    const TShapeLayers layers(r, shape, edge, edge);
    p.setClipRegion(layers.region());

    if (m_fill.fpKind() != TFillKind::fkNone) {
        // An odd height rounds up so the rings reach the middle: 15 gives 8 rings.
        const int h = height();
        if (m_fill.fpStyle() == TGradStyle::gs3D)
            DrawBevelFrame(p, r, m_colours.grad1, m_colours.grad2, h / 2 + h % 2, edge, shape, 0, false);
        else
            DrawGradient(p, r, m_colours.grad1, m_colours.grad2, m_fill.fpStyle(),
                         m_fill.fpKind() == TFillKind::fkSym);
    } else {
        p.fillRect(toQRect(r), toQColor(m_colours.main));
    }

    if (m_color.llBorder() > 0) {
        // The colour ring starts inside the space of both bevels and the border: widths of 1, 1
        // and 1 put it at layer 3.
        const int first = std::max(0, m_bevelInner.bpWidth() + m_bevelOuter.bpWidth() + m_border.fpWidth());
        layers.fillRing(p, first, first + m_color.llBorder(), toQColor(penColour(m_colours.main)));
    }

    if (m_border.fpWidth() > 0) {
        outlineShape(p, layers, m_border.fpWidth(), toQColor(penColour(m_border.fpColor())));
        // The bevels go inside the border, so the rectangle shrinks first.
        r = r.inset(m_border.fpWidth());
    }

    if (shape == TPanelShape::psRect) {
        r = paintFaceBevels(p, r, m_bevelOuter, m_bevelInner);
    }
}

// The base handler is not called, so the press stays accepted and does not travel on to the parent
// widget.
void TLedLabel::mousePressEvent(QMouseEvent* event)
{
    emit OnMouseDown(this, event->button(), event->position().toPoint());
}

void TLedLabel::mouseMoveEvent(QMouseEvent* event) { emit OnMouseMove(this, event->position().toPoint()); }

void TLedLabel::mouseReleaseEvent(QMouseEvent* event)
{
    emit OnMouseUp(this, event->button(), event->position().toPoint());
}

} // namespace ctl
