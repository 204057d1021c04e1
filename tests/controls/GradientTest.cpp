/*
 * Checks gradients, bevel frames and two bitmap filters by painting into small images and reading
 * single pixels back. Images for gradients and frames start in a marker colour, so a test can tell
 * painted pixels from untouched ones and see how far a drawing reaches beyond its rectangle. Exact
 * values are expected where the band or ring on a pixel is known, and a few steps of tolerance
 * where bands overlap. The pyramid is instead compared as a whole with stored pictures.
 */
#include "controls/Gradient.h"

#include "controls/Colour.h"
#include "controls/GdiPaint.h"
#include "tests/controls/ControlTestSupport.h"

#include <QPainter>

#include <gtest/gtest.h>

using namespace ctl;
using ctltest::blankImage;
using ctltest::colourDistance;
using ctltest::pixel;

namespace {

// Full red and blue with no green: no grey between black and white can equal it, so a pixel that
// still has it was not painted.
constexpr TColor kSentinel = 0xFF00FF;

// Paints one gradient on a fresh marker-coloured image. The image is larger than most of the
// rectangles, which leaves room to see paint outside them.
QImage drawn(const TRect& r, TGradStyle style, bool symmetric = false, TColor c1 = clBlack,
             TColor c2 = clWhite, int w = 200, int h = 120)
{
    QImage img = blankImage(w, h, kSentinel);
    QPainter p(&img);
    DrawGradient(p, r, c1, c2, style, symmetric);
    return img;
}

} // namespace

TEST(Gradient, StepColours)
{
    EXPECT_EQ(GradientStepColour(0, 0x102030, clWhite), 0x102030);
    EXPECT_EQ(GradientStepColour(255, 0x102030, clWhite), clWhite);
    // Over 255 steps from black to white the step number is the channel value: 128 is 0x80.
    // Downwards, step 10 leaves 255 - 10 = 245, which is 0xF5.
    EXPECT_EQ(GradientStepColour(128, clBlack, clWhite), 0x808080);
    EXPECT_EQ(GradientStepColour(10, clWhite, clBlack), 0xF5F5F5);
}

// Each style on a 100 x 60 rectangle at (10, 10): c1 where band 0 lies, c2 at the named corner.
// The 256 bands are narrower than a pixel here and overlap, so an edge pixel shows the last band
// drawn over it: a few steps of tolerance.
TEST(Gradient, EveryStyleRunsFromC1ToC2)
{
    using G = TGradStyle;
    // staysInside is false for the plain horizontal and vertical styles, whose bands reach past
    // the ends of the rectangle.
    struct Case {
        G style;
        QPoint c1At, c2At;
        bool staysInside;
    };
    const Case cases[] = {
        {G::gsCornerTopLeft, {108, 68}, {10, 10}, true},
        {G::gsCornerTopRight, {10, 68}, {109, 10}, true},
        {G::gsCornerBottomRight, {10, 10}, {108, 68}, true},
        {G::gsCornerBottomLeft, {109, 10}, {10, 69}, true},
        {G::gsDiagonalRising, {10, 69}, {109, 10}, true},
        {G::gsDiagonalFalling, {10, 10}, {109, 69}, true},
        {G::gsSymmetric, {10, 40}, {60, 40}, true},
        {G::gsHorizontal, {10, 40}, {109, 40}, false},
        {G::gsVertical, {60, 10}, {60, 69}, false},
        {G::gsPyramid, {10, 10}, {109, 69}, true},
    };
    // Right and bottom are exclusive, so the last pixel inside is (109, 69).
    const TRect r{10, 10, 110, 70};
    for (const Case& c : cases) {
        const QImage img = drawn(r, c.style);
        ctltest::saveImage(img, QString("gradient-%1").arg(int(c.style)));
        SCOPED_TRACE(int(c.style));
        EXPECT_LE(colourDistance(pixel(img, c.c1At.x(), c.c1At.y()), clBlack), 8);
        EXPECT_LE(colourDistance(pixel(img, c.c2At.x(), c.c2At.y()), clWhite), 8);
        // Bands must leave no gap: a marker pixel inside the rectangle means a hole.
        for (int y = 10; y < 70; ++y)
            for (int x = 10; x < 110; ++x)
                ASSERT_NE(pixel(img, x, y), kSentinel) << x << "," << y;
        if (c.staysInside) {
            // The rows and columns that touch the rectangle from outside must be untouched over
            // the full image.
            for (int x = 0; x < 200; ++x) {
                EXPECT_EQ(pixel(img, x, 9), kSentinel) << x;
                EXPECT_EQ(pixel(img, x, 70), kSentinel) << x;
            }
            for (int y = 0; y < 120; ++y) {
                EXPECT_EQ(pixel(img, 9, y), kSentinel) << y;
                EXPECT_EQ(pixel(img, 110, y), kSentinel) << y;
            }
        }
    }
}

