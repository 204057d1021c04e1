#pragma once
// Colour numbers and the integer colour arithmetic of the painted controls: channel split,
// colour steps, and hue/lightness/saturation on a 0..240 scale. Pure functions, no widgets.

#include "controls/ControlTypes.h"

#include <QColor>

#include <cstdint>

namespace ctl {

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;

// System colours: the high byte set, the low byte the index into the fixed system colour table.
constexpr TColor systemColour(int index) { return static_cast<TColor>(0xFF000000u | static_cast<unsigned>(index)); }
constexpr TColor clScrollBar = systemColour(0);
constexpr TColor clBackground = systemColour(1);
constexpr TColor clActiveCaption = systemColour(2);
constexpr TColor clInactiveCaption = systemColour(3);
constexpr TColor clMenu = systemColour(4);
constexpr TColor clWindow = systemColour(5);
constexpr TColor clWindowFrame = systemColour(6);
constexpr TColor clMenuText = systemColour(7);
constexpr TColor clWindowText = systemColour(8);
constexpr TColor clCaptionText = systemColour(9);
constexpr TColor clActiveBorder = systemColour(10);
constexpr TColor clInactiveBorder = systemColour(11);
constexpr TColor clAppWorkSpace = systemColour(12);
constexpr TColor clHighlight = systemColour(13);
constexpr TColor clHighlightText = systemColour(14);
constexpr TColor clBtnFace = systemColour(15);
constexpr TColor clBtnShadow = systemColour(16);
constexpr TColor clGrayText = systemColour(17);
constexpr TColor clBtnText = systemColour(18);
constexpr TColor clInactiveCaptionText = systemColour(19);
constexpr TColor clBtnHighlight = systemColour(20);
constexpr TColor cl3DDkShadow = systemColour(21);
constexpr TColor cl3DLight = systemColour(22);
constexpr TColor clInfoText = systemColour(23);
constexpr TColor clInfoBk = systemColour(24);

struct TRGB {
    int r = 0;
    int g = 0;
    int b = 0;
    bool operator==(const TRGB&) const = default;
};

struct TDelta {
    float r = 0;
    float g = 0;
    float b = 0;
};

// Hue, lightness, saturation, each 0..240.
struct THLS {
    std::uint8_t h = 0;
    std::uint8_t l = 0;
    std::uint8_t s = 0;
    bool operator==(const THLS&) const = default;
};

bool isSystemColour(TColor c);
// An ordinary colour number for c: system colours through the fixed table, others unchanged.
TColor resolveColour(TColor c);
// Builds a colour number from channels (each taken as its low byte).
TColor rgbColour(int r, int g, int b);
// The one place where a colour number becomes a QColor.
QColor toQColor(TColor c);
TColor fromQColor(const QColor& c);

TRGB SplitRGB(TColor c);
TDelta CalcColorDelta(int n, TColor c1, TColor c2);
// Step i of n between c1 and c2 with whole-number per-step differences; the index is held to
// 0..n so that a step never leaves the range between the two colours.
TRGB ColorStep(int n, int i, TColor c1, TColor c2);
TColor ColorStepColour(int n, int i, TColor c1, TColor c2);

THLS ColorToHLS(TColor c);
int HueToRGB(int n1, int n2, int hue);
TColor HLSToColor(int hue, int lightness, int saturation);

} // namespace ctl
