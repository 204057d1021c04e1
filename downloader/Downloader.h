#pragma once
// One download of the update: the description (DownloadInfo) or the setup program
// (DownloadSetup), each ending in exactly one OnDownloaded or OnDownloadError, or in OnStopped
// after a break. The window that starts it owns it and frees it with deleteLater from its event
// handlers; it runs in the window thread, its worker (THttpSendThread) on its own thread, which
// reaches it only through queued calls and the shared atomic result. No locks.

#include "downloader/HttpSendThread.h"
#include "downloader/UpdateInfo.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <memory>

class TDownloader : public QObject {
    Q_OBJECT
public:
    // dest: the description's local path, or the setup's file name below url. The setup is
    // always written into privateDir under the plain name part of dest.
    TDownloader(QString appName, QString url, QString dest, QString currVersion, QString privateDir);
    ~TDownloader() override;

    bool DownloadInfo();
    bool DownloadSetup();
    bool CheckNewVersion();
    TUpdateInfo GetUpdateInfo() const { return m_info; }
    QString LocalFile() const { return m_localFile; }
    QString RequestedUrl() const { return m_requested; }
    bool Running() const { return m_running; }
    // Why the last download failed, in words for the operator; empty after a success.
    QString Reason() const { return m_reason; }

    // The owner's stop request; the next wait tick ends the download silently.
    void SetBreak() { m_break = true; }
    bool Break() const { return m_break; }

    // Whole-download limit of the description, no-progress limit of the setup, size caps.
    void SetLimits(int64_t infoLimitMs, int64_t setupIdleMs);
    void SetMaxBytes(int64_t infoMax, int64_t setupMax);

    static constexpr int WAIT_TICK_MS = 1000;

signals:
    void OnDownloaded(TDownloader* sender);
    void OnDownloadError(TDownloader* sender, int code);
    void OnStopped(TDownloader* sender);
    // The worker's progress while the download runs: the announced length (PROGRESS_MAXIMUM) or
    // the bytes so far (PROGRESS_POSITION). The window connects it queued.
    void OnDownloadProgress(int kind, qint64 value);

public slots:
    // The 1000 ms tick of the wait: break and time limits.
    void WaitTick();

private:
    void Begin(const QString& url, const QString& localFile, bool info);
    void WorkerDone(const QString& reason);
    void WorkerProgress(int kind, int64_t value);
    void End(int code, const QString& reason);

    QString m_appName;
    QString m_url;
    QString m_dest;
    QString m_currVersion;
    QString m_privateDir;
    QString m_requested;
    QString m_localFile;
    QString m_reason;
    TUpdateInfo m_info;
    std::shared_ptr<TDownloadResult> m_result = std::make_shared<TDownloadResult>();
    std::unique_ptr<THttpSendThread> m_worker;
    QTimer m_waitTimer;
    bool m_info_download = true;
    bool m_running = false;
    bool m_break = false;
    uint64_t m_startTick = 0;
    uint64_t m_progressTick = 0;
    int64_t m_infoLimitMs = 10000;
    int64_t m_setupIdleMs = 120000;
    int64_t m_infoMax = 1024 * 1024;
    int64_t m_setupMax = int64_t(2) * 1024 * 1024 * 1024;
};
