/*
 * Draws a bevelled push button and keeps its look in step with the mouse. Press, release, enter
 * and leave handlers choose a pair of bevel colours and a caption colour through the ...Set()
 * helpers, store them in members and repaint; paintFace() draws from those members and does not
 * work out the state itself. Code that changes the state must therefore pick new colours before it
 * asks for a repaint. bpDown holds the lasting down state, while m_buttonPressed and m_hovering
 * follow the mouse.
 */
#include "controls/MyColorButton.h"

#include "controls/Colour.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

namespace ctl {

TMyColorButton::TMyColorButton(QWidget* parent) : TBevelControl(parent)
{
    m_action.setAcOn(false);
    m_action.setAcColor1(clBlack);
    m_action.setAcColor2(clWhite);
    m_main.setBmBkgndColor(clSilver);
    m_main.setBmBorderLineColor(clBlack);
    m_main.setBmBorderLineWidth(0);
    m_main.setBmEdge(10);
    m_main.setBmShape(TBevelShape::bsRect);
    m_sub.setBpDownColor1(clWhite);
    m_sub.setBpDownColor2(clGray);
    m_sub.setBpColor1(clGray);
    m_sub.setBpColor2(clWhite);
    m_sub.setBpWidth(1);
    m_captionSub.setCaColor(clBlack);
    m_captionSub.setCaActionColor(clBlack);
    m_captionSub.setCaClickColor(clBlack);

    // Attached after the defaults above, so setting those does not run the handlers. If changing
    // the shape fires this handler again, the test no longer holds and the recursion ends.
    m_main.OptionalOnChange = [this](TPropertyObject*) {
        // The bevel outline has no meaning on a button; it becomes the polygon button.
        if (m_main.bmShape() == TBevelShape::bsPolyBevel)
            m_main.setBmShape(TBevelShape::bsPolyButton);
        update();
    };
    // While the mouse is over a button that is not down, the colours stay as they are, so a
    // property change does not wipe out the hover or pressed look.
    m_sub.OptionalOnChange = [this](TPropertyObject*) {
        if (m_sub.bpDown())
            downSet();
        else if (!m_hovering)
            normalSet();
        update();
    };
    m_captionSub.OptionalOnChange = [this](TPropertyObject*) { update(); };
    resize(75, 24);
}

void TMyColorButton::setCaption(const QString& text)
{
    m_caption = text;
    update();
}

void TMyColorButton::setAlignment(Qt::Alignment a)
{
    m_alignment = a;
    update();
}

// Leaves the caption colour alone; MouseLeaveNotification() resets that itself before calling
// this.
void TMyColorButton::normalSet()
{
    m_colour1 = m_sub.bpColor1();
    m_colour2 = m_sub.bpColor2();
}

// Takes the action colours without asking acOn(), so the caller checks it first; hoverSet() makes
// that check itself and falls back to the normal bevel colours.
void TMyColorButton::actionSet()
{
    m_colour1 = m_action.acColor1();
    m_colour2 = m_action.acColor2();
    m_captionColour = m_captionSub.caActionColor();
}

void TMyColorButton::hoverSet()
{
    m_colour1 = m_action.acOn() ? m_action.acColor1() : m_sub.bpColor1();
    m_colour2 = m_action.acOn() ? m_action.acColor2() : m_sub.bpColor2();
    m_captionColour = m_captionSub.caActionColor();
}

void TMyColorButton::downSet()
{
    m_colour1 = m_sub.bpDownColor1();
    m_colour2 = m_sub.bpDownColor2();
    m_captionColour = m_captionSub.caClickColor();
}

void TMyColorButton::paintFace(QPainter& p)
{
    // Before the first drawing no handler need have chosen colours, so they come from the down
    // state here. Later drawings keep what the handlers stored.
    if (!m_coloursInitialised) {
        if (m_sub.bpDown())
            downSet();
        else
            normalSet();
        m_coloursInitialised = true;
    }
    p.setRenderHint(QPainter::Antialiasing, false);
    const TRect client{0, 0, width(), height()};
    // The clip keeps the background inside the button's shape; restore() lifts it again before the
    // rings are drawn.
    p.save();
    p.setClipRegion(bevelShapeRegion(client, m_main.bmShape(), m_main.bmEdge(), 0, &m_sub.sides()));
    p.fillRect(rect(), toQColor(m_main.bmBkgndColor()));
    p.restore();

    TRingPen pen;
    pen.shape = m_main.bmShape();
    pen.edge = m_main.bmEdge();
    pen.sides = &m_sub.sides();
    pen.sideLineCount = m_sub.bpWidth();
    pen.reset(client);
    if (m_main.bmBorderLineWidth() > 0)
        RingCall(&p, pen, m_main.bmBorderLineColor(), m_main.bmBorderLineColor(), m_main.bmBorderLineWidth(), false);
    if (m_sub.bpFill())
        RingCall(&p, pen, m_colour1, m_colour2, m_sub.bpWidth(), true);
    else
        RingCall(&p, pen, m_colour2, m_colour1, m_sub.bpWidth(), false);

    // The font is taken once, and the first drawing always uses caColor.
    if (!m_captionFont) {
        m_captionFont = font();
        m_captionColour = m_captionSub.caColor();
    }
    const QFontMetrics fm(*m_captionFont);
    // Centres the caption, then shifts it by caLeft and caTop. At width 75, a caption 40 wide with
    // caLeft 0 starts at 37 - 20 = 17. This y is the top of the text.
    m_captionPos = QPoint(width() / 2 + m_captionSub.caLeft() - fm.horizontalAdvance(m_caption) / 2,
                          height() / 2 + m_captionSub.caTop() - fm.height() / 2);
    if (!m_caption.isEmpty()) {
        p.setFont(*m_captionFont);
        p.setPen(toQColor(m_captionColour));
        // drawText() takes the baseline at a point, hence the added ascent.
        p.drawText(QPoint(m_captionPos.x(), m_captionPos.y() + fm.ascent()), m_caption);
    }
}

// Draws the same face off screen; pixels that neither the shape nor the caption covers keep the
// outside colour. It counts as a first drawing for the colours and font, but not in m_paintCount.
QImage TMyColorButton::renderImage(TColor outside)
{
    // At least 1 x 1, because QPainter cannot draw on an empty image.
    QImage img(std::max(width(), 1), std::max(height(), 1), QImage::Format_RGB32);
    img.fill(toQColor(outside));
    QPainter p(&img);
    paintFace(p);
    return img;
}

void TMyColorButton::paintEvent(QPaintEvent*)
{
    ++m_paintCount;
    QPainter p(this);
    paintFace(p);
}

void TMyColorButton::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange)
        update();
    TBevelControl::changeEvent(event);
}

