/*
 * Draws nested bevel rings around a child area and recolours them on mouse enter and leave.
 * Property changes and hover switches write working colours; look() gathers these with size, shape
 * and the parent's colour, and paintEvent renders a new image only when that snapshot differs from
 * the last one. Light effects feed the same path: each colour step comes back through
 * LightEffectColour, which stores it and repaints. m_paintingEnabled freezes the picture while a
 * hover change is being prepared, and entering() or leaving() must switch it on again. Outline
 * regions follow the size and shape and serve both as window mask and as mouse test.
 */
#include "controls/ColorFrames.h"

#include "controls/Colour.h"
#include "controls/ControlSeams.h"
#include "controls/GdiPaint.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

#include <algorithm>

namespace ctl {

namespace {

bool blends(TBevelFill f) { return f != TBevelFill::bfNone; }

// Outer half from colour 1 towards colour 2, inner half back again.
void symmetricRing(QPainter* p, TRingPen& pen, const TFrameRing& r)
{
    // An odd width gives its extra line to the outer half: width 5 becomes 3 and 2, width 1
    // becomes 1 and 0.
    RingCall(p, pen, r.color1, r.color2, r.width / 2 + r.width % 2, blends(r.fill));
    RingCall(p, pen, r.color2, r.color1, r.width / 2, blends(r.fill));
}

// The polygonal bevel has no plain two-colour form: with bfNone it is still split in two halves,
// but each half is drawn unblended.
bool symmetric(const TFrameRing& r, TBevelShape shape)
{
    return r.fill == TBevelFill::bfSymm || (shape == TBevelShape::bsPolyBevel && r.fill == TBevelFill::bfNone);
}

// Shifts only the lightness, so hue and saturation stay. The sum is clamped to 0..240: lightness
// 200 plus 60 stops at 240 instead of running over.
TColor lightened(TColor c, int amount)
{
    const THLS hls = ColorToHLS(c);
    return HLSToColor(hls.h, std::clamp(hls.l + amount, 0, 240), hls.s);
}

} // namespace

void PaintFrameRings(QPainter* p, TRingPen& pen, const TFrameRings& rings)
{
    if (rings.borderWidth > 0)
        RingCall(p, pen, rings.borderColour, rings.borderColour, rings.borderWidth, false);

    // An unblended outer ring passes its colours in swapped order, colour 2 first; the unblended
    // inner ring below keeps colour 1 first. The order of the four blocks matters, as each call
    // continues from the rectangle the previous one left in the pen.
    const TFrameRing& outer = rings.outer;
    if (symmetric(outer, pen.shape))
        symmetricRing(p, pen, outer);
    else if (outer.fill == TBevelFill::bfNone)
        RingCall(p, pen, outer.color2, outer.color1, outer.width, false);
    else
        RingCall(p, pen, outer.color1, outer.color2, outer.width, true);

    // An unshaded distance ring is one solid colour and uses half its width plus one: width 12
    // passes 7 to RingCall, width 1 passes 1.
    const TFrameRing& distance = rings.distance;
    if (distance.width > 0) {
        if (distance.fill == TBevelFill::bfSymm)
            symmetricRing(p, pen, distance);
        else if (distance.fill == TBevelFill::bfUnsymm)
            RingCall(p, pen, distance.color1, distance.color2, distance.width, true);
        else
            RingCall(p, pen, distance.color1, distance.color1, distance.width / 2 + 1, false);
    }

    const TFrameRing& inner = rings.inner;
    if (inner.width > 0) {
        if (symmetric(inner, pen.shape))
            symmetricRing(p, pen, inner);
        else
            RingCall(p, pen, inner.color1, inner.color2, inner.width, blends(inner.fill));
    }
}

// Defaults are set before the change handlers are attached, so no handler runs on a
// half-configured frame. The working colours and margins are therefore taken over explicitly at
// the end.
TColorFrames::TColorFrames(QWidget* parent) : TBevelControl(parent), m_outerLight(this), m_bkgndLight(this)
{
    m_main.setBmBkgndColor(clSilver);
    m_main.setBmBorderLineColor(clBlack);
    m_main.setBmBorderLineWidth(0);
    m_main.setBmEdge(10);
    m_main.setBmShape(TBevelShape::bsRect);
    // The casts give the list one element type, since the three subs are different classes sharing
    // a base. The outer ring's fill and width are overridden after the loop, which leaves it as
    // the only ring with a width by default.
    for (TBevelRingSub* sub : {static_cast<TBevelRingSub*>(&m_outerSub), static_cast<TBevelRingSub*>(&m_innerSub),
                               static_cast<TBevelRingSub*>(&m_distanceSub)}) {
        sub->setBpFill(TBevelFill::bfNone);
        sub->setBpColor1(clGray);
        sub->setBpColor2(clWhite);
        sub->setBpWidth(0);
    }
    m_outerSub.setBpFill(TBevelFill::bfUnsymm);
    m_outerSub.setBpWidth(12);
    for (TAction* a : {static_cast<TAction*>(&m_outerAction), static_cast<TAction*>(&m_innerAction),
                       static_cast<TAction*>(&m_distanceAction)}) {
        a->setAcOn(false);
        a->setAcColor1(clGray);
        a->setAcColor2(clWhite);
    }
    for (TBevelClick* c : {&m_outerClick, &m_innerClick, &m_distanceClick}) {
        c->setBcOn(false);
        c->setBcColor1(clWhite);
        c->setBcColor2(clGray);
    }
    for (TLightEffectCtrl* le : {static_cast<TLightEffectCtrl*>(&m_outerLight), static_cast<TLightEffectCtrl*>(&m_bkgndLight)}) {
        le->setLeOn(false);
        le->setLeTimer(50);
        le->setLeLuminance(60);
        le->setLeLumStepWidth(5);
    }

    m_main.OptionalOnChange = [this](TPropertyObject*) { mainChanged(); };
    m_outerSub.OptionalOnChange = [this](TPropertyObject* s) { subChanged(s); };
    m_innerSub.OptionalOnChange = [this](TPropertyObject* s) { subChanged(s); };
    m_distanceSub.OptionalOnChange = [this](TPropertyObject* s) { subChanged(s); };
    // Hover colours and the light effect of the outer ring exclude each other: the later wins.
    m_outerAction.OptionalOnChange = [this](TPropertyObject*) {
        if (m_outerAction.acOn() && m_outerLight.leOn())
            m_outerLight.setLeOn(false);
    };
    // Switching the other one off may call its handler in turn, but by then only one of the two is
    // on, so the calls end there.
    m_outerLight.OptionalOnChange = [this](TPropertyObject*) {
        if (m_outerAction.acOn() && m_outerLight.leOn())
            m_outerAction.setAcOn(false);
    };

    m_background = m_main.bmBkgndColor();
    takeSubColours();
    alignControls();
    resize(185, 41);
}

void TColorFrames::setAlignment(Qt::Alignment a)
{
    m_alignment = a;
    if (m_paintingEnabled)
        update();
}

// Without a parent only the flag is stored. Switching off leaves the event filter installed;
// eventFilter then ignores the parent's resizes because it tests the flag.
void TColorFrames::setFormAlign(bool on)
{
    m_formAlign = on;
    QWidget* parent = parentWidget();
    if (!on || !parent)
        return;
    // Qt does not install the same filter twice, so repeated calls with true still give one
    // notification per event.
    parent->installEventFilter(this);
    setGeometry(parent->rect());
    applyShape();
}

// Follows the parent's new size but passes the event on, so the parent still handles its own
// resize.
bool TColorFrames::eventFilter(QObject* watched, QEvent* event)
{
    if (m_formAlign && watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return TBevelControl::eventFilter(watched, event);
}

void TColorFrames::takeSubColours()
{
    m_outer1 = m_outerSub.bpColor1();
    m_outer2 = m_outerSub.bpColor2();
    m_inner1 = m_innerSub.bpColor1();
    m_inner2 = m_innerSub.bpColor2();
    m_distance1 = m_distanceSub.bpColor1();
    m_distance2 = m_distanceSub.bpColor2();
}

// Replaces the working background, including one a light effect has set. Shape and edge may have
// changed as well, so the mask is rebuilt along with the margins.
void TColorFrames::mainChanged()
{
    m_background = m_main.bmBkgndColor();
    alignControls();
    applyShape();
    if (m_paintingEnabled)
        update();
}

// Refreshes only the sender's ring, so the other two keep any hover or light effect colours they
// currently show.
void TColorFrames::subChanged(TPropertyObject* sender)
{
    if (sender == &m_outerSub) {
        m_outer1 = m_outerSub.bpColor1();
        m_outer2 = m_outerSub.bpColor2();
    } else if (sender == &m_innerSub) {
        m_inner1 = m_innerSub.bpColor1();
        m_inner2 = m_innerSub.bpColor2();
    } else {
        m_distance1 = m_distanceSub.bpColor1();
        m_distance2 = m_distanceSub.bpColor2();
    }
    alignControls();
    if (m_paintingEnabled)
        update();
}

// Children sit inside the rings and the border line.
void TColorFrames::alignControls()
{
    // Widths of zero or less add nothing. Outer 12, distance 2 and border 1 with no inner ring
    // give a margin of 15 on each side.
    int inset = std::max(m_outerSub.bpWidth(), 0);
    for (int w : {m_innerSub.bpWidth(), m_distanceSub.bpWidth(), m_main.bmBorderLineWidth()})
        if (w > 0)
            inset += w;
    setContentsMargins(inset, inset, inset, inset);
}

void TColorFrames::rebuildRegions()
{
    const TRect client{0, 0, width(), height()};
    const TBevelShape shape = m_main.bmShape();
    // The border line is not part of this sum, unlike in alignControls.
    const int c = m_outerSub.bpWidth() + m_innerSub.bpWidth() + m_distanceSub.bpWidth();
    m_outerRegion = bevelShapeRegion(client, shape, m_main.bmEdge());
    m_innerRegion = bevelShapeRegion(client, shape, m_main.bmEdge(), c);
}

// With FormAlign on, the mask goes to the parent, which cuts the whole parent to the outline.
// bsVariable has no fixed outline here and removes the mask.
void TColorFrames::applyShape()
{
    rebuildRegions();
    QWidget* target = m_formAlign && parentWidget() ? parentWidget() : this;
    if (m_main.bmShape() == TBevelShape::bsVariable)
        target->clearMask();
    else
        target->setMask(m_outerRegion);
    // A background light effect once made the frame's own region the inner region, which cut off
    // the rings just drawn; the frame keeps its outline instead.
}

void TColorFrames::resizeEvent(QResizeEvent* event)
{
    TBevelControl::resizeEvent(event);
    applyShape();
}

// Colours come from the working members, which hover and light effects change; widths and fills
// come straight from the properties.
TFrameRings TColorFrames::rings() const
{
    TFrameRings r;
    r.borderWidth = m_main.bmBorderLineWidth();
    r.borderColour = m_main.bmBorderLineColor();
    r.outer = {m_outer1, m_outer2, m_outerSub.bpWidth(), m_outerSub.bpFill()};
    r.distance = {m_distance1, m_distance2, m_distanceSub.bpWidth(), m_distanceSub.bpFill()};
    r.inner = {m_inner1, m_inner2, m_innerSub.bpWidth(), m_innerSub.bpFill()};
    return r;
}

// PaintFrameRings moves the pen's rectangle inwards, so each pass needs a fresh pen starting at
// the full client area.
TRingPen TColorFrames::ringPen() const
{
    TRingPen pen;
    pen.shape = m_main.bmShape();
    pen.edge = m_main.bmEdge();
    pen.reset({0, 0, width(), height()});
    return pen;
}

// Not const: the first call reloads the working colours from the properties. Everything that
// affects the pixels has to be in this snapshot, or paintEvent would go on showing an outdated
// image.
TColorFrames::TLook TColorFrames::look()
{
    if (!m_coloursInitialised) {
        takeSubColours();
        m_background = m_main.bmBkgndColor();
        m_coloursInitialised = true;
    }
    return TLook{size(), m_main.bmShape(), m_main.bmEdge(), m_background, parentColour(this), rings()};
}

QImage TColorFrames::renderImage()
{
    const TLook now = look();
    // At least 1 by 1, because a QImage with a zero dimension is null and cannot be painted on.
    QImage img(std::max(width(), 1), std::max(height(), 1), QImage::Format_RGB32);
    const QColor inside = toQColor(now.Inside);
    img.fill(inside);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    rebuildRegions();
    p.save();
    p.setClipRegion(m_outerRegion);
    p.fillRect(img.rect(), toQColor(m_background));
    p.restore();

    // The inside shows the parent's colour; the windows give the parents the background colour.
    const TFrameRings r = rings();
    // A dry run with a null painter finds the rectangle left inside the rings. It is filled before
    // the real pass, so the rings are drawn last and over it.
    TRingPen measure = ringPen();
    PaintFrameRings(nullptr, measure, r);
    fillRect(p, measure.rect, fromQColor(inside));

    TRingPen pen = ringPen();
    PaintFrameRings(&p, pen, r);
    return img;
}

void TColorFrames::paintEvent(QPaintEvent*)
{
    // While painting is switched off the frame keeps showing its last state.
    if (m_paintingEnabled || m_lastImage.size() != size()) {
        // The rings are drawn line by line: a repaint of what they were made of copies them.
        const TLook now = look();
        // m_lastLook is empty until the first render, and an empty optional never equals a value,
        // so the first paint always renders.
        if (now != m_lastLook || m_lastImage.isNull()) {
            m_lastImage = renderImage();
            m_lastLook = now;
        }
        ++m_paintCount;
    }
    QPainter p(this);
    p.drawImage(0, 0, m_lastImage);
}

// Uses repaint() rather than update(), so each colour step is on screen before the next one
// instead of being merged with it.
void TColorFrames::paintRingsNow()
{
    if (isVisible())
        repaint();
}

bool TColorFrames::anyHoverFeature() const
{
    return m_outerAction.acOn() || m_innerAction.acOn() || m_distanceAction.acOn() || m_outerLight.leOn()
        || m_bkgndLight.leOn();
}

// Stops a running effect first, so a fade in and a fade out never feed the same colour together.
// Callers pass the current working colour as the start, which lets a reversed fade continue from
// what is on screen.
void TColorFrames::startLight(TLightEffectCtrl& effect, TColor from, TColor to, bool brighten)
{
    effect.StopEffect();
    effect.StartEffect(from, to, effect.leTimer(), [this](TColor c, int tag) { LightEffectColour(c, tag); },
                       brighten, effect.leLuminance(), effect.leLumStepWidth());
}

void TColorFrames::LightEffectColour(TColor colour, int tag)
{
    if (tag == 1) {
        m_outer2 = colour;
    } else if (tag == 2) {
        // Mouse enter and leave may have switched painting off; without this the background step
        // would be stored but not shown.
        m_paintingEnabled = true;
        m_background = colour;
    }
    paintRingsNow();
}

// Each ring whose hover colours are switched on takes them (or its own colours again).
void TColorFrames::switchedActionColours(bool hover)
{
    struct Ring {
        const TAction& action;
        const TBevelRingSub& sub;
        TColor& c1;
        TColor& c2;
    };
    // c1 and c2 are references, so the assignments below write the working members themselves. A
    // ring whose action is off is skipped and keeps its colour, for example one a light effect is
    // animating.
    for (const Ring& r : {Ring{m_outerAction, m_outerSub, m_outer1, m_outer2},
                          Ring{m_innerAction, m_innerSub, m_inner1, m_inner2},
                          Ring{m_distanceAction, m_distanceSub, m_distance1, m_distance2}}) {
        if (!r.action.acOn())
            continue;
        r.c1 = hover ? r.action.acColor1() : r.sub.bpColor1();
        r.c2 = hover ? r.action.acColor2() : r.sub.bpColor2();
    }
}

void TColorFrames::entering()
{
    if (m_outerLight.leOn())
        startLight(m_outerLight, m_outer2, m_outerSub.bpColor2(), true);
    switchedActionColours(true);
    m_paintingEnabled = true;
    paintRingsNow();
}

void TColorFrames::leaving()
{
    // Only a switched-on effect darkens again; an effect that is off leaves the ring alone.
    if (m_outerLight.leOn())
        startLight(m_outerLight, m_outer2, m_outerSub.bpColor2(), false);
    switchedActionColours(false);
    m_paintingEnabled = true;
    // update() only queues a paint, which Qt can merge with others; the other branch draws before
    // returning.
    if (m_outerAction.acOn() || m_innerAction.acOn())
        update();
    else
        paintRingsNow();
}

// Jumps straight to the full hover colours, starting from the properties so that repeated calls do
// not lighten further. The polygonal bevel keeps its current colours and is only repainted.
void TColorFrames::hoverLook()
{
    if (m_main.bmShape() != TBevelShape::bsPolyBevel) {
        takeSubColours();
        if (m_outerLight.leOn())
            m_outer2 = lightened(m_outerSub.bpColor2(), m_outerLight.leLuminance());
        m_background = m_main.bmBkgndColor();
        if (m_bkgndLight.leOn())
            m_background = lightened(m_background, m_bkgndLight.leLuminance());
        switchedActionColours(true);
    }
    m_paintingEnabled = true;
    paintRingsNow();
}

void TColorFrames::MouseEnterNotification()
{
    // m_hovering keeps a repeated enter, such as one after visiting a child control, from
    // restarting the effects. OnEnter is emitted either way.
    if (anyHoverFeature() && !m_hovering) {
        if (m_bkgndLight.leOn())
            startLight(m_bkgndLight, m_background, m_main.bmBkgndColor(), true);
        m_paintingEnabled = false;
        m_hovering = true;
        entering();
    }
    emit OnEnter(this);
    TBevelControl::MouseEnterNotification();
}

void TColorFrames::MouseLeaveNotification()
{
    if (anyHoverFeature()) {
        const QPoint pos = mapFromGlobal(cursorPos());
        // The hit test uses the outline rather than the widget's rectangle, so a cut-off corner
        // counts as outside.
        rebuildRegions();
        if (m_outerRegion.contains(pos)) {
            // Onto a child control: the frame stays hovering unless its window went away.
            QWidget* w = this;
            // Climbs to the ancestor directly below the window; its visible and enabled state
            // decides. If it is hidden, colours are reset without a repaint; if disabled, the
            // normal leave runs; otherwise hovering goes on.
            while (w->parentWidget() && !w->parentWidget()->isWindow())
                w = w->parentWidget();
            if (!w->isVisible()) {
                m_hovering = false;
                takeSubColours();
            } else if (!w->isEnabled()) {
                leaving();
                m_hovering = false;
            }
        } else {
            m_paintingEnabled = false;
            if (m_bkgndLight.leOn())
                startLight(m_bkgndLight, m_background, m_main.bmBkgndColor(), false);
            // The ring colours are switched back only if an enter was recorded, so a second leave
            // notification does not repeat it.
            if (m_hovering)
                leaving();
            m_hovering = false;
        }
    }
    emit OnMouseLeave(this);
    TBevelControl::MouseLeaveNotification();
    // Posted rather than sent, so the parent handles it after this leave is finished. The event
    // queue owns the event and deletes it.
    if (QWidget* parent = parentWidget())
        QCoreApplication::postEvent(parent, new HoverCheckEvent(HoverCheckEvent::Leave));
}

void TColorFrames::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Only a frame already hovering changes its look; the double click itself goes to the base
    // class in both cases.
    if (m_hovering)
        hoverLook();
    TBevelControl::mouseDoubleClickEvent(event);
}

} // namespace ctl
