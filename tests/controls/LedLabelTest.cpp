/*
 * Checks a single LED label: its colour table, its painting, and the timing of its automatic
 * switch-off. The painting tests put the LED on a white parent, grab the parent and read pixels in
 * the parent's coordinates. The timing tests replace the tick source with a local variable and
 * call the timer handler themselves, so they do not wait for real time to pass.
 */
#include "controls/LedLabel.h"

#include "platform/TickCount.h"
#include "tests/controls/ControlTestSupport.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace ctl;
using ctltest::pixel;

namespace {

// A white parent with one 20 x 20 LED at (10, 10).
struct LedFixture {
    // The parent has to be shown, because an LED under a hidden parent does not paint. Its white
    // background makes pixels the LED leaves free easy to recognise.
    LedFixture()
    {
        parent.resize(40, 40);
        parent.setAutoFillBackground(true);
        QPalette pal = parent.palette();
        pal.setColor(QPalette::Window, Qt::white);
        parent.setPalette(pal);
        led = new TLedLabel(&parent);
        led->setGeometry(10, 10, 20, 20);
        parent.show();
    }
    // Removes a tick source set by the test. The lambdas refer to a local variable declared before
    // the fixture, so the fixture is destroyed first and the reference cannot outlive its
    // variable.
    ~LedFixture() { Platform::SetTickSource({}); }
    // The grab covers the parent and its child, so the LED fills x and y from 10 to 29, with its
    // centre near (20, 20).
    QImage image() { return parent.grab().toImage(); }
    QWidget parent;
    // Owned by the parent widget, which deletes it.
    TLedLabel* led;
};

} // namespace

TEST(LedLabel, ColourTable)
{
    using C = TColorLed;
    // scheme | dark main | dark main with fill | dark gradient | lit main | lit main with fill | lit gradient
    struct Row {
        C scheme;
        TColor dark, darkFill, dg1, dg2, lit, litFill, lg1, lg2;
    };
    const Row rows[] = {
        {C::lcdRed, 0x000080, 0x000080, 0x000000, 0x000080, 0x0000FF, 0x0000E8, 0x0000FF, 0x9BCDFF},
        {C::lcdGreen, 0x008000, 0x006600, 0x002B00, 0x008000, 0x00FF00, 0x00C100, 0x5BB700, 0x80FF80},
        {C::lcdYellow, 0x008080, 0x002D2D, 0x002D2D, 0x008080, 0x00FFFF, 0x00FFFF, 0x00D7D7, 0xCAFFFF},
        {C::lcdGray, 0x808080, 0x808080, 0x333333, 0x808080, 0xC0C0C0, 0xC0C0C0, 0xC0C0C0, 0xF2F2F2},
        {C::lcdOrange, 0x004E9B, 0x003871, 0x000040, 0x0060BF, 0x0080FF, 0x0080FF, 0x4080FF, 0xA4D1FF},
        {C::lcdBlue, 0x800000, 0x800000, 0x400000, 0xFF0000, 0xFFFF00, 0xC08000, 0xFF8000, 0xFFFF00},
        {C::lcdCustom, 1, 1, 1, 2, 3, 3, 3, 4},
    };
    // Four different numbers show which custom colour goes where: 1 and 2 when dark, 3 and 4 when
    // lit.
    const TLedCustomColours custom{1, 2, 3, 4};
    for (const Row& r : rows) {
        SCOPED_TRACE(int(r.scheme));
        // Without a gradient fill the two gradient colours must be 0, and the main colour may
        // differ from the one used with a fill, as for green.
        EXPECT_EQ(ledColours(r.scheme, false, false, custom), (TLedColours{r.dark, 0, 0}));
        EXPECT_EQ(ledColours(r.scheme, false, true, custom), (TLedColours{r.darkFill, r.dg1, r.dg2}));
        EXPECT_EQ(ledColours(r.scheme, true, false, custom), (TLedColours{r.lit, 0, 0}));
        EXPECT_EQ(ledColours(r.scheme, true, true, custom), (TLedColours{r.litFill, r.lg1, r.lg2}));
    }
}

