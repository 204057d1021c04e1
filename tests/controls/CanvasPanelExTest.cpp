/*
 * Each test builds a panel, sets properties through its groups such as PanelMain, Fill and
 * CaptionProp, and then reads back values, signal counts or pixels of a grabbed image. Most
 * drawing tests go through PanelFixture, which puts the panel on a parent of a known colour, so
 * that a pixel can be traced to the border, the bevel, the fill or the parent behind a cut shape.
 * Exact colour comparison is the rule, and a tolerance is used only where gradients or blending
 * round. The hover test replaces the global cursor source, which the fixture's destructor resets.
 */
#include "controls/CanvasPanelEx.h"

#include "controls/ButtonLooks.h"

#include "controls/ControlSeams.h"
#include "controls/FacePainter.h"
#include "tests/controls/ControlTestSupport.h"

#include <QFontMetrics>
#include <QPainter>
#include <QSignalSpy>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace ctl;
using ctltest::pixel;

namespace {

// No test here gives this colour to a panel, so finding it inside the panel's rectangle means that
// the parent shows through there.
constexpr TColor kParent = 0x204060;

// A parent in a known colour with one panel at (10, 10).
struct PanelFixture {
    // Leaves a margin of 10 pixels on all sides: a panel of 60 x 30 gets a parent of 80 x 50. The
    // parent is shown last, when the panel already has its geometry.
    explicit PanelFixture(QSize size = QSize(60, 30))
    {
        parent.resize(size.width() + 20, size.height() + 20);
        // Without this a child widget or window is not sure to be filled from its palette, and the
        // corner checks against kParent would have no known colour to meet.
        parent.setAutoFillBackground(true);
        QPalette pal = parent.palette();
        pal.setColor(QPalette::Window, toQColor(kParent));
        parent.setPalette(pal);
        panel = new TCanvasPanelEx(&parent);
        panel->setGeometry(10, 10, size.width(), size.height());
        parent.show();
    }
    // The hover test installs a source that reads a local variable by reference. Clearing it here
    // keeps a later test from calling it after that variable is gone.
    ~PanelFixture() { setCursorPosSource({}); }
    QImage image() { return panel->grab().toImage(); }
    // With border and bevel at 0 the fill starts at pixel 0, so a test can count rows and columns
    // from the panel's edge. With the defaults those two would take the outer two pixels on each
    // side.
    void plain(TColor bkgnd)
    {
        panel->PanelMain().setBmBorderLineWidth(0);
        panel->BevelProp().setBpWidth(0);
        panel->PanelMain().setBmBkgndColor(bkgnd);
    }
    // Antialiasing is off because inkBox and the caption comparison look for exact colours.
    // Smoothed glyph edges would be mixtures of text and fill and would fall out of the measured
    // box.
    QFont crispFont(int px = 12)
    {
        QFont f("DejaVu Sans");
        f.setPixelSize(px);
        f.setStyleStrategy(QFont::NoAntialias);
        return f;
    }
    QWidget parent;
    // Owned by parent through Qt's object tree, so the fixture must not delete it.
    TCanvasPanelEx* panel;
};

// Grows a box around each pixel that has exactly this colour. If there is none the result stays a
// null QRect, so isEmpty() doubles as the test that a colour was not drawn at all.
QRect inkBox(const QImage& img, TColor colour)
{
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (pixel(img, x, y) == colour)
                box = box.united(QRect(x, y, 1, 1));
    return box;
}

} // namespace

