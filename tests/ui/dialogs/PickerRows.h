#pragma once
// What a picker's list shows of its rows as painted: a row nobody picked is not marked in any way,
// so its top and bottom lines are the list's plain background (a focus box or a selection would
// draw there).

#include <QImage>
#include <QRect>
#include <QString>

#include <vector>

// The first marked point of the rows in a grab of the list's viewport, as text; empty when none.
inline QString MarkedRowPoint(const QImage& viewport, const std::vector<QRect>& rows, QRgb background)
{
    const qreal dpr = viewport.devicePixelRatio();
    for (std::size_t row = 0; row < rows.size(); ++row) {
        const QRect r = rows[row];
        if (!r.isValid())
            return QStringLiteral("row %1 not laid out").arg(row);
        for (int x = r.left(); x < viewport.width() / dpr; ++x)
            for (int y : {r.top(), r.bottom()})
                if (viewport.pixel(int(x * dpr), int(y * dpr)) != background)
                    return QStringLiteral("row %1 at %2,%3").arg(row).arg(x).arg(y);
    }
    return QString();
}
