/*
 * Converts dates, times and numbers to text and back under a TFormatSettings, and answers small
 * look-ups such as IPv4 equality, lamp colours and state words. The date and time routines first
 * pass the stored format through QtDateTimeFormat and then work in the C locale, so the system's
 * language does not alter a file or message. The parsers give nullopt for text that does not fit,
 * and a caller must test for it.
 */
#include "common/CommonDefs.h"

#include "common/GenRout.h"

#include <QLocale>
#include <QRegularExpression>

#include <array>

const TFormatSettings IsoFormatSettings = {"-", "yyyy-mm-dd", "yyyy-mm-dd", ":", "hh:mm:ss", "hh:mm:ss",
                                           ",", ".", "AM", "PM"};

// The time pattern sits in the long field because FormatTimeF and ParseTimeF read only that one.
// The empty decimal separator makes the number routines use a point.
const TFormatSettings FileDateFormatSettings = {"_", "dd_MM_yyyy", "", ":", "", "hh:mm ampm",
                                                "", "", "AM", "PM"};

TFormatSettings DefaultFormatCopy;

int InstanceNo = 0;

namespace {

// A locale's time format in the letters of TFormatSettings: the day-half marker becomes "ampm"
// and a time zone is dropped, since no other format here shows one.
QString TimeFormatLetters(QString format)
{
    // The blanks before the zone letters go with them, so "h:mm:ss AP t" ends as "h:mm:ss ampm".
    static const QRegularExpression zone(QStringLiteral("\\s*t+"));
    // The two-letter forms must stand first: otherwise the "A" of "AP" would match alone and leave
    // "ampmP".
    static const QRegularExpression marker(QStringLiteral("AP|ap|A|a"));
    format.remove(zone);
    format.replace(marker, QStringLiteral("ampm"));
    return format.trimmed();
}

// The first character of a format that is no format letter.
QString SeparatorOf(const QString& format, const QString& fallback)
{
    for (const QChar c : format)
        if (!c.isLetter() && !c.isSpace())
            return QString(c);
    return fallback;
}

} // namespace

TFormatSettings LocaleFormatSettings(const QLocale& locale)
{
    TFormatSettings fs;
    fs.shortDateFormat = locale.dateFormat(QLocale::ShortFormat);
    fs.longDateFormat = locale.dateFormat(QLocale::LongFormat);
    fs.shortTimeFormat = TimeFormatLetters(locale.timeFormat(QLocale::ShortFormat));
    fs.longTimeFormat = TimeFormatLetters(locale.timeFormat(QLocale::LongFormat));
    // Both separators are read out of formats stored just above, so those fields must be filled
    // first.
    fs.dateSeparator = SeparatorOf(fs.shortDateFormat, QStringLiteral("/"));
    fs.timeSeparator = SeparatorOf(fs.longTimeFormat, QStringLiteral(":"));
    fs.thousandSeparator = locale.groupSeparator();
    fs.decimalSeparator = locale.decimalPoint();
    fs.timeAMString = locale.amText();
    fs.timePMString = locale.pmText();
    return fs;
}

QString QtDateTimeFormat(const QString& format, bool isTime)
{
    QString f = format;
    // Must be read before the next line, which removes the "ampm" it looks for.
    const bool twelveHour = f.contains("ampm", Qt::CaseInsensitive);
    f.replace("ampm", "AP", Qt::CaseInsensitive);
    // Qt reads "MM" as month and "mm" as minutes, while the stored formats may use either for
    // both. "yyyy-mm-dd" becomes "yyyy-MM-dd" as a date, "hh:mm:ss" becomes "HH:mm:ss" as a time,
    // and "hh:mm ampm" becomes "hh:mm AP" with its 12-hour "hh".
    if (isTime) {
        f.replace("MM", "mm");
        f.replace("hh", twelveHour ? "hh" : "HH");
    } else {
        f.replace("mm", "MM");
    }
    return f;
}

QString FormatDateF(const QDate& date, const TFormatSettings& fs)
{
    return QLocale::c().toString(date, QtDateTimeFormat(fs.shortDateFormat, false));
}

