#pragma once
// The property objects of the framed panel (names as the windows use them). The Sub objects add
// the ring's shading to the base ring; the click objects are accepted and kept, nothing reads
// them. The light effects carry the tag their colours arrive with (1 outer bevel, 2 background).
//
//   TBevelMain             bmBkgndColor, bmBorderLineColor, bmBorderLineWidth, bmEdge, bmShape
//   TBevelOuterSub ...     bpFill, bpColor1, bpColor2, bpWidth
//   TBevelOuterAction ...  acOn (always fires), acColor1, acColor2
//   TBevelOuterLightEffect, TBkgndLightEffect   leOn, leTimer, leLuminance, leLumStepWidth

#include "controls/BevelProperties.h"
#include "controls/LightEffectCtrl.h"

namespace ctl {

class TBevelMain : public TBevelMainCtrl {};

class TBevelRingSub : public TBevelSubCtrl {
public:
    TBevelFill bpFill() const { return m_fill; }
    void setBpFill(TBevelFill v) { setIfChanged(m_fill, v); }

private:
    TBevelFill m_fill = TBevelFill::bfNone;
};

class TBevelOuterSub : public TBevelRingSub {};
class TBevelInnerSub : public TBevelRingSub {};
class TBevelDistanceSub : public TBevelRingSub {};

class TBevelOuterAction : public TAction {};
class TBevelInnerAction : public TAction {};
class TBevelDistanceAction : public TAction {};

class TBevelOuterLightEffect : public TLightEffectCtrl {
public:
    explicit TBevelOuterLightEffect(QObject* parent = nullptr) : TLightEffectCtrl(parent) { tag = 1; }
};

class TBkgndLightEffect : public TLightEffectCtrl {
public:
    explicit TBkgndLightEffect(QObject* parent = nullptr) : TLightEffectCtrl(parent) { tag = 2; }
};

} // namespace ctl
