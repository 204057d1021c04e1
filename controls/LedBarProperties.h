#pragma once
// The property objects of the row of LEDs (LedLabelBar::TLedMainProp, TLedProp) and its
// enumerations. Every setter stores and fires the change event only when the value differs.
//
//   TLedMainProp  lpHeight, lpWidth, lpDirection, lpDistance, lpDistanceColor, lpStyle, lpInvert,
//                 lpShape, lpEdge
//   TLedProp      llColor, llNumber, llCustomColor (kept; the LEDs do not show custom colours)

#include "controls/LedProperties.h"

namespace ctl::LedLabelBar {

enum class TDirection { diLeft, diRight, diDown, diUp };
// ls3D gives the LEDs the mirrored gradient, lsButton the plain gradient.
enum class TLedStyle { lsFlat, ls3D, lsButton };
enum class TLedShape { shRect, shRoundRect, shRound, shPoly };
enum class TLedColor { lcRed, lcGreen, lcYellow, lcCustom };

using TCustomColor = LedLabel::TCustomColor;

class TLedMainProp : public TPropertyObject {
public:
    int lpHeight() const { return m_height; }
    int lpWidth() const { return m_width; }
    TDirection lpDirection() const { return m_direction; }
    int lpDistance() const { return m_distance; }
    TColor lpDistanceColor() const { return m_distanceColor; }
    TLedStyle lpStyle() const { return m_style; }
    bool lpInvert() const { return m_invert; }
    TLedShape lpShape() const { return m_shape; }
    int lpEdge() const { return m_edge; }
    void setLpHeight(int v) { setIfChanged(m_height, v); }
    void setLpWidth(int v) { setIfChanged(m_width, v); }
    void setLpDirection(TDirection v) { setIfChanged(m_direction, v); }
    void setLpDistance(int v) { setIfChanged(m_distance, v); }
    void setLpDistanceColor(TColor v) { setIfChanged(m_distanceColor, v); }
    void setLpStyle(TLedStyle v) { setIfChanged(m_style, v); }
    void setLpInvert(bool v) { setIfChanged(m_invert, v); }
    void setLpShape(TLedShape v) { setIfChanged(m_shape, v); }
    void setLpEdge(int v) { setIfChanged(m_edge, v); }

private:
    int m_height = 15;
    int m_width = 8;
    TDirection m_direction = TDirection::diLeft;
    int m_distance = 1;
    TColor m_distanceColor = 0;
    TLedStyle m_style = TLedStyle::ls3D;
    bool m_invert = false;
    TLedShape m_shape = TLedShape::shRect;
    int m_edge = 5;
};

class TLedProp : public TPropertyObject {
public:
    TLedProp()
    {
        m_custom.OptionalOnChange = [this](TPropertyObject*) { fireChange(); };
    }
    TLedColor llColor() const { return m_color; }
    int llNumber() const { return m_number; }
    TCustomColor& llCustomColor() { return m_custom; }
    const TCustomColor& llCustomColor() const { return m_custom; }
    void setLlColor(TLedColor v) { setIfChanged(m_color, v); }
    void setLlNumber(int v) { setIfChanged(m_number, v); }

private:
    TLedColor m_color = TLedColor::lcRed;
    int m_number = 0;
    TCustomColor m_custom;
};

} // namespace ctl::LedLabelBar
