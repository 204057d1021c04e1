#pragma once
// The base property classes of the bevelled controls (panel, framed panel, shaped button):
// hover colours, background/border/shape, one bevel ring, caption colours, click colours.
// The controls derive their published property objects from these and keep the names.
//
//   TAction          acOn (always fires), acColor1, acColor2 (store only)
//   TBevelMainCtrl   bmBkgndColor, bmBorderLineColor, bmBorderLineWidth, bmEdge, bmShape
//   TBevelSubCtrl    bpColor1, bpColor2, bpWidth
//   TCaptionSubCtrl  caActionColor, caClickColor (store only), caColor, caLeft, caTop, caOn (always)
//   TBevelClick      bcOn (always fires), bcColor1, bcColor2 (store only)

#include "controls/ControlTypes.h"
#include "controls/PropertyObject.h"

namespace ctl {

class TAction : public TPropertyObject {
public:
    bool acOn() const { return m_on; }
    TColor acColor1() const { return m_color1; }
    TColor acColor2() const { return m_color2; }
    void setAcOn(bool v) { setAlways(m_on, v); }
    void setAcColor1(TColor v) { setSilently(m_color1, v); }
    void setAcColor2(TColor v) { setSilently(m_color2, v); }

private:
    bool m_on = false;
    TColor m_color1 = 0;
    TColor m_color2 = 0;
};

class TBevelMainCtrl : public TPropertyObject {
public:
    TColor bmBkgndColor() const { return m_bkgnd; }
    TColor bmBorderLineColor() const { return m_borderColor; }
    int bmBorderLineWidth() const { return m_borderWidth; }
    int bmEdge() const { return m_edge; }
    TBevelShape bmShape() const { return m_shape; }
    void setBmBkgndColor(TColor v) { setIfChanged(m_bkgnd, v); }
    void setBmBorderLineColor(TColor v) { setIfChanged(m_borderColor, v); }
    void setBmBorderLineWidth(int v) { setIfChanged(m_borderWidth, v); }
    void setBmEdge(int v) { setIfChanged(m_edge, v); }
    void setBmShape(TBevelShape v) { setIfChanged(m_shape, v); }

private:
    TColor m_bkgnd = 0;
    TColor m_borderColor = 0;
    int m_borderWidth = 0;
    int m_edge = 0;
    TBevelShape m_shape = TBevelShape::bsRect;
};

class TBevelSubCtrl : public TPropertyObject {
public:
    TColor bpColor1() const { return m_color1; }
    TColor bpColor2() const { return m_color2; }
    int bpWidth() const { return m_width; }
    void setBpColor1(TColor v) { setIfChanged(m_color1, v); }
    void setBpColor2(TColor v) { setIfChanged(m_color2, v); }
    void setBpWidth(int v) { setIfChanged(m_width, v); }

private:
    TColor m_color1 = 0;
    TColor m_color2 = 0;
    int m_width = 0;
};

class TCaptionSubCtrl : public TPropertyObject {
public:
    TColor caActionColor() const { return m_actionColor; }
    TColor caClickColor() const { return m_clickColor; }
    TColor caColor() const { return m_color; }
    int caLeft() const { return m_left; }
    int caTop() const { return m_top; }
    bool caOn() const { return m_on; }
    void setCaActionColor(TColor v) { setSilently(m_actionColor, v); }
    void setCaClickColor(TColor v) { setSilently(m_clickColor, v); }
    void setCaColor(TColor v) { setIfChanged(m_color, v); }
    void setCaLeft(int v) { setIfChanged(m_left, v); }
    void setCaTop(int v) { setIfChanged(m_top, v); }
    void setCaOn(bool v) { setAlways(m_on, v); }

private:
    TColor m_actionColor = 0;
    TColor m_clickColor = 0;
    TColor m_color = 0;
    int m_left = 0;
    int m_top = 0;
    bool m_on = false;
};

class TBevelClick : public TPropertyObject {
public:
    bool bcOn() const { return m_on; }
    TColor bcColor1() const { return m_color1; }
    TColor bcColor2() const { return m_color2; }
    void setBcOn(bool v) { setAlways(m_on, v); }
    void setBcColor1(TColor v) { setSilently(m_color1, v); }
    void setBcColor2(TColor v) { setSilently(m_color2, v); }

private:
    bool m_on = false;
    TColor m_color1 = 0;
    TColor m_color2 = 0;
};

} // namespace ctl
