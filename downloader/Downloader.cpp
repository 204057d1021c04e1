/*
 * Runs one download at a time and turns its outcome into a signal. Begin resets the state, creates
 * the local file and hands its descriptor to a worker; the worker's progress and finish calls are
 * posted back to this object's thread, where WorkerProgress and WorkerDone take them up. A
 * repeating timer ends a download that was broken off or ran out of time, and End settles success
 * and failure. While m_running is false, worker calls that arrive late are dropped.
 * CheckNewVersion afterwards reads the description left on disk.
 */
#include "downloader/Downloader.h"

#include "downloader/DownloadErrors.h"
#include "downloader/UpdateOrigin.h"
#include "downloader/Versions.h"
#include "platform/PostToThread.h"
#include "platform/TickCount.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>

TDownloader::TDownloader(QString appName, QString url, QString dest, QString currVersion, QString privateDir)
    : m_appName(std::move(appName)), m_url(std::move(url)), m_dest(std::move(dest)),
      m_currVersion(std::move(currVersion)), m_privateDir(std::move(privateDir))
{
    if (!m_privateDir.isEmpty() && !m_privateDir.endsWith('/'))
        m_privateDir += '/';
    m_waitTimer.setInterval(WAIT_TICK_MS);
    connect(&m_waitTimer, &QTimer::timeout, this, &TDownloader::WaitTick);
}

// The worker is asked to stop and joined here; the shared result outlives nothing it needs.
TDownloader::~TDownloader() = default;

void TDownloader::SetLimits(int64_t infoLimitMs, int64_t setupIdleMs)
{
    m_infoLimitMs = infoLimitMs;
    m_setupIdleMs = setupIdleMs;
}

void TDownloader::SetMaxBytes(int64_t infoMax, int64_t setupMax)
{
    m_infoMax = infoMax;
    m_setupMax = setupMax;
}

bool TDownloader::DownloadInfo()
{
    const QFileInfo dest(m_dest);
    // An absolute path whose folder exists is taken as it is; anything else is appended to the
    // temporary folder, so "info.xml" lands directly in it.
    const QString local = dest.isAbsolute() && dest.dir().exists() ? m_dest : QDir::tempPath() + '/' + m_dest;
    Begin(m_url, local, true);
    return true;
}

bool TDownloader::DownloadSetup()
{
    // The server's file name never chooses the folder: only its plain name part is used.
    const QString base = CleanBaseName(m_dest);
    // An empty plain name gives an empty local path, which Begin reports as SaveFailed without
    // starting a worker.
    Begin(m_url + m_dest, base.isEmpty() ? QString() : m_privateDir + base, false);
    return true;
}

void TDownloader::Begin(const QString& url, const QString& localFile, bool info)
{
    if (m_running)
        return;
    m_info_download = info;
    m_requested = url;
    m_localFile = localFile;
    m_reason.clear();
    m_break = false;
    // Each download gets its own result object. The finish callback keeps a reference to it and
    // compares it with m_result, so a finish call still queued from an earlier download cannot end
    // this one.
    m_result = std::make_shared<TDownloadResult>();
    m_running = true;
    m_startTick = m_progressTick = Platform::TickCountMs();
    m_waitTimer.start();

    int fd = -1;
    if (!localFile.isEmpty()) {
        // Our own private folder: a file left by an earlier try is ours to replace, and the new
        // one is made afresh, never through a link.
        QFile::remove(localFile);
        fd = ::open(QFile::encodeName(localFile).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    }
    if (fd < 0) {
        // Posted rather than called, so the error signal reaches the owner only after Begin has
        // returned, as with every other ending.
        Platform::PostToThreadOf(*this, [this] {
            End(DownloadError::SaveFailed, QStringLiteral("the local file could not be created"));
        });
        return;
    }
    m_worker = std::make_unique<THttpSendThread>(
        url.toUtf8(), fd, m_result, info ? m_infoMax : m_setupMax, !info,
        [this](int kind, int64_t value) {
            // The downloader joins the worker before it goes, so it is alive here; a call still
            // queued when it has gone is dropped.
            Platform::PostToThreadOf(*this, [this, kind, value] { WorkerProgress(kind, value); });
        },
        [this, result = m_result](const QString& reason) {
            Platform::PostToThreadOf(*this, [this, result, reason] {
                if (result == m_result)
                    WorkerDone(reason);
            });
        });
    m_worker->Start();
}

void TDownloader::WorkerProgress(int kind, int64_t value)
{
    if (!m_running)
        return;
    // Each report restarts the idle time that WaitTick measures for the setup.
    m_progressTick = Platform::TickCountMs();
    emit OnDownloadProgress(kind, value);
}

void TDownloader::WaitTick()
{
    if (!m_running)
        return;
    if (m_break) {
        m_running = false;
        m_waitTimer.stop();
        if (m_worker)
            m_worker->Terminate();
        QFile::remove(m_localFile);
        emit OnStopped(this);
        return;
    }
    // The description is timed from its start, the setup from its last progress. With a limit of
    // 10000 ms and a tick every 1000 ms, the end comes at the first tick that finds more than
    // 10000 ms gone.
    const uint64_t now = Platform::TickCountMs();
    if (m_info_download && now - m_startTick > static_cast<uint64_t>(m_infoLimitMs))
        End(DownloadError::InfoTimeout,
            QStringLiteral("the description did not arrive within %1 seconds").arg(m_infoLimitMs / 1000));
    else if (!m_info_download && now - m_progressTick > static_cast<uint64_t>(m_setupIdleMs))
        End(DownloadError::SetupTimeout,
            QStringLiteral("nothing arrived for %1 seconds").arg(m_setupIdleMs / 1000));
}

void TDownloader::WorkerDone(const QString& reason)
{
    if (!m_running)
        return;
    // A break wins over a finish that arrives before the next tick: the file is removed and
    // OnStopped is emitted, even if the download succeeded.
    if (m_break) {
        WaitTick();
        return;
    }
    End(m_result->ErrorCode, reason);
}

void TDownloader::End(int code, const QString& reason)
{
    // Cleared before any signal goes out, so a handler already sees the download as ended.
    m_running = false;
    m_reason = code == 0 ? QString() : reason;
    m_waitTimer.stop();
    if (m_worker)
        m_worker->Terminate();
    if (code == 0) {
        m_info.Size = m_result->ContentLength;
        if (QFileInfo::exists(m_localFile)) {
            if (m_info_download)
                ParseUpdateInfo(m_localFile, m_appName, m_info);
            emit OnDownloaded(this);
            return;
        }
        // A success without its file becomes a failure here and goes on into the cleanup and error
        // signal below.
        code = m_info_download ? DownloadError::InfoMissing : DownloadError::SetupMissing;
        m_reason = QStringLiteral("the downloaded file is gone");
    }
    // Nothing of a failed download is left to be started or read.
    if (!m_localFile.isEmpty())
        QFile::remove(m_localFile);
    emit OnDownloadError(this, code);
}

bool TDownloader::CheckNewVersion()
{
    if (!QFileInfo::exists(m_localFile))
        return false;
    m_info = TUpdateInfo();
    if (!ParseUpdateInfo(m_localFile, m_appName, m_info))
        m_info = TUpdateInfo();
    if (m_info.Version.isEmpty() || m_info.FileName.isEmpty())
        return false;
    m_info.CurrVersion = m_currVersion;
    // Only a result of 1 counts as a new version; every other result gives false.
    return CompareVersions(m_info.Version, m_info.CurrVersion, 3, '.') == 1;
}
