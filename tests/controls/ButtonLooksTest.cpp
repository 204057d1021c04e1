/*
 * Checks the button look functions by reading back what they leave on a panel: the grey-scale
 * flag, two fill colours, the font colour and the cursor. The looks build on one another, since
 * the pressed look keeps the earlier grey flag and a toggle button with tag 1 holds its down look,
 * so the order of calls within a test matters. Further tests cover the status lamp's colours and
 * the event handling of DelayMs.
 */
#include "controls/ButtonLooks.h"

#include "common/AppClosing.h"
#include "controls/CanvasPanelEx.h"
#include "controls/CommonDialogs.h"
#include "controls/ControlSeams.h"
#include "tests/controls/ControlTestSupport.h"

#include <QTimer>

#include <gtest/gtest.h>

using namespace ctl;

namespace {

// Fill colour two comes before fill colour one; the constants below and lookOf rely on this order.
struct LookState {
    bool gray;
    TColor c2, c1, caption;
    bool operator==(const LookState&) const = default;
};

LookState lookOf(TCanvasPanelEx& b)
{
    return {b.ImageProp().ipGrayScale(), b.Fill().fpColor2(), b.Fill().fpColor1(), b.FontColor()};
}

const LookState kHover{false, 0xFFFFFF, 0xCCBABA, 0x800000};
const LookState kNormal{true, 0xF2F2F2, 0x999999, 0x800000};
const LookState kDown{false, 0xFFFFFF, 0xBADDBA, 0x800000};

} // namespace

TEST(ButtonLooks, LookTable)
{
    TCanvasPanelEx b;
    SetBtnHoverLook(&b);
    EXPECT_EQ(lookOf(b), kHover);
    EXPECT_EQ(b.cursor().shape(), Qt::PointingHandCursor);
    SetBtnNormalLook(&b);
    EXPECT_EQ(lookOf(b), kNormal);
    EXPECT_EQ(b.cursor().shape(), Qt::ArrowCursor);
    // Called straight after the normal look, so the grey flag is still true; after the hover look
    // it would be false.
    SetBtnPressedLook(&b);
    EXPECT_EQ(lookOf(b), (LookState{true, 0xFFE8E8, 0xAA6666, 0xFFFF00})); // picture unchanged
    SetBtnReleasedLook(&b);
    EXPECT_EQ(lookOf(b), kHover);
    SetToggleBtnNormalLook(&b);
    EXPECT_EQ(lookOf(b), kNormal);
    SetToggleBtnHoverLook(&b);
    EXPECT_EQ(lookOf(b), kHover);
}

TEST(ButtonLooks, ToggleDownKeepsItsLook)
{
    TCanvasPanelEx b;
    b.setTag(1);
    SetToggleBtnDownLook(&b);
    EXPECT_EQ(lookOf(b), kDown);
    // With tag 1, hovering changes only the cursor; the colours stay those of the down look.
    SetToggleBtnHoverLook(&b);
    EXPECT_EQ(b.cursor().shape(), Qt::PointingHandCursor);
    SetBtnPressedLook(&b);
    SetBtnReleasedLook(&b);
    SetToggleBtnNormalLook(&b);
    EXPECT_EQ(lookOf(b), kDown);
    EXPECT_EQ(b.cursor().shape(), Qt::ArrowCursor);
    // Clearing the tag releases the button, so the same call that had no effect on its colours
    // above now applies the normal look.
    b.setTag(0);
    SetToggleBtnNormalLook(&b);
    EXPECT_EQ(lookOf(b), kNormal);
}

TEST(ButtonLooks, NothingChangesWhileClosing)
{
    TCanvasPanelEx b;
    SetBtnNormalLook(&b);
    AppClosing = true;
    b.setTag(1);
    SetToggleBtnDownLook(&b);
    // Restored before the check so that the global flag does not carry over into later tests.
    AppClosing = false;
    EXPECT_EQ(lookOf(b), kNormal);
}

TEST(ButtonLooks, AsEventHandlersRepeatable)
{
    QWidget parent;
    auto* b = new TCanvasPanelEx(&parent);
    QObject::connect(b, &TOwnControl::OnMouseEnter, &SetBtnHoverLook);
    QObject::connect(b, &TOwnControl::OnMouseLeave, &SetBtnNormalLook);
    parent.show();
    // Reports a cursor position far outside the button while the events are sent; the empty source
    // at the end removes the override again.
    setCursorPosSource([] { return QPoint(9000, 9000); });
    ctltest::sendEnter(b);
    EXPECT_EQ(lookOf(*b), kHover);
    ctltest::sendLeave(b); // fires twice: the same look
    EXPECT_EQ(lookOf(*b), kNormal);
    setCursorPosSource({});
}

TEST(ButtonLooks, StatusLampColours)
{
    TCanvasPanelEx lamp;
    SetStatusLedColor(&lamp, 1, 0, 3);
    EXPECT_EQ(lamp.PanelMain().bmBorderLineWidth(), 3);
    EXPECT_EQ(lamp.PanelMain().bmBorderLineColor(), 0x80FF00);
    EXPECT_EQ(lamp.Fill().fpColor1(), 0x00FF00);
    EXPECT_EQ(lamp.Fill().fpColor2(), 0x02AE65);
    SetStatusLedColor(&lamp, 3, 1, 2);
    EXPECT_EQ(lamp.PanelMain().bmBorderLineColor(), 0x000080);
    EXPECT_EQ(lamp.Fill().fpColor2(), 0x000040);
    // A bad colour or flag changes only the border width.
    SetStatusLedColor(&lamp, 4, 0, 1);
    // Colour 4 and flag 2 are rejected, so the width becomes 1 while the colours set by the call
    // with 3 and 1 remain.
    SetStatusLedColor(&lamp, 0, 2, 1);
    EXPECT_EQ(lamp.PanelMain().bmBorderLineWidth(), 1);
    EXPECT_EQ(lamp.PanelMain().bmBorderLineColor(), 0x000080);
    EXPECT_EQ(lamp.Fill().fpColor1(), 0x000080);
    // A null lamp must be tolerated; the test passes if the call simply returns.
    SetStatusLedColor(nullptr, 1, 0, 1);
}

TEST(CommonDialogs, DelayMsHandlesEvents)
{
    DelayMs(0);
    DelayMs(-5);
    bool ran = false;
    // Queued after the two calls that do not wait, so it can only run if the 20 ms delay processes
    // events.
    QTimer::singleShot(0, [&] { ran = true; });
    DelayMs(20);
    EXPECT_TRUE(ran);
}
