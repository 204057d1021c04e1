#pragma once
// The shared dialog routines of the windows: the question through the message dialog, the wait
// window over a busy window, and a busy wait that keeps the windows alive.

#include "controls/MsgDlg.h"

#include <QString>
#include <QWidget>

namespace ctl {

// Shows a TMsgDlg modally (through DialogSeam) and returns its result: 1 for the OK button,
// 2 for Cancel, 7 for No.
int ShowMsgDlg(TMsgDlgType type, const QString& caption, const QString& text, const QString& caption1,
               const QString& caption2, const QString& caption3, int glyph1, int glyph2, int glyph3,
               int defaultIndex);

// Shows the wait window (Wait_Form) over a visible calling window; nothing when the caller is
// gone or hidden, no wait window exists, or it already shows.
void ShowWaitForm(int mode, QWidget* caller);
// Closes the wait window when it is showing (it stays up at least 400 ms from its show).
void HideWaitForm();

// Returns after ms milliseconds, handling the application's events meanwhile (timers and
// handlers run during the wait). Measured on the monotonic clock.
void DelayMs(int ms);

} // namespace ctl
