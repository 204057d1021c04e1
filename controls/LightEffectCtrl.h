#pragma once
// Timer-driven lightness walk: starting from colour 1's lightness, each tick sends one colour
// (hue and saturation of colour 2) to the target until colour 2's lightness (plus an amount when
// brightening) is reached. Owned by its control; the target is a direct call.

#include "controls/Colour.h"
#include "controls/PropertyObject.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>

namespace ctl {

class TLightEffectCtrl : public QObject, public TPropertyObject {
    Q_OBJECT
public:
    // Receives (colour, tag) synchronously on every tick.
    using Target = std::function<void(TColor, int)>;

    explicit TLightEffectCtrl(QObject* parent = nullptr);
    ~TLightEffectCtrl() override;

    int leLuminance() const { return m_luminance; }
    int leLumStepWidth() const { return m_lumStepWidth; }
    bool leOn() const { return m_on; }
    int leTimer() const { return m_timerMs; }
    void setLeLuminance(int v);
    // Held to 1..leLuminance (0 when leLuminance is 0), so set leLuminance first.
    void setLeLumStepWidth(int v);
    void setLeOn(bool v);
    void setLeTimer(int v);

    int tag = 0;

    // An interval of 0 or less, or a step of 0 or less, stops the effect instead of starting it.
    void StartEffect(TColor colour1, TColor colour2, int intervalMs, Target target, bool brighten,
                     int amount, int step);
    void StopEffect();
    bool isRunning() const;
    int timerInterval() const;

public slots:
    void EffectTimer();

private:
    THLS m_start;
    THLS m_end;
    int m_position = 0;
    int m_span = 0;
    int m_amount = 0;
    int m_step = 0;
    bool m_brighten = false;
    Target m_target;
    int m_luminance = 0;
    int m_lumStepWidth = 0;
    bool m_on = false;
    int m_timerMs = 0;
    std::unique_ptr<QTimer> m_timer;
};

} // namespace ctl
