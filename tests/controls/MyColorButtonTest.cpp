/*
 * Checks the colour button through mouse scripts and rendered images. The fixture places a small
 * button in a parent that counts the crossings passed on to it, paints it once, and plays scripts
 * of enter, leave, press, release and double click. The state tests then compare the down flag,
 * the colours and the signal counts. The image tests render the button off screen and read single
 * pixels, so the positions they use depend on the button size and outline width set beforehand.
 */
#include "controls/MyColorButton.h"

#include "tests/controls/FrameTestSupport.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

using namespace ctl;
using ctltest::grey;
using ctltest::pixel;

namespace {

constexpr TColor kDown1 = 13434828;
constexpr TColor kDown2 = 49408;
constexpr TColor kAction = 0x0000C0; // caption colour of the hover and action sets
constexpr TColor kClick = 0x00C000;  // caption colour of the down set
constexpr TColor kOutside = 0x204060;

// The window is a member and owns the parent, which owns the button, so both raw pointers are
// freed with the window and must not be deleted here.
struct Fixture {
    Fixture()
    {
        window.resize(200, 100);
        parent = new ctltest::CountingParent(&window);
        parent->setGeometry(0, 0, 200, 100);
        button = new TMyColorButton(parent);
        // With 13 rows and seven outlines, the middle row 6 is the innermost line from above, and
        // from the left it crosses all seven lines in columns 0 to 6. The image tests rely on
        // this.
        button->setGeometry(10, 10, 80, 13);
        button->setCaption("Page");
        TButtonSub& sub = button->ButtonSub();
        sub.setBpFill(true);
        sub.setBpWidth(7);
        sub.setBpColor1(clGray);
        sub.setBpColor2(clSilver);
        sub.setBpDownColor1(kDown1);
        sub.setBpDownColor2(kDown2);
        button->CaptionSub().setCaActionColor(kAction);
        button->CaptionSub().setCaClickColor(kClick);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        // Forces the first paint now, so that tests using the fixture start from a button that has
        // already been painted. The test of the first paint builds its own button for that reason.
        button->repaint();
    }
    // E enter, L leave, P press, R release, D double click.
    void run(const std::string& script)
    {
        for (char c : script) {
            switch (c) {
            case 'E': ctltest::sendEnter(button); break;
            case 'L': ctltest::sendLeave(button); break;
            case 'P': ctltest::press(button, {5, 5}); break;
            case 'R': ctltest::release(button, {5, 5}); break;
            case 'D':
                ctltest::sendMouse(button, QEvent::MouseButtonDblClick, {5, 5}, button->mapToGlobal(QPoint(5, 5)));
                break;
            }
        }
        // The parent's counters are read after the script, so the checks posted to it have to be
        // delivered first.
        parent->deliverPosted();
    }
    QWidget window;
    ctltest::CountingParent* parent;
    TMyColorButton* button;
};

} // namespace

TEST(MyColorButton, EventScriptsByTable)
{
    struct Case {
        const char* name;
        // Sets bpDown from code before the script starts, as opposed to a press by the mouse.
        bool codeDown;
        bool lock;
        bool enabled;
        std::string script;
        bool down;
        TColor colour1;
        TColor colour2;
        TColor caption;
        int clicks;
        int presses;
    };
    // With the lock, the down state follows the number of presses: one leaves the button down, two
    // bring it up, and the double click row ends down because it makes three. Without the lock a
    // press only shows the down colours: bpDown() is already false while the button is held, even
    // when code had set it before.
    const std::vector<Case> cases = {
        {"held after code down", true, false, true, "EP", false, kDown1, kDown2, kClick, 0, 1},
        {"released after code down", true, false, true, "EPR", false, clGray, clSilver, kAction, 1, 1},
        {"locked click", false, true, true, "EPR", true, kDown1, kDown2, kClick, 1, 1},
        {"locked second click", false, true, true, "EPRPR", false, clGray, clSilver, kAction, 2, 2},
        {"locked double click", false, true, true, "EPRDR", true, kDown1, kDown2, kClick, 2, 3},
        {"plain click then leave", false, false, true, "EPRL", false, clGray, clSilver, clBlack, 1, 1},
        {"disabled crossing", false, false, false, "EL", false, clGray, clSilver, clBlack, 0, 0},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.button->ButtonSub().setBpLock(c.lock);
        f.button->ButtonSub().setBpDown(c.codeDown);
        f.button->setEnabled(c.enabled);
        // The spies are attached after the setup, so they count only what the script causes.
        QSignalSpy click(f.button, &TOwnControl::OnClick);
        QSignalSpy down(f.button, &TOwnControl::OnMouseDown);
        QSignalSpy enter(f.button, &TOwnControl::OnMouseEnter);
        QSignalSpy leave(f.button, &TOwnControl::OnMouseLeave);
        const TColor c1Before = f.button->colour1();
        f.run(c.script);
        EXPECT_EQ(f.button->ButtonSub().bpDown(), c.down) << c.name;
        if (c.enabled) {
            EXPECT_EQ(f.button->colour1(), c.colour1) << c.name;
            EXPECT_EQ(f.button->colour2(), c.colour2) << c.name;
            EXPECT_EQ(f.button->captionColour(), c.caption) << c.name;
            const int enters = int(std::count(c.script.begin(), c.script.end(), 'E'));
            const int leaves = int(std::count(c.script.begin(), c.script.end(), 'L'));
            // Each crossing of an enabled button emits its signal twice, while the parent is told
            // once, as checked below.
            EXPECT_EQ(enter.count(), 2 * enters) << c.name;
            EXPECT_EQ(leave.count(), 2 * leaves) << c.name;
        } else {
            // A disabled button keeps the colours it had before the script and emits no crossing
            // signal.
            EXPECT_EQ(f.button->colour1(), c1Before) << c.name;
            EXPECT_EQ(enter.count(), 0) << c.name;
            EXPECT_EQ(leave.count(), 0) << c.name;
        }
        EXPECT_EQ(click.count(), c.clicks) << c.name;
        EXPECT_EQ(down.count(), c.presses) << c.name;
        // Every crossing is passed on to the parent, enabled or not.
        EXPECT_EQ(f.parent->enterChecks, int(std::count(c.script.begin(), c.script.end(), 'E'))) << c.name;
        EXPECT_EQ(f.parent->leaveChecks, int(std::count(c.script.begin(), c.script.end(), 'L'))) << c.name;
    }
}