TEST(Gradient, CornerBandsAreTwoPixelsOnA255Square)
{
    const QImage img = drawn({0, 0, 255, 255}, TGradStyle::gsCornerTopLeft, false, clBlack, clWhite, 260, 260);
    // BW = BH = trunc(1 + 1) = 2, so the band of step 255 covers the corner 2 x 2.
    EXPECT_EQ(pixel(img, 0, 0), clWhite);
    EXPECT_EQ(pixel(img, 1, 1), clWhite);
    // Band 0 starts one pixel in and is two wide, so band 1 covers the last pixel inside and
    // band 0 shows only beyond the rectangle.
    EXPECT_EQ(pixel(img, 254, 254), 0x010101);
    EXPECT_EQ(pixel(img, 255, 255), clBlack);
}

TEST(Gradient, ConcentricRectanglesKeepTheFirstTwoUninset)
{
    // 51 rectangles, step factor 5: the second rectangle is not inset and covers the first.
    const QImage img = drawn({10, 10, 110, 70}, TGradStyle::gsSymmetric);
    // With factor 5 the second rectangle has step 5, or 0x05, at the edge. The third lies one
    // pixel further in with step 10, or 0x0A.
    EXPECT_EQ(pixel(img, 10, 40), 0x050505);
    EXPECT_EQ(pixel(img, 11, 40), 0x0A0A0A);
}

TEST(Gradient, HorizontalOn510PixelsOverlapsTwoPixelsEachSide)
{
    // The rectangle covers x = 20 to 529, yet paint is expected from 18 to 531. The image is 560
    // wide so that both overhangs and the marker beyond them can be seen.
    const QImage img = drawn({20, 0, 530, 10}, TGradStyle::gsHorizontal, false, clBlack, clWhite, 560, 10);
    EXPECT_EQ(pixel(img, 18, 5), clBlack);
    EXPECT_EQ(pixel(img, 17, 5), kSentinel);
    EXPECT_EQ(pixel(img, 531, 5), clWhite);
    EXPECT_EQ(pixel(img, 532, 5), kSentinel);
}

TEST(Gradient, EmptyRectanglesDrawNothing)
{
    const QImage blank = blankImage(60, 60, kSentinel);
    // No width, no height, neither, and finally a rectangle whose right and bottom lie before its
    // left and top.
    const TRect empties[] = {{10, 10, 10, 50}, {10, 10, 50, 10}, {10, 10, 10, 10}, {30, 30, 20, 20}};
    // Walks the styles by number up to gs3D, with and without the symmetric flag. A style numbered
    // after gs3D would not be covered.
    for (int s = 0; s <= int(TGradStyle::gs3D); ++s)
        for (const TRect& r : empties) {
            EXPECT_EQ(drawn(r, TGradStyle(s), false, clBlack, clWhite, 60, 60), blank) << s;
            EXPECT_EQ(drawn(r, TGradStyle(s), true, clBlack, clWhite, 60, 60), blank) << s;
        }
}