// repaint() draws at once, where update() would wait for the event loop, so a press is visible
// before the event goes on to the base class.
void TMyColorButton::paintNow()
{
    if (isVisible())
        repaint();
}

// With bpLock, a press on a raised button sets bpDown and it stays down after release. The next
// press clears bpDown, yet downSet() still shows it pressed until the release picks the hover or
// normal colours.
void TMyColorButton::pressHandling()
{
    m_buttonPressed = true;
    m_hovering = true;
    // Without the lock a press clears a down state that code had set; with it, a press toggles.
    m_sub.setBpDown(m_sub.bpLock() && !m_sub.bpDown());
    downSet();
    paintNow();
}

void TMyColorButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        pressHandling();
    TBevelControl::mousePressEvent(event);
}

void TMyColorButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_buttonPressed = false;
        if (m_sub.bpDown())
            downSet();
        else if (m_hovering)
            hoverSet();
        else
            normalSet();
        paintNow();
    }
    TBevelControl::mouseReleaseEvent(event);
}

// A double click counts as two more presses at the top-left corner, so a locked button ends in
// the state a single click gives.
void TMyColorButton::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        TBevelControl::mouseDoubleClickEvent(event);
        return;
    }
    // The first click has already toggled once, so a locked button that began up goes down, up and
    // down again.
    for (int i = 0; i < 2; ++i) {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(0, 0), mapToGlobal(QPointF(0, 0)), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        mousePressEvent(&press);
    }
}

// Posted, so the parent handles it only after the current handler has returned. Qt takes over the
// event and deletes it.
void TMyColorButton::postToParent(HoverCheckEvent::Kind kind)
{
    if (QWidget* parent = parentWidget())
        QCoreApplication::postEvent(parent, new HoverCheckEvent(kind));
}

// A disabled button keeps its look and emits nothing, but the parent is still told.
void TMyColorButton::MouseEnterNotification()
{
    if (isEnabled()) {
        m_hovering = true;
        if (m_sub.bpDown() || m_buttonPressed) {
            // If the mouse left while the button was held, the leave handler put the normal
            // colours back; this restores the pressed look on return.
            if (m_buttonPressed || m_action.acOn())
                downSet();
        } else {
            if (m_captionSub.caOn())
                m_captionColour = m_captionSub.caActionColor();
            if (m_action.acOn())
                actionSet();
        }
        // Emitted before the repaint, so property changes made by a directly connected slot show
        // in the same drawing.
        emit OnMouseEnter(this);
        paintNow();
        TBevelControl::MouseEnterNotification();
    }
    postToParent(HoverCheckEvent::Enter);
}

void TMyColorButton::MouseLeaveNotification()
{
    if (isEnabled()) {
        // Has to come before downSet(), which replaces it with the click colour when the button
        // stays down.
        m_captionColour = m_captionSub.caColor();
        if (m_sub.bpDown())
            downSet();
        else
            normalSet();
        m_hovering = false;
        emit OnMouseLeave(this);
        paintNow();
        TBevelControl::MouseLeaveNotification();
    }
    postToParent(HoverCheckEvent::Leave);
}

} // namespace ctl
