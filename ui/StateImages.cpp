/*
 * Draws the lamp icons with QPainter and keeps them in a static list that the first call builds.
 */
#include "ui/StateImages.h"

#include <QPainter>
#include <QPixmap>

namespace {

QIcon Lamp(const QColor& colour, bool snmpMark)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(colour.darker(160));
    p.setBrush(colour);
    // The circle spans 2.5 to 13.5, which centres it in the 16-pixel image.
    p.drawEllipse(QRectF(2.5, 2.5, 11, 11));
    if (snmpMark) {
        p.setPen(QPen(Qt::magenta, 2));
        p.drawLine(3, 13, 13, 3);
    }
    return QIcon(pm);
}

} // namespace

const QVector<QIcon>& AmpelImages()
{
    // The position is the index: 0 to 4 are plain and 5 to 8 repeat 0 to 3 with the mark.
    static const QVector<QIcon> images = [] {
        const QColor grey(160, 160, 160), red(220, 30, 30), yellow(240, 200, 0), green(30, 170, 30);
        return QVector<QIcon>{Lamp(grey, false), Lamp(red, false), Lamp(yellow, false), Lamp(green, false),
            Lamp(QColor(200, 0, 200), false), Lamp(grey, true), Lamp(red, true), Lamp(yellow, true), Lamp(green, true)};
    }();
    return images;
}
