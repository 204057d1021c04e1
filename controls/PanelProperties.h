#pragma once
// The property objects of the panel (CanvasPanelEx::TFillProperty and so on); the bevelled label
// shares TFillProperty, TCaptionProperty and TShadowProperty. Setters store and fire the change
// event when the value differs, except where noted.
//
//   TFillProperty         fpStyle, fpKind, fpColor1, fpColor2
//   TImageProperty        ipImage, ipLeft, ipTop, ipGrayScale
//   TCaptionProperty      cpAlignment, cpStyle, cpXpos, cpYpos, cpShadow (owned; its changes fire
//                         the caption's event), cpLightEffect (store only), cpVertAlign
//   TShadowProperty       spColor, spDx, spDy, spShadow
//   TBevelProp            bpColor1, bpColor2, bpWidth (the base bevel ring)
//   TShapeProperty        shShape, shEdgeX, shEdgeY
//   TLightEffectProperty  leOn (always stays false), leLuminance (0..240), leStep, leTimer; no events
//   TCanvasPanelMain      bmBkgndColor, bmBorderLineColor, bmBorderLineWidth

#include "controls/BevelProperties.h"
#include "controls/ControlTypes.h"
#include "controls/PropertyObject.h"

#include <algorithm>

namespace ctl {

class TCanvasPanelMain : public TBevelMainCtrl {};

namespace CanvasPanelEx {

class TFillProperty : public TPropertyObject {
public:
    TGradStyle fpStyle() const { return m_style; }
    TFillKind fpKind() const { return m_kind; }
    TColor fpColor1() const { return m_color1; }
    TColor fpColor2() const { return m_color2; }
    void setFpStyle(TGradStyle v) { setIfChanged(m_style, v); }
    void setFpKind(TFillKind v) { setIfChanged(m_kind, v); }
    void setFpColor1(TColor v) { setIfChanged(m_color1, v); }
    void setFpColor2(TColor v) { setIfChanged(m_color2, v); }

private:
    TGradStyle m_style = TGradStyle::gsCornerTopLeft;
    TFillKind m_kind = TFillKind::fkNone;
    TColor m_color1 = 0;
    TColor m_color2 = 0;
};

class TImageProperty : public TPropertyObject {
public:
    bool ipImage() const { return m_image; }
    int ipLeft() const { return m_left; }
    int ipTop() const { return m_top; }
    bool ipGrayScale() const { return m_grayScale; }
    void setIpImage(bool v) { setIfChanged(m_image, v); }
    void setIpLeft(int v) { setIfChanged(m_left, v); }
    void setIpTop(int v) { setIfChanged(m_top, v); }
    void setIpGrayScale(bool v) { setIfChanged(m_grayScale, v); }

private:
    bool m_image = false;
    int m_left = 0;
    int m_top = 0;
    bool m_grayScale = false;
};

class TShadowProperty : public TPropertyObject {
public:
    TColor spColor() const { return m_color; }
    int spDx() const { return m_dx; }
    int spDy() const { return m_dy; }
    bool spShadow() const { return m_shadow; }
    void setSpColor(TColor v) { setIfChanged(m_color, v); }
    void setSpDx(int v) { setIfChanged(m_dx, v); }
    void setSpDy(int v) { setIfChanged(m_dy, v); }
    void setSpShadow(bool v) { setIfChanged(m_shadow, v); }

private:
    TColor m_color = 0;
    int m_dx = 0;
    int m_dy = 0;
    bool m_shadow = false;
};

class TCaptionProperty : public TPropertyObject {
public:
    TCaptionProperty()
    {
        m_shadow.OptionalOnChange = [this](TPropertyObject*) { fireChange(); };
    }
    TCaptionAlignment cpAlignment() const { return m_alignment; }
    TCaptionStyle cpStyle() const { return m_style; }
    int cpXpos() const { return m_xpos; }
    int cpYpos() const { return m_ypos; }
    TShadowProperty& cpShadow() { return m_shadow; }
    const TShadowProperty& cpShadow() const { return m_shadow; }
    bool cpLightEffect() const { return m_lightEffect; }
    TCaptionVertAlign cpVertAlign() const { return m_vertAlign; }
    void setCpAlignment(TCaptionAlignment v) { setIfChanged(m_alignment, v); }
    void setCpStyle(TCaptionStyle v) { setIfChanged(m_style, v); }
    void setCpXpos(int v) { setIfChanged(m_xpos, v); }
    void setCpYpos(int v) { setIfChanged(m_ypos, v); }
    void setCpLightEffect(bool v) { setSilently(m_lightEffect, v); }
    void setCpVertAlign(TCaptionVertAlign v) { setIfChanged(m_vertAlign, v); }

private:
    TCaptionAlignment m_alignment = TCaptionAlignment::caLeft;
    TCaptionStyle m_style = TCaptionStyle::cdVertical;
    int m_xpos = 0;
    int m_ypos = 0;
    TShadowProperty m_shadow;
    bool m_lightEffect = false;
    TCaptionVertAlign m_vertAlign = TCaptionVertAlign::cvTop;
};

class TBevelProp : public TBevelSubCtrl {};

class TShapeProperty : public TPropertyObject {
public:
    TPanelShape shShape() const { return m_shape; }
    int shEdgeX() const { return m_edgeX; }
    int shEdgeY() const { return m_edgeY; }
    void setShShape(TPanelShape v) { setIfChanged(m_shape, v); }
    void setShEdgeX(int v) { setIfChanged(m_edgeX, v); }
    void setShEdgeY(int v) { setIfChanged(m_edgeY, v); }

private:
    TPanelShape m_shape = TPanelShape::psRect;
    int m_edgeX = 0;
    int m_edgeY = 0;
};

// Accepted from the windows and kept; the panel has no light animation, so nothing reads it.
class TLightEffectProperty : public TPropertyObject {
public:
    bool leOn() const { return false; }
    int leLuminance() const { return m_luminance; }
    int leStep() const { return m_step; }
    int leTimer() const { return m_timer; }
    void setLeOn(bool) {}
    void setLeLuminance(int v)
    {
        if (v != m_luminance)
            m_luminance = std::clamp(v, 0, 240);
    }
    void setLeStep(int v) { m_step = v; }
    void setLeTimer(int v) { m_timer = v; }

private:
    int m_luminance = 0;
    int m_step = 0;
    int m_timer = 0;
};

} // namespace CanvasPanelEx
} // namespace ctl
