/*
 * Thin wrappers over the message dialog, the shared Wait_Form and a nested event loop. The message
 * dialog runs through DialogSeam, so a queued answer takes the place of its modal run.
 */
#include "controls/CommonDialogs.h"

#include "controls/DialogSeam.h"
#include "controls/WaitForm.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace ctl {

int ShowMsgDlg(TMsgDlgType type, const QString& caption, const QString& text, const QString& caption1,
               const QString& caption2, const QString& caption3, int glyph1, int glyph2, int glyph3,
               int defaultIndex)
{
    TMsgDlg dlg({type, caption, text, caption1, caption2, caption3, defaultIndex, glyph1, glyph2, glyph3});
    return DialogSeam::exec(dlg);
}

void ShowWaitForm(int mode, QWidget* caller)
{
    if (!caller || !caller->isVisible() || !Wait_Form)
        return;
    Wait_Form->ShowOver(mode, caller);
}

void HideWaitForm()
{
    if (Wait_Form)
        Wait_Form->CloseWait();
}

void DelayMs(int ms)
{
    if (ms <= 0)
        return;
    QElapsedTimer elapsed;
    elapsed.start();
    // A timer can fire slightly early, so the clock ends the wait. The floor of 1 covers time
    // running past ms between the check and the subtraction.
    while (elapsed.elapsed() < ms) {
        QEventLoop loop;
        QTimer::singleShot(std::max<qint64>(1, ms - elapsed.elapsed()), &loop, &QEventLoop::quit);
        loop.exec();
    }
}

} // namespace ctl
