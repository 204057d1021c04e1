#pragma once
// Small shared definitions of the console's windows and threads: the fixed date, time and number
// formats of files and messages, the comparison of IPv4 texts, the colours of the global status
// lamps, the instance number, the unique id counter and the short state words of the log.
// No widgets; StatusWord and the format routines are safe from any thread.

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTime>

#include <cstdint>
#include <optional>

// A date, time and number format. Formats use the letters of the stored files: "yyyy", "mm" or
// "MM" (month in a date, minutes after hours in a time), "dd", "hh", "ss" and "ampm" (12-hour
// clock with the markers).
struct TFormatSettings {
    QString dateSeparator;
    QString shortDateFormat;
    QString longDateFormat;
    QString timeSeparator;
    QString shortTimeFormat;
    QString longTimeFormat;
    QString thousandSeparator;
    QString decimalSeparator;
    QString timeAMString;
    QString timePMString;
};

// Dates, times and decimal numbers in every file and message ("yyyy-mm-dd", "hh:mm:ss", ".").
extern const TFormatSettings IsoFormatSettings;
// The date part of backup file names ("dd_MM_yyyy"; time "hh:mm ampm").
extern const TFormatSettings FileDateFormatSettings;
// The platform's default format, copied by the start-up.
extern TFormatSettings DefaultFormatCopy;
// The formats of a locale (the system's by default) in the letters above; the time formats
// without a time zone.
TFormatSettings LocaleFormatSettings(const QLocale& locale);

// Date by the short date format, time by the long time format.
QString FormatDateF(const QDate& date, const TFormatSettings& fs);
QString FormatTimeF(const QTime& time, const TFormatSettings& fs);
// Date, a blank, time.
QString FormatDateTimeF(const QDateTime& dt, const TFormatSettings& fs);
std::optional<QDate> ParseDateF(const QString& text, const TFormatSettings& fs);
std::optional<QTime> ParseTimeF(const QString& text, const TFormatSettings& fs);
// Shortest round-trip text with the format's decimal separator and no thousands groups.
QString FormatFloatF(double value, const TFormatSettings& fs);
std::optional<double> ParseFloatF(const QString& text, const TFormatSettings& fs);
// The Qt format string for a format of the letters above.
QString QtDateTimeFormat(const QString& format, bool isTime);

// True when both texts are non-empty dotted IPv4 addresses of the same number.
bool IsEqualIpAddr(const QString& a, const QString& b);

// Border and fill colours ($00BBGGRR) of a global status lamp: colour 0 grey, 1 green,
// 2 yellow, 3 red; dim 0 lit, 1 dim. None for other values.
struct TStatusLampColours {
    std::int32_t border = 0;
    std::int32_t fill1 = 0;
    std::int32_t fill2 = 0;
    bool operator==(const TStatusLampColours&) const = default;
};
std::optional<TStatusLampColours> StatusLampColours(int colour, int dim);

// The program's instance number, 1 to 15, fixed before any window exists; 0 until then.
extern int InstanceNo;
// The instance key of the window position store, shared by all instances: always 0.
int GetInstanceNo();

// "OK", "Wrn", "Err", "NA" for the states 1 to 4; an empty text otherwise.
QString StatusWord(int state);