// The panel has no parent and is never shown, so these are the values from the constructor alone.
// The drawing tests below build on them, for instance on the border and bevel of one pixel each.
TEST(CanvasPanelEx, Defaults)
{
    TCanvasPanelEx p;
    EXPECT_EQ(p.size(), QSize(185, 40));
    EXPECT_EQ(p.PanelMain().bmBkgndColor(), clActiveBorder);
    EXPECT_EQ(p.PanelMain().bmBorderLineWidth(), 1);
    EXPECT_EQ(p.BevelProp().bpColor1(), clGray);
    EXPECT_EQ(p.BevelProp().bpWidth(), 1);
    EXPECT_EQ(p.Fill().fpStyle(), TGradStyle::gsVertical);
    EXPECT_EQ(p.Fill().fpColor2(), clWhite);
    EXPECT_EQ(p.CaptionProp().cpAlignment(), TCaptionAlignment::caCenter);
    EXPECT_EQ(p.CaptionProp().cpVertAlign(), TCaptionVertAlign::cvTop);
    EXPECT_EQ(p.CaptionProp().cpShadow().spDx(), 1);
    EXPECT_EQ(p.Shape().shEdgeX(), 5);
    EXPECT_EQ(p.LightEffect().leLuminance(), 60);
    EXPECT_EQ(p.LightEffect().leStep(), 10);
    EXPECT_EQ(p.LightEffect().leTimer(), 50);
    EXPECT_EQ(p.HitTest(), THitTest::htNone);
    // The margin equals the border width only. The bevel is also 1 wide, yet it adds nothing, so
    // children may cover it.
    EXPECT_EQ(p.contentsMargins(), QMargins(1, 1, 1, 1));
}

TEST(CanvasPanelEx, DefaultLookBorderBevelAndBackground)
{
    PanelFixture f;
    // The probes lie on row 15, half-way down, where no corner joins disturb them: column 0 is
    // border, column 1 bevel, and the same from the right with 59 and 58.
    const QImage img = f.image();
    ctltest::saveImage(img, "panel-default");
    EXPECT_EQ(pixel(img, 0, 15), 1);  // black border drawn as colour number 1
    EXPECT_EQ(pixel(img, 59, 15), 1);
    EXPECT_EQ(pixel(img, 1, 15), clGray); // bevel inside the border
    EXPECT_EQ(pixel(img, 58, 15), clWhite);
    // clActiveBorder names a system colour, not a pixel value, so it has to be resolved before it
    // can be compared with one.
    EXPECT_EQ(pixel(img, 30, 15), resolveColour(clActiveBorder));
}

TEST(CanvasPanelEx, EllipseShowsParentInTheCorners)
{
    PanelFixture f;
    f.panel->PanelMain().setBmBkgndColor(0x00C000);
    f.panel->Shape().setShShape(TPanelShape::psEllipse);
    const QImage img = f.image();
    ctltest::saveImage(img, "panel-ellipse");
    EXPECT_EQ(pixel(img, 30, 15), 0x00C000);
    // Outside the ellipse of a 60 x 30 panel: from the centre (30, 15) this point gives (28/30)² +
    // (13/15)² = 0.87 + 0.75, which is more than 1. At (57, 27) the sum is 0.81 + 0.64, also
    // outside.
    EXPECT_EQ(pixel(img, 2, 2), kParent);
    EXPECT_EQ(pixel(img, 57, 27), kParent);
    EXPECT_EQ(pixel(img, 0, 15), 1);      // the ellipse border, black drawn as colour number 1
    EXPECT_EQ(pixel(img, 1, 15), clGray); // the bevel is rectangular, cut by the shape
}

TEST(CanvasPanelEx, RoundRectGradientCutToShape)
{
    PanelFixture f;
    f.panel->Shape().setShShape(TPanelShape::psRoundRect);
    f.panel->Shape().setShEdgeX(16);
    f.panel->Shape().setShEdgeY(16);
    f.panel->Fill().setFpKind(TFillKind::fkGrad);
    // The style is left at its default, gsVertical, so the first colour belongs at the top and the
    // second at the bottom.
    f.panel->Fill().setFpColor1(clNavy);
    f.panel->Fill().setFpColor2(clAqua);
    const QImage img = f.image();
    ctltest::saveImage(img, "panel-roundrect-gradient");
    EXPECT_EQ(pixel(img, 0, 0), kParent);
    EXPECT_EQ(pixel(img, 59, 29), kParent);
    // Column 1, row 1 would hold the bevel on a rectangular panel. The parent's colour here shows
    // that the shape cuts the bevel too, not only the fill.
    EXPECT_EQ(pixel(img, 1, 1), kParent);
    // Row 3 is already a few steps into the gradient and row 27 a few before its end, so the
    // colours are near the end colours but not equal to them.
    EXPECT_LE(ctltest::colourDistance(pixel(img, 30, 3), clNavy), 40);
    EXPECT_LE(ctltest::colourDistance(pixel(img, 30, 27), clAqua), 40);
}

