/*
 * Renders a bevelled label into images and compares single pixels to pin down how fill, border,
 * frame, bevels and caption are layered. Each test builds a Fixture and sets properties on the
 * label or its sub-objects; the rendering tests then call renderImage and read colours back. The
 * expected columns follow from the label's size of 70 by 20, so x runs from 0 to 69 and y from 0
 * to 19. The last test counts paints of the on-screen widget instead, which is why the fixture
 * shows its window and waits for it to be exposed.
 */
#include "controls/BevelLabel.h"

#include "tests/controls/ControlTestSupport.h"

#include <QFontMetrics>
#include <QTest>

#include <gtest/gtest.h>

using namespace ctl;
using ctltest::pixel;

namespace {

// Differs from the literal colours the tests look for, so an area left in the outside colour
// cannot pass for fill, border or text.
constexpr TColor kOutside = 0x204060;

struct Fixture {
    Fixture()
    {
        window.resize(200, 100);
        label = new TBevelLabel(&window);
        label->setGeometry(10, 10, 70, 20);
        window.show();
        // A failed wait is recorded but does not stop the test, because a fatal gtest assertion
        // cannot be used in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    QWidget window;
    TBevelLabel* label;
};

// Leftmost column of row y whose colour is c, or -1.
int firstColumn(const QImage& img, int y, TColor c)
{
    for (int x = 0; x < img.width(); ++x)
        if (pixel(img, x, y) == c)
            return x;
    return -1;
}

} // namespace

TEST(BevelLabel, PlainFillIsFillColourOneWhateverColor)
{
    Fixture f;
    // Red must not show up anywhere it is checked: two opposite corners still come out black, the
    // colour the fill has without being set.
    f.label->setColor(clRed);
    const QImage img = f.label->renderImage(kOutside);
    ctltest::saveImage(img, "label_default");
    EXPECT_EQ(pixel(img, 0, 0), clBlack);
    EXPECT_EQ(pixel(img, 69, 19), clBlack);
}

TEST(BevelLabel, BlackBorderIsColourNumberOne)
{
    Fixture f;
    f.label->LabelFill().setFpColor1(clWhite);
    f.label->LabelBorder().setFpWidth(2);
    const QImage img = f.label->renderImage(kOutside);
    // The border is expected as colour value 1, not clBlack, so a comparison with clBlack would
    // fail here. Width 2 covers columns 0 and 1, and the white fill starts at column 2.
    EXPECT_EQ(pixel(img, 0, 10), 1);
    EXPECT_EQ(pixel(img, 1, 10), 1);
    EXPECT_EQ(pixel(img, 2, 10), clWhite);
}

TEST(BevelLabel, FrameWidthIsAtLeastOne)
{
    Fixture f;
    // The limit is applied when the value is stored, so both 0 and -4 read back as 1 without any
    // rendering.
    f.label->Label3DFrame().setFrWidth(0);
    EXPECT_EQ(f.label->Label3DFrame().frWidth(), 1);
    f.label->Label3DFrame().setFrWidth(-4);
    EXPECT_EQ(f.label->Label3DFrame().frWidth(), 1);
}

TEST(BevelLabel, BevelsAreDrawnInsideEachOther)
{
    Fixture f;
    f.label->LabelFill().setFpColor1(clWhite);
    f.label->LabelBevelOuter().setBpWidth(2); // lowered: top and left in colour 2
    f.label->LabelBevelOuter().setBpColor1(0x0000FF);
    f.label->LabelBevelOuter().setBpColor2(0x00FF00);
    f.label->LabelBevelInner().setBpWidth(1); // raised: top and left in colour 1
    f.label->LabelBevelInner().setBpColor1(0xFF0000);
    f.label->LabelBevelInner().setBpColor2(0x00FFFF);
    const QImage img = f.label->renderImage(kOutside);
    ctltest::saveImage(img, "label_bevels");
    // On the left, the outer bevel takes columns 0 and 1 and the inner one column 2, which leaves
    // column 3 to the fill. The right side mirrors this with the other colour of each bevel: 69
    // belongs to the outer one and 67 to the inner one.
    EXPECT_EQ(pixel(img, 0, 10), 0x00FF00);
    EXPECT_EQ(pixel(img, 1, 10), 0x00FF00);
    EXPECT_EQ(pixel(img, 2, 10), 0xFF0000);
    EXPECT_EQ(pixel(img, 69, 10), 0x0000FF);
    EXPECT_EQ(pixel(img, 67, 10), 0x00FFFF);
    EXPECT_EQ(pixel(img, 3, 10), clWhite);
}

TEST(BevelLabel, AFrameReplacesTheBevels)
{
    Fixture f;
    f.label->LabelFill().setFpColor1(clWhite);
    f.label->LabelBevelOuter().setBpWidth(3);
    f.label->LabelBevelOuter().setBpColor2(0x00FF00);
    f.label->Label3DFrame().setFrKind(TFillKind::fkSym);
    f.label->Label3DFrame().setFrWidth(5);
    f.label->Label3DFrame().setFrColor1(0x000000);
    f.label->Label3DFrame().setFrColor2(0x0000F0);
    const QImage img = f.label->renderImage(kOutside);
    ctltest::saveImage(img, "label_frame_sym");
    // Two rings from colour 1 towards colour 2, then three back: the last one of each is exact.
    const TColor expected[] = {ColorStepColour(2, 0, 0x000000, 0x0000F0), 0x0000F0,
                               ColorStepColour(3, 0, 0x0000F0, 0x000000), ColorStepColour(3, 1, 0x0000F0, 0x000000),
                               0x000000};
    for (int x = 0; x < 5; ++x)
        EXPECT_EQ(pixel(img, x, 10), expected[x]) << x;
    // The innermost ring is two pixels wide, so the fill starts one column further in.
    EXPECT_EQ(pixel(img, 6, 10), clWhite);
    // The outer bevel was set to width 3 in this green, so it would show in columns 0 to 2 if the
    // frame did not replace it.
    for (int x = 0; x < 5; ++x)
        EXPECT_NE(pixel(img, x, 10), 0x00FF00);
}

TEST(BevelLabel, RoundShapesSkipTheBevelsButKeepTheirOffset)
{
    Fixture f;
    f.label->LabelFill().setFpColor1(clWhite);
    f.label->setFontColor(clBlack);
    f.label->setCaption("Wg");
    f.label->CaptionProp().setCpAlignment(TCaptionAlignment::caLeft);
    f.label->LabelShape().setShShape(TPanelShape::psRoundRect);
    // This image is the baseline for the caption position and has to be taken before the bevel
    // widths are set.
    const QImage without = f.label->renderImage(kOutside);
    f.label->LabelBevelOuter().setBpWidth(4);
    f.label->LabelBevelInner().setBpWidth(3);
    const QImage with = f.label->renderImage(kOutside);
    ctltest::saveImage(with, "label_roundrect_offset");
    EXPECT_EQ(pixel(with, 1, 10), clWhite) << "no bevel on a rounded rectangle";
    int a = -1, b = -1;
    // Each image is searched from the top for its first row containing black, and the leftmost
    // black column there marks where the caption starts.
    for (int y = 0; y < 20 && (a < 0 || b < 0); ++y) {
        if (a < 0)
            a = firstColumn(without, y, clBlack);
        if (b < 0)
            b = firstColumn(with, y, clBlack);
    }
    ASSERT_GE(a, 0);
    // The bevel widths add up to 4 + 3 = 7 columns of shift; one column either way is tolerated.
    EXPECT_GE(b - a, 6);
    EXPECT_LE(b - a, 8);
}

TEST(BevelLabel, DisabledCaptionIsGreyOverWhite)
{
    Fixture f;
    f.label->LabelFill().setFpColor1(0x00FF00);
    f.label->setCaption("WWW");
    f.label->setEnabled(false);
    const QImage img = f.label->renderImage(kOutside);
    // The fill is green and the text grey, so white pixels can only come from the second copy of
    // the caption drawn with it.
    bool grey = false, white = false;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            grey = grey || pixel(img, x, y) == 0x808080;
            white = white || pixel(img, x, y) == clWhite;
        }
    EXPECT_TRUE(grey);
    EXPECT_TRUE(white);
    f.label->CaptionProp().setCpStyle(TCaptionStyle::cdHorizontal);
    f.label->resize(30, 60);
    const QImage stacked = f.label->renderImage(kOutside);
    ctltest::saveImage(stacked, "label_disabled_stacked");
    // Must be cleared first, since the scan only ever turns it on and the first image has already
    // set it.
    white = false;
    for (int y = 0; y < stacked.height(); ++y)
        for (int x = 0; x < stacked.width(); ++x)
            white = white || pixel(stacked, x, y) == clWhite;
    EXPECT_FALSE(white) << "no white copy when stacked";
}

TEST(BevelLabel, CaptionSetterPaintsAtOnce)
{
    Fixture f;
    // Painting once up front settles the baseline count. No events are processed afterwards, so
    // the count can only rise if the setter paints within the call; setting the same text again
    // must not paint.
    f.label->repaint();
    const int paints = f.label->paintCount();
    f.label->setCaption("one");
    EXPECT_EQ(f.label->paintCount(), paints + 1);
    f.label->setCaption("one");
    EXPECT_EQ(f.label->paintCount(), paints + 1);
    // With the window hidden the caption is still stored, but nothing is painted.
    f.window.hide();
    f.label->setCaption("two");
    EXPECT_EQ(f.label->Caption(), "two");
    EXPECT_EQ(f.label->paintCount(), paints + 1);
}
