/*
 * Checks the colour arithmetic that the painting code builds on: stepping from one colour to
 * another, splitting colour numbers, resolving system colours, and converting to and from HLS. The
 * tests call free functions and compare exact integers, so a change in rounding or truncation
 * shows up as a failure. Only the final round trip allows a tolerance.
 */
#include "controls/Colour.h"

#include <gtest/gtest.h>

using namespace ctl;

TEST(Colour, ColorStepTable)
{
    struct Case {
        int n, i;
        TColor c1, c2;
        TRGB expected;
    };
    const Case cases[] = {
        {0, 3, 0x102030, 0xFFFFFF, {0x30, 0x20, 0x10}},   // no steps: c1
        {2, 1, clBlack, clWhite, {127, 127, 127}},         // 255 div 2 = 127
        {4, 2, 0x000064, 0x000067, {100, 0, 0}},           // 3 div 4 = 0: flat
        {4, 4, 0x000064, 0x000067, {100, 0, 0}},
        {300, 1, clBlack, clWhite, {1, 1, 1}},             // capped at 255
        {255, 1, clBlack, clWhite, {1, 1, 1}},
        {255, 255, clBlack, clWhite, {255, 255, 255}},
        {300, 299, clBlack, clWhite, {255, 255, 255}},     // index past n stays at step n
        {600, 400, clWhite, clBlack, {0, 0, 0}},
        {3, 1, clWhite, clBlack, {170, 170, 170}},         // negative differences truncate to zero
        {3, -2, clBlack, clWhite, {0, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ColorStep(c.n, c.i, c.c1, c.c2), c.expected) << c.n << " " << c.i;
    // The packed form of the same step: 127 in each channel gives 0x7F7F7F.
    EXPECT_EQ(ColorStepColour(2, 1, clBlack, clWhite), 0x7F7F7F);
}

TEST(Colour, CalcColorDelta)
{
    // Zero steps would mean a division by zero, so the result must be a zero delta.
    const TDelta zero = CalcColorDelta(0, clBlack, clWhite);
    EXPECT_EQ(zero.r, 0.0f);
    EXPECT_EQ(zero.g, 0.0f);
    EXPECT_EQ(zero.b, 0.0f);
    // Red is the low byte. It falls from 255 to 0 over 255 steps, which is -1 per step, while blue
    // rises by 1.
    const TDelta d = CalcColorDelta(255, 0x0000FF, 0xFF0000);
    EXPECT_FLOAT_EQ(d.r, -1.0f);
    EXPECT_FLOAT_EQ(d.g, 0.0f);
    EXPECT_FLOAT_EQ(d.b, 1.0f);
    EXPECT_FLOAT_EQ(CalcColorDelta(3, clBlack, 0x000001).r, static_cast<float>(1.0 / 3));
}

TEST(Colour, SplitAndSystemColours)
{
    EXPECT_EQ(SplitRGB(0x123456), (TRGB{0x56, 0x34, 0x12}));
    EXPECT_TRUE(isSystemColour(clActiveBorder));
    EXPECT_FALSE(isSystemColour(clWhite));
    EXPECT_EQ(SplitRGB(clActiveBorder), (TRGB{0xB4, 0xB4, 0xB4}));
    EXPECT_EQ(SplitRGB(clBtnFace), (TRGB{0xF0, 0xF0, 0xF0}));
    EXPECT_EQ(SplitRGB(clHighlight), (TRGB{0x33, 0x99, 0xFF}));
    EXPECT_EQ(toQColor(clRed), QColor(255, 0, 0));
    EXPECT_EQ(toQColor(clNavy), QColor(0, 0, 128));
    EXPECT_EQ(toQColor(clActiveBorder), QColor(0xB4, 0xB4, 0xB4));
    EXPECT_EQ(fromQColor(QColor(1, 2, 3)), 0x030201);
}

TEST(Colour, HlsFixedPoints)
{
    struct Case {
        TColor c;
        THLS hls;
    };
    // Hue, luminance and saturation each use a scale of 240, and greys report hue 160. These
    // colours survive the conversion in both directions exactly.
    const Case cases[] = {
        {clBlack, {160, 0, 0}},   {clWhite, {160, 240, 0}}, {clRed, {0, 120, 240}},
        {clLime, {80, 120, 240}}, {clBlue, {160, 120, 240}},
        {clYellow, {40, 120, 240}}, {clMaroon, {0, 60, 240}}, {0x8080FF, {0, 180, 240}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ColorToHLS(c.c), c.hls) << std::hex << c.c;
        EXPECT_EQ(HLSToColor(c.hls.h, c.hls.l, c.hls.s), c.c) << std::hex << c.c;
    }
    EXPECT_EQ(ColorToHLS(clGray), (THLS{160, 120, 0}));
    // A grey ignores the hue; the system colour bits are not resolved here.
    EXPECT_EQ(HLSToColor(33, 240, 0), clWhite);
    // Luminance 120 of 240 comes back as 127, not 128, so clGray is checked in one direction only.
    EXPECT_EQ(HLSToColor(0, 120, 0), 0x7F7F7F);
}

TEST(Colour, HueToRgbSegments)
{
    // The four hues sit halfway up the rise, on the plateau, halfway down the fall and on the
    // floor.
    EXPECT_EQ(HueToRGB(0, 240, 20), 120);
    EXPECT_EQ(HueToRGB(0, 240, 80), 240);
    EXPECT_EQ(HueToRGB(0, 240, 140), 120);
    EXPECT_EQ(HueToRGB(0, 240, 200), 0);
    EXPECT_EQ(HueToRGB(0, 240, -220), 120); // -220 mod 240 = 20
    EXPECT_EQ(HueToRGB(0, 240, 260), 120);
}

TEST(Colour, HlsRoundTripWithinTwo)
{
    // Steps of 17 hit both 0 and 255 and give 16 levels per channel, 4096 colours in total.
    for (int r = 0; r <= 255; r += 17)
        for (int g = 0; g <= 255; g += 17)
            for (int b = 0; b <= 255; b += 17) {
                const TColor c = rgbColour(r, g, b);
                const THLS h = ColorToHLS(c);
                const TRGB back = SplitRGB(HLSToColor(h.h, h.l, h.s));
                ASSERT_LE(std::abs(back.r - r), 2) << r << "," << g << "," << b;
                ASSERT_LE(std::abs(back.g - g), 2) << r << "," << g << "," << b;
                ASSERT_LE(std::abs(back.b - b), 2) << r << "," << g << "," << b;
            }
}
