#pragma once
// One queued log entry. The queue owns it until the log window's drain has written it.

#include <QDateTime>
#include <QString>

struct TLogListEntry {
    QString Text;    // may hold several lines (CR, LF or CR LF)
    int Level = 3;   // 0 sys .. 4 debug
    bool Tag = true; // passed by every caller; the writer does not use it
    QDateTime Time;  // an invalid time stands for the moment of writing
};
