/*
 * Fades a colour by lightness on a timer. StartEffect() splits both colours into hue, lightness
 * and saturation, works out the distance to walk and starts the timer; each timeout runs
 * EffectTimer(), which moves on by the step, passes the resulting colour to the target and stops
 * the timer once the distance is covered. The le settings are only stored here: the walk uses the
 * interval and step given to StartEffect().
 */
#include "controls/LightEffectCtrl.h"

#include <algorithm>

namespace ctl {

TLightEffectCtrl::TLightEffectCtrl(QObject* parent) : QObject(parent) {}

TLightEffectCtrl::~TLightEffectCtrl() = default;

void TLightEffectCtrl::setLeLuminance(int v)
{
    if (v != m_luminance)
        m_luminance = std::clamp(v, 0, 240);
}

void TLightEffectCtrl::setLeLumStepWidth(int v)
{
    if (v == m_lumStepWidth)
        return;
    v = std::max(v, 1);
    m_lumStepWidth = std::min(v, m_luminance);
}

// Fires the change event on every call, even for the value already held; the numeric setters here
// fire none.
void TLightEffectCtrl::setLeOn(bool v)
{
    m_on = v;
    fireChange();
}

void TLightEffectCtrl::setLeTimer(int v)
{
    if (v != m_timerMs)
        m_timerMs = std::clamp(v, 0, 1000);
}

void TLightEffectCtrl::StartEffect(TColor colour1, TColor colour2, int intervalMs, Target target,
                                   bool brighten, int amount, int step)
{
    m_target = std::move(target);
    // A 0 ms timer would tick without pause and a step of 0 would never arrive: no effect then.
    if (intervalMs <= 0 || step <= 0) {
        StopEffect();
        return;
    }
    // Created and connected once, then reused, so a restart does not connect EffectTimer() a
    // second time.
    if (!m_timer) {
        m_timer = std::make_unique<QTimer>();
        connect(m_timer.get(), &QTimer::timeout, this, &TLightEffectCtrl::EffectTimer);
    }
    m_timer->setInterval(intervalMs);
    m_timer->start();
    m_start = ColorToHLS(colour1);
    m_end = ColorToHLS(colour2);
    m_amount = amount;
    m_brighten = brighten;
    const int startL = m_start.l;
    const int endL = m_end.l;
    // Darkening from lightness 200 to 120 gives 80; with a step of 30 the ticks send 170, 140 and
    // 120, and the third ends the walk because 90 >= 80. Brightening from 100 to 120 with an
    // amount of 30 gives 30 - (100 - 120) = 50.
    m_span = std::clamp(brighten ? amount - (startL - endL) : startL - endL, 0, 240);
    m_position = 0;
    m_step = step;
}

void TLightEffectCtrl::StopEffect()
{
    if (m_timer)
        m_timer->stop();
}

bool TLightEffectCtrl::isRunning() const { return m_timer && m_timer->isActive(); }

int TLightEffectCtrl::timerInterval() const { return m_timer ? m_timer->interval() : 0; }

void TLightEffectCtrl::EffectTimer()
{
    m_position += m_step;
    const int startL = m_start.l;
    const int endL = m_end.l;
    int l;
    if (m_brighten) {
        if (startL + m_position > 240)
            l = 240;
        else if (startL + m_position > endL + m_amount)
            l = endL + m_amount;
        else
            l = startL + m_position;
    } else {
        if (startL - m_position < 0)
            l = 0;
        else if (startL - m_position < endL)
            l = endL;
        else
            l = startL - m_position;
    }
    const TColor colour = HLSToColor(m_end.h, l, m_end.s);
    // Stopped before the call: the target may start a new walk from inside its handler.
    const bool done = m_position >= m_span;
    // This slot is public and can run before StartEffect() has made a timer.
    if (done && m_timer)
        m_timer->stop();
    if (m_target)
        m_target(colour, tag);
}

} // namespace ctl
