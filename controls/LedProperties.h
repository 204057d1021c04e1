#pragma once
// The property objects of the LED (names as the windows use them: LedLabel::TBorderProp and so
// on). Every setter stores and fires the change event only when the value differs.
//
//   TLedColor       llColor, llCustomColor (a TCustomColor), llBorder (ring count, at most 5)
//   TCustomColor    ccColor1Off, ccColor2Off, ccColor1On, ccColor2On
//   TShapeProperty  shShape, shEdge
//   TBorderProp     fpColor, fpWidth
//   TBevelProp      bpColor1, bpColor2, bpStyle, bpWidth
//   TFillProperty   fpStyle, fpKind
// The bevelled label shares TShapeProperty, TBorderProp and TBevelProp.

#include "controls/Colour.h"
#include "controls/ControlTypes.h"
#include "controls/PropertyObject.h"

#include <algorithm>

namespace ctl::LedLabel {

class TCustomColor : public TPropertyObject {
public:
    TColor ccColor1Off() const { return m_c1Off; }
    TColor ccColor2Off() const { return m_c2Off; }
    TColor ccColor1On() const { return m_c1On; }
    TColor ccColor2On() const { return m_c2On; }
    void setCcColor1Off(TColor v) { setIfChanged(m_c1Off, v); }
    void setCcColor2Off(TColor v) { setIfChanged(m_c2Off, v); }
    void setCcColor1On(TColor v) { setIfChanged(m_c1On, v); }
    void setCcColor2On(TColor v) { setIfChanged(m_c2On, v); }

private:
    TColor m_c1Off = 0;
    TColor m_c2Off = 0;
    TColor m_c1On = 0;
    TColor m_c2On = 0;
};

class TLedColor : public TPropertyObject {
public:
    TColorLed llColor() const { return m_color; }
    TCustomColor& llCustomColor() { return m_custom; }
    const TCustomColor& llCustomColor() const { return m_custom; }
    int llBorder() const { return m_border; }
    void setLlColor(TColorLed v) { setIfChanged(m_color, v); }
    void setLlBorder(int v) { setIfChanged(m_border, std::min(v, 5)); }

private:
    TColorLed m_color = TColorLed::lcdRed;
    TCustomColor m_custom;
    int m_border = 0;
};

class TShapeProperty : public TPropertyObject {
public:
    TPanelShape shShape() const { return m_shape; }
    int shEdge() const { return m_edge; }
    void setShShape(TPanelShape v) { setIfChanged(m_shape, v); }
    void setShEdge(int v) { setIfChanged(m_edge, v); }

private:
    TPanelShape m_shape = TPanelShape::psRect;
    int m_edge = 0;
};

class TBorderProp : public TPropertyObject {
public:
    TColor fpColor() const { return m_color; }
    int fpWidth() const { return m_width; }
    void setFpColor(TColor v) { setIfChanged(m_color, v); }
    void setFpWidth(int v) { setIfChanged(m_width, v); }

private:
    TColor m_color = 0;
    int m_width = 0;
};

class TBevelProp : public TPropertyObject {
public:
    TColor bpColor1() const { return m_color1; }
    TColor bpColor2() const { return m_color2; }
    TBevelStyle bpStyle() const { return m_style; }
    int bpWidth() const { return m_width; }
    void setBpColor1(TColor v) { setIfChanged(m_color1, v); }
    void setBpColor2(TColor v) { setIfChanged(m_color2, v); }
    void setBpStyle(TBevelStyle v) { setIfChanged(m_style, v); }
    void setBpWidth(int v) { setIfChanged(m_width, v); }

private:
    TColor m_color1 = 0;
    TColor m_color2 = 0;
    TBevelStyle m_style = TBevelStyle::bsNone;
    int m_width = 0;
};

class TFillProperty : public TPropertyObject {
public:
    TGradStyle fpStyle() const { return m_style; }
    TFillKind fpKind() const { return m_kind; }
    void setFpStyle(TGradStyle v) { setIfChanged(m_style, v); }
    void setFpKind(TFillKind v) { setIfChanged(m_kind, v); }

private:
    TGradStyle m_style = TGradStyle::gsCornerTopLeft;
    TFillKind m_kind = TFillKind::fkNone;
};

// The bevels of the LED and the bevelled label start grey and white, the inner one raised and
// the outer one lowered.
inline void setDefaultBevels(TBevelProp& inner, TBevelProp& outer)
{
    for (TBevelProp* b : {&inner, &outer}) {
        b->setBpColor1(clGray);
        b->setBpColor2(clWhite);
    }
    inner.setBpStyle(TBevelStyle::bsRaised);
    outer.setBpStyle(TBevelStyle::bsLowered);
}

} // namespace ctl::LedLabel
