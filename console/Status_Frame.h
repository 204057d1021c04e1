#pragma once
// The status strip at the bottom of the main window: the groups of LEDs and counters from the
// global lights on the left to the system group on the right. Owned by the main window.

#include "console/StatusStrip.h"

#include <QWidget>

#include <map>

class QLabel;
namespace ctl {
class TLedLabel;
}

class TStatus_Frame : public QWidget, public IStatusStrip {
    Q_OBJECT
public:
    explicit TStatus_Frame(QWidget* parent = nullptr);

    bool LedOn(TStripLed led) const override;
    void SetLed(TStripLed led, bool on) override;
    void SetText(TStripLabel label, const QString& text) override;
    QString Text(TStripLabel label) const;

private:
    std::map<TStripLed, ctl::TLedLabel*> m_leds;
    std::map<TStripLabel, QLabel*> m_labels;
};
