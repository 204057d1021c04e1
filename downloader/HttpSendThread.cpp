/*
 * Fetches one URL on a thread of its own and writes the body straight to a file descriptor it
 * owns. Start runs Execute, which calls Transfer, closes the descriptor, fills the shared result
 * and calls m_done last, still on the worker thread. Inside Transfer the header callback notes the
 * announced length and the body callback counts the bytes written; the checks afterwards compare
 * the two.
 */
#include "downloader/HttpSendThread.h"

#include "common/ControlChars.h"
#include "downloader/DownloadErrors.h"
#include "net/TransferReason.h"

#include <cerrno>
#include <cstdlib>
#include <limits>
#include <unistd.h>

namespace {

constexpr int CONNECT_TIMEOUT_MS = 30 * 1000;
// Progress reaches the window at this step at most, so a fast line does not flood it.
constexpr int64_t PROGRESS_STEP = 64 * 1024;

// write may take fewer bytes than asked: if it takes 10000 of 16384, the loop goes on with the
// other 6384. An interrupted call is repeated; another error returns false, and what was already
// written stays in the file.
bool WriteAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

QString SaveFailedText()
{
    return QStringLiteral("the file could not be written");
}

// A server's text in a message: visible, and not longer than a dialog line can hold.
QString ShownText(const QString& text)
{
    constexpr qsizetype MAX_SHOWN = 200;
    // Escaped first and cut afterwards, so the limit applies to what is displayed: 250 characters
    // become the first 200 and "...".
    const QString shown = EscapeControlChars(text);
    return shown.size() > MAX_SHOWN ? shown.left(MAX_SHOWN) + QStringLiteral("...") : shown;
}

// Why no answer was read, in the operator's words, with libcurl's own text after it.
QString NoAnswerText(const TTransferResult& result)
{
    return QString::fromStdString(NoAnswerWords(result.NoAnswer)) + QStringLiteral(" (") +
           ShownText(QString::fromUtf8(result.CurlText).trimmed()) + ')';
}

} // namespace

THttpSendThread::THttpSendThread(QByteArray url, int fd, std::shared_ptr<TDownloadResult> result, int64_t maxBytes,
                                 bool lengthRequired, Progress progress, Done done)
    : m_url(std::move(url)), m_fd(fd), m_result(std::move(result)), m_maxBytes(maxBytes),
      m_lengthRequired(lengthRequired), m_progress(std::move(progress)), m_done(std::move(done))
{
    m_result->ErrorCode = 0;
}

// Requests a stop and waits for the worker. Execute closes the descriptor, so it is closed here
// only if Start was never called. Must not run on the worker itself, for example from m_done, as a
// thread cannot join itself.
THttpSendThread::~THttpSendThread()
{
    m_stop.request_stop();
    if (m_thread.joinable())
        m_thread.join();
    else if (m_fd >= 0)
        ::close(m_fd);
}

// Call it once at most: assigning to a std::thread that is still joinable ends the process.
void THttpSendThread::Start()
{
    m_thread = std::thread([this] { Execute(); });
}

// Returns -1 for another header or a value that is not plain digits: "Content-Length: 1024" gives
// 1024, "Content-Length: +5" gives -1. At most 18 digits are accepted, which always fit into 64
// bits.
int64_t THttpSendThread::ParseContentLength(const QByteArray& line)
{
    const qsizetype colon = line.indexOf(':');
    if (colon < 0 || line.left(colon).trimmed().toLower() != "content-length")
        return -1;
    const QByteArray value = line.mid(colon + 1).trimmed();
    if (value.isEmpty() || value.size() > 18)
        return -1;
    for (const char c : value)
        if (c < '0' || c > '9')
            return -1;
    return value.toLongLong();
}

void THttpSendThread::Execute()
{
    int code = DownloadError::WorkerFailed;
    QString reason;
    // An exception that left the thread's function would end the whole process, so it becomes an
    // error code here.
    try {
        code = Transfer(reason);
    } catch (...) {
        code = DownloadError::WorkerFailed;
        reason = QStringLiteral("the download failed inside the downloader");
    }
    // Closing can report a write error that came late. It turns a success into SaveFailed but does
    // not replace an earlier error and its reason.
    if (::close(m_fd) != 0 && code == 0) {
        code = DownloadError::SaveFailed;
        reason = SaveFailedText();
    }
    m_fd = -1;
    // The code is stored before Finished is set, and both before m_done runs, which thus finds a
    // complete result.
    m_result->ErrorCode = code;
    m_result->Finished = true;
    if (m_done)
        m_done(reason);
}

