#pragma once
// The property objects of the shaped toggle button (names as the windows use them).
//
//   TButtonAction  acOn (always fires), acColor1, acColor2 (store only); nothing listens to it
//   TButtonMain    bmBkgndColor, bmBorderLineColor, bmBorderLineWidth, bmEdge, bmShape
//   TButtonSub     bpColor1, bpColor2, bpWidth (number of outlines), bpDown, bpFill, the side
//                  forms; bpDownColor1/2 store only; bpLock switched off also clears bpDown
//   TCaptionSub    caColor, caActionColor, caClickColor, caLeft, caTop, caOn

#include "controls/BevelProperties.h"
#include "controls/BevelRings.h"

namespace ctl {

class TButtonAction : public TAction {};
class TButtonMain : public TBevelMainCtrl {};
class TCaptionSub : public TCaptionSubCtrl {};

class TButtonSub : public TBevelSubCtrl {
public:
    bool bpDown() const { return m_down; }
    TColor bpDownColor1() const { return m_downColor1; }
    TColor bpDownColor2() const { return m_downColor2; }
    bool bpFill() const { return m_fill; }
    bool bpLock() const { return m_lock; }
    TColorButtonSideForm bpLeftForm() const { return m_sides.leftForm; }
    TColorButtonSideColor bpLeftSide() const { return m_sides.leftSide; }
    TColorButtonSideStyle bpLeftStyle() const { return m_sides.leftStyle; }
    TColorButtonSideForm bpRightForm() const { return m_sides.rightForm; }
    TColorButtonSideColor bpRightSide() const { return m_sides.rightSide; }
    TColorButtonSideStyle bpRightStyle() const { return m_sides.rightStyle; }
    const TSideForms& sides() const { return m_sides; }

    void setBpDown(bool v) { setIfChanged(m_down, v); }
    void setBpDownColor1(TColor v) { setSilently(m_downColor1, v); }
    void setBpDownColor2(TColor v) { setSilently(m_downColor2, v); }
    void setBpFill(bool v) { setIfChanged(m_fill, v); }
    void setBpLock(bool v)
    {
        if (v == m_lock)
            return;
        m_lock = v;
        if (!v)
            m_down = false;
        fireChange();
    }
    void setBpLeftForm(TColorButtonSideForm v) { setIfChanged(m_sides.leftForm, v); }
    void setBpLeftSide(TColorButtonSideColor v) { setIfChanged(m_sides.leftSide, v); }
    void setBpLeftStyle(TColorButtonSideStyle v) { setIfChanged(m_sides.leftStyle, v); }
    void setBpRightForm(TColorButtonSideForm v) { setIfChanged(m_sides.rightForm, v); }
    void setBpRightSide(TColorButtonSideColor v) { setIfChanged(m_sides.rightSide, v); }
    void setBpRightStyle(TColorButtonSideStyle v) { setIfChanged(m_sides.rightStyle, v); }

private:
    bool m_down = false;
    TColor m_downColor1 = 0;
    TColor m_downColor2 = 0;
    bool m_fill = false;
    bool m_lock = false;
    TSideForms m_sides;
};

} // namespace ctl
