// The round shapes of every painted control, pixel by pixel over their whole edge: the border
// line runs along the edge of the region the control paints or is clipped to, with no gap and
// no pixel inside it, no fill pixel lies outside the border, and the shape is even (mirror
// symmetric, touching all four sides). A few sizes each, 14 x 14 among them.
#include "controls/BevelLabel.h"
#include "controls/CanvasPanelEx.h"
#include "controls/ColorFrames.h"
#include "controls/LedLabel.h"
#include "controls/MyColorButton.h"
#include "controls/ShapeLayers.h"
#include "tests/controls/ControlTestSupport.h"

#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace ctl;
using ctltest::pixel;

namespace {

constexpr TColor kOutside = 0x204060;
constexpr TColor kBorder = 0x13579B;
constexpr TColor kFill = 0x00C000;

struct Size {
    int w, h;
};
const Size kSizes[] = {{14, 14}, {15, 9}, {10, 10}, {20, 20}, {41, 24}, {60, 31}};

std::string name(const char* what, Size s, int extra = -1)
{
    std::string n = std::string(what) + "-" + std::to_string(s.w) + "x" + std::to_string(s.h);
    if (extra >= 0)
        n += "-" + std::to_string(extra);
    return n;
}

// The region as a predicate; pixels outside the image are outside.
using Inside = std::function<bool(int, int)>;

// Every region pixel with a 4-neighbour outside must be border (the border is closed and no fill
// lies outside it); every border pixel must touch the outside (8-neighbourhood: it lies on the
// edge); no border colour outside the region; the region is even.
void expectBorderOnTheEdge(const QImage& img, const Inside& inside, const std::string& what)
{
    SCOPED_TRACE(what);
    const int w = img.width();
    const int h = img.height();
    auto in = [&](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h && inside(x, y); };
    int gaps = 0, strays = 0, outside = 0, regionPixels = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const bool border = pixel(img, x, y) == kBorder;
            if (!in(x, y)) {
                if (border && ++outside <= 3)
                    ADD_FAILURE() << "border pixel outside the region at " << x << "," << y;
                continue;
            }
            ++regionPixels;
            const bool edge4 = !in(x - 1, y) || !in(x + 1, y) || !in(x, y - 1) || !in(x, y + 1);
            bool edge8 = edge4;
            for (int dy = -1; dy <= 1 && !edge8; ++dy)
                for (int dx = -1; dx <= 1 && !edge8; ++dx)
                    edge8 = !in(x + dx, y + dy);
            if (edge4 && !border && ++gaps <= 3)
                ADD_FAILURE() << "edge pixel " << x << "," << y << " is not border but " << std::hex
                              << pixel(img, x, y);
            if (border && !edge8 && ++strays <= 3)
                ADD_FAILURE() << "border pixel " << x << "," << y << " inside the region";
        }
    }
    EXPECT_EQ(gaps, 0);
    EXPECT_EQ(strays, 0);
    EXPECT_EQ(outside, 0);
    ASSERT_GT(regionPixels, 0);

    // Even: mirror symmetric both ways, every row one run, all four sides touched.
    int asymmetric = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (in(x, y) != in(w - 1 - x, y) || in(x, y) != in(x, h - 1 - y))
                ++asymmetric;
    EXPECT_EQ(asymmetric, 0);
    for (int y = 0; y < h; ++y) {
        int runs = 0;
        for (int x = 0; x < w; ++x)
            if (in(x, y) && !in(x - 1, y))
                ++runs;
        EXPECT_EQ(runs, 1) << "row " << y;
    }
    bool top = false, bottom = false, left = false, right = false;
    for (int x = 0; x < w; ++x) {
        top = top || in(x, 0);
        bottom = bottom || in(x, h - 1);
    }
    for (int y = 0; y < h; ++y) {
        left = left || in(0, y);
        right = right || in(w - 1, y);
    }
    EXPECT_TRUE(top && bottom && left && right);
}

Inside paintedIn(const QImage& img)
{
    return [img](int x, int y) { return pixel(img, x, y) != kOutside; };
}

Inside regionOf(const QRegion& region)
{
    return [region](int x, int y) { return region.contains(QPoint(x, y)); };
}

