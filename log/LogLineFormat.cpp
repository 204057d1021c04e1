#include "log/LogLineFormat.h"

#include "common/ControlChars.h"

#include <QRegularExpression>

#include <algorithm>
#include <iterator>

QString LogLevelTag(int level)
{
    static const char* const tags[] = {"[sys]", "[err]", "[wrn]", "[inf]", "[dbg]"};
    if (level < 0 || level > 4)
        return {};
    return QString::fromLatin1(tags[level]);
}

QString FormatLogTime(const QDateTime& time, bool withDate)
{
    // Every log line is stamped here: the digits are written directly (what the format below
    // gives for the years 1 to 9999), the format is used for the other years only.
    const QDate date = time.date();
    if (time.isValid() && date.year() >= 1 && date.year() <= 9999) {
        const QTime clock = time.time();
        // Each field with its digits and the sign after it (none after the last).
        const struct {
            int Value, Digits;
            char After;
        } fields[] = {{date.day(), 2, '.'}, {date.month(), 2, '.'}, {date.year(), 4, ' '},
                     {clock.hour(), 2, ':'}, {clock.minute(), 2, ':'}, {clock.second(), 2, ','}, {clock.msec(), 3, 0}};
        char text[24];
        int n = 0;
        for (std::size_t f = withDate ? 0 : 3; f < std::size(fields); ++f) {
            int value = fields[f].Value;
            for (int i = fields[f].Digits - 1; i >= 0; --i, value /= 10)
                text[n + i] = static_cast<char>('0' + value % 10);
            n += fields[f].Digits;
            if (fields[f].After)
                text[n++] = fields[f].After;
        }
        return QString::fromLatin1(text, n);
    }
    return time.toString(withDate ? QStringLiteral("dd.MM.yyyy HH:mm:ss,zzz")
                                  : QStringLiteral("HH:mm:ss,zzz"));
}

QStringList SplitLogLines(const QString& text)
{
    // Most texts are one line: no search by the pattern for them.
    if (!text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text.isEmpty() ? QStringList() : QStringList{text};
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = text.split(breaks);
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QByteArray TLogLine::FileLine() const
{
    QString line;
    AppendFileLine(line);
    return line.toUtf8();
}

void TLogLine::AppendFileLine(QString& to) const
{
    to += Prefix;
    to += QLatin1Char(' ');
    to += Text;
    to += QLatin1String("\r\n");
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