TEST(Gradient, SymmetricHorizontalPeaksInTheMiddle)
{
    const QImage img = drawn({0, 0, 100, 20}, TGradStyle::gsHorizontal, true, clBlack, clWhite, 100, 20);
    ctltest::saveImage(img, "gradient-symmetric-horizontal");
    // An even width has two middle columns, 49 and 50, and both must reach c2 while the two ends
    // stay near c1.
    EXPECT_LE(colourDistance(pixel(img, 49, 10), clWhite), 8);
    EXPECT_LE(colourDistance(pixel(img, 50, 10), clWhite), 8);
    EXPECT_LE(colourDistance(pixel(img, 0, 10), clBlack), 8);
    EXPECT_LE(colourDistance(pixel(img, 99, 10), clBlack), 8);
    EXPECT_GT(SplitRGB(pixel(img, 49, 10)).r, SplitRGB(pixel(img, 25, 10)).r);
    EXPECT_GT(SplitRGB(pixel(img, 50, 10)).r, SplitRGB(pixel(img, 75, 10)).r);
}

TEST(Gradient, SymmetricVerticalPeaksInTheMiddleRow)
{
    const QImage img = drawn({0, 0, 20, 100}, TGradStyle::gsVertical, true, clBlack, clWhite, 20, 100);
    // Only the upper middle row, 49, is checked for the peak.
    EXPECT_LE(colourDistance(pixel(img, 10, 49), clWhite), 8);
    EXPECT_LE(colourDistance(pixel(img, 10, 0), clBlack), 8);
    EXPECT_LE(colourDistance(pixel(img, 10, 99), clBlack), 8);
}

TEST(Gradient, SymmetricFlagLeavesPyramidAndConcentricAlone)
{
    // These two styles must give identical pictures whether the flag is set or not.
    for (TGradStyle s : {TGradStyle::gsPyramid, TGradStyle::gsSymmetric}) {
        const TRect r{5, 7, 77, 51};
        EXPECT_EQ(drawn(r, s, true), drawn(r, s, false));
    }
}

// The pyramid was once drawn line by line, pixel by pixel; the pictures of that drawing are kept
// as fixtures (2 pixels of margin, where the lines that end below the rectangle show).
TEST(Gradient, PyramidKeepsThePixelsOfTheLineByLineDrawing)
{
    // The sizes run from a single pixel to widths of 255 and 300, so there are cases with far
    // fewer pixels than colour steps and one with more.
    const QSize sizes[] = {{1, 1}, {2, 1}, {1, 2},   {3, 3},    {14, 14}, {31, 17},
                           {60, 7}, {100, 30}, {255, 40}, {17, 60}, {300, 30}};
    for (const QSize s : sizes) {
        const QString name = QString("controls/pyramid-%1x%2.png").arg(s.width()).arg(s.height());
        SCOPED_TRACE(name.toStdString());
        // QImage comparison also looks at the format, so the fixture is converted to the format of
        // the drawn image.
        const QImage expected = QImage::fromData(TestEnv::fixture(name)).convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(expected.isNull());
        // Two pixels of margin on each side add 4 to both dimensions, and the rectangle starts at
        // (2, 2).
        QImage img(s.width() + 4, s.height() + 4, QImage::Format_RGB32);
        // The whole image is compared, margin included, so this background has to match the one in
        // the fixtures.
        img.fill(QColor(10, 200, 30));
        {
            // The inner block ends the painter before the image is compared.
            QPainter p(&img);
            DrawGradientRect(p, {2, 2, 2 + s.width(), 2 + s.height()}, 0x0000FF, 0xFF8000, TGradStyle::gsPyramid);
        }
        EXPECT_EQ(img, expected);
    }
}