// A parent in the outside colour with the control at (10, 10); the control's square is cut out.
struct Host {
    Host(Size s)
    {
        parent.resize(s.w + 20, s.h + 20);
        parent.setAutoFillBackground(true);
        QPalette pal = parent.palette();
        pal.setColor(QPalette::Window, toQColor(kOutside));
        parent.setPalette(pal);
    }
    QImage image(Size s)
    {
        parent.show();
        return parent.grab().toImage().copy(10, 10, s.w, s.h);
    }
    QWidget parent;
};

struct RoundShape {
    const char* name;
    TPanelShape shape;
    int edge;
};
const RoundShape kPanelShapes[] = {
    {"ellipse", TPanelShape::psEllipse, 0}, {"roundrect5", TPanelShape::psRoundRect, 5},
    {"roundrect10", TPanelShape::psRoundRect, 10}, {"roundrect16", TPanelShape::psRoundRect, 16}};

} // namespace

TEST(RoundShapes, LedBorderLiesOnTheEdge)
{
    struct Fill {
        TFillKind kind;
        TGradStyle style;
    };
    const Fill fills[] = {{TFillKind::fkNone, TGradStyle::gsVertical},
                          {TFillKind::fkGrad, TGradStyle::gs3D},
                          {TFillKind::fkGrad, TGradStyle::gsDiagonalRising}};
    for (const RoundShape& shape : kPanelShapes) {
        for (Size s : kSizes) {
            for (int f = 0; f < 3; ++f) {
                Host host(s);
                auto* led = new TLedLabel(&host.parent);
                led->setGeometry(10, 10, s.w, s.h);
                led->LedShape().setShShape(shape.shape);
                led->LedShape().setShEdge(shape.edge);
                led->LedBorder().setFpWidth(1);
                led->LedBorder().setFpColor(kBorder);
                led->LedFill().setFpKind(fills[f].kind);
                led->LedFill().setFpStyle(fills[f].style);
                led->LedColor().setLlBorder(1);
                led->setLedOn(true);
                const QImage img = host.image(s);
                const std::string n = name((std::string("led-") + shape.name).c_str(), s, f);
                ctltest::saveImage(img, QString::fromStdString("round-" + n));
                expectBorderOnTheEdge(img, paintedIn(img), n);
            }
        }
    }
}

TEST(RoundShapes, PanelBorderLiesOnTheEdge)
{
    for (const RoundShape& shape : kPanelShapes) {
        for (Size s : kSizes) {
            for (int bevel : {0, 1}) {
                Host host(s);
                auto* panel = new TCanvasPanelEx(&host.parent);
                panel->setGeometry(10, 10, s.w, s.h);
                panel->Shape().setShShape(shape.shape);
                panel->Shape().setShEdgeX(shape.edge);
                panel->Shape().setShEdgeY(shape.edge);
                panel->PanelMain().setBmBkgndColor(kFill);
                panel->PanelMain().setBmBorderLineColor(kBorder);
                panel->BevelProp().setBpWidth(bevel);
                const QImage img = host.image(s);
                const std::string n = name((std::string("panel-") + shape.name).c_str(), s, bevel);
                ctltest::saveImage(img, QString::fromStdString("round-" + n));
                expectBorderOnTheEdge(img, paintedIn(img), n);
            }
        }
    }
}

TEST(RoundShapes, BevelLabelBorderLiesOnTheEdge)
{
    for (const RoundShape& shape : kPanelShapes) {
        for (Size s : kSizes) {
            for (bool gradient : {false, true}) {
                TBevelLabel label;
                label.resize(s.w, s.h);
                label.LabelShape().setShShape(shape.shape);
                label.LabelShape().setShEdge(shape.edge);
                label.LabelFill().setFpColor1(kFill);
                label.LabelFill().setFpColor2(clWhite);
                label.LabelFill().setFpKind(gradient ? TFillKind::fkGrad : TFillKind::fkNone);
                label.LabelFill().setFpStyle(TGradStyle::gs3D);
                label.LabelBorder().setFpWidth(1);
                label.LabelBorder().setFpColor(kBorder);
                const QImage img = label.renderImage(kOutside);
                const std::string n = name((std::string("label-") + shape.name).c_str(), s, gradient);
                ctltest::saveImage(img, QString::fromStdString("round-" + n));
                expectBorderOnTheEdge(img, paintedIn(img), n);
            }
        }
    }
}

