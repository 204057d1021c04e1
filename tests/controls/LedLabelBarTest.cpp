/*
 * Checks the LED bar from its settings down to its child LEDs: how a value in a range becomes a
 * number of lit LEDs, which end they fill from, how they are placed and which colour zone each
 * belongs to. The tests change properties on the bar and its nested groups, then read the children
 * straight away, without showing or painting anything. Most use the default bar of 20 LEDs and a
 * range of 0 to 100.
 */
#include "controls/LedLabelBar.h"

#include <gtest/gtest.h>

#include <QWidget>

using namespace ctl;
using namespace ctl::LedLabelBar;

namespace {

// Counts the LEDs that are really on, as a check on litCount(), which reports the bar's own
// figure.
int litLeds(const TLedLabelBar& bar)
{
    int n = 0;
    for (int i = 0; i < bar.NoOfLed(); ++i)
        n += bar.led(i)->LedOn() ? 1 : 0;
    return n;
}

} // namespace

TEST(LedLabelBar, LitCountsByTable)
{
    struct Case {
        int leds, min, max, value;
        int storedValue;
        int lit;
    };
    // The count is leds * (value - min) div (max - min): 20 * 99 div 100 = 19, and 20 * 4 div 100
    // = 0. Values outside the range are stored clamped. The range 0..0 is special: it keeps the
    // value 1 and lights the whole bar.
    const std::vector<Case> cases = {
        {20, 0, 100, 50, 50, 10},   {20, 0, 100, 99, 99, 19},   {20, 0, 100, 100, 100, 20},
        {20, 0, 100, 4, 4, 0},      {20, 0, 100, 150, 100, 20}, {20, 0, 100, -5, 0, 0},
        {20, 0, 133, 133, 133, 20}, {20, 0, 92, 69, 69, 15},    {1, 0, 41, 41, 41, 1},
        {20, 50, 100, 50, 50, 0},   {20, 50, 100, 75, 75, 10},  {20, 50, 100, 10, 50, 0},
        {20, 0, 0, 1, 1, 20},       {0, 0, 100, 50, 50, 0},
    };
    for (const Case& c : cases) {
        TLedLabelBar bar;
        bar.setNoOfLed(c.leds);
        bar.setMinValue(c.min);
        bar.setMaxValue(c.max);
        // The value comes last because it is clamped against the range in force when it is set.
        bar.setValue(c.value);
        EXPECT_EQ(bar.Value(), c.storedValue) << c.min << ".." << c.max << " " << c.value;
        EXPECT_EQ(bar.litCount(), c.lit) << c.min << ".." << c.max << " " << c.value;
        EXPECT_EQ(litLeds(bar), c.lit) << c.min << ".." << c.max << " " << c.value;
    }
}

TEST(LedLabelBar, TheSameValueTwiceUpdatesOnce)
{
    TLedLabelBar bar;
    // Only the difference counts, since building the bar may already have caused updates.
    const int before = bar.updateCount();
    bar.setValue(60);
    bar.setValue(60);
    EXPECT_EQ(bar.updateCount(), before + 1);
}

TEST(LedLabelBar, RangeChangesReclampAndRedraw)
{
    TLedLabelBar bar;
    bar.setValue(80);
    ASSERT_EQ(litLeds(bar), 16);
    // The value 80 is cut to the new maximum 40, so the bar is full.
    bar.setMaxValue(40);
    EXPECT_EQ(bar.Value(), 40);
    EXPECT_EQ(litLeds(bar), 20);
    bar.setMinValue(20);
    EXPECT_EQ(litLeds(bar), 20);
    // The value stays 40 in the range 20..60: 20 * 20 div 40 = 10 LEDs.
    bar.setMaxValue(60);
    EXPECT_EQ(litLeds(bar), 10);
}

