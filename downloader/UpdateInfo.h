#pragma once
// The update description: which setup program is the newest for an application (root
// "brakovel_download", entries "download_entry"). A value type; the reader is stateless.

#include <QByteArray>
#include <QString>

#include <cstdint>

struct TUpdateInfo {
    QString AppName;
    QString CurrVersion;
    QString Version;
    QString FileName;
    QString Path;
    QString URL;
    int64_t Size = 0; // bytes of the last download, 0 when unknown
};

// Reads the description in file for appName (compared ignoring case; a later matching entry
// wins) into info. False, with info unchanged, when the file is missing, too large or not a
// well-formed description; a document with a DTD is refused, so no entity is ever expanded.
bool ParseUpdateInfo(const QString& file, const QString& appName, TUpdateInfo& info);
// The same for the description's bytes.
bool ParseUpdateInfoText(const QByteArray& text, const QString& appName, TUpdateInfo& info);
