#include "log/LogLineFormat.h"

#include <QRegularExpression>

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
    QString line = Line();
    const qsizetype limit = Prefix.size() + entryLen;
    if (line.size() > limit) {
        line.truncate(limit);
        line += QStringLiteral("...");
    }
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
        lines.push_back({prefix, texts[i], entry.Level});
    }
    return lines;
}
