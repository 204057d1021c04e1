#pragma once
// The console's side of the update: it writes the downloader configuration file (root
// "downloader_config") and starts the downloader with "-f" and that file's path, without
// waiting. The start-up owns the one launcher of the run; window thread only, no locks.

#include <QByteArray>
#include <QString>

#include <cstdint>

class TAppDownloader {
public:
    explicit TAppDownloader(QString appName);
    // Deletes the last configuration file when the downloader has not taken it.
    ~TAppDownloader();
    TAppDownloader(const TAppDownloader&) = delete;
    TAppDownloader& operator=(const TAppDownloader&) = delete;

    void SetUpdUrl(const QString& url) { m_updUrl = url; }
    void SetCurrVersion(const QString& version) { m_currVersion = version; }
    // The console's process id: the downloader waits for it to end after the close request.
    void SetAppHwnd(int32_t pid) { m_appHwnd = pid; }
    void SetAppSetup(bool on) { m_appSetup = on; }
    void SetAutoStart(bool on) { m_autoStart = on; }
    void SetDownloaderExe(const QString& path) { m_downloaderExe = path; }
    void SetAppVerHint(int32_t hint) { m_appVerHint = hint; }
    void SetFlags(int32_t flags) { m_flags = flags; }
    // Where and with which one-time token the downloader asks the console to close.
    void SetAppEndpoint(const QString& name) { m_appEndpoint = name; }
    void SetCloseToken(const QByteArray& token) { m_closeToken = token; }
    // The folder of the configuration files; default the user's home folder.
    void SetProfileDir(const QString& dir) { m_profileDir = dir; }

    QString AppName() const { return m_appName; }
    int32_t AppVerHint() const { return m_appVerHint; }
    int32_t AppMonIdx() const { return m_appMonIdx; }
    QString ConfigFile() const { return m_configFile; }
    QString DownloaderExe() const { return m_downloaderExe; }
    qint64 LastPid() const { return m_pid; }

    bool DownloaderExists() const;
    // Writes a new configuration file and starts the downloader on it; nothing without one.
    void Start(int monitor);
    // The configuration document; the file is readable by the user only (it carries the token)
    // and replaces an existing one in one step.
    bool WriteConfig(const QString& path) const;
    QByteArray ConfigXml() const;

private:
    QString m_appName;
    QString m_updUrl;
    QString m_currVersion;
    int32_t m_appHwnd = 0;
    bool m_appSetup = false;
    bool m_autoStart = false;
    QString m_downloaderExe;
    int32_t m_appVerHint = 0;
    int32_t m_appMonIdx = 0;
    int32_t m_flags = 0;
    qint64 m_pid = 0;
    QString m_configFile;
    QString m_appEndpoint;
    QByteArray m_closeToken;
    QString m_profileDir;
};
