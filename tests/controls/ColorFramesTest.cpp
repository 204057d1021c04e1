/*
 * The tests draw a frame of nested rings and read its colours, mostly on row 20, the middle of the
 * default size of 185 x 41. renderImage draws directly, while grab goes through painting and so
 * also shows what a skipped or reused drawing leaves on screen. Other tests follow the frame's
 * region into masks, child margins, clicks and window dragging. The hover tests send enter and
 * leave by hand and script the cursor with cursorAt, because a leave is judged by where the cursor
 * is. All of them share a fixture of window, parent and frame.
 */
#include "controls/ColorFrames.h"

#include "controls/ControlSeams.h"

#include "tests/controls/FrameTestSupport.h"

#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

using namespace ctl;
using ctltest::grey;
using ctltest::pixel;

namespace {

// Given to both the window and the parent, so a pixel of this colour in the frame's image means
// that no ring was drawn there.
constexpr TColor kParent = 0x204060;

struct Fixture {
    // Nests the frame in a parent inside a window, so tests can tell whether an action reaches the
    // direct parent or the top-level window. Qt's object tree owns parent and frame, and
    // destroying the window member frees both.
    Fixture()
    {
        window.resize(320, 200);
        window.setColour(kParent);
        parent = new ctltest::CountingParent(&window);
        parent->setGeometry(10, 10, 260, 150);
        parent->setColour(kParent);
        frame = new TColorFrames(parent);
        frame->move(20, 20);
        window.show();
        // Painting and mouse clicks need a window that is really on screen. It is EXPECT, not
        // ASSERT, because a fatal assertion returns from the function with a value and cannot be
        // used in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    // The cursor source is global, so a position set by cursorAt would otherwise stay in force for
    // later tests.
    ~Fixture() { setCursorPosSource({}); }
    // Converts the position once, at the time of the call. If the frame moves afterwards, the
    // scripted cursor stays where it was on the screen.
    void cursorAt(QPoint local)
    {
        const QPoint global = frame->mapToGlobal(local);
        // Captured by value because the source is called after this method has returned.
        setCursorPosSource([global] { return global; });
    }
    ctltest::CountingParent window;
    ctltest::CountingParent* parent;
    TColorFrames* frame;
};

} // namespace

TEST(ColorFrames, DefaultFrameIsATwelveLineGreyRamp)
{
    Fixture f;
    const QImage img = f.frame->renderImage();
    ctltest::saveImage(img, "frame_default");
    ASSERT_EQ(img.size(), QSize(185, 41));
    const int mid = 20;
    for (int i = 0; i < 12; ++i) {
        // The ramp runs from clGray (128) to clWhite (255) in 12 lines. 127 div 12 gives steps of
        // 10 and the first line already takes one step, so the values go from 138 to 248 and never
        // quite reach white.
        EXPECT_EQ(grey(img, i, mid), 138 + 10 * i) << "left column " << i;
        EXPECT_EQ(grey(img, 184 - i, mid), 138 + 10 * i) << "right column " << i;
        EXPECT_EQ(grey(img, 90, i), 138 + 10 * i) << "top row " << i;
    }
    EXPECT_EQ(pixel(img, 12, mid), kParent);
    EXPECT_EQ(pixel(img, 90, 20), kParent);
    // An empty mask and one covering the whole rectangle come to the same for the user: nothing is
    // cut off.
    EXPECT_TRUE(f.frame->mask().isEmpty() || f.frame->mask() == QRegion(f.frame->rect()));
    EXPECT_EQ(f.frame->contentsMargins(), QMargins(12, 12, 12, 12));
}

TEST(ColorFrames, RingShadingsByTable)
{
    struct Case {
        const char* name;
        TBevelFill fill;
        int width;
        bool distance;
        // Expected colours of columns 0.. at mid-height, and of the right-hand columns from the edge.
        std::vector<TColor> left;
        std::vector<TColor> right;
    };
    const TColor c1 = 0x000080, c2 = 0x0000F0;
    // In the symmetric case 5 lines split into 3 going from c1 to c2 and 2 going back. The
    // distance ring without shading has c1 on both sides although c2 differs, and at width 5 the
    // background already returns at column 3.
    const std::vector<Case> cases = {
        {"none3", TBevelFill::bfNone, 3, false, {clWhite, clWhite, clWhite, kParent}, {clGray, clGray, clGray, kParent}},
        {"symm5",
         TBevelFill::bfSymm,
         5,
         false,
         {ColorStepColour(3, 1, c1, c2), ColorStepColour(3, 2, c1, c2), ColorStepColour(3, 3, c1, c2),
          ColorStepColour(2, 1, c2, c1), ColorStepColour(2, 2, c2, c1), kParent},
         {ColorStepColour(3, 1, c1, c2), ColorStepColour(3, 2, c1, c2), ColorStepColour(3, 3, c1, c2),
          ColorStepColour(2, 1, c2, c1), ColorStepColour(2, 2, c2, c1), kParent}},
        {"distanceNone5", TBevelFill::bfNone, 5, true, {c1, c1, c1, kParent}, {c1, c1, c1, kParent}},
    };
    for (const Case& c : cases) {
        Fixture f;
        // The two rings have different types, and a conditional expression needs one common type,
        // so both are cast to the shared base.
        TBevelRingSub& sub = c.distance ? static_cast<TBevelRingSub&>(f.frame->BevelDistanceSub())
                                        : static_cast<TBevelRingSub&>(f.frame->BevelOuterSub());
        // Removes the default outer ring of 12 lines, so the distance ring starts at column 0,
        // where the table expects it.
        if (c.distance)
            f.frame->BevelOuterSub().setBpWidth(0);
        // The first case keeps the default colours, because its table entries are clWhite on the
        // left and clGray on the right.
        if (c.fill != TBevelFill::bfNone || c.distance) {
            sub.setBpColor1(c1);
            sub.setBpColor2(c2);
        }
        sub.setBpFill(c.fill);
        sub.setBpWidth(c.width);
        const QImage img = f.frame->renderImage();
        ctltest::saveImage(img, QString("frame_%1").arg(c.name));
        for (size_t i = 0; i < c.left.size(); ++i) {
            EXPECT_EQ(pixel(img, int(i), 20), c.left[i]) << c.name << " left " << i;
            // Counts inwards from the right edge: entry 0 is column 184, and entry 5 of the
            // symmetric case is column 179, the first one past the ring.
            EXPECT_EQ(pixel(img, 184 - int(i), 20), c.right[i]) << c.name << " right " << i;
        }
    }
}

// The table above reads columns only; this one reads rows. Three lines of the second colour lie at
// the top (0 to 2) and three of the first at the bottom (38 to 40), with the background starting
// at row 3.
TEST(ColorFrames, NoneShadingPutsTheSecondColourTopLeft)
{
    Fixture f;
    f.frame->BevelOuterSub().setBpFill(TBevelFill::bfNone);
    f.frame->BevelOuterSub().setBpWidth(3);
    const QImage img = f.frame->renderImage();
    EXPECT_EQ(pixel(img, 90, 0), clWhite);
    EXPECT_EQ(pixel(img, 90, 2), clWhite);
    EXPECT_EQ(pixel(img, 90, 40), clGray);
    EXPECT_EQ(pixel(img, 90, 38), clGray);
    EXPECT_EQ(pixel(img, 90, 3), kParent);
}

TEST(ColorFrames, BorderLineComesFirst)
{
    Fixture f;
    f.frame->BevelMain().setBmBorderLineWidth(2);
    f.frame->BevelMain().setBmBorderLineColor(0x0000FF);
    const QImage img = f.frame->renderImage();
    EXPECT_EQ(pixel(img, 0, 20), 0x0000FF);
    EXPECT_EQ(pixel(img, 1, 20), 0x0000FF);
    // The ramp is pushed inwards, not overdrawn: its first value, 138, now stands at column 2. The
    // child margin grows in step, 2 + 12 = 14.
    EXPECT_EQ(grey(img, 2, 20), 138);
    EXPECT_EQ(f.frame->contentsMargins().left(), 14);
}

TEST(ColorFrames, PolyBevelWithNoneShadingDrawsTheSymmetricPair)
{
    Fixture f;
    const TColor c1 = 0x0000FF, c2 = 0x00FF00;
    f.frame->BevelMain().setBmShape(TBevelShape::bsPolyBevel);
    f.frame->BevelOuterSub().setBpFill(TBevelFill::bfNone);
    f.frame->BevelOuterSub().setBpColor1(c1);
    f.frame->BevelOuterSub().setBpColor2(c2);
    // The even width is shared equally by the two passes, two lines each, which is why both
    // colours show up on either side.
    f.frame->BevelOuterSub().setBpWidth(4);
    const QImage img = f.frame->renderImage();
    ctltest::saveImage(img, "frame_polybevel");
    // Left edge at mid-height: two lines of the first call (top-left in c1), two of the second (c2).
    EXPECT_EQ(pixel(img, 0, 20), c1);
    EXPECT_EQ(pixel(img, 1, 20), c1);
    EXPECT_EQ(pixel(img, 2, 20), c2);
    EXPECT_EQ(pixel(img, 3, 20), c2);
    // Right edge (x = 183 - p): bottom-right colours, c2 then c1.
    EXPECT_EQ(pixel(img, 184, 20), c2);
    EXPECT_EQ(pixel(img, 183, 20), c2);
    EXPECT_EQ(pixel(img, 182, 20), c1);
    EXPECT_EQ(pixel(img, 181, 20), c1);
    // The cut corner lies outside the octagon.
    EXPECT_FALSE(f.frame->mask().contains(QPoint(1, 1)));
    // Same row as the point before but further along the top edge, past the cut. Together the two
    // show that only the corner is missing.
    EXPECT_TRUE(f.frame->mask().contains(QPoint(12, 1)));
}

// Each shape gets its own fixture, so no mask or size carries over from the shape before.
TEST(ColorFrames, ShapesGiveTheirRegions)
{
    for (TBevelShape shape : {TBevelShape::bsRect, TBevelShape::bsPolyButton, TBevelShape::bsRound,
                              TBevelShape::bsRoundRect, TBevelShape::bsVariable}) {
        Fixture f;
        f.frame->BevelMain().setBmShape(shape);
        const QImage img = f.frame->renderImage();
        ctltest::saveImage(img, QString("frame_shape_%1").arg(int(shape)));
        const QRegion mask = f.frame->mask();
        // This shape sets no mask and draws no rings. It has to leave the loop here because an
        // empty region contains no point, and the check of the centre would fail.
        if (shape == TBevelShape::bsVariable) {
            EXPECT_TRUE(mask.isEmpty());
            EXPECT_EQ(pixel(img, 0, 20), kParent) << "no rings";
            continue;
        }
        EXPECT_TRUE(mask.contains(QPoint(92, 20))) << int(shape);
        // Only the plain rectangle keeps its corner pixel; the other shapes cut it off.
        EXPECT_EQ(mask.contains(QPoint(0, 0)), shape == TBevelShape::bsRect) << int(shape);
    }
}

TEST(ColorFrames, RoundFrameSendsCornerClicksToTheParent)
{
    Fixture f;
    f.frame->BevelMain().setBmShape(TBevelShape::bsRound);
    QSignalSpy down(f.frame, &TOwnControl::OnMouseDown);
    // The clicks go to the native window, so Qt itself picks the receiving widget and takes the
    // mask into account. Sending them straight to the frame would skip the very choice under test.
    QWindow* handle = f.window.windowHandle();
    ASSERT_NE(handle, nullptr);
    // The frame starts at (30, 30) in the window, 10 from the parent plus 20 of its own, so this
    // is (31, 31). It lies within the frame's rectangle but outside its round mask.
    const QPoint corner = f.frame->mapTo(&f.window, QPoint(1, 1));
    QTest::mouseClick(handle, Qt::LeftButton, {}, corner);
    EXPECT_EQ(f.parent->presses, 1);
    EXPECT_EQ(down.count(), 0);
    const QPoint centre = f.frame->mapTo(&f.window, QPoint(92, 20));
    QTest::mouseClick(handle, Qt::LeftButton, {}, centre);
    // Still 1 from the corner click: the click in the centre is taken by the frame and does not
    // also reach the parent.
    EXPECT_EQ(f.parent->presses, 1);
    EXPECT_EQ(down.count(), 1);
}

TEST(ColorFrames, FormAlignFillsTheParentAndShapesIt)
{
    Fixture f;
    f.frame->BevelMain().setBmShape(TBevelShape::bsRound);
    f.frame->setFormAlign(true);
    EXPECT_EQ(f.frame->geometry(), f.parent->rect());
    // The two regions can be compared without shifting because the aligned frame sits at the
    // parent's origin.
    EXPECT_EQ(f.parent->mask(), f.frame->outerRegion());
    // The parent is visible, so the resize is handled at once and the frame's size and the
    // parent's mask can be checked on the next lines.
    f.parent->resize(200, 120);
    EXPECT_EQ(f.frame->size(), QSize(200, 120));
    EXPECT_EQ(f.parent->mask(), f.frame->outerRegion());
    EXPECT_TRUE(f.parent->mask().contains(QPoint(100, 60)));
    EXPECT_FALSE(f.parent->mask().contains(QPoint(0, 0)));
}

// The top-level window has to move, not the frame's direct parent, and the press must not come out
// as a mouse-down or a click.
TEST(ColorFrames, FormDragMovesTheWindowWithoutClicks)
{
    Fixture f;
    f.frame->SetHitTest(THitTest::htForm);
    QSignalSpy down(f.frame, &TOwnControl::OnMouseDown);
    QSignalSpy click(f.frame, &TOwnControl::OnClick);
    const QPoint before = f.window.pos();
    const QPoint start = f.frame->mapToGlobal(QPoint(5, 5));
    ctltest::sendMouse(f.frame, QEvent::MouseButtonPress, {5, 5}, start);
    ctltest::sendMouse(f.frame, QEvent::MouseMove, {6, 6}, start + QPoint(1, 1), Qt::NoButton, Qt::LeftButton);
    // The offset is measured from the press, not from the previous move. The window ends at (30,
    // 40); adding up both moves would give (31, 41).
    ctltest::sendMouse(f.frame, QEvent::MouseMove, {5, 5}, start + QPoint(30, 40), Qt::NoButton, Qt::LeftButton);
    ctltest::sendMouse(f.frame, QEvent::MouseButtonRelease, {5, 5}, start + QPoint(30, 40), Qt::LeftButton,
                       Qt::NoButton);
    EXPECT_EQ(f.window.pos(), before + QPoint(30, 40));
    EXPECT_EQ(down.count(), 0);
    EXPECT_EQ(click.count(), 0);
}

// Whichever of the two is switched on last wins and switches the other off, so both orders are
// tried.
TEST(ColorFrames, HoverColoursAndOuterLightExcludeEachOther)
{
    struct Case {
        bool lightFirst;
        bool expectAction;
        bool expectLight;
    };
    for (const Case& c : {Case{true, true, false}, Case{false, false, true}}) {
        Fixture f;
        if (c.lightFirst) {
            f.frame->BevelOuterLightEffect().setLeOn(true);
            f.frame->BevelOuterAction().setAcOn(true);
        } else {
            f.frame->BevelOuterAction().setAcOn(true);
            f.frame->BevelOuterLightEffect().setLeOn(true);
        }
        EXPECT_EQ(f.frame->BevelOuterAction().acOn(), c.expectAction);
        EXPECT_EQ(f.frame->BevelOuterLightEffect().leOn(), c.expectLight);
    }
}

TEST(ColorFrames, LightColourTagsSetTheirColourAndRepaint)
{
    Fixture f;
    f.frame->repaint();
    const int paints = f.frame->paintCount();
    const TFrameRing outer = f.frame->outerColours();
    const TColor bkgnd = f.frame->backgroundColour();
    // Tag 3 touches neither the outer colour nor the background but still repaints. Tag 1 sets the
    // second outer colour and tag 2 the background, so three calls make three paints.
    f.frame->LightEffectColour(0x112233, 3);
    EXPECT_EQ(f.frame->paintCount(), paints + 1);
    EXPECT_EQ(f.frame->outerColours().color2, outer.color2);
    EXPECT_EQ(f.frame->backgroundColour(), bkgnd);
    f.frame->LightEffectColour(0x112233, 1);
    EXPECT_EQ(f.frame->outerColours().color2, 0x112233);
    f.frame->LightEffectColour(0x445566, 2);
    EXPECT_EQ(f.frame->backgroundColour(), 0x445566);
    EXPECT_EQ(f.frame->paintCount(), paints + 3);
}

TEST(ColorFrames, RingWidthsSetTheChildInset)
{
    Fixture f;
    f.frame->BevelInnerSub().setBpWidth(3);
    f.frame->BevelDistanceSub().setBpWidth(2);
    // The sum of the ring widths, 12 + 3 + 2, with no border line by default. Narrowing the outer
    // ring to 4 gives 4 + 3 + 2 = 9.
    EXPECT_EQ(f.frame->contentsMargins(), QMargins(17, 17, 17, 17));
    f.frame->BevelOuterSub().setBpWidth(4);
    EXPECT_EQ(f.frame->contentsMargins(), QMargins(9, 9, 9, 9));
    EXPECT_EQ(f.frame->contentsRect(), f.frame->rect().adjusted(9, 9, -9, -9));
}

TEST(ColorFrames, WithEverythingOffEnterAndLeaveOnlyFireEvents)
{
    Fixture f;
    QSignalSpy enter(f.frame, &TColorFrames::OnEnter);
    QSignalSpy mouseEnter(f.frame, &TOwnControl::OnMouseEnter);
    QSignalSpy mouseLeave(f.frame, &TOwnControl::OnMouseLeave);
    const QImage before = f.frame->grab().toImage();
    // Outside the frame, so the leave below counts as a real one and not as a move onto a child.
    f.cursorAt({300, 300});
    ctltest::sendEnter(f.frame);
    ctltest::sendLeave(f.frame);
    // Delivers what is still queued before leaveChecks is read; without it the count would depend
    // on the event loop.
    f.parent->deliverPosted();
    EXPECT_EQ(enter.count(), 1);
    EXPECT_EQ(mouseEnter.count(), 1);
    EXPECT_EQ(mouseLeave.count(), 2);
    EXPECT_EQ(f.parent->leaveChecks, 1);
    EXPECT_FALSE(f.frame->hovering());
    // With no effect switched on, a leave must not switch painting off. The test
    // SwitchedOffPaintingKeepsTheLastState shows the opposite with one effect on.
    EXPECT_TRUE(f.frame->paintingEnabled());
    EXPECT_EQ(f.frame->grab().toImage(), before);
}

TEST(ColorFrames, HoverColoursFollowEnterAndLeave)
{
    Fixture f;
    f.frame->BevelOuterAction().setAcColor1(0x0000FF);
    f.frame->BevelOuterAction().setAcColor2(0x00FF00);
    f.frame->BevelOuterAction().setAcOn(true);
    f.frame->repaint();
    ctltest::sendEnter(f.frame);
    EXPECT_TRUE(f.frame->hovering());
    EXPECT_EQ(f.frame->outerColours().color1, 0x0000FF);
    EXPECT_EQ(f.frame->outerColours().color2, 0x00FF00);
    const QImage hovered = f.frame->grab().toImage();
    ctltest::saveImage(hovered, "frame_hover");
    // The hover colours go through the same 12-line ramp as the normal ones, so the edge shows
    // step 1 and not the first colour itself.
    EXPECT_EQ(pixel(hovered, 0, 20), ColorStepColour(12, 1, 0x0000FF, 0x00FF00));

    // Leaving onto a child keeps the hover look.
    f.cursorAt({30, 20});
    ctltest::sendLeave(f.frame);
    EXPECT_TRUE(f.frame->hovering());

    f.cursorAt({-5, -5});
    ctltest::sendLeave(f.frame);
    EXPECT_FALSE(f.frame->hovering());
    // The normal colours come back as they were, since hovering replaces the colours in use and
    // leaves the ring's own settings alone.
    EXPECT_EQ(f.frame->outerColours().color1, clGray);
    EXPECT_EQ(f.frame->outerColours().color2, clWhite);
}

TEST(ColorFrames, SwitchedOffPaintingKeepsTheLastState)
{
    Fixture f;
    // An effect has to be on for the leave to switch painting off; the inner one is used so that
    // the outer ring keeps its plain colours for the last check.
    f.frame->BevelInnerAction().setAcOn(true);
    f.frame->repaint();
    const QImage before = f.frame->grab().toImage();
    // A leave outside while not hovering switches painting off until the next enter.
    f.cursorAt({-5, -5});
    ctltest::sendLeave(f.frame);
    ASSERT_FALSE(f.frame->paintingEnabled());
    // Changes a ring that is certain to be visible. If the repaint did draw, the picture would
    // differ from the one taken before.
    f.frame->BevelOuterSub().setBpColor1(0x0000FF);
    f.frame->repaint();
    EXPECT_EQ(f.frame->grab().toImage(), before) << "the frame must not vanish";
    ctltest::sendEnter(f.frame);
    EXPECT_TRUE(f.frame->paintingEnabled());
    // The colour set while painting was off is not lost: it appears with the first painting after
    // the enter, as step 1 of 12 towards white.
    EXPECT_EQ(pixel(f.frame->grab().toImage(), 0, 20), ColorStepColour(12, 1, 0x0000FF, clWhite));
}

TEST(ColorFrames, DoubleClickWhileHoveringShowsTheHoverLook)
{
    Fixture f;
    f.frame->BevelOuterLightEffect().setLeOn(true);
    ctltest::sendEnter(f.frame);
    ASSERT_TRUE(f.frame->hovering());
    // Stops the running effect, so that the colour checked below comes from the double click and
    // not from a timer tick.
    f.frame->BevelOuterLightEffect().StopEffect();
    QSignalSpy dbl(f.frame, &TOwnControl::OnDblClick);
    ctltest::sendMouse(f.frame, QEvent::MouseButtonDblClick, {5, 5}, f.frame->mapToGlobal(QPoint(5, 5)));
    EXPECT_EQ(dbl.count(), 1);
    const THLS white = ColorToHLS(clWhite);
    // The light moves the luminance, the second argument of HLSToColor, to 240 and keeps hue and
    // saturation. It acts on the second colour only; the first stays clGray.
    EXPECT_EQ(f.frame->outerColours().color2, HLSToColor(white.h, 240, white.s));
    EXPECT_EQ(f.frame->outerColours().color1, clGray);
}

TEST(ColorFrames, OuterLightBrightensOnEnterAndDarkensOnLeave)
{
    Fixture f;
    f.frame->BevelOuterLightEffect().setLeOn(true);
    f.frame->BkgndLightEffect().setLeOn(true);
    // The default second colour is white, which cannot get brighter, so a dark grey leaves room
    // for a measurable rise.
    f.frame->BevelOuterSub().setBpColor2(0x606060);
    f.frame->repaint();
    const TColor start = f.frame->outerColours().color2;
    ctltest::sendEnter(f.frame);
    ASSERT_TRUE(f.frame->hovering());
    ASSERT_TRUE(f.frame->BevelOuterLightEffect().isRunning());
    ASSERT_TRUE(f.frame->BkgndLightEffect().isRunning());
    const int paints = f.frame->paintCount();
    // The ticks are called directly, so the test does not depend on real time. Both effects must
    // take part because the outer colour and the background are checked separately.
    for (int i = 0; i < 2; ++i) {
        f.frame->BevelOuterLightEffect().EffectTimer();
        f.frame->BkgndLightEffect().EffectTimer();
    }
    EXPECT_GT(f.frame->paintCount(), paints);
    EXPECT_GT(ColorToHLS(f.frame->outerColours().color2).l, ColorToHLS(start).l);
    EXPECT_GT(ColorToHLS(f.frame->backgroundColour()).l, ColorToHLS(clSilver).l);

    f.cursorAt({-5, -5});
    ctltest::sendLeave(f.frame);
    EXPECT_FALSE(f.frame->hovering());
    // The hover state ends at once, but the effects go on running after it, so hovering() alone
    // does not tell whether the colours are at rest.
    EXPECT_TRUE(f.frame->BevelOuterLightEffect().isRunning());
    EXPECT_TRUE(f.frame->BkgndLightEffect().isRunning());
}

TEST(ColorFrames, InnerRegionLiesInsideTheRings)
{
    Fixture f;
    f.frame->BevelInnerSub().setBpWidth(2);
    f.frame->BevelDistanceSub().setBpWidth(1);
    // The region is read after a drawing, here and again after the change of shape below.
    f.frame->renderImage();
    // The rings take 12 + 2 + 1 = 15 pixels on each side, so 185 x 41 leaves 155 x 11.
    EXPECT_EQ(f.frame->innerRegion(), QRegion(QRect(15, 15, 185 - 30, 41 - 30)));
    f.frame->BevelMain().setBmShape(TBevelShape::bsPolyButton);
    f.frame->renderImage();
    EXPECT_EQ(f.frame->innerRegion(), QRegion(octagon({0, 0, 185, 41}, 10, 15), Qt::WindingFill));
    // Column 14 is the last one that belongs to a ring, as the inner area starts at 15.
    EXPECT_FALSE(f.frame->innerRegion().contains(QPoint(14, 20)));
    EXPECT_TRUE(f.frame->innerRegion().contains(QPoint(92, 20)));
}

// A repaint copies the last drawing of the rings while nothing they are made of changed: what it
// shows after each change is what a drawing anew shows.
TEST(ColorFrames, ARepaintShowsTheRingsAsTheyAreNow)
{
    Fixture f;
    // All changes act on one frame and add up, so their order matters: the border colour can show
    // only after the border has a width, and the edge is changed after the shape has become a
    // rounded one.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"nothing", [] {}},
        {"border", [&] { f.frame->BevelMain().setBmBorderLineWidth(2); }},
        {"border colour", [&] { f.frame->BevelMain().setBmBorderLineColor(0x00ff00); }},
        {"outer colour", [&] { f.frame->BevelOuterSub().setBpColor1(0xff0000); }},
        {"inner width", [&] { f.frame->BevelInnerSub().setBpWidth(6); }},
        {"distance width", [&] { f.frame->BevelDistanceSub().setBpWidth(4); }},
        {"shape", [&] { f.frame->BevelMain().setBmShape(TBevelShape::bsRoundRect); }},
        {"edge", [&] { f.frame->BevelMain().setBmEdge(20); }},
        {"size", [&] { f.frame->resize(150, 60); }},
        {"parent colour", [&] { f.parent->setColour(0x605040); }},
        {"light colour", [&] { f.frame->LightEffectColour(0x112233, 1); }},
    };
    for (const auto& [name, change] : changes) {
        const QImage before = f.frame->grab().toImage().convertToFormat(QImage::Format_RGB32);
        change();
        const QImage shown = f.frame->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // grab goes through the repaint, which may reuse an earlier drawing, while renderImage
        // serves as the fresh one. Both are brought to one format, since images of different
        // formats never compare equal.
        EXPECT_EQ(shown, f.frame->renderImage().convertToFormat(QImage::Format_RGB32)) << name;
        // Compared as text, because two const char* values would be compared by address. The check
        // guards the table itself: a change that leaves the picture as it was could not reveal a
        // stale drawing.
        if (std::string_view(name) != "nothing")
            EXPECT_NE(shown, before) << name << ": the case shows nothing";
    }
}