// Returns 0 for a complete file, otherwise an HTTP status or a DownloadError, with reason filled
// in. The stop token lets the destructor end a transfer in progress.
int THttpSendThread::Transfer(QString& reason)
{
    TTransfer transfer(m_stop.get_token());
    if (!transfer.Valid()) {
        reason = QStringLiteral("the HTTP client could not be created");
        return DownloadError::WorkerFailed;
    }
    // Code that we run comes this way: https only, its peer verified, and nowhere else.
    TTransferPolicy policy;
    policy.Protocols = "https";
    policy.ConnectTimeoutMs = CONNECT_TIMEOUT_MS;
    policy.TotalTimeoutMs = 0;
    // A negative limit becomes 0; cast directly, -1 would turn into the largest size_t.
    policy.MaxBodyBytes = m_maxBytes < 0 ? 0 : static_cast<std::size_t>(m_maxBytes);
    transfer.SetPolicy(policy);
    QByteArray url = m_url;
    url.replace("\r\n", "");

    int64_t announced = -1;
    int64_t lastReported = 0;
    const auto header = [&](std::string_view text) {
        const QByteArray line(text.data(), static_cast<qsizetype>(text.size()));
        if (line.startsWith("HTTP/")) {
            announced = -1; // a new answer starts
            return true;
        }
        // Within one answer the first valid length counts and later ones are ignored.
        if (announced >= 0)
            return true;
        const int64_t length = ParseContentLength(line);
        if (length < 0)
            return true;
        // Refuses a file that is too large by its header, before its body is written.
        if (length > m_maxBytes)
            return false;
        announced = length;
        m_result->ContentLength = length;
        if (!m_stop.stop_requested() && m_progress)
            m_progress(PROGRESS_MAXIMUM, length);
        return true;
    };
    const auto body = [&](const char* data, std::size_t bytes) {
        if (!WriteAll(m_fd, data, bytes))
            return false;
        const int64_t total = m_result->Received + static_cast<int64_t>(bytes);
        m_result->Received = total;
        // With pieces of 16 KiB, every fourth one reaches the 65536 bytes of a step and is
        // reported.
        if (!m_stop.stop_requested() && m_progress && total - lastReported >= PROGRESS_STEP) {
            lastReported = total;
            m_progress(PROGRESS_POSITION, total);
        }
        return true;
    };
    const TTransferResult result = transfer.Get(url.toStdString(), body, header);
    const long status = result.Status;
    const QString tooLarge = QStringLiteral("the file is larger than %1 bytes").arg(m_maxBytes);
    if (status == 0) {
        reason = result.TooLarge ? tooLarge : NoAnswerText(result);
        return result.TooLarge ? DownloadError::TooLarge : DownloadError::NoAnswer;
    }
    if (status < 100 || status > 299) {
        reason = QStringLiteral("HTTP status %1").arg(status);
        if (status >= 300 && status <= 399)
            reason += QStringLiteral(": a redirect") +
                      (result.RedirectUrl.empty() ? QString()
                                                  : QStringLiteral(" to ") +
                                                        ShownText(QString::fromStdString(result.RedirectUrl))) +
                      QStringLiteral(", which is not followed");
        // The status itself serves as the error code, so a missing file is reported as 404.
        return static_cast<int>(status);
    }
    // The limit and a failed write are tested before the general transfer code, so the operator
    // reads the actual cause and not just that the transfer broke off.
    if (result.TooLarge) {
        reason = tooLarge;
        return DownloadError::TooLarge;
    }
    if (result.SinkFailed) {
        reason = SaveFailedText();
        return DownloadError::SaveFailed;
    }
    const int64_t received = m_result->Received;
    if (result.Code != 0) {
        reason = QStringLiteral("the transfer broke off after %1 bytes (%2)")
                     .arg(received)
                     .arg(ShownText(QString::fromStdString(result.CurlText).trimmed()));
        return DownloadError::TransferFailed;
    }
    // A body that ended early without a transport error is still not the announced file.
    if (announced >= 0 && received != announced) {
        reason = QStringLiteral("the transfer ended after %1 of %2 bytes").arg(received).arg(announced);
        return DownloadError::TransferFailed;
    }
    // Without a length, a connection that broke (or was cut, TLS close or not) ends the body
    // just as the server's end would: such a file is never taken for the whole one.
    if (announced < 0 && m_lengthRequired) {
        reason = QStringLiteral("the server announced no length (%1 bytes arrived), so the file cannot be checked "
                                "for completeness").arg(received);
        return DownloadError::LengthMissing;
    }
    // Reports the end position, since the bytes after the last full step have not been reported
    // yet.
    if (m_progress && !m_stop.stop_requested())
        m_progress(PROGRESS_POSITION, m_result->Received);
    return 0;
}