TEST(MyColorButton, DoubleClickPressesTwiceAtTheCorner)
{
    Fixture f;
    QSignalSpy down(f.button, &TOwnControl::OnMouseDown);
    f.run("D");
    // One double click event gives two presses, and both report (0, 0) instead of the real
    // position (5, 5). Index 2 is the signal argument that holds the position.
    ASSERT_EQ(down.count(), 2);
    EXPECT_EQ(down[0][2].toPoint(), QPoint(0, 0));
    EXPECT_EQ(down[1][2].toPoint(), QPoint(0, 0));
}

TEST(MyColorButton, PolyBevelBecomesThePolygonButton)
{
    Fixture f;
    f.button->ButtonMain().setBmShape(TBevelShape::bsPolyBevel);
    // The setter replaces the value, so the getter does not return what was set.
    EXPECT_EQ(f.button->ButtonMain().bmShape(), TBevelShape::bsPolyButton);
}

TEST(MyColorButton, TheFormsLookIsASevenLineBlend)
{
    Fixture f;
    const QImage img = f.button->renderImage(kOutside);
    ctltest::saveImage(img, "button_forms_look");
    // The blend goes from grey 128 to silver 192 in whole steps of 64 / 7 = 9: the first line is
    // 128 + 9 = 137 and the seventh 128 + 63 = 191, one short of silver.
    const int expected[] = {137, 146, 155, 164, 173, 182, 191};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(grey(img, i, 6), expected[i]) << i;
        // Column 65 lies left of the right-hand outlines, which start at column 73, so it crosses
        // the top lines only.
        EXPECT_EQ(grey(img, 65, i), expected[i]) << i;
    }
    // The right column is one line like the left; the bottom row too.
    EXPECT_EQ(grey(img, 79, 6), 137);
    EXPECT_EQ(grey(img, 20, 12), 137);
}

TEST(MyColorButton, BorderTakesTheOuterOutlines)
{
    Fixture f;
    f.button->ButtonMain().setBmBorderLineWidth(2);
    f.button->ButtonMain().setBmBorderLineColor(0x0000FF);
    const QImage img = f.button->renderImage(kOutside);
    EXPECT_EQ(pixel(img, 0, 6), 0x0000FF);
    EXPECT_EQ(pixel(img, 1, 6), 0x0000FF);
    // The blend starts anew inside the border: column 2 has the first line's 137. If the border
    // only covered the two outer lines, it would be 155.
    EXPECT_EQ(grey(img, 2, 6), 137);
}

TEST(MyColorButton, NoOutlinesLeaveBackgroundBorderAndCaption)
{
    Fixture f;
    f.button->ButtonSub().setBpWidth(0);
    f.button->setCaption("");
    const QImage img = f.button->renderImage(kOutside);
    // The corners are included to show that the background reaches the edge and nothing of the
    // outside colour remains.
    for (QPoint at : {QPoint(0, 0), QPoint(0, 6), QPoint(79, 12), QPoint(40, 6)})
        EXPECT_EQ(pixel(img, at.x(), at.y()), clSilver);
}