TEST(CanvasPanelEx, ThreeDFillGivesOneRingPerRow)
{
    // An odd height gives one middle row: rows 0 to 22 have row 11 as their centre, which makes 12
    // rings from the edge inwards. Column 30 is further from the sides than any row is from the
    // top or bottom, so the row alone decides the ring.
    PanelFixture f(QSize(60, 23));
    f.plain(clWhite);
    f.panel->Fill().setFpKind(TFillKind::fkGrad);
    f.panel->Fill().setFpStyle(TGradStyle::gs3D);
    f.panel->Fill().setFpColor1(clBlack);
    f.panel->Fill().setFpColor2(clWhite);
    const QImage img = f.image();
    ctltest::saveImage(img, "panel-3d");
    // 12 rings; steps of 255 div 12 = 21, the innermost forced to white.
    for (int y = 0; y < 11; ++y)
        EXPECT_EQ(pixel(img, 30, y), rgbColour(21 * y, 21 * y, 21 * y)) << y;
    // Plain stepping would give 21 * 11 = 231 here. The last ring takes the second colour itself,
    // so the rounding loss of the division does not show in the centre.
    EXPECT_EQ(pixel(img, 30, 11), clWhite);
}

TEST(CanvasPanelEx, DisabledCaptionIsGreyOverAWhiteCopy)
{
    PanelFixture f(QSize(80, 30));
    // The green fill differs from all the inks looked for, so white and grey pixels can come only
    // from the caption.
    f.plain(0x00C000);
    f.panel->setFont(f.crispFont(16));
    f.panel->CaptionProp().cpShadow().setSpShadow(true);
    f.panel->CaptionProp().cpShadow().setSpColor(0x0000FF);
    f.panel->setCaption("HIH");
    f.panel->setEnabled(false);
    const QImage img = f.image();
    ctltest::saveImage(img, "panel-caption-disabled");
    const QRect grey = inkBox(img, 0x808080);
    const QRect white = inkBox(img, clWhite);
    ASSERT_FALSE(grey.isEmpty());
    // The white copy lies one pixel right and down of the grey text. The grey is drawn over it,
    // yet the copy's right and bottom edges stay visible, so those are the edges to compare.
    EXPECT_EQ(white.right(), grey.right() + 1);
    EXPECT_EQ(white.bottom(), grey.bottom() + 1);
    EXPECT_TRUE(inkBox(img, 0x0000FF).isEmpty()); // no shadow while disabled

    // Only the enabled state changes. The same caption must now come out in black with its
    // red-tagged shadow one pixel right and down, and the white copy must be gone.
    f.panel->setEnabled(true);
    const QImage enabled = f.image();
    const QRect text = inkBox(enabled, clBlack);
    const QRect shadow = inkBox(enabled, 0x0000FF);
    ASSERT_FALSE(text.isEmpty());
    EXPECT_EQ(shadow.right(), text.right() + 1);
    EXPECT_EQ(shadow.bottom(), text.bottom() + 1);
    EXPECT_TRUE(inkBox(enabled, clWhite).isEmpty());
}