QString FormatTimeF(const QTime& time, const TFormatSettings& fs)
{
    QString s = QLocale::c().toString(time, QtDateTimeFormat(fs.longTimeFormat, true));
    if (fs.longTimeFormat.contains("ampm", Qt::CaseInsensitive)) {
        // The C locale has written "AM" or "PM"; the format's own markers take their place here.
        s.replace("AM", fs.timeAMString);
        s.replace("PM", fs.timePMString);
    }
    return s;
}

QString FormatDateTimeF(const QDateTime& dt, const TFormatSettings& fs)
{
    return FormatDateF(dt.date(), fs) + " " + FormatTimeF(dt.time(), fs);
}

std::optional<QDate> ParseDateF(const QString& text, const TFormatSettings& fs)
{
    const QDate d = QLocale::c().toDate(text.trimmed(), QtDateTimeFormat(fs.shortDateFormat, false));
    if (!d.isValid())
        return std::nullopt;
    return d;
}

std::optional<QTime> ParseTimeF(const QString& text, const TFormatSettings& fs)
{
    const QTime t = QLocale::c().toTime(text.trimmed(), QtDateTimeFormat(fs.longTimeFormat, true));
    if (!t.isValid())
        return std::nullopt;
    return t;
}

QString FormatFloatF(double value, const TFormatSettings& fs)
{
    // Seventeen significant digits identify every finite double. The value also serves for NaN,
    // which equals nothing and so never ends the loop early.
    QString s = QString::number(value, 'g', 17);
    // The shortest text that reads back as the same number.
    for (int precision = 1; precision <= 17; ++precision) {
        const QString t = QString::number(value, 'g', precision);
        if (t.toDouble() == value) {
            s = t;
            break;
        }
    }
    // Low precisions can yield an exponent: 100 first matches as "1e+02". It is rewritten as
    // "100.000000000000000", then cut to "100." and "100"; the point keeps the zeros of the whole
    // part from being stripped.
    if (s.contains('e'))
        s = QString::number(value, 'f', 15).remove(QRegularExpression("0+$")).remove(QRegularExpression("\\.$"));
    s.replace('.', fs.decimalSeparator.isEmpty() ? QString(".") : fs.decimalSeparator);
    return s;
}

std::optional<double> ParseFloatF(const QString& text, const TFormatSettings& fs)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    if (!fs.decimalSeparator.isEmpty() && fs.decimalSeparator != ".") {
        // With a comma as separator "1,5" reads as 1.5, while "1.5" is refused, since after the
        // replacement the two could not be told apart.
        if (t.contains('.'))
            return std::nullopt;
        t.replace(fs.decimalSeparator, ".");
    }
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    if (!ok)
        return std::nullopt;
    return v;
}

bool IsEqualIpAddr(const QString& a, const QString& b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    const auto x = IpStrToInt(a);
    const auto y = IpStrToInt(b);
    return x && y && *x == *y;
}

std::optional<TStatusLampColours> StatusLampColours(int colour, int dim)
{
    // Indexed by colour, then by dim; each entry is border, fill1, fill2. Red is the lowest byte,
    // so 0x0000FF is red and 0x00FFFF yellow.
    static constexpr std::array<std::array<TStatusLampColours, 2>, 4> kLamps = {{
        {{{0xC0C0C0, 0xC0C0C0, 0x808080}, {0x5C5C5C, 0x808080, 0x000000}}},
        {{{0x80FF00, 0x00FF00, 0x02AE65}, {0x008000, 0x008000, 0x004000}}},
        {{{0x00FFFF, 0x00FFFF, 0x00A6A6}, {0x008080, 0x008080, 0x005151}}},
        {{{0x0000FF, 0x0000FF, 0x0080FF}, {0x000080, 0x000080, 0x000040}}},
    }};
    // The array's operator[] checks no bounds, and a negative value would turn into a huge index
    // in the casts below.
    if (colour < 0 || colour > 3 || dim < 0 || dim > 1)
        return std::nullopt;
    return kLamps[static_cast<std::size_t>(colour)][static_cast<std::size_t>(dim)];
}

int GetInstanceNo() { return 0; }

QString StatusWord(int state)
{
    switch (state) {
    case 1:
        return "OK";
    case 2:
        return "Wrn";
    case 3:
        return "Err";
    case 4:
        return "NA";
    default:
        return QString();
    }
}
