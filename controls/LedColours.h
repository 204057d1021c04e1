#pragma once
// The colours an LED shows for its scheme, state and fill: a pure table, so it is checked
// without painting.

#include "controls/ControlTypes.h"

namespace ctl {

struct TLedColours {
    TColor main = 0;
    TColor grad1 = 0;
    TColor grad2 = 0;
    bool operator==(const TLedColours&) const = default;
};

// Custom scheme colours in the order ccColor1Off, ccColor2Off, ccColor1On, ccColor2On.
struct TLedCustomColours {
    TColor color1Off = 0;
    TColor color2Off = 0;
    TColor color1On = 0;
    TColor color2On = 0;
};

// Without fill the gradient colours are 0.
TLedColours ledColours(TColorLed scheme, bool on, bool fill, const TLedCustomColours& custom = {});

} // namespace ctl