// The down state is set before anything is painted, so no mouse event has chosen the colours yet.
// The outline already uses the down colours, but the caption stays black although a click colour
// is set.
TEST(MyColorButton, FirstPaintOfADownButtonUsesTheDownColoursAndCaColor)
{
    QWidget window;
    auto* button = new TMyColorButton(&window);
    button->setGeometry(0, 0, 80, 13);
    button->ButtonSub().setBpDownColor1(kDown1);
    button->ButtonSub().setBpDownColor2(kDown2);
    button->ButtonSub().setBpFill(true);
    button->ButtonSub().setBpWidth(3);
    button->ButtonSub().setBpDown(true);
    button->CaptionSub().setCaClickColor(kClick);
    const QImage img = button->renderImage(kOutside);
    EXPECT_EQ(pixel(img, 0, 6), ColorStepColour(3, 1, kDown1, kDown2));
    EXPECT_EQ(button->captionColour(), clBlack);
}

TEST(MyColorButton, TheFontIsTakenOnce)
{
    Fixture f;
    f.button->setCaption("WWW");
    const QImage before = f.button->renderImage(kOutside);
    QFont big = f.button->font();
    // At 30 pixels the text would be taller than the 13 pixel button, so the image would surely
    // differ if the new font were used.
    big.setPixelSize(30);
    f.button->setFont(big);
    EXPECT_EQ(f.button->renderImage(kOutside), before);
}

TEST(MyColorButton, CaptionOffsetsMoveItFromTheCentre)
{
    Fixture f;
    f.button->renderImage(kOutside);
    const QPoint centred = f.button->captionPos();
    // The alignment has no effect on the position; only the two offsets move the caption, 5 to the
    // right and 2 up.
    f.button->setAlignment(Qt::AlignLeft);
    f.button->renderImage(kOutside);
    EXPECT_EQ(f.button->captionPos(), centred);
    f.button->CaptionSub().setCaLeft(5);
    f.button->CaptionSub().setCaTop(-2);
    f.button->renderImage(kOutside);
    EXPECT_EQ(f.button->captionPos(), centred + QPoint(5, -2));
}

TEST(MyColorButton, OutlinesOfEveryShapeRender)
{
    using F = TColorButtonSideForm;
    using S = TColorButtonSideStyle;
    using C = TColorButtonSideColor;
    // Numbers the images of the variable outline; three forms, two styles and two sides give 0 to
    // 11.
    int n = 0;
    for (TBevelShape shape : {TBevelShape::bsRect, TBevelShape::bsPolyButton, TBevelShape::bsRound,
                              TBevelShape::bsRoundRect}) {
        Fixture f;
        f.button->resize(80, 30);
        f.button->ButtonMain().setBmShape(shape);
        f.button->ButtonMain().setBmEdge(8);
        f.button->ButtonSub().setBpFill(false);
        f.button->ButtonSub().setBpWidth(3);
        // White instead of the fixture's silver, because the scan below takes silver for
        // background and would miss a silver line.
        f.button->ButtonSub().setBpColor2(clWhite);
        f.button->setCaption("");
        const QImage img = f.button->renderImage(kOutside);
        ctltest::saveImage(img, QString("button_shape_%1").arg(int(shape)));
        // Two-colour bevel: top in colour 2, bottom in colour 1, at the middle of the edges.
        int top = -1, bottom = -1;
        // Walks down the middle column and keeps the first and last row that differ from the
        // background.
        for (int y = 0; y < 30; ++y)
            if (pixel(img, 40, y) != clSilver) {
                bottom = y;
                if (top < 0)
                    top = y;
            }
        EXPECT_EQ(top, 0) << int(shape);
        EXPECT_EQ(pixel(img, 40, top), clWhite) << int(shape);
        // The last row is 29; a shape may end one row earlier.
        EXPECT_GE(bottom, 28) << int(shape);
        // The rounded rectangle draws every line all round in its first colour.
        EXPECT_EQ(pixel(img, 40, bottom), shape == TBevelShape::bsRoundRect ? clWhite : clGray) << int(shape);
    }
    // The variable outline: every side form, smoke only.
    for (F form : {F::fdRect, F::fdTriangle, F::fdDiagonal})
        for (S style : {S::fdConvex, S::fdConcave})
            for (C side : {C::fdOpen, C::fdClosed}) {
                Fixture f;
                f.button->resize(80, 30);
                f.button->setCaption("");
                TButtonSub& sub = f.button->ButtonSub();
                f.button->ButtonMain().setBmShape(TBevelShape::bsVariable);
                f.button->ButtonMain().setBmBorderLineWidth(1);
                sub.setBpLeftForm(form);
                sub.setBpRightForm(form);
                sub.setBpLeftStyle(style);
                sub.setBpRightStyle(style);
                sub.setBpLeftSide(side);
                sub.setBpRightSide(side);
                sub.setBpWidth(4);
                const QImage img = f.button->renderImage(kOutside);
                ctltest::saveImage(img, QString("button_variable_%1").arg(n++));
                // Four outlines and a border of one pixel stay near the edge, so the centre of the
                // 80 by 30 button has to keep its background.
                EXPECT_EQ(pixel(img, 40, 15), clSilver);
            }
}
