/*
 * Shows a modal message dialog centred on one monitor and returns what the dialog seam returns.
 * The monitor number is settled before its rectangle is fetched, and centring is arranged before
 * the dialog runs.
 */
#include "downloader/MonitorDialog.h"

#include "common/MonitorGeometry.h"
#include "controls/DialogSeam.h"
#include "controls/WorkAreaFit.h"

#include <QRect>

int ShowOwnMsgDlgOnMonitor(ctl::TMsgDlgType type, const QString& caption, const QString& text,
                           const QString& caption1, const QString& caption2, const QString& caption3, int glyph1,
                           int glyph2, int glyph3, int defaultIndex, int monitor)
{
    ctl::TMsgDlg dlg({type, caption, text, caption1, caption2, caption3, defaultIndex, glyph1, glyph2, glyph3});
    dlg.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // Centred once it is shown, when its size and the window manager's frame are final.
    if (monitor < 1 || monitor > GetMonitorCount())
        monitor = 1;
    const TMonitorRect r = GetMonitorRects(monitor).Monitor;
    // QRect built from two points includes both corners, hence the minus one: edges 0 and 1920
    // give columns 0 to 1919.
    ctl::KeepCentredIn(dlg, QRect(QPoint(r.Left, r.Top), QPoint(r.Right - 1, r.Bottom - 1)));
    return ctl::DialogSeam::exec(dlg);
}
