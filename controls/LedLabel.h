#pragma once
// The small status lamp of every status strip, tile and dialog: a rectangle, rounded rectangle
// or ellipse in one of seven colour schemes, dark or lit, optionally with a gradient or 3-D ball
// fill, inner rings, a border and bevels; it can switch itself off 500 ms after being lit.
// Owned by its parent widget; it owns its property objects and its auto-off timer.
//
// Names: LedColor (llColor, llCustomColor, llBorder), LedShape, LedBorder, LedBevelInner,
// LedBevelOuter, LedFill, LedOn, LedAutoOff, ResetLed. The LED's own visibility flag is
// LedVisible() / setLedVisible(), apart from QWidget's visibility.

#include "controls/LedColours.h"
#include "controls/LedProperties.h"

#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <optional>

namespace ctl {

class TLedLabel : public QWidget {
    Q_OBJECT
public:
    explicit TLedLabel(QWidget* parent = nullptr);

    LedLabel::TLedColor& LedColor() { return m_color; }
    LedLabel::TShapeProperty& LedShape() { return m_shape; }
    LedLabel::TBorderProp& LedBorder() { return m_border; }
    LedLabel::TBevelProp& LedBevelInner() { return m_bevelInner; }
    LedLabel::TBevelProp& LedBevelOuter() { return m_bevelOuter; }
    LedLabel::TFillProperty& LedFill() { return m_fill; }

    bool LedOn() const { return m_on; }
    void setLedOn(bool on);
    int LedAutoOff() const { return m_autoOff; }
    // Non-zero values are held to 50..10000; 0 also stops a running auto-off.
    void setLedAutoOff(int ms);
    bool LedVisible() const { return m_ledVisible; }
    void setLedVisible(bool visible);
    // Switches a lit LED off at once, without the 100 ms re-light rule.
    void ResetLed();

    // The colours of the current state.
    TLedColours colours() const { return m_colours; }
    bool autoOffRunning() const { return m_autoOffTimer.isActive(); }
    int paintCount() const { return m_paintCount; }

    static constexpr int AutoOffMs = 500;
    static constexpr int RelightBlockMs = 100;

signals:
    void OnMouseDown(ctl::TLedLabel* sender, Qt::MouseButton button, QPoint pos);
    void OnMouseMove(ctl::TLedLabel* sender, QPoint pos);
    void OnMouseUp(ctl::TLedLabel* sender, Qt::MouseButton button, QPoint pos);

public slots:
    // The auto-off timer's tick.
    void AutoOffTimer();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void colourUpdate();
    void switchOff();

    LedLabel::TLedColor m_color;
    LedLabel::TShapeProperty m_shape;
    LedLabel::TBorderProp m_border;
    LedLabel::TBevelProp m_bevelInner;
    LedLabel::TBevelProp m_bevelOuter;
    LedLabel::TFillProperty m_fill;
    bool m_on = false;
    int m_autoOff = 0;
    bool m_ledVisible = true;
    TLedColours m_colours;
    QTimer m_autoOffTimer;
    std::optional<std::int64_t> m_lastOff;
    int m_paintCount = 0;
};

} // namespace ctl