// Each case is drawn twice, by the panel and by hand with QPainter, and the two pictures must
// agree in every pixel. That holds only with the same font on both sides and without antialiasing.
TEST(CanvasPanelEx, CaptionPositionsFollowTheMetrics)
{
    PanelFixture f(QSize(100, 60));
    f.plain(clWhite);
    const QFont font = f.crispFont(14);
    f.panel->setFont(font);
    const QFontMetrics fm(font);
    struct Case {
        TCaptionStyle style;
        TCaptionAlignment align;
        TCaptionVertAlign valign;
        QString text;
    };
    const Case cases[] = {
        {TCaptionStyle::cdHorizontal, TCaptionAlignment::caCenter, TCaptionVertAlign::cvTop, "AB"},
        {TCaptionStyle::cdHorizontal, TCaptionAlignment::caCustom, TCaptionVertAlign::cvTop, "AB"},
        {TCaptionStyle::cdVertical, TCaptionAlignment::caRight, TCaptionVertAlign::cvBottom, "Abc"},
        {TCaptionStyle::cdVertical, TCaptionAlignment::caLeft, TCaptionVertAlign::cvCenter, "Abc"},
        {TCaptionStyle::cdHorizontal, TCaptionAlignment::caCenter, TCaptionVertAlign::cvTop, QString::fromUtf8("\xC3\x84\xC3\x96")},
    };
    for (const Case& c : cases) {
        f.panel->CaptionProp().setCpStyle(c.style);
        f.panel->CaptionProp().setCpAlignment(c.align);
        f.panel->CaptionProp().setCpVertAlign(c.valign);
        // Both offsets are non-zero, so a case fails if the panel ignores them. With caCustom they
        // are the position itself; with the other alignments they are added to the computed place.
        f.panel->CaptionProp().setCpXpos(3);
        f.panel->CaptionProp().setCpYpos(2);
        f.panel->setCaption(c.text);
        // The expected picture, laid out by hand from the font metrics.
        QImage expected = ctltest::blankImage(100, 60, clWhite);
        {
            QPainter p(&expected);
            p.setFont(font);
            p.setPen(Qt::black);
            // The width is that of the piece being drawn: the whole text on one line, or a single
            // character in a stack. For a width of 20 the results are 3 on the left, 83 on the
            // right and 43 in the centre.
            auto xFor = [&](int w) {
                switch (c.align) {
                case TCaptionAlignment::caLeft: return 0 + 3 + 0;
                case TCaptionAlignment::caRight: return 100 + 3 - w - 0;
                case TCaptionAlignment::caCenter: return 50 + 3 - w / 2;
                default: return 3;
                }
            };
            // The style names run against the eye: cdVertical draws the text as one ordinary line,
            // while cdHorizontal stacks the characters from top to bottom.
            if (c.style == TCaptionStyle::cdVertical) {
                const int w = fm.horizontalAdvance(c.text);
                // With a font height of 17 the line starts at 62 - 17 = 45 for the bottom and at
                // 32 - 8 = 24 for the centre. The ascent is added when drawing because drawText
                // takes the baseline, not the top.
                int y = c.valign == TCaptionVertAlign::cvBottom ? 60 + 2 - fm.height() : 30 + 2 - fm.height() / 2;
                p.drawText(QPoint(xFor(w), y + fm.ascent()), c.text);
            } else {
                // A stack is centred vertically even though its cases ask for cvTop; only caCustom
                // starts from the top, at offset 2 plus 1. The factor 2 is the number of
                // characters, so a stacked case with a text of another length needs another
                // factor.
                int y = c.align == TCaptionAlignment::caCustom ? 2 + 1 : 30 + 2 - (2 * fm.height()) / 2;
                // Going by QChar is enough here because the stacked texts hold one code unit per
                // character. A text with combining marks would need the splitting that
                // captionCharacters does.
                for (const QChar ch : c.text) {
                    p.drawText(QPoint(xFor(fm.horizontalAdvance(ch)), y + fm.ascent()), QString(ch));
                    y += fm.height();
                }
            }
        }
        const QImage img = f.image();
        // QImage takes images of different formats as unequal whatever they show, so the grabbed
        // image is converted first.
        EXPECT_EQ(img.convertToFormat(QImage::Format_RGB32), expected) << c.text.toStdString();
        ctltest::saveImage(img, QString("panel-caption-%1-%2").arg(int(c.style)).arg(int(c.align)));
    }
}

