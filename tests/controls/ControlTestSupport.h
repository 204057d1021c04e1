#pragma once
// Small helpers of the control tests: synthetic mouse events with explicit global positions,
// pixel reads as colour numbers, and saving rendered images for a person to look at.

#include "controls/Colour.h"
#include "tests/support/TestEnv.h"

#include <QCoreApplication>
#include <QDir>
#include <QEnterEvent>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

namespace ctltest {

inline void sendMouse(QWidget* w, QEvent::Type type, QPoint local, QPoint global,
                      Qt::MouseButton button = Qt::LeftButton, Qt::MouseButtons buttons = Qt::LeftButton)
{
    QMouseEvent ev(type, QPointF(local), QPointF(global), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &ev);
}

inline void press(QWidget* w, QPoint local)
{
    sendMouse(w, QEvent::MouseButtonPress, local, w->mapToGlobal(local));
}

inline void release(QWidget* w, QPoint local)
{
    sendMouse(w, QEvent::MouseButtonRelease, local, w->mapToGlobal(local), Qt::LeftButton, Qt::NoButton);
}

inline void sendEnter(QWidget* w)
{
    QEnterEvent ev(QPointF(1, 1), QPointF(1, 1), w->mapToGlobal(QPointF(1, 1)));
    QCoreApplication::sendEvent(w, &ev);
}

inline void sendLeave(QWidget* w)
{
    QEvent ev(QEvent::Leave);
    QCoreApplication::sendEvent(w, &ev);
}

// Pixel (x, y) as a colour number ($00BBGGRR).
inline ctl::TColor pixel(const QImage& img, int x, int y) { return ctl::fromQColor(img.pixelColor(x, y)); }

// Largest channel difference between two colour numbers.
inline int colourDistance(ctl::TColor a, ctl::TColor b)
{
    const ctl::TRGB x = ctl::SplitRGB(a);
    const ctl::TRGB y = ctl::SplitRGB(b);
    return std::max({std::abs(x.r - y.r), std::abs(x.g - y.g), std::abs(x.b - y.b)});
}

inline QImage blankImage(int w, int h, ctl::TColor c)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(ctl::toQColor(c));
    return img;
}

// TestEnv::outputDir() is compiled into the shared test main, which does not see the build's
// output folder; this test target does, so prefer it.
inline QString imageDir()
{
#ifdef ORVANTA_TEST_OUTPUT_DIR
    return QString(ORVANTA_TEST_OUTPUT_DIR) + "/controls/";
#else
    return TestEnv::outputDir() + "controls/";
#endif
}

// Small pictures are also saved enlarged, pixel for pixel, so that single pixels can be seen.
inline void saveImage(const QImage& img, const QString& name)
{
    QDir().mkpath(imageDir());
    img.save(imageDir() + name + ".png");
    const int longest = std::max(img.width(), img.height());
    if (longest > 0 && longest < 200) {
        const int factor = std::max(2, 400 / longest);
        img.scaled(img.size() * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation)
            .save(imageDir() + name + QString("-x%1.png").arg(factor));
    }
}

} // namespace ctltest
