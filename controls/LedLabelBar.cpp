/*
 * Turns a number into a row or column of lit LEDs: the value's share of the scale gives a count,
 * and that many LEDs are lit from one end. Construction, a new LED count and changes reported by
 * the property objects lead to layout(), which places the LEDs, gives them their zone colours and
 * ends by lighting them again; a new value goes straight to updateLit(). m_leds and m_tags run in
 * parallel and must both hold m_count entries before layout(), switchLed() or updateLit() runs,
 * since those index them unchecked.
 */
#include "controls/LedLabelBar.h"

#include "controls/Colour.h"

#include <QPalette>

#include <algorithm>
#include <cstdint>

namespace ctl {

using namespace LedLabelBar;

namespace {

// The numbers are the ones switchLed() turns back into LED colours, so the two switches have to
// change together.
int tagOf(TLedColor c, int current)
{
    switch (c) {
    case TLedColor::lcRed:
        return 3;
    case TLedColor::lcGreen:
        return 1;
    case TLedColor::lcYellow:
        return 2;
    case TLedColor::lcCustom:
        break;
    }
    // Custom zones keep the tag they have, so their LEDs keep the colour they show.
    return current;
}

} // namespace

TLedLabelBar::TLedLabelBar(QWidget* parent) : QWidget(parent)
{
    struct Zone {
        TLedProp& zone;
        TLedColor colour;
        int number;
        TColor off1, off2, on1, on2;
    };
    for (const Zone& z : {Zone{m_zone1, TLedColor::lcRed, 10, 0x00003E, 0x000080, 0x5C5C5C, 0x0000FF},
                          Zone{m_zone2, TLedColor::lcYellow, 4, 0x003E3E, 0x008080, 0x5C5C5C, 0x00FFFF},
                          Zone{m_zone3, TLedColor::lcGreen, 6, 0x003C00, 0x008000, 0x5C5C5C, 0x00FF00}}) {
        z.zone.setLlColor(z.colour);
        z.zone.setLlNumber(z.number);
        z.zone.llCustomColor().setCcColor1Off(z.off1);
        z.zone.llCustomColor().setCcColor2Off(z.off2);
        z.zone.llCustomColor().setCcColor1On(z.on1);
        z.zone.llCustomColor().setCcColor2On(z.on2);
    }
    // Attached only after the zones are filled in: a layout() run before createLeds() would index
    // the empty m_leds while m_count is already 20.
    auto relayout = [this](TPropertyObject*) { layout(); };
    m_main.OptionalOnChange = relayout;
    m_zone1.OptionalOnChange = relayout;
    m_zone2.OptionalOnChange = relayout;
    m_zone3.OptionalOnChange = relayout;
    setAutoFillBackground(true);
    createLeds();
}

// Rebuilds the LEDs from m_count, which the caller sets first. Tags start again at 0, so an LED in
// a custom zone keeps the colour it was created with.
void TLedLabelBar::createLeds()
{
    for (TLedLabel* led : m_leds)
        delete led;
    m_leds.clear();
    m_tags.assign(static_cast<size_t>(m_count), 0);
    for (int i = 0; i < m_count; ++i) {
        auto* led = new TLedLabel(this);
        led->setObjectName(QStringLiteral("Led%1").arg(i));
        // Qt does not show a child added to an already visible parent by itself, which is the case
        // when setNoOfLed() rebuilds the bar later.
        led->show();
        m_leds.push_back(led);
    }
    layout();
}

void TLedLabelBar::setNoOfLed(int n)
{
    n = std::max(n, 0);
    // An unchanged count keeps the existing LEDs, so pointers obtained from led() stay valid; any
    // other count deletes them.
    if (n == m_count)
        return;
    m_count = n;
    createLeds();
}

void TLedLabelBar::switchLed(size_t index, bool on)
{
    TLedLabel* led = m_leds[index];
    switch (m_tags[index]) {
    case 1:
        led->LedColor().setLlColor(TColorLed::lcdGreen);
        break;
    case 2:
        led->LedColor().setLlColor(TColorLed::lcdYellow);
        break;
    case 3:
        led->LedColor().setLlColor(TColorLed::lcdRed);
        break;
    default:
        break;
    }
    led->setLedOn(on);
}

void TLedLabelBar::layout()
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, toQColor(m_main.lpDistanceColor()));
    setPalette(pal);

    const int n = m_count;
    const int w = m_main.lpWidth(), h = m_main.lpHeight(), gap = m_main.lpDistance();
    const TDirection dir = m_main.lpDirection();
    const bool vertical = dir == TDirection::diDown || dir == TDirection::diUp;
    // There is one gap fewer than LEDs: 20 LEDs of 10 with a gap of 2 need 19 * 2 + 200 = 238.
    // Without the test for 0, an empty bar would come out as minus one gap.
    const int length = n > 0 ? (n - 1) * gap + (vertical ? h : w) * n : 0;
    setFixedSize(std::max(vertical ? w : length, 0), std::max(vertical ? length : h, 0));

    // With diUp and the default zones, first is 10 and firstTwo 14: LEDs 0 to 9 are red, 10 to 13
    // yellow and the rest green. The last zone's own number is not read, so it takes whatever
    // remains.
    const int first = (dir == TDirection::diLeft || dir == TDirection::diUp) ? m_zone1.llNumber() : m_zone3.llNumber();
    const int firstTwo = first + m_zone2.llNumber();
    const TLedProp& firstZone = (dir == TDirection::diLeft || dir == TDirection::diUp) ? m_zone1 : m_zone3;
    const TLedProp& lastZone = (dir == TDirection::diLeft || dir == TDirection::diUp) ? m_zone3 : m_zone1;

    for (int i = 0; i < n; ++i) {
        TLedLabel* led = m_leds[static_cast<size_t>(i)];
        led->resize(w, h);
        switch (m_main.lpShape()) {
        case TLedShape::shRect:
            led->LedShape().setShShape(TPanelShape::psRect);
            break;
        case TLedShape::shRoundRect:
            led->LedShape().setShShape(TPanelShape::psRoundRect);
            break;
        case TLedShape::shRound:
            led->LedShape().setShShape(TPanelShape::psEllipse);
            break;
        case TLedShape::shPoly:
            break;
        }
        led->LedShape().setShEdge(m_main.lpEdge());
        led->move(vertical ? QPoint(0, (h + gap) * i) : QPoint((w + gap) * i, 0));
        switch (m_main.lpStyle()) {
        case TLedStyle::lsFlat:
            led->LedFill().setFpKind(TFillKind::fkNone);
            break;
        case TLedStyle::ls3D:
            led->LedFill().setFpKind(TFillKind::fkSym);
            break;
        case TLedStyle::lsButton:
            led->LedFill().setFpKind(TFillKind::fkGrad);
            break;
        }
        const TLedProp& zone = i < first ? firstZone : i < firstTwo ? m_zone2 : lastZone;
        int& tag = m_tags[static_cast<size_t>(i)];
        tag = tagOf(zone.llColor(), tag);
        // Gives the LED its zone colour and its unlit state, which is "on" for an inverted bar.
        switchLed(static_cast<size_t>(i), m_main.lpInvert());
    }
    // The LEDs show the current value again at once, not only after the next value change.
    updateLit(true);
}