TEST(CanvasPanelEx, CaptionCharactersAreWholeCharacters)
{
    // The last entry is an e followed by a combining accent: two code units that must stay
    // together. The literal is split before that e because a hex escape would otherwise swallow it
    // as one more digit.
    EXPECT_EQ(captionCharacters(QString::fromUtf8("A\xC3\xA4" "e\xCC\x81")),
              (QStringList{"A", QString::fromUtf8("\xC3\xA4"), QString::fromUtf8("e\xCC\x81")}));
    EXPECT_TRUE(captionCharacters("").isEmpty());
}

TEST(CanvasPanelEx, PictureMaskAndGreyCopy)
{
    PanelFixture f(QSize(40, 40));
    f.plain(clWhite);
    QImage pic = ctltest::blankImage(10, 10, 0x00FF00);
    // For a picture without alpha the bottom-left pixel names the transparent colour. The second
    // pixel in that colour, at (5, 5), shows that the whole picture is searched, not just the
    // corner.
    pic.setPixelColor(0, 9, QColor(255, 0, 255)); // the transparent colour
    pic.setPixelColor(5, 5, QColor(255, 0, 255));
    f.panel->setPicture(pic);
    // The grey copy is made when the picture is set, while grey scale is still off. Switching it
    // on later only selects the copy, so the count is still 1 then.
    EXPECT_EQ(f.panel->grayRebuildCount(), 1);
    f.panel->ImageProp().setIpImage(true);
    f.panel->ImageProp().setIpLeft(4);
    f.panel->ImageProp().setIpTop(6);
    QImage img = f.image();
    ctltest::saveImage(img, "panel-picture");
    EXPECT_EQ(pixel(img, 4 + 1, 6 + 1), 0x00FF00);
    EXPECT_EQ(pixel(img, 4 + 5, 6 + 5), clWhite);
    EXPECT_EQ(pixel(img, 4, 6 + 9), clWhite);
    f.panel->ImageProp().setIpGrayScale(true);
    img = f.image();
    EXPECT_EQ(pixel(img, 4 + 1, 6 + 1), 0x999999); // 0.6 * 255 = 153
    EXPECT_EQ(pixel(img, 4 + 5, 6 + 5), clWhite);
    EXPECT_EQ(f.panel->grayRebuildCount(), 1);
    // Setting the very same picture again still rebuilds the copy; there is no check for an
    // unchanged picture.
    f.panel->setPicture(pic);
    EXPECT_EQ(f.panel->grayRebuildCount(), 2);
}