TEST(Gradient, BevelFrameRings)
{
    QImage img = blankImage(40, 40, kSentinel);
    {
        QPainter p(&img);
        // Three rings, each one pixel further in. The last two arguments are the start step and
        // the flag that pulls the right and bottom edges in by one pixel.
        DrawBevelFrame(p, {10, 10, 30, 30}, clBlack, clWhite, 3, 0, TPanelShape::psRect, 0, false);
    }
    // Rings of steps 0 and 1 of 3 (85 each), the innermost forced to c2.
    EXPECT_EQ(pixel(img, 20, 10), 0x000000);
    EXPECT_EQ(pixel(img, 20, 11), 0x555555);
    EXPECT_EQ(pixel(img, 20, 12), 0xFFFFFF);
    EXPECT_EQ(pixel(img, 10, 20), 0x000000);
    EXPECT_EQ(pixel(img, 11, 20), 0x555555);
    EXPECT_EQ(pixel(img, 20, 20), kSentinel); // a rectangle ring leaves the inside
    // The outline runs through the exclusive right and bottom coordinates.
    EXPECT_EQ(pixel(img, 30, 20), 0x000000);
    EXPECT_EQ(pixel(img, 31, 20), kSentinel);

    QImage one = blankImage(40, 40, kSentinel);
    {
        QPainter p(&one);
        // A single ring is also the innermost one, so it takes c2 and black does not appear.
        DrawBevelFrame(p, {10, 10, 30, 30}, clBlack, 0x00FF00, 1, 0, TPanelShape::psRect, 0, true);
    }
    EXPECT_EQ(pixel(one, 20, 10), 0x00FF00);
    EXPECT_EQ(pixel(one, 29, 20), 0x00FF00); // shrunk: right edge at 29
    EXPECT_EQ(pixel(one, 30, 20), kSentinel);
}

TEST(Gradient, BevelFrameStartStepAndNothingForNoRings)
{
    QImage img = blankImage(40, 40, kSentinel);
    // QImage shares its data until one copy is painted on, so this copy keeps the unpainted
    // pixels.
    const QImage blank = img;
    {
        QPainter p(&img);
        DrawBevelFrame(p, {10, 10, 30, 30}, clBlack, clWhite, 0, 0, TPanelShape::psRect, 0, false);
    }
    // The image must still be blank here, because the next block paints on it again.
    EXPECT_EQ(img, blank);
    {
        QPainter p(&img);
        // s = 2 of n = 4: steps 2, 3, 4 (63 each), then the innermost ring in c2.
        DrawBevelFrame(p, {10, 10, 30, 30}, clBlack, clWhite, 4, 0, TPanelShape::psRect, 2, false);
    }
    // 255 div 4 = 63, so step 2 is 126 (0x7E), step 3 is 189 (0xBD) and step 4 is 252 (0xFC). Only
    // the forced last ring reaches full white.
    EXPECT_EQ(pixel(img, 20, 10), 0x7E7E7E);
    EXPECT_EQ(pixel(img, 20, 11), 0xBDBDBD);
    EXPECT_EQ(pixel(img, 20, 12), 0xFCFCFC);
    EXPECT_EQ(pixel(img, 20, 13), 0xFFFFFF);
    QImage late = blankImage(40, 40, kSentinel);
    {
        QPainter p(&late);
        // s = 3 of n = 3: step 3 first, then i + s > n gives c2.
        DrawBevelFrame(p, {10, 10, 30, 30}, clBlack, clRed, 3, 0, TPanelShape::psRect, 3, false);
    }
    EXPECT_EQ(pixel(late, 20, 10), clRed); // step 3 of 3
    EXPECT_EQ(pixel(late, 20, 11), clRed);
}

TEST(Gradient, BevelFrameOnTallControlsStaysInRange)
{
    // 600 pixels high: 300 rings; indices past 255 must not overflow into other channels.
    QImage img = blankImage(620, 620, kSentinel);
    {
        QPainter p(&img);
        DrawBevelFrame(p, {0, 0, 620, 600}, clBlack, 0xFF0000, 300, 0, TPanelShape::psRect, 0, false);
    }
    // Column 310 crosses the top edge of one ring per row. Going inwards, blue must not drop, and
    // red and green must stay 0. An overflow would break one or the other.
    for (int y = 0; y < 300; ++y) {
        const TRGB c = SplitRGB(pixel(img, 310, y));
        ASSERT_EQ(c.r, 0) << y;
        ASSERT_EQ(c.g, 0) << y;
        if (y > 0) {
            ASSERT_GE(c.b, SplitRGB(pixel(img, 310, y - 1)).b) << y;
        }
    }
    // Row 299 is the last of the 300 rings and shows c2 itself.
    EXPECT_EQ(pixel(img, 310, 299), 0xFF0000);
}