TEST(LedLabelBar, FewerLedsLeaveTheFirstOnes)
{
    TLedLabelBar bar;
    bar.setNoOfLed(10);
    // Looks for real child widgets, so the surplus LEDs must be gone, not just hidden, when the
    // setter returns.
    const QList<TLedLabel*> children = bar.findChildren<TLedLabel*>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(children.size(), 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(bar.led(i)->objectName(), QStringLiteral("Led%1").arg(i));
    // Ten LEDs 8 wide with nine gaps of 1 make 89 pixels.
    EXPECT_EQ(bar.size(), QSize(9 * 1 + 8 * 10, 15));
    bar.setNoOfLed(-3);
    EXPECT_EQ(bar.NoOfLed(), 0);
    EXPECT_EQ(bar.size(), QSize(0, 15));
}

TEST(LedLabelBar, LayoutPlacesTheLeds)
{
    TLedLabelBar bar;
    bar.LedMainProp().setLpDirection(TDirection::diDown);
    bar.LedMainProp().setLpDistance(2);
    bar.LedMainProp().setLpShape(TLedShape::shRound);
    bar.LedMainProp().setLpStyle(TLedStyle::lsButton);
    // A vertical bar stacks 20 LEDs 15 high with 19 gaps of 2, which is 338 pixels. LED 3
    // therefore starts at 3 * 17 = 51.
    EXPECT_EQ(bar.size(), QSize(8, 19 * 2 + 20 * 15));
    EXPECT_EQ(bar.led(3)->geometry(), QRect(0, 3 * 17, 8, 15));
    EXPECT_EQ(bar.led(3)->LedShape().shShape(), TPanelShape::psEllipse);
    EXPECT_EQ(bar.led(3)->LedFill().fpKind(), TFillKind::fkGrad);
    EXPECT_EQ(bar.palette().color(QPalette::Window), toQColor(0));
}

TEST(LedLabelBar, InvertLightsTheLedsAboveTheValue)
{
    TLedLabelBar bar;
    bar.LedMainProp().setLpInvert(true);
    bar.setValue(25);
    // 25 of 100 would light the first five LEDs; inverted, those five are the dark ones.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(bar.led(i)->LedOn(), i >= 5) << i;
}

TEST(LedLabelBar, DirectionsFillFromTheirEnd)
{
    struct Case {
        TDirection dir;
        int litLed;
        TColorLed colour;
    };
    // Horizontal bars fill against their colour zones, vertical bars with them.
    for (const Case& c : {Case{TDirection::diLeft, 0, TColorLed::lcdRed}, Case{TDirection::diRight, 19, TColorLed::lcdRed},
                          Case{TDirection::diDown, 0, TColorLed::lcdGreen}, Case{TDirection::diUp, 19, TColorLed::lcdGreen}}) {
        TLedLabelBar bar;
        bar.LedMainProp().setLpDirection(c.dir);
        // 5 of 100 lights exactly one LED, which shows the end where filling starts.
        bar.setValue(5);
        ASSERT_EQ(litLeds(bar), 1) << int(c.dir);
        EXPECT_TRUE(bar.led(c.litLed)->LedOn()) << int(c.dir);
        EXPECT_EQ(bar.led(c.litLed)->LedColor().llColor(), c.colour) << int(c.dir);
    }
}

TEST(LedLabelBar, ZonesColourTheLeds)
{
    TLedLabelBar bar;
    // The default zones are 10 red, 4 yellow and 6 green LEDs.
    EXPECT_EQ(bar.led(0)->LedColor().llColor(), TColorLed::lcdRed);
    EXPECT_EQ(bar.led(9)->LedColor().llColor(), TColorLed::lcdRed);
    EXPECT_EQ(bar.led(10)->LedColor().llColor(), TColorLed::lcdYellow);
    EXPECT_EQ(bar.led(13)->LedColor().llColor(), TColorLed::lcdYellow);
    EXPECT_EQ(bar.led(14)->LedColor().llColor(), TColorLed::lcdGreen);
    // Six yellow LEDs now cover indices 10 to 15, taking two from the green zone.
    bar.Led2().setLlNumber(6);
    EXPECT_EQ(bar.led(15)->LedColor().llColor(), TColorLed::lcdYellow);
    // A custom zone keeps the colour its LEDs had.
    bar.Led3().setLlColor(TLedColor::lcCustom);
    EXPECT_EQ(bar.led(19)->LedColor().llColor(), TColorLed::lcdGreen);
}