// A picture with an alpha channel says itself what is transparent: its black stays black, in the
// colour copy and in the grey one, and its transparent pixels show the panel below.
TEST(CanvasPanelEx, PictureWithAlphaKeepsItsBlack)
{
    PanelFixture f(QSize(40, 40));
    f.plain(0x00FF00);
    QImage pic(10, 10, QImage::Format_ARGB32);
    // If the bottom-left rule were applied to this picture, black would become the transparent
    // colour and the opaque black row would vanish.
    pic.fill(Qt::transparent); // the bottom-left pixel is transparent black
    for (int i = 2; i < 8; ++i) {
        pic.setPixelColor(i, 3, QColor(0, 0, 0));       // opaque black
        pic.setPixelColor(i, 6, QColor(255, 0, 0));     // opaque red
        pic.setPixelColor(i, 8, QColor(0, 0, 0, 128));  // half-transparent black
    }
    f.panel->setPicture(pic);
    f.panel->ImageProp().setIpImage(true);
    f.panel->ImageProp().setIpLeft(4);
    f.panel->ImageProp().setIpTop(6);
    for (bool grey : {false, true}) {
        SCOPED_TRACE(grey ? "grey copy" : "colour copy");
        f.panel->ImageProp().setIpGrayScale(grey);
        const QImage img = f.image();
        ctltest::saveImage(img, grey ? "panel-picture-alpha-grey" : "panel-picture-alpha");
        EXPECT_EQ(pixel(img, 4 + 4, 6 + 3), clBlack);
        EXPECT_EQ(pixel(img, 4 + 4, 6 + 6), grey ? 0x4C4C4C : clRed); // 0.3 * 255 = 76.5, to even 76
        // Alpha 128 leaves 127/255 of the green below, which is 127 or 0x7F, so a difference of 1
        // from 0x80 is allowed for rounding.
        EXPECT_LE(ctltest::colourDistance(pixel(img, 4 + 4, 6 + 8), 0x008000), 1); // half the green below
        EXPECT_EQ(pixel(img, 4, 6 + 9), 0x00FF00);
        EXPECT_EQ(pixel(img, 4 + 9, 6), 0x00FF00);
    }
}

TEST(CanvasPanelEx, ChildrenSitInsideTheBorder)
{
    PanelFixture f(QSize(80, 40));
    f.panel->PanelMain().setBmBorderLineWidth(2);
    auto* layout = new QVBoxLayout(f.panel);
    // The layout's own margins are removed, so the child's position shows the panel's contents
    // margins and nothing else: 80 - 2 * 2 = 76 and 40 - 2 * 2 = 36.
    layout->setContentsMargins(0, 0, 0, 0);
    auto* child = new QWidget(f.panel);
    layout->addWidget(child);
    child->show();
    // Lays out at once; otherwise the new geometry would wait for the event loop, which this test
    // does not run.
    layout->activate();
    EXPECT_EQ(child->geometry(), QRect(2, 2, 76, 36));
    f.panel->PanelMain().setBmBorderLineWidth(0);
    layout->activate();
    EXPECT_EQ(child->geometry(), QRect(0, 0, 80, 40));
}

// Enter and leave events and timer ticks are all made by hand, so the order is fixed. The scripted
// cursor decides whether a leave counts as real.
TEST(CanvasPanelEx, HoverEnterOnceLeaveTwiceThenTwiceMore)
{
    PanelFixture f;
    QPoint cursor(5000, 5000);
    setCursorPosSource([&] { return cursor; });
    QSignalSpy enter(f.panel, &TCanvasPanelEx::OnMouseEnter);
    QSignalSpy leave(f.panel, &TCanvasPanelEx::OnMouseLeave);
    cursor = f.panel->mapToGlobal(QPoint(5, 5));
    ctltest::sendEnter(f.panel);
    ctltest::sendEnter(f.panel);
    EXPECT_EQ(enter.count(), 1);
    EXPECT_TRUE(f.panel->hoverTimerActive());
    // A leave while the cursor is still inside (onto a child) is ignored.
    ctltest::sendLeave(f.panel);
    EXPECT_EQ(leave.count(), 0);
    f.panel->HoverTimer();
    EXPECT_EQ(leave.count(), 0);
    cursor = QPoint(5000, 5000);
    // A real leave emits the signal twice but does not end the hover state: hovering() stays true
    // until the next timer tick.
    ctltest::sendLeave(f.panel);
    EXPECT_EQ(leave.count(), 2);
    EXPECT_TRUE(f.panel->hovering());
    // This tick finds the cursor outside, emits two more leaves, ends the hover state and stops
    // the timer. Only after that does an enter count as a new one.
    f.panel->HoverTimer();
    EXPECT_EQ(leave.count(), 4);
    EXPECT_FALSE(f.panel->hovering());
    EXPECT_FALSE(f.panel->hoverTimerActive());
    cursor = f.panel->mapToGlobal(QPoint(5, 5));
    ctltest::sendEnter(f.panel);
    EXPECT_EQ(enter.count(), 2);
}

