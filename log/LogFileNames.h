#pragma once
// Names of the files the log writes: the daily file "<n>_<yyyy_MM_dd>.log" and its archive
// "log_<n>_<yyyy_MM_dd>.zip". Anything else in a log folder belongs to someone else and is
// never listed, packed or deleted.

#include <QDate>
#include <QString>

// logPath ends with "/".
QString DailyLogFileName(const QString& logPath, int instance, const QDate& day);

bool IsDailyLogName(const QString& bareName, int instance);
bool IsLogArchiveName(const QString& bareName, int instance);

// The instance number of a daily file's bare name, or 0 when the name is not one.
int DailyLogInstance(const QString& bareName);

// "1_2024_05_30.log" -> "log_1_2024_05_30.zip"
QString LogArchiveName(const QString& dailyBareName);

// Adds a final "/" to a non-empty path that lacks one.
QString WithTrailingSeparator(const QString& path);

// The per-instance names in the data folder (dataDir ends with "/"): "log_<n>.ini",
// "logfltlist_<n>.xml" and the default log folder "Log_<n>/".
QString LogIniFileName(const QString& dataDir, int instance);
QString LogFilterFileName(const QString& dataDir, int instance);
QString DefaultLogDirName(const QString& dataDir, int instance);
