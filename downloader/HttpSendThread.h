#pragma once
// One HTTPS GET streamed into an open file, on a thread of its own, through the one transfer
// (net/Transfer.h). Only https is spoken, certificate and host name are checked (against
// $SSL_CERT_FILE when that names a file, else the system's store), redirects are not followed,
// and the body may not exceed a cap nor end short of its announced length. The owning TDownloader creates, terminates and joins it;
// the worker shares only the atomic TDownloadResult and calls its two callbacks from its thread.

#include <QByteArray>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <stop_token>
#include <thread>

// Written by the worker, read by the window thread; every field atomic.
struct TDownloadResult {
    std::atomic<int32_t> ErrorCode{0};
    std::atomic<int64_t> ContentLength{0}; // announced body length, 0 when unknown
    std::atomic<int64_t> Received{0};      // body bytes written to the file
    std::atomic<bool> Finished{false};
};

// Progress kinds, as TDownloader::OnDownloadProgress carries them.
inline constexpr int PROGRESS_POSITION = 1;
inline constexpr int PROGRESS_MAXIMUM = 2;

class THttpSendThread {
public:
    using Progress = std::function<void(int kind, int64_t value)>;
    // The result's code is set when it runs; reason says in words why a download failed.
    using Done = std::function<void(const QString& reason)>;

    // Takes over fd (closed when the transfer ends). maxBytes caps the body; lengthRequired
    // refuses an answer that announces no length.
    THttpSendThread(QByteArray url, int fd, std::shared_ptr<TDownloadResult> result, int64_t maxBytes,
                    bool lengthRequired, Progress progress, Done done);
    // Asks the transfer to stop and waits for the thread.
    ~THttpSendThread();
    THttpSendThread(const THttpSendThread&) = delete;
    THttpSendThread& operator=(const THttpSendThread&) = delete;

    void Start();
    void Terminate() { m_stop.request_stop(); }

    // The value of a "Content-Length" header line (name compared ignoring case), -1 when the line
    // is another header or the value is no number that fits.
    static int64_t ParseContentLength(const QByteArray& line);

private:
    void Execute();
    int Transfer(QString& reason);

    QByteArray m_url;
    int m_fd;
    std::shared_ptr<TDownloadResult> m_result;
    int64_t m_maxBytes;
    bool m_lengthRequired;
    Progress m_progress;
    Done m_done;
    std::stop_source m_stop;
    std::thread m_thread;
};
