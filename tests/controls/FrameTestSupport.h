#pragma once
// Helpers of the framed panel and shaped button tests: a parent that counts what reaches it
// (presses and the hover checks its painted children post) and grey-level reads.

#include "controls/OwnControl.h"

#include "tests/controls/ControlTestSupport.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPalette>
#include <QWidget>

namespace ctltest {

class CountingParent : public QWidget {
public:
    explicit CountingParent(QWidget* parent = nullptr) : QWidget(parent) {}
    int presses = 0;
    int enterChecks = 0;
    int leaveChecks = 0;

    void setColour(ctl::TColor c)
    {
        QPalette pal = palette();
        pal.setColor(QPalette::Window, ctl::toQColor(c));
        setPalette(pal);
        setAutoFillBackground(true);
    }
    // Delivers the posted hover checks.
    void deliverPosted() { QCoreApplication::sendPostedEvents(this, 0); }

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
    bool event(QEvent* e) override
    {
        if (e->type() == ctl::HoverCheckEvent::eventType()) {
            if (static_cast<ctl::HoverCheckEvent*>(e)->kind() == ctl::HoverCheckEvent::Enter)
                ++enterChecks;
            else
                ++leaveChecks;
            return true;
        }
        return QWidget::event(e);
    }
};

// Red channel of a pixel, for grey ramps.
inline int grey(const QImage& img, int x, int y) { return ctl::SplitRGB(pixel(img, x, y)).r; }

} // namespace ctltest
