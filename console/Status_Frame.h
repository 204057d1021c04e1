#pragma once
// The status strip at the bottom of the main window: the groups of LEDs and counters from the
// global lights on the left to the system group on the right. Owned by the main window.

#include "console/StatusStrip.h"

#include <QWidget>

#include <map>

class QLabel;

// One round light of the strip.
class TStripLedWidget : public QWidget {
    Q_OBJECT
public:
    TStripLedWidget(QColor onColour, QWidget* parent);
    bool IsOn() const { return m_on; }
    void SetOn(bool on);
    QSize sizeHint() const override { return {14, 14}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_onColour;
    bool m_on = false;
};

class TStatus_Frame : public QWidget, public IStatusStrip {
    Q_OBJECT
public:
    explicit TStatus_Frame(QWidget* parent = nullptr);

    bool LedOn(TStripLed led) const override;
    void SetLed(TStripLed led, bool on) override;
    void SetText(TStripLabel label, const QString& text) override;
    QString Text(TStripLabel label) const;

private:
    std::map<TStripLed, TStripLedWidget*> m_leds;
    std::map<TStripLabel, QLabel*> m_labels;
};
