/*
 * Picks the main colour and the two gradient ends of an LED from one row of colours, either a
 * fixed scheme or one built from the custom colours, and keeps no state.
 */
#include "controls/LedColours.h"

#include <array>

namespace ctl {

namespace {

struct SchemeRow {
    // The table rows and the custom row are filled by position, so reordering these members would
    // silently exchange colours.
    TColor darkMain, darkMainFill, darkGrad1, darkGrad2, litMain, litMainFill, litGrad1, litGrad2;
};

// By TColorLed ordinal, lcdRed .. lcdBlue; lcdCustom comes from the custom colours.
constexpr std::array<SchemeRow, 6> kSchemes = {{
    {0x000080, 0x000080, 0x000000, 0x000080, 0x0000FF, 0x0000E8, 0x0000FF, 0x9BCDFF},
    {0x008000, 0x006600, 0x002B00, 0x008000, 0x00FF00, 0x00C100, 0x5BB700, 0x80FF80},
    {0x008080, 0x002D2D, 0x002D2D, 0x008080, 0x00FFFF, 0x00FFFF, 0x00D7D7, 0xCAFFFF},
    {0x808080, 0x808080, 0x333333, 0x808080, 0xC0C0C0, 0xC0C0C0, 0xC0C0C0, 0xF2F2F2},
    {0x004E9B, 0x003871, 0x000040, 0x0060BF, 0x0080FF, 0x0080FF, 0x4080FF, 0xA4D1FF},
    {0x800000, 0x800000, 0x400000, 0xFF0000, 0xFFFF00, 0xC08000, 0xFF8000, 0xFFFF00},
}};

} // namespace

TLedColours ledColours(TColorLed scheme, bool on, bool fill, const TLedCustomColours& custom)
{
    SchemeRow row;
    if (scheme == TColorLed::lcdCustom) {
        // The first custom colour serves as main colour and gradient start; the second appears
        // only as the gradient end, and so only with fill.
        row = {custom.color1Off, custom.color1Off, custom.color1Off, custom.color2Off,
               custom.color1On,  custom.color1On,  custom.color1On,  custom.color2On};
    } else {
        // The array index is unchecked, so lcdCustom must be handled before this.
        row = kSchemes[static_cast<std::size_t>(scheme)];
    }
    TLedColours out;
    if (on) {
        out.main = fill ? row.litMainFill : row.litMain;
        if (fill) {
            out.grad1 = row.litGrad1;
            out.grad2 = row.litGrad2;
        }
    } else {
        out.main = fill ? row.darkMainFill : row.darkMain;
        if (fill) {
            out.grad1 = row.darkGrad1;
            out.grad2 = row.darkGrad2;
        }
    }
    return out;
}

} // namespace ctl