TEST(RoundShapes, FramedPanelBorderLiesOnTheWindowRegionEdge)
{
    for (TBevelShape shape : {TBevelShape::bsRound, TBevelShape::bsRoundRect}) {
        for (Size s : kSizes) {
            QWidget parent;
            auto* frame = new TColorFrames(&parent);
            frame->resize(s.w, s.h);
            frame->BevelMain().setBmShape(shape);
            frame->BevelMain().setBmBorderLineWidth(1);
            frame->BevelMain().setBmBorderLineColor(kBorder);
            frame->BevelOuterSub().setBpWidth(std::min(s.w, s.h) / 4);
            const QImage img = frame->renderImage();
            const std::string n = name(shape == TBevelShape::bsRound ? "frame-round" : "frame-roundrect", s);
            ctltest::saveImage(img, QString::fromStdString("round-" + n));
            expectBorderOnTheEdge(img, regionOf(frame->mask()), n);
        }
    }
}

TEST(RoundShapes, ShapedButtonBorderLiesOnTheEdge)
{
    for (TBevelShape shape : {TBevelShape::bsRound, TBevelShape::bsRoundRect}) {
        for (Size s : kSizes) {
            TMyColorButton button;
            button.resize(s.w, s.h);
            button.ButtonMain().setBmShape(shape);
            button.ButtonMain().setBmEdge(6);
            button.ButtonMain().setBmBkgndColor(kFill);
            button.ButtonMain().setBmBorderLineWidth(1);
            button.ButtonMain().setBmBorderLineColor(kBorder);
            button.ButtonSub().setBpWidth(2);
            const QImage img = button.renderImage(kOutside);
            const std::string n = name(shape == TBevelShape::bsRound ? "button-round" : "button-roundrect", s);
            ctltest::saveImage(img, QString::fromStdString("round-" + n));
            expectBorderOnTheEdge(img, paintedIn(img), n);
        }
    }
}

// The framed panel's ring, 12 lines of distinct greys, measured along rays from the centre of a
// round frame: as thick at the diagonals as at the top and the sides.
TEST(RoundShapes, FramedPanelRoundRingIsEvenAllRound)
{
    for (Size s : {Size{60, 60}, Size{90, 90}}) {
        QWidget parent;
        auto* frame = new TColorFrames(&parent);
        frame->resize(s.w, s.h);
        frame->BevelMain().setBmShape(TBevelShape::bsRound);
        const QImage img = frame->renderImage();
        ctltest::saveImage(img, QString::fromStdString("round-" + name("frame-ring", s)));
        const QRegion mask = frame->mask();
        const TColor inside = pixel(img, s.w / 2, s.h / 2);
        const double cx = s.w / 2.0, cy = s.h / 2.0;
        double thinnest = 1e9, thickest = 0;
        for (int degrees = 0; degrees < 360; degrees += 3) {
            const double a = degrees * M_PI / 180.0;
            double outer = -1, inner = -1;
            for (double t = 0; t < s.w / 2.0; t += 0.05) {
                const int x = static_cast<int>(std::floor(cx + t * std::cos(a)));
                const int y = static_cast<int>(std::floor(cy - t * std::sin(a)));
                if (!mask.contains(QPoint(x, y)))
                    break;
                if (pixel(img, x, y) != inside) {
                    if (inner < 0)
                        inner = t;
                    outer = t;
                }
            }
            ASSERT_GE(inner, 0) << degrees;
            thinnest = std::min(thinnest, outer - inner);
            thickest = std::max(thickest, outer - inner);
        }
        EXPECT_GE(thinnest, 10.5) << s.w;
        EXPECT_LE(thickest, 13.5) << s.w;
    }
}