TEST(LedLabel, Defaults)
{
    TLedLabel led;
    EXPECT_EQ(led.size(), QSize(10, 10));
    EXPECT_EQ(led.LedColor().llColor(), TColorLed::lcdRed);
    EXPECT_EQ(led.LedColor().llCustomColor().ccColor1Off(), 0x00003E);
    // 6052956 is 0x5C5C5C, the grey that the custom scheme test reads back from the screen
    // picture.
    EXPECT_EQ(led.LedColor().llCustomColor().ccColor1On(), 6052956);
    EXPECT_EQ(led.LedShape().shEdge(), 5);
    EXPECT_EQ(led.LedFill().fpStyle(), TGradStyle::gsVertical);
    EXPECT_EQ(led.LedBevelInner().bpStyle(), TBevelStyle::bsRaised);
    EXPECT_EQ(led.LedBevelOuter().bpStyle(), TBevelStyle::bsLowered);
    EXPECT_EQ(led.LedBevelOuter().bpColor1(), clGray);
    EXPECT_FALSE(led.LedOn());
    EXPECT_TRUE(led.LedVisible());
}

TEST(LedLabel, LitRedCentreAndEllipseCorners)
{
    LedFixture f;
    f.led->setLedOn(true);
    QImage img = f.image();
    EXPECT_EQ(pixel(img, 20, 20), 0x0000FF);
    // The default shape is a rectangle, so even its corner pixel is lit. As an ellipse the same
    // LED leaves its corners to the parent.
    EXPECT_EQ(pixel(img, 10, 10), 0x0000FF);
    f.led->LedShape().setShShape(TPanelShape::psEllipse);
    img = f.image();
    ctltest::saveImage(img, "led-ellipse-lit-red");
    EXPECT_EQ(pixel(img, 20, 20), 0x0000FF);
    EXPECT_EQ(pixel(img, 12, 12), clWhite);
    EXPECT_EQ(pixel(img, 27, 27), clWhite);
    EXPECT_EQ(pixel(img, 9, 20), clWhite);
}

TEST(LedLabel, BlackBorderIsColourOne)
{
    LedFixture f;
    f.led->LedBorder().setFpWidth(1);
    const QImage img = f.image();
    // The border colour is the number 1, not 0, so an exact comparison tells it from pure black.
    EXPECT_EQ(pixel(img, 10, 20), 1);
    EXPECT_EQ(pixel(img, 29, 20), 1);
    EXPECT_EQ(pixel(img, 20, 10), 1);
    EXPECT_EQ(pixel(img, 20, 11), 0x000080); // dark red inside
}

TEST(LedLabel, BevelsOnlyOnRectangles)
{
    LedFixture f;
    // Each bevel is one pixel wide: the outer one lies on columns 10 and 29, the inner one on 11
    // and 28.
    f.led->LedBevelOuter().setBpWidth(1);
    f.led->LedBevelInner().setBpWidth(1);
    QImage img = f.image();
    // Outer lowered: top and left white, bottom and right grey; inner raised the other way.
    EXPECT_EQ(pixel(img, 10, 20), clWhite);
    EXPECT_EQ(pixel(img, 29, 20), clGray);
    EXPECT_EQ(pixel(img, 11, 20), clGray);
    EXPECT_EQ(pixel(img, 28, 20), clWhite);
    EXPECT_EQ(pixel(img, 20, 20), 0x000080);

    f.led->LedShape().setShShape(TPanelShape::psEllipse);
    f.led->LedBevelOuter().setBpWidth(3);
    f.led->LedBevelInner().setBpWidth(3);
    // On an ellipse the bevel widths must have no effect: the picture with width 3 equals the one
    // with width 0.
    const QImage withBevels = f.image();
    f.led->LedBevelOuter().setBpWidth(0);
    f.led->LedBevelInner().setBpWidth(0);
    EXPECT_EQ(f.image(), withBevels);
}

