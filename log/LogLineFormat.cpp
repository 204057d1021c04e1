#include "log/LogLineFormat.h"

#include "common/ControlChars.h"

#include <QRegularExpression>

#include <algorithm>

QString LogLevelTag(int level)
{
    static const char* const tags[] = {"[sys]", "[err]", "[wrn]", "[inf]", "[dbg]"};
    if (level < 0 || level > 4)
        return {};
    return QString::fromLatin1(tags[level]);
}

QString FormatLogTime(const QDateTime& time, bool withDate)
{
    return time.toString(withDate ? QStringLiteral("dd.MM.yyyy HH:mm:ss,zzz")
                                  : QStringLiteral("HH:mm:ss,zzz"));
}

QStringList SplitLogLines(const QString& text)
{
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = text.split(breaks);
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QByteArray TLogLine::FileLine() const
{
    return (Line() + QStringLiteral("\r\n")).toUtf8();
}

QString TLogLine::DisplayLine(int entryLen) const
{
    const qsizetype limit = Prefix.size() + std::max(entryLen, 0);
    if (Prefix.size() + 1 + Text.size() <= limit)
        return Line();
    // Only the shown part is copied: a row keeps no buffer the size of the whole text (a cut
    // string would keep its allocation), so the list holds rows times their shown length.
    const QString ellipsis = QStringLiteral("...");
    QString line;
    line.reserve(limit + ellipsis.size());
    line.append(QStringView(Prefix).left(limit));
    if (limit > Prefix.size()) {
        line.append(QLatin1Char(' '));
        line.append(QStringView(Text).left(limit - Prefix.size() - 1));
    }
    line.append(ellipsis);
    return line;
}

std::vector<TLogLine> FormatLogEntry(const TLogListEntry& entry, bool withDate,
                                     const QDateTime& writeTime)
{
    const QStringList texts = SplitLogLines(entry.Text);
    std::vector<TLogLine> lines;
    lines.reserve(texts.size());
    const QDateTime stamp = entry.Time.isValid() ? entry.Time : writeTime;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const QString prefix = i == 0
            ? FormatLogTime(stamp, withDate) + QLatin1Char(' ') + LogLevelTag(entry.Level)
            : QString(5, QLatin1Char(' '));
        // Every line of the file and the list passes here: what a server sent shows as text.
        lines.push_back({prefix, EscapeControlChars(texts[i]), entry.Level});
    }
    return lines;
}
