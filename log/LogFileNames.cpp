/*
 * Builds the log's file names and recognises them again, so that housekeeping can tell an
 * instance's own files by name alone. The patterns check the shape and capture the instance
 * number, which is then compared as text.
 */
#include "log/LogFileNames.h"

#include <QRegularExpression>

namespace {

const QRegularExpression& dailyPattern()
{
    // Only digits are checked, not the calendar: 1_2024_99_99.log matches as well.
    static const QRegularExpression re(QStringLiteral("^([0-9]+)_[0-9]{4}_[0-9]{2}_[0-9]{2}\\.log$"));
    return re;
}

const QRegularExpression& archivePattern()
{
    static const QRegularExpression re(
        QStringLiteral("^log_([0-9]+)_[0-9]{4}_[0-9]{2}_[0-9]{2}\\.zip$"));
    return re;
}

bool matchesInstance(const QRegularExpression& re, const QString& bareName, int instance)
{
    const auto m = re.match(bareName);
    // Comparing text rather than numbers keeps 01_2024_05_30.log from passing as a file of
    // instance 1.
    return m.hasMatch() && m.captured(1) == QString::number(instance);
}

} // namespace

QString DailyLogFileName(const QString& logPath, int instance, const QDate& day)
{
    return logPath + QString::number(instance) + QLatin1Char('_') +
           day.toString(QStringLiteral("yyyy_MM_dd")) + QStringLiteral(".log");
}

bool IsDailyLogName(const QString& bareName, int instance)
{
    return matchesInstance(dailyPattern(), bareName, instance);
}

bool IsLogArchiveName(const QString& bareName, int instance)
{
    return matchesInstance(archivePattern(), bareName, instance);
}

int DailyLogInstance(const QString& bareName)
{
    const auto m = dailyPattern().match(bareName);
    if (!m.hasMatch())
        return 0;
    bool ok = false;
    const int n = m.captured(1).toInt(&ok);
    // A number too large for int gives 0, and so does one with leading zeros: 007 converts to 7,
    // whose text differs.
    return ok && QString::number(n) == m.captured(1) ? n : 0;
}

QString LogArchiveName(const QString& dailyBareName)
{
    QString name = dailyBareName;
    return QStringLiteral("log_") + name.replace(QStringLiteral(".log"), QStringLiteral(".zip"));
}

QString WithTrailingSeparator(const QString& path)
{
    // An empty path stays empty, since a lone separator would name the root folder.
    if (path.isEmpty() || path.endsWith(QLatin1Char('/')))
        return path;
    return path + QLatin1Char('/');
}

QString LogIniFileName(const QString& dataDir, int instance)
{
    // arg() applies to the literal before the folder is joined on, so a %1 inside dataDir is left
    // alone.
    return dataDir + QStringLiteral("log_%1.ini").arg(instance);
}

QString LogFilterFileName(const QString& dataDir, int instance)
{
    return dataDir + QStringLiteral("logfltlist_%1.xml").arg(instance);
}

QString DefaultLogDirName(const QString& dataDir, int instance)
{
    return dataDir + QStringLiteral("Log_%1/").arg(instance);
}