TEST(LedLabel, GradientFillAndRings)
{
    LedFixture f;
    f.led->LedFill().setFpKind(TFillKind::fkGrad);
    f.led->setLedOn(true);
    QImage img = f.image();
    ctltest::saveImage(img, "led-gradient-lit-red");
    // 256 bands on 20 rows: an edge row shows about the twelfth band.
    EXPECT_LE(ctltest::colourDistance(pixel(img, 20, 10), 0x0000FF), 12);
    EXPECT_LE(ctltest::colourDistance(pixel(img, 20, 29), 0x9BCDFF), 12);
    // A border of 2 covers the two outer pixels with 0x0000E8, the lit main colour that red uses
    // with a gradient fill. The gradient starts at the third pixel.
    f.led->LedColor().setLlBorder(2);
    img = f.image();
    EXPECT_EQ(pixel(img, 10, 20), 0x0000E8);
    EXPECT_EQ(pixel(img, 11, 20), 0x0000E8);
    EXPECT_NE(pixel(img, 12, 20), 0x0000E8);
}

TEST(LedLabel, ThreeDBall)
{
    LedFixture f;
    f.led->LedShape().setShShape(TPanelShape::psEllipse);
    f.led->LedFill().setFpKind(TFillKind::fkGrad);
    f.led->LedFill().setFpStyle(TGradStyle::gs3D);
    f.led->setLedOn(true);
    const QImage img = f.image();
    ctltest::saveImage(img, "led-3d-ball-lit-red");
    EXPECT_EQ(pixel(img, 11, 11), clWhite); // parent outside the ellipse
    // Rings from the lit red at the rim to the pale centre colour.
    const int rim = ColorToHLS(pixel(img, 20, 11)).l;
    const int mid = ColorToHLS(pixel(img, 20, 15)).l;
    const int centre = ColorToHLS(pixel(img, 20, 19)).l;
    // Luminance must rise from the rim at row 11 through row 15 to the centre at row 19.
    EXPECT_LT(rim, mid);
    EXPECT_LT(mid, centre);
    EXPECT_LE(ctltest::colourDistance(pixel(img, 20, 11), 0x0000FF), 45);
    // Ten rings on 20 pixels: the innermost, the 2 x 2 centre, is the pale colour itself.
    for (QPoint centre : {QPoint(19, 19), QPoint(20, 19), QPoint(19, 20), QPoint(20, 20)})
        EXPECT_EQ(pixel(img, centre.x(), centre.y()), 0x9BCDFF);
}

TEST(LedLabel, OwnVisibleAndHiddenParentPaintNothing)
{
    LedFixture f;
    f.led->setLedOn(true);
    // LedVisible is the label's own switch: the LED is still on, yet the parent's white shows
    // through.
    f.led->setLedVisible(false);
    EXPECT_EQ(pixel(f.image(), 20, 20), clWhite);

    // This parent is never shown, so changes of state and colour must not lead to a paint.
    QWidget hidden;
    TLedLabel* led = new TLedLabel(&hidden);
    led->setLedOn(true);
    led->setLedOn(false);
    led->LedColor().setLlColor(TColorLed::lcdGreen);
    EXPECT_EQ(led->paintCount(), 0);
}

TEST(LedLabel, CustomScheme)
{
    LedFixture f;
    f.led->LedColor().setLlColor(TColorLed::lcdCustom);
    // The dark custom colour comes first, then the lit one. Changing the nested colour while the
    // LED is on must show in the next picture.
    EXPECT_EQ(pixel(f.image(), 20, 20), 0x00003E);
    f.led->setLedOn(true);
    EXPECT_EQ(pixel(f.image(), 20, 20), 0x5C5C5C);
    f.led->LedColor().llCustomColor().setCcColor1On(0x123456);
    EXPECT_EQ(pixel(f.image(), 20, 20), 0x123456);
}

TEST(LedLabel, Clamps)
{
    TLedLabel led;
    // The border stops at 5, so 9 is cut back.
    led.LedColor().setLlBorder(9);
    EXPECT_EQ(led.LedColor().llBorder(), 5);
    // Times are held between 50 and 10000 ms, but 0 is kept as it is because it turns the
    // automatic switch-off off.
    for (auto [in, out] : {std::pair{20, 50}, std::pair{20000, 10000}, std::pair{0, 0}, std::pair{300, 300}}) {
        led.setLedAutoOff(in);
        EXPECT_EQ(led.LedAutoOff(), out) << in;
    }
}

