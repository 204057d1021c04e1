#pragma once
// The downloader's configuration, read once from the file the console wrote (root
// "downloader_config") and then deleted. A value type; the reader is stateless.

#include <QByteArray>
#include <QString>

#include <cstdint>

struct TDownloaderConfig {
    QString AppName;
    QString UpdUrl;
    QString CurrVersion;
    int32_t AppHwnd = 0;     // the console's process id; 0: no console to close
    bool AppSetup = true;
    bool AutoStart = false;
    bool AppVerHint = false;
    int32_t AppMonIdx = 1;
    int32_t Flags = 0;       // bit 0: close the console with UM_CLOSE_FOR_UPDATE
    QString AppEndpoint;     // the console's close endpoint
    QByteArray CloseToken;   // its one-time token
};

// Reads path into config (elements missing or without text keep the defaults). False when the
// file is missing, not well-formed, has another root or holds a number that is no number.
// The file is deleted once read, whether it could be used or not, but only under a name of the
// console's pattern ("<digits>.xml"), so that "-f" cannot be used to delete any other file.
bool ReadDownloaderConfig(const QString& path, TDownloaderConfig& config);

// The configuration's bytes into config (unchanged when false): false when they are not
// well-formed, have another root or hold a number that is no number. wellFormed tells whether
// they were read as a configuration at all.
bool ReadDownloaderConfigText(const QByteArray& text, TDownloaderConfig& config, bool& wellFormed);
