/*
 * Checks the light effect by its output: a walk is started from two colours and a step, the ticks
 * are made by hand, and the colours handed to the callback are compared with a list of
 * lightnesses. No test waits for a timer, so the results do not depend on timing. The remaining
 * tests cover starts that never run, a restart in mid-walk, and the limits and change notices of
 * the setters.
 */
#include "controls/LightEffectCtrl.h"

#include <gtest/gtest.h>

#include <vector>

using namespace ctl;

namespace {

// Runs a walk by calling the tick directly and returns every colour sent.
std::vector<TColor> walk(TColor c1, TColor c2, bool brighten, int amount, int step)
{
    TLightEffectCtrl effect;
    effect.tag = 7;
    std::vector<TColor> sent;
    effect.StartEffect(c1, c2, 50, [&](TColor c, int tag) {
        EXPECT_EQ(tag, 7);
        sent.push_back(c);
    }, brighten, amount, step);
    // The guard turns a walk that never ends into a failed expectation instead of a hanging test.
    for (int guard = 0; effect.isRunning() && guard < 1000; ++guard)
        effect.EffectTimer();
    EXPECT_FALSE(effect.isRunning());
    return sent;
}

// A red of the given lightness (hue 0, saturation 240 survive the round trip exactly).
TColor withLightness(int l) { return HLSToColor(0, l, 240); }

std::vector<TColor> reds(const std::vector<int>& lightness)
{
    std::vector<TColor> out;
    for (int l : lightness)
        out.push_back(withLightness(l));
    return out;
}

} // namespace

TEST(LightEffectCtrl, BrighteningWalk)
{
    // The starting lightness 100 is not sent: the first tick already gives 105, and 100 + 60 = 160
    // ends the walk after twelve colours.
    std::vector<int> expected;
    for (int l = 105; l <= 160; l += 5)
        expected.push_back(l);
    EXPECT_EQ(walk(withLightness(100), withLightness(100), true, 60, 5), reds(expected));
}

TEST(LightEffectCtrl, DarkeningWalk)
{
    // Eight steps of 7 lead from 160 down to 104. A ninth would give 97, so the last colour is
    // held at the target 100.
    const std::vector<int> expected = {153, 146, 139, 132, 125, 118, 111, 104, 100};
    EXPECT_EQ(walk(withLightness(160), withLightness(100), false, 0, 7), reds(expected));
}

TEST(LightEffectCtrl, SpanZeroSendsOneColourAtTheEnd)
{
    // Darkening from 100 to the lighter 160 leaves no span to walk, so a single tick sends the end
    // colour and finishes.
    EXPECT_EQ(walk(withLightness(100), withLightness(160), false, 0, 7), reds({160}));
}

TEST(LightEffectCtrl, HueAndSaturationComeFromColourTwo)
{
    TLightEffectCtrl effect;
    std::vector<TColor> sent;
    effect.StartEffect(clRed, clBlue, 20, [&](TColor c, int) { sent.push_back(c); }, false, 0, 5);
    effect.EffectTimer();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], clBlue);
    EXPECT_EQ(effect.timerInterval(), 20);
}

TEST(LightEffectCtrl, ZeroIntervalOrStepNeverRuns)
{
    for (auto [interval, step] : {std::pair{0, 5}, std::pair{50, 0}, std::pair{-3, 5}}) {
        TLightEffectCtrl effect;
        int sent = 0;
        effect.StartEffect(clRed, clBlue, interval, [&](TColor, int) { ++sent; }, true, 60, step);
        EXPECT_FALSE(effect.isRunning());
        EXPECT_EQ(sent, 0);
    }
}

TEST(LightEffectCtrl, RestartAndStop)
{
    TLightEffectCtrl effect;
    std::vector<TColor> sent;
    auto target = [&](TColor c, int) { sent.push_back(c); };
    effect.StartEffect(withLightness(100), withLightness(100), 30, target, true, 60, 5);
    effect.EffectTimer();
    // A start during a walk begins again at 100, so the next tick sends 105 once more and not 110.
    effect.StartEffect(withLightness(100), withLightness(100), 30, target, true, 60, 5);
    effect.EffectTimer();
    EXPECT_EQ(sent, reds({105, 105}));
    effect.StopEffect();
    EXPECT_FALSE(effect.isRunning());
}

TEST(LightEffectCtrl, SetterClamps)
{
    TLightEffectCtrl e;
    e.setLeTimer(5000);
    EXPECT_EQ(e.leTimer(), 1000);
    e.setLeTimer(-1);
    EXPECT_EQ(e.leTimer(), 0);
    e.setLeLuminance(300);
    EXPECT_EQ(e.leLuminance(), 240);
    // The step is held between 1 and the current luminance: with 5 set, 10 becomes 5 and 0 becomes
    // 1.
    e.setLeLuminance(5);
    e.setLeLumStepWidth(10);
    EXPECT_EQ(e.leLumStepWidth(), 5);
    e.setLeLumStepWidth(0);
    EXPECT_EQ(e.leLumStepWidth(), 1);
    TLightEffectCtrl dark;
    dark.setLeLumStepWidth(3);
    EXPECT_EQ(dark.leLumStepWidth(), 0); // leLuminance 0 caps it
}

TEST(LightEffectCtrl, LeOnAlwaysFires)
{
    TLightEffectCtrl e;
    int fired = 0;
    e.OptionalOnChange = [&](TPropertyObject*) { ++fired; };
    // Setting the same value again still counts, while the timer and luminance setters add nothing
    // to the two notices.
    e.setLeOn(true);
    e.setLeOn(true);
    e.setLeTimer(100);
    e.setLeLuminance(50);
    EXPECT_EQ(fired, 2);
    EXPECT_TRUE(e.leOn());
}