TEST(LedLabel, AutoOffLastsFromTheFirstSwitchOn)
{
    std::int64_t now = 1000;
    // Time moves only when the test changes the variable.
    Platform::SetTickSource([&] { return now; });
    LedFixture f;
    f.led->setLedAutoOff(300);
    f.led->setLedOn(true);
    EXPECT_TRUE(f.led->autoOffRunning());
    now += 200;
    // Switching on an LED that is already on leaves both the light and the running timer in place.
    f.led->setLedOn(true); // no restart
    EXPECT_TRUE(f.led->LedOn());
    // Calls the handler directly, as if the 300 ms had run out. It must switch the LED off and
    // stop the timer.
    f.led->AutoOffTimer();
    EXPECT_FALSE(f.led->LedOn());
    EXPECT_FALSE(f.led->autoOffRunning());
    EXPECT_EQ(pixel(f.image(), 20, 20), 0x000080);
}

TEST(LedLabel, RelightBlockedForOneHundredMs)
{
    std::int64_t now = 5000;
    Platform::SetTickSource([&] { return now; });
    LedFixture f;
    f.led->setLedAutoOff(300);
    f.led->setLedOn(true);
    // Switches off at tick 5000 and so starts the block on relighting.
    f.led->AutoOffTimer();
    // At 5099 the request is ignored and the LED stays dark; at 5100 the 100 ms are over and it
    // lights again.
    now += 99;
    f.led->setLedOn(true);
    EXPECT_FALSE(f.led->LedOn());
    now += 1;
    f.led->setLedOn(true);
    EXPECT_TRUE(f.led->LedOn());
    // A reset records no switch-off time, so relighting at once works.
    f.led->ResetLed();
    EXPECT_FALSE(f.led->LedOn());
    EXPECT_FALSE(f.led->autoOffRunning());
    f.led->setLedOn(true);
    EXPECT_TRUE(f.led->LedOn());
    // Auto-off switched off while running stops the timer.
    f.led->setLedAutoOff(0);
    EXPECT_FALSE(f.led->autoOffRunning());
}

TEST(LedLabel, MouseEvents)
{
    LedFixture f;
    QSignalSpy down(f.led, &TLedLabel::OnMouseDown);
    QSignalSpy up(f.led, &TLedLabel::OnMouseUp);
    ctltest::press(f.led, {3, 4});
    ctltest::release(f.led, {3, 4});
    ASSERT_EQ(down.count(), 1);
    // The third signal argument is the position, in the LED's own coordinates and not the
    // parent's.
    EXPECT_EQ(down[0][2].toPoint(), QPoint(3, 4));
    EXPECT_EQ(up.count(), 1);
}

TEST(LedLabel, Gallery)
{
    QWidget parent;
    // Cells of 26 pixels hold LEDs of 22, which leaves gaps of 4: seven colour schemes across and
    // six variants down.
    parent.resize(7 * 26 + 4, 6 * 26 + 4);
    parent.setAutoFillBackground(true);
    QPalette pal = parent.palette();
    pal.setColor(QPalette::Window, toQColor(clBtnFace));
    parent.setPalette(pal);
    const TPanelShape shapes[] = {TPanelShape::psRect, TPanelShape::psRoundRect, TPanelShape::psEllipse};
    for (int s = 0; s < 7; ++s)
        for (int row = 0; row < 6; ++row) {
            auto* led = new TLedLabel(&parent);
            led->setGeometry(4 + s * 26, 4 + row * 26, 22, 22);
            led->LedColor().setLlColor(TColorLed(s));
            // The three shapes repeat, first with a plain fill in rows 0 to 2, then with a
            // gradient in rows 3 to 5. Row 5 is therefore an ellipse and gets the 3D style.
            led->LedShape().setShShape(shapes[row % 3]);
            if (row >= 3) {
                led->LedFill().setFpKind(TFillKind::fkGrad);
                led->LedFill().setFpStyle(row == 5 ? TGradStyle::gs3D : TGradStyle::gsVertical);
            }
            led->LedBorder().setFpWidth(1);
            // Even rows are lit and odd rows dark, so the 3D balls in row 5 appear in their dark
            // colours.
            led->setLedOn(row % 2 == 0);
        }
    parent.show();
    const QImage img = parent.grab().toImage();
    ctltest::saveImage(img, "led-gallery");
    // No pixel is compared here; the saved picture is meant for looking at, and the check only
    // confirms that one was made.
    EXPECT_FALSE(img.isNull());
}