// Every line of the frame's ring (one grey each) closes around the next: a pixel of line k with
// a neighbour in line k - 1 or outside is in line k, never further in.
TEST(RoundShapes, FramedPanelRingLinesCloseAroundEachOther)
{
    for (TBevelShape shape : {TBevelShape::bsRound, TBevelShape::bsRoundRect}) {
        QWidget parent;
        auto* frame = new TColorFrames(&parent);
        frame->resize(70, 44);
        frame->BevelMain().setBmShape(shape);
        frame->BevelMain().setBmEdge(24);
        const QImage img = frame->renderImage();
        const QRegion mask = frame->mask();
        // Default ring: greys 138, 148, ..., 248 from the outside in; the inside is the parent's.
        auto line = [&](int x, int y) -> int {
            if (x < 0 || y < 0 || x >= img.width() || y >= img.height() || !mask.contains(QPoint(x, y)))
                return -1;
            const TRGB c = SplitRGB(pixel(img, x, y));
            if (c.r == c.g && c.g == c.b && c.r >= 138 && c.r <= 248 && (c.r - 138) % 10 == 0)
                return (c.r - 138) / 10;
            return 12;
        };
        int wrong = 0;
        for (int y = 0; y < img.height(); ++y) {
            for (int x = 0; x < img.width(); ++x) {
                const int k = line(x, y);
                if (k < 0)
                    continue;
                const int lowest = std::min({line(x - 1, y), line(x + 1, y), line(x, y - 1), line(x, y + 1)});
                // A 4-neighbour one line further out (or outside) means this pixel is at most
                // one line further in.
                if (k > lowest + 1 && ++wrong <= 3)
                    ADD_FAILURE() << int(shape) << ": line " << k << " at " << x << "," << y << " next to "
                                  << lowest;
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

// The 3-D ball of an elliptic LED ends in the second colour: its innermost ring, the centre, is
// all of it, and the ring around it is one step before.
TEST(RoundShapes, LedBallCentreIsTheSecondColour)
{
    for (Size s : {Size{14, 14}, Size{20, 20}, Size{15, 15}}) {
        Host host(s);
        auto* led = new TLedLabel(&host.parent);
        led->setGeometry(10, 10, s.w, s.h);
        led->LedShape().setShShape(TPanelShape::psEllipse);
        led->LedFill().setFpKind(TFillKind::fkGrad);
        led->LedFill().setFpStyle(TGradStyle::gs3D);
        led->setLedOn(true); // red, lit: $0000FF to $9BCDFF
        const QImage img = host.image(s);
        ctltest::saveImage(img, QString::fromStdString("round-" + name("led-ball", s)));
        const int n = s.h / 2 + s.h % 2;
        const TShapeLayers layers({0, 0, s.w, s.h}, TPanelShape::psEllipse);
        int centre = 0;
        for (int y = 0; y < s.h; ++y) {
            for (int x = 0; x < s.w; ++x) {
                if (!layers.contains(n - 1, x, y))
                    continue;
                ++centre;
                EXPECT_EQ(pixel(img, x, y), 0x9BCDFF) << s.w << ": " << x << "," << y;
            }
        }
        EXPECT_GE(centre, 1) << s.w;
        int around = 0;
        for (int y = 0; y < s.h; ++y) {
            for (int x = 0; x < s.w; ++x) {
                if (!layers.contains(n - 2, x, y) || layers.contains(n - 1, x, y))
                    continue;
                ++around;
                EXPECT_NE(pixel(img, x, y), 0x9BCDFF) << s.w << ": " << x << "," << y;
            }
        }
        EXPECT_GE(around, 1) << s.w;
    }
}

// The layers themselves: each lies inside the one around it, less that one's edge; the region is
// the same pixel set; a 14 x 14 circle has six pixels in its top row, centred.
TEST(RoundShapes, LayersNestAndClose)
{
    for (const RoundShape& shape : kPanelShapes) {
        for (Size s : kSizes) {
            SCOPED_TRACE(name(shape.name, s));
            const TRect r{3, 5, 3 + s.w, 5 + s.h};
            const TShapeLayers layers(r, shape.shape, shape.edge, shape.edge);
            for (int k = 0; !layers.isEmpty(k); ++k) {
                const QRegion region = layers.region(k);
                for (int y = r.top - 1; y <= r.bottom; ++y) {
                    for (int x = r.left - 1; x <= r.right; ++x) {
                        const bool in = layers.contains(k, x, y);
                        ASSERT_EQ(region.contains(QPoint(x, y)), in) << k << ": " << x << "," << y;
                        if (layers.contains(k + 1, x, y)) {
                            ASSERT_TRUE(in) << k << ": " << x << "," << y;
                            ASSERT_TRUE(layers.contains(k, x - 1, y) && layers.contains(k, x + 1, y)
                                        && layers.contains(k, x, y - 1) && layers.contains(k, x, y + 1))
                                << k << ": " << x << "," << y;
                        }
                    }
                }
            }
        }
    }
    const TShapeLayers circle({0, 0, 14, 14}, TPanelShape::psEllipse);
    for (int x = 0; x < 14; ++x)
        EXPECT_EQ(circle.contains(0, x, 0), x >= 4 && x < 10) << x;
    EXPECT_TRUE(TShapeLayers({0, 0, 0, 5}, TPanelShape::psEllipse).isEmpty(0));
    EXPECT_TRUE(TShapeLayers({0, 0, 0, 5}, TPanelShape::psEllipse).region().isEmpty());
}