// The outer max makes the minimum win if the limits cross: minimum 50 and maximum 20 give 50.
void TLedLabelBar::clampValue() { m_value = std::max(std::min(m_value, m_max), m_min); }

void TLedLabelBar::setMinValue(int v)
{
    m_min = v;
    clampValue();
    updateLit(true);
}

void TLedLabelBar::setMaxValue(int v)
{
    m_max = v;
    clampValue();
    updateLit(true);
}

void TLedLabelBar::setValue(int v)
{
    m_value = v;
    clampValue();
    updateLit(false);
}

// force is for callers that changed the scale or the LEDs: the value may still equal m_shown then,
// and the early return would leave the old picture.
void TLedLabelBar::updateLit(bool force)
{
    if (!force && m_value == m_shown)
        return;
    if (m_max < 1)
        m_max = 1;
    // Whole numbers, so that a full scale lights the last LED; the scale starts at MinValue.
    const std::int64_t span = std::max<std::int64_t>(1, std::int64_t(m_max) - m_min);
    // Multiplied before dividing, in 64 bits, so that nothing is lost or overflows. On a 0 to 100
    // scale with 20 LEDs, 50 lights 10, while 4 gives 80 / 100 and lights none.
    const std::int64_t lit = (std::int64_t(m_value) - m_min) * m_count / span;
    m_lit = static_cast<int>(std::clamp<std::int64_t>(lit, 0, m_count));
    const TDirection dir = m_main.lpDirection();
    const bool fromEnd = dir == TDirection::diRight || dir == TDirection::diUp;
    for (int i = 0; i < m_count; ++i) {
        const bool on = (i < m_lit) != m_main.lpInvert();
        switchLed(static_cast<size_t>(fromEnd ? m_count - 1 - i : i), on);
    }
    m_shown = m_value;
    ++m_updates;
}

} // namespace ctl