TEST(CanvasPanelEx, PanelMainRepaintsAtOnceOthersLater)
{
    PanelFixture f;
    // Delivers the paint events left over from showing the window, so that they cannot be counted
    // as an effect of the setters below.
    QCoreApplication::processEvents();
    const int before = f.panel->paintCount();
    f.panel->PanelMain().setBmBkgndColor(0x112233);
    EXPECT_EQ(f.panel->paintCount(), before + 1);
    EXPECT_EQ(parentColour(f.panel->findChild<QWidget*>() ? f.panel->findChild<QWidget*>() : f.panel),
              parentColour(f.panel));
    // Fill only asks for a repaint. The count is unchanged because no event loop runs between the
    // setter and the check.
    f.panel->Fill().setFpColor1(0x445566);
    EXPECT_EQ(f.panel->paintCount(), before + 1);
    // Declared after the fixture, so it is destroyed first and takes itself out of the panel's
    // child list before the panel is deleted.
    QWidget child(f.panel);
    EXPECT_EQ(parentColour(&child), 0x112233);
}

TEST(CanvasPanelEx, LightEffectStaysOffAndChangesNothing)
{
    PanelFixture f;
    const QImage before = f.image();
    // The setter is accepted without effect: leOn() stays false. The luminance is still stored,
    // but limited from 300 to 240.
    f.panel->LightEffect().setLeOn(true);
    f.panel->LightEffect().setLeLuminance(300);
    f.panel->LightEffect().setLeTimer(5);
    EXPECT_FALSE(f.panel->LightEffect().leOn());
    EXPECT_EQ(f.panel->LightEffect().leLuminance(), 240);
    f.panel->CaptionProp().setCpLightEffect(true);
    EXPECT_EQ(f.image(), before);
}

// The PanelMain setter repaints a visible panel at once, as shown above. Here the parent was never
// shown, so even that setter must not lead to a paint.
TEST(CanvasPanelEx, HiddenParentPaintsNothing)
{
    QWidget hidden;
    auto* panel = new TCanvasPanelEx(&hidden);
    panel->PanelMain().setBmBkgndColor(clRed);
    panel->setCaption("x");
    EXPECT_EQ(panel->paintCount(), 0);
}

TEST(CanvasPanelEx, FormDragOnATitlePanel)
{
    PanelFixture f;
    f.panel->SetHitTest(THitTest::htForm);
    QSignalSpy click(f.panel, &TCanvasPanelEx::OnClick);
    const QPoint before = f.parent.pos();
    const QPoint start = f.panel->mapToGlobal(QPoint(5, 5));
    ctltest::sendMouse(f.panel, QEvent::MouseButtonPress, {5, 5}, start);
    // The global position moves by (20, 9) but the local one only by (4, 0). The window has to
    // follow the global movement, so a drag computed from local positions would fail the check.
    ctltest::sendMouse(f.panel, QEvent::MouseMove, {9, 5}, start + QPoint(20, 9), Qt::NoButton, Qt::LeftButton);
    ctltest::sendMouse(f.panel, QEvent::MouseButtonRelease, {9, 5}, start + QPoint(20, 9), Qt::LeftButton,
                       Qt::NoButton);
    EXPECT_EQ(f.parent.pos(), before + QPoint(20, 9));
    EXPECT_EQ(click.count(), 0);
}

