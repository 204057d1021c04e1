#pragma once
// The downloader's message dialog: the shared message dialog centred on a given monitor and kept
// above the other windows, shown through the one dialog seam. Window thread only.

#include "controls/MsgDlg.h"

#include <QString>

// As ctl::ShowMsgDlg, on monitor (1-based; an unknown number means the first).
int ShowOwnMsgDlgOnMonitor(ctl::TMsgDlgType type, const QString& caption, const QString& text,
                           const QString& caption1, const QString& caption2, const QString& caption3, int glyph1,
                           int glyph2, int glyph3, int defaultIndex, int monitor);
