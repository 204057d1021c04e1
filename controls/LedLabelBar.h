#pragma once
// A bar graph of LEDs: a row or column of NoOfLed LEDs that lights as many of them as Value
// calls for within MinValue..MaxValue, in up to three colour zones (10 red, 4 yellow, 6 green by
// default). Owned by its parent widget; it owns its property objects and its LEDs ("Led0" ...).
//
// Names: LedMainProp, NoOfLed, Led1, Led2, Led3, MinValue, MaxValue, Value.

#include "controls/LedBarProperties.h"
#include "controls/LedLabel.h"

#include <QWidget>

#include <vector>

namespace ctl {

class TLedLabelBar : public QWidget {
    Q_OBJECT
public:
    explicit TLedLabelBar(QWidget* parent = nullptr);

    LedLabelBar::TLedMainProp& LedMainProp() { return m_main; }
    LedLabelBar::TLedProp& Led1() { return m_zone1; }
    LedLabelBar::TLedProp& Led2() { return m_zone2; }
    LedLabelBar::TLedProp& Led3() { return m_zone3; }

    int NoOfLed() const { return m_count; }
    // Values below 0 are taken as 0.
    void setNoOfLed(int n);
    int MinValue() const { return m_min; }
    void setMinValue(int v);
    int MaxValue() const { return m_max; }
    void setMaxValue(int v);
    int Value() const { return m_value; }
    // Held to MinValue..MaxValue.
    void setValue(int v);

    // LED number i ("Led" + i).
    TLedLabel* led(int i) const { return m_leds.at(static_cast<size_t>(i)); }
    // How many LEDs the current value lights.
    int litCount() const { return m_lit; }
    // How many times the lit LEDs were set.
    int updateCount() const { return m_updates; }

private:
    void createLeds();
    void layout();
    void clampValue();
    void updateLit(bool force);
    void switchLed(size_t index, bool on);

    LedLabelBar::TLedMainProp m_main;
    LedLabelBar::TLedProp m_zone1;
    LedLabelBar::TLedProp m_zone2;
    LedLabelBar::TLedProp m_zone3;
    int m_count = 20;
    int m_min = 0;
    int m_max = 100;
    int m_value = 0;
    int m_shown = 0;
    int m_lit = 0;
    int m_updates = 0;
    std::vector<TLedLabel*> m_leds;
    // The zone colour of each LED (0 none, 1 green, 2 yellow, 3 red).
    std::vector<int> m_tags;
};

} // namespace ctl