// Mainly produces a picture with many looks side by side for viewing. The only check is on pixel
// (0, 0), which no panel covers, so a changed look does not fail here.
TEST(CanvasPanelEx, Gallery)
{
    QWidget parent;
    parent.resize(420, 200);
    parent.setAutoFillBackground(true);
    QPalette pal = parent.palette();
    pal.setColor(QPalette::Window, toQColor(clBtnFace));
    parent.setPalette(pal);
    auto add = [&](int x, int y, int w, int h, const QString& caption) {
        auto* p = new TCanvasPanelEx(&parent);
        p->setGeometry(x, y, w, h);
        p->setCaption(caption);
        p->CaptionProp().setCpVertAlign(TCaptionVertAlign::cvCenter);
        return p;
    };
    TCanvasPanelEx* title = add(5, 5, 410, 26, "Title bar gradient");
    title->Fill().setFpKind(TFillKind::fkGrad);
    title->Fill().setFpStyle(TGradStyle::gsHorizontal);
    title->Fill().setFpColor1(clNavy);
    title->Fill().setFpColor2(0xF0C080);
    title->setFontColor(clWhite);
    title->CaptionProp().setCpAlignment(TCaptionAlignment::caLeft);
    title->CaptionProp().cpShadow().setSpShadow(true);
    const char* names[] = {"Normal", "Hover", "Pressed", "Down"};
    for (int i = 0; i < 4; ++i) {
        // A step of 103 with a width of 98 leaves gaps of 5: the buttons start at 5, 108, 211 and
        // 314, and the last ends before 412 in a parent 420 wide.
        TCanvasPanelEx* b = add(5 + i * 103, 40, 98, 30, names[i]);
        b->Fill().setFpKind(TFillKind::fkGrad);
        b->Shape().setShShape(TPanelShape::psRoundRect);
        b->BevelProp().setBpWidth(0);
        if (i == 0)
            SetBtnNormalLook(b);
        else if (i == 1)
            SetBtnHoverLook(b);
        else if (i == 2)
            SetBtnPressedLook(b);
        else
            SetToggleBtnDownLook(b);
    }
    TCanvasPanelEx* ellipse = add(5, 80, 120, 50, "Ellipse");
    ellipse->Shape().setShShape(TPanelShape::psEllipse);
    ellipse->PanelMain().setBmBkgndColor(0x80FFFF);
    TCanvasPanelEx* ball = add(135, 80, 120, 50, "3-D");
    ball->Fill().setFpKind(TFillKind::fkGrad);
    ball->Fill().setFpStyle(TGradStyle::gs3D);
    ball->Fill().setFpColor1(0x404040);
    ball->Fill().setFpColor2(clWhite);
    TCanvasPanelEx* stacked = add(265, 80, 30, 110, "Stack");
    stacked->CaptionProp().setCpStyle(TCaptionStyle::cdHorizontal);
    TCanvasPanelEx* lamp = add(305, 80, 50, 50, "");
    SetStatusLedColor(lamp, 1, 0, 2);
    lamp->Fill().setFpKind(TFillKind::fkSym);
    lamp->Shape().setShShape(TPanelShape::psEllipse);
    TCanvasPanelEx* disabled = add(5, 140, 250, 50, "Disabled caption");
    disabled->setEnabled(false);
    parent.show();
    const QImage img = parent.grab().toImage();
    ctltest::saveImage(img, "panel-gallery");
    EXPECT_EQ(pixel(img, 0, 0), resolveColour(clBtnFace));
}

// A panel keeps its own font: the large bold font of the window bar it sits on is not its own.
TEST(CanvasPanelExTest, APanelDoesNotTakeItsParentsFont)
{
    QWidget window;
    QFont big = window.font();
    big.setPointSize(16);
    big.setBold(true);
    // Qt hands a parent's font down to its children, so it is set before the panel is made; the
    // panel has to refuse it from the start.
    window.setFont(big);
    ctl::TCanvasPanelEx panel(&window);
    EXPECT_FALSE(panel.font().bold());
    EXPECT_NE(panel.font().pointSize(), 16);
    // The same with a panel as the parent, whose large font was set on purpose. The bar lives on
    // the heap and is deleted by the window, while the button on the stack goes before both.
    auto* bar = new ctl::TCanvasPanelEx(&window);
    bar->setFont(big);
    ctl::TCanvasPanelEx button(bar);
    EXPECT_FALSE(button.font().bold());
}
