#pragma once
// How a log entry becomes lines, the same for the daily file and the log window's list:
// time stamp, a blank and the level tag on the first line, five blanks on every further line,
// then a blank and the text line. Control characters and direction marks of a text line are
// written as visible escapes (EscapeControlChars), in the file and the list alike.

#include "log/LogListEntry.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

// "[sys]" .. "[dbg]"; empty for a level outside 0..4.
QString LogLevelTag(int level);

// "dd.MM.yyyy hh:mm:ss,zzz" with the date, else "hh:mm:ss,zzz" (24-hour clock).
QString FormatLogTime(const QDateTime& time, bool withDate);

// Splits at CR, LF or CR LF. An empty text gives no line; a final line break no empty last line.
QStringList SplitLogLines(const QString& text);

struct TLogLine {
    QString Prefix; // time stamp and tag, or five blanks
    QString Text;   // the text line alone (what the display filter looks at)
    int Level = 3;

    QString Line() const { return Prefix + QLatin1Char(' ') + Text; }
    // The file's form, ending with CR LF.
    QByteArray FileLine() const;
    // Appends the file's form, before its conversion (a drain converts all its lines at once).
    void AppendFileLine(QString& to) const;
    // The list's form: cut after entryLen characters of text and marked with "...".
    QString DisplayLine(int entryLen) const;
};

// The lines of one entry; an entry without a time is stamped with writeTime.
std::vector<TLogLine> FormatLogEntry(const TLogListEntry& entry, bool withDate,
                                     const QDateTime& writeTime);
