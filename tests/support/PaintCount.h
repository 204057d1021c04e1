#pragma once
// Counts the paint events that reach the widgets it is installed on, and keeps the region each
// was asked to paint.

#include <QEvent>
#include <QObject>
#include <QPaintEvent>
#include <QRegion>

struct TPaintCount : QObject {
    int Paints = 0;
    QRegion Painted;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++Paints;
            Painted += static_cast<QPaintEvent*>(event)->region();
        }
        return false;
    }
};
