// Milliseconds per fill of a panel-sized rectangle, for every gradient style, drawn into an
// off-screen image as the painted controls do.
// Usage: orvanta_bench_gradient [width=1920] [height=30] [rounds=20]

#include "controls/Gradient.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <chrono>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    // The platform plugin is picked while QGuiApplication is constructed, so the variable has to
    // be set before that. A value already in the environment is kept; otherwise offscreen lets the
    // run go without a display.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    const int width = argc > 1 ? std::atoi(argv[1]) : 1920;
    const int height = argc > 2 ? std::atoi(argv[2]) : 30;
    // atoi gives 0 for text that is no number; at least one round keeps the division below from
    // dividing by zero.
    const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 20;
    QImage img(width, height, QImage::Format_RGB32);
    // Indexed by the numeric style, so the order here must follow the values of TGradStyle from 0
    // to 9.
    const char* names[] = {"corner top-left", "corner top-right", "corner bottom-right", "corner bottom-left",
                           "diagonal rising", "diagonal falling", "symmetric", "horizontal", "pyramid",
                           "vertical"};
    std::printf("%d x %d, %d rounds\n", width, height, rounds);
    for (int style = 0; style <= 9; ++style) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < rounds; ++i) {
            // Made and ended in every round, so the painter's own set-up is part of the time.
            QPainter p(&img);
            ctl::DrawGradient(p, {0, 0, width, height}, 0x800000, 0xFFE0C0, static_cast<ctl::TGradStyle>(style),
                              false);
        }
        // The mean over the rounds: 20 rounds in 5 ms print as 0.250.
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / rounds;
        std::printf("%-20s %8.3f ms\n", names[style], ms);
    }
    return 0;
}
