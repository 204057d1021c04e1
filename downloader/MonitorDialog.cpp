#include "downloader/MonitorDialog.h"

#include "common/MonitorGeometry.h"
#include "controls/DialogSeam.h"

int ShowOwnMsgDlgOnMonitor(ctl::TMsgDlgType type, const QString& caption, const QString& text,
                           const QString& caption1, const QString& caption2, const QString& caption3, int glyph1,
                           int glyph2, int glyph3, int defaultIndex, int monitor)
{
    ctl::TMsgDlg dlg({type, caption, text, caption1, caption2, caption3, defaultIndex, glyph1, glyph2, glyph3});
    dlg.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    const QSize size = dlg.sizeHint().expandedTo(dlg.size());
    dlg.move(CenterOnMonitor(monitor, size.width(), size.height()));
    return ctl::DialogSeam::exec(dlg);
}