TEST(Gradient, BevelFrameEllipseFillsWithTheBrush)
{
    QImage img = blankImage(40, 40, kSentinel);
    {
        QPainter p(&img);
        DrawBevelFrame(p, {0, 0, 40, 40}, clBlack, clRed, 2, 0, TPanelShape::psEllipse, 0, false);
    }
    // Unlike a rectangle ring, the ellipse covers its inside: the centre turns white, which is
    // neither c1 nor c2, while the corner outside the curve keeps the marker.
    EXPECT_EQ(pixel(img, 20, 20), clWhite);
    EXPECT_EQ(pixel(img, 0, 0), kSentinel);
    EXPECT_EQ(pixel(img, 20, 1), clRed);
}

TEST(Gradient, GrayscaleWeightsAndHalfToEven)
{
    struct Case {
        TColor in;
        int grey;
    };
    // The values fit weights of 0.3 red, 0.6 green and 0.1 blue. Exact halves go to the even
    // number: blue 5 gives 0.5 and becomes 0, blue 25 gives 2.5 and becomes 2, red 5 gives 1.5 and
    // becomes 2, and full blue gives 25.5 and becomes 26.
    const Case cases[] = {
        {0x00FF00, 153}, {0x050000, 0},  {0x190000, 2},  {0x0000FF, 76},
        {0xFF0000, 26},  {0xFFFFFF, 255}, {0x000000, 0}, {0x000005, 2},
    };
    for (const Case& c : cases) {
        QImage img = blankImage(2, 1, c.in);
        GrayscaleBitmap(img);
        const int expected = c.grey;
        EXPECT_EQ(pixel(img, 1, 0), rgbColour(expected, expected, expected)) << std::hex << c.in;
    }
    // A null image has no pixels to convert and must come back null.
    QImage none;
    EXPECT_TRUE(GrayscaleBitmap(none).isNull());

    // An alpha channel stays: only the colours turn grey.
    QImage alpha(3, 1, QImage::Format_ARGB32);
    alpha.setPixel(0, 0, qRgba(0, 255, 0, 255));
    alpha.setPixel(1, 0, qRgba(0, 255, 0, 128));
    alpha.setPixel(2, 0, qRgba(0, 0, 0, 0));
    GrayscaleBitmap(alpha);
    ASSERT_TRUE(alpha.hasAlphaChannel());
    EXPECT_EQ(alpha.pixel(0, 0), qRgba(153, 153, 153, 255));
    // For pixels that are not opaque only the alpha value is checked, not the grey.
    EXPECT_EQ(qAlpha(alpha.pixel(1, 0)), 128);
    EXPECT_EQ(qAlpha(alpha.pixel(2, 0)), 0);
}

TEST(Gradient, LightenBitmap)
{
    QImage src = blankImage(3, 2, 0x3060C0);
    // One pixel starts at luminance 230, close to the top of the scale at 240, to test the limit.
    src.setPixelColor(0, 0, toQColor(HLSToColor(0, 230, 240)));
    QImage same = blankImage(3, 2, 0);
    LightenBitmap(src, 0, same);
    // Lightening by 0 may still shift a channel by up to 2, the same tolerance as the HLS round
    // trip.
    EXPECT_LE(colourDistance(pixel(same, 2, 1), 0x3060C0), 2);
    QImage lighter = blankImage(3, 2, 0);
    LightenBitmap(src, 20, lighter);
    // 230 + 20 would be 250, so the result has to stop at 240.
    EXPECT_EQ(ColorToHLS(pixel(lighter, 0, 0)).l, 240);
    EXPECT_GT(ColorToHLS(pixel(lighter, 1, 0)).l, ColorToHLS(0x3060C0).l);
    // A null target must stay null; no image is created for it.
    QImage null;
    LightenBitmap(src, 10, null);
    EXPECT_TRUE(null.isNull());
}
