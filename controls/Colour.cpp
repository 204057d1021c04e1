#include "controls/Colour.h"

#include <algorithm>
#include <array>

namespace ctl {

namespace {

// There is no live desktop theme to ask, so the system colours are the classic defaults, fixed.
// Written as 0xRRGGBB for reading; converted to colour numbers on use.
constexpr std::array<std::uint32_t, 31> kSystemRgb = {
    0xC8C8C8, // 0 scroll bar
    0x000000, // 1 desktop
    0x99B4D1, // 2 active caption
    0xBFCDDB, // 3 inactive caption
    0xF0F0F0, // 4 menu
    0xFFFFFF, // 5 window
    0x646464, // 6 window frame
    0x000000, // 7 menu text
    0x000000, // 8 window text
    0x000000, // 9 caption text
    0xB4B4B4, // 10 active border
    0xF4F7FC, // 11 inactive border
    0xABABAB, // 12 application work space
    0x3399FF, // 13 highlight
    0xFFFFFF, // 14 highlight text
    0xF0F0F0, // 15 button face
    0xA0A0A0, // 16 button shadow
    0x6D6D6D, // 17 grey text
    0x000000, // 18 button text
    0x434E54, // 19 inactive caption text
    0xFFFFFF, // 20 button highlight
    0x696969, // 21 3-D dark shadow
    0xE3E3E3, // 22 3-D light
    0x000000, // 23 tooltip text
    0xFFFFE1, // 24 tooltip background
    0xB5B5B5, // 25 unused
    0x0066CC, // 26 hot light
    0xB9D1EA, // 27 gradient active caption
    0xD7E4F2, // 28 gradient inactive caption
    0x3399FF, // 29 menu highlight
    0xF0F0F0, // 30 menu bar
};

int byteAt(TColor c, int shift) { return (static_cast<std::uint32_t>(c) >> shift) & 0xFF; }

} // namespace

bool isSystemColour(TColor c) { return c < 0; }

TColor resolveColour(TColor c)
{
    if (!isSystemColour(c))
        return c & 0xFFFFFF;
    const std::uint32_t index = static_cast<std::uint32_t>(c) & 0xFF;
    const std::uint32_t rgb = index < kSystemRgb.size() ? kSystemRgb[index] : 0;
    return rgbColour(static_cast<int>(rgb >> 16), static_cast<int>(rgb >> 8), static_cast<int>(rgb));
}

TColor rgbColour(int r, int g, int b)
{
    return static_cast<TColor>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}

QColor toQColor(TColor c)
{
    const TColor v = resolveColour(c);
    return QColor(byteAt(v, 0), byteAt(v, 8), byteAt(v, 16));
}

TColor fromQColor(const QColor& c) { return rgbColour(c.red(), c.green(), c.blue()); }

TRGB SplitRGB(TColor c)
{
    const TColor v = resolveColour(c);
    return {byteAt(v, 0), byteAt(v, 8), byteAt(v, 16)};
}

TDelta CalcColorDelta(int n, TColor c1, TColor c2)
{
    const TRGB a = SplitRGB(c1);
    const TRGB b = SplitRGB(c2);
    TDelta d;
    if (n != 0) {
        d.r = static_cast<float>(static_cast<double>(b.r - a.r) / n);
        d.g = static_cast<float>(static_cast<double>(b.g - a.g) / n);
        d.b = static_cast<float>(static_cast<double>(b.b - a.b) / n);
    }
    return d;
}

TRGB ColorStep(int n, int i, TColor c1, TColor c2)
{
    n = std::min(n, 255);
    const TRGB a = SplitRGB(c1);
    if (n <= 0)
        return a;
    const TRGB b = SplitRGB(c2);
    // Rings of controls taller than 510 pixels ask for indices past n: they stay at step n.
    i = std::clamp(i, 0, n);
    auto channel = [&](int from, int to) { return std::clamp(i * ((to - from) / n) + from, 0, 255); };
    return {channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b)};
}

TColor ColorStepColour(int n, int i, TColor c1, TColor c2)
{
    const TRGB s = ColorStep(n, i, c1, c2);
    return rgbColour(s.r, s.g, s.b);
}

THLS ColorToHLS(TColor c)
{
    const int r = byteAt(c, 0);
    const int g = byteAt(c, 8);
    const int b = byteAt(c, 16);
    const int mx = std::max({r, g, b});
    const int mn = std::min({r, g, b});
    THLS out;
    const int l = ((mx + mn) * 240 + 255) / 510;
    out.l = static_cast<std::uint8_t>(l);
    if (mx == mn) {
        out.s = 0;
        out.h = 160;
        return out;
    }
    int s;
    if (l <= 120)
        s = ((mx - mn) * 240 + (mx + mn) / 2) / (mx + mn);
    else
        s = ((mx - mn) * 240 + (510 - mx - mn) / 2) / (510 - mx - mn);
    const int span = mx - mn;
    const int rd = ((mx - r) * 40 + span / 2) / span;
    const int gd = ((mx - g) * 40 + span / 2) / span;
    const int bd = ((mx - b) * 40 + span / 2) / span;
    int h;
    if (r == mx)
        h = bd - gd;
    else if (g == mx)
        h = 80 + rd - bd;
    else
        h = 160 + gd - rd;
    h %= 240;
    if (h < 0)
        h += 240;
    out.h = static_cast<std::uint8_t>(h);
    out.s = static_cast<std::uint8_t>(s);
    return out;
}

int HueToRGB(int n1, int n2, int hue)
{
    hue %= 240;
    if (hue < 0)
        hue += 240;
    if (hue < 40)
        return n1 + ((n2 - n1) * hue + 20) / 40;
    if (hue < 120)
        return n2;
    if (hue < 160)
        return n1 + ((n2 - n1) * (160 - hue) + 20) / 40;
    return n1;
}

TColor HLSToColor(int hue, int lightness, int saturation)
{
    if (saturation == 0) {
        const int v = lightness * 255 / 240;
        return rgbColour(v, v, v);
    }
    int m2;
    if (lightness <= 120)
        m2 = (lightness * (240 + saturation) + 120) / 240;
    else
        m2 = lightness + saturation - (lightness * saturation + 120) / 240;
    const int m1 = 2 * lightness - m2;
    const int r = (HueToRGB(m1, m2, hue + 80) * 255 + 120) / 240;
    const int g = (HueToRGB(m1, m2, hue) * 255 + 120) / 240;
    const int b = (HueToRGB(m1, m2, hue - 80) * 255 + 120) / 240;
    return r + g * 256 + b * 65536;
}

} // namespace ctl
