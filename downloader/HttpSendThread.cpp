#include "downloader/HttpSendThread.h"

#include "common/ControlChars.h"
#include "downloader/DownloadErrors.h"
#include "platform/CaBundle.h"

#include <curl/curl.h>
#include <openssl/x509_vfy.h>

#include <cerrno>
#include <cstdlib>
#include <limits>
#include <unistd.h>

namespace {

constexpr long CONNECT_TIMEOUT_S = 30;
// Progress reaches the window at this step at most, so a fast line does not flood it.
constexpr int64_t PROGRESS_STEP = 64 * 1024;

struct TCurlHandle {
    CURL* curl = curl_easy_init();
    ~TCurlHandle()
    {
        if (curl)
            curl_easy_cleanup(curl);
    }
};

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
    const QString shown = EscapeControlChars(text);
    return shown.size() > MAX_SHOWN ? shown.left(MAX_SHOWN) + QStringLiteral("...") : shown;
}

// Why no answer was read, in the operator's words, with libcurl's own text after it.
QString NoAnswerText(CURL* curl, CURLcode rc, const QString& curlText)
{
    QString what;
    switch (rc) {
    case CURLE_PEER_FAILED_VERIFICATION: {
        long verify = 0;
        curl_easy_getinfo(curl, CURLINFO_SSL_VERIFYRESULT, &verify);
        // A chain that verified but was refused all the same was refused for its name: libcurl
        // checks the name itself and then reports no chain error (or an unspecified one).
        const bool name = verify == X509_V_OK || verify == X509_V_ERR_UNSPECIFIED ||
                          verify == X509_V_ERR_HOSTNAME_MISMATCH || verify == X509_V_ERR_IP_ADDRESS_MISMATCH;
        what = name ? QStringLiteral("the server's certificate does not name this host")
                   : QStringLiteral("the server's certificate is not trusted");
        break;
    }
    case CURLE_UNSUPPORTED_PROTOCOL:
        what = QStringLiteral("only https is accepted");
        break;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
        what = QStringLiteral("no connection to the server");
        break;
    case CURLE_OPERATION_TIMEDOUT:
        what = QStringLiteral("the server did not answer in time");
        break;
    default:
        what = QStringLiteral("no answer from the server");
        break;
    }
    return what + QStringLiteral(" (") + ShownText(curlText) + ')';
}

} // namespace

struct THttpSendCallbacks {
    THttpSendThread* self;
    int64_t announced = -1;
    int64_t lastReported = 0;
    bool tooLarge = false;
    bool writeFailed = false;

    static size_t Header(char* data, size_t size, size_t count, void* user)
    {
        auto* cb = static_cast<THttpSendCallbacks*>(user);
        const QByteArray line(data, static_cast<qsizetype>(size * count));
        if (line.startsWith("HTTP/")) {
            cb->announced = -1; // a new answer starts
            return size * count;
        }
        if (cb->announced >= 0)
            return size * count;
        const int64_t length = THttpSendThread::ParseContentLength(line);
        if (length < 0)
            return size * count;
        if (length > cb->self->m_maxBytes) {
            cb->tooLarge = true;
            return 0;
        }
        cb->announced = length;
        cb->self->m_result->ContentLength = length;
        if (!cb->self->m_terminate && cb->self->m_progress)
            cb->self->m_progress(PROGRESS_MAXIMUM, length);
        return size * count;
    }

    static size_t Write(char* data, size_t size, size_t count, void* user)
    {
        auto* cb = static_cast<THttpSendCallbacks*>(user);
        const size_t bytes = size * count;
        const int64_t total = cb->self->m_result->Received + static_cast<int64_t>(bytes);
        if (total > cb->self->m_maxBytes) {
            cb->tooLarge = true;
            return 0;
        }
        if (!WriteAll(cb->self->m_fd, data, bytes)) {
            cb->writeFailed = true;
            return 0;
        }
        cb->self->m_result->Received = total;
        if (!cb->self->m_terminate && cb->self->m_progress && total - cb->lastReported >= PROGRESS_STEP) {
            cb->lastReported = total;
            cb->self->m_progress(PROGRESS_POSITION, total);
        }
        return bytes;
    }

    static int Xfer(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
    {
        return static_cast<THttpSendCallbacks*>(user)->self->m_terminate ? 1 : 0;
    }
};

THttpSendThread::THttpSendThread(QByteArray url, int fd, std::shared_ptr<TDownloadResult> result, int64_t maxBytes,
                                 bool lengthRequired, Progress progress, Done done)
    : m_url(std::move(url)), m_fd(fd), m_result(std::move(result)), m_maxBytes(maxBytes),
      m_lengthRequired(lengthRequired), m_progress(std::move(progress)), m_done(std::move(done))
{
    m_result->ErrorCode = 0;
}

THttpSendThread::~THttpSendThread()
{
    m_terminate = true;
    if (m_thread.joinable())
        m_thread.join();
    else if (m_fd >= 0)
        ::close(m_fd);
}

void THttpSendThread::Start()
{
    m_thread = std::thread([this] { Execute(); });
}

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
    try {
        code = Transfer(reason);
    } catch (...) {
        code = DownloadError::WorkerFailed;
        reason = QStringLiteral("the download failed inside the downloader");
    }
    if (::close(m_fd) != 0 && code == 0) {
        code = DownloadError::SaveFailed;
        reason = SaveFailedText();
    }
    m_fd = -1;
    m_result->ErrorCode = code;
    m_result->Finished = true;
    if (m_done)
        m_done(reason);
}

int THttpSendThread::Transfer(QString& reason)
{
    TCurlHandle handle;
    CURL* curl = handle.curl;
    if (!curl) {
        reason = QStringLiteral("the HTTP client could not be created");
        return DownloadError::WorkerFailed;
    }
    QByteArray url = m_url;
    url.replace("\r\n", "");
    THttpSendCallbacks cb{this};

    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    // Code that we run comes this way: https only, its peer verified, and nowhere else.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (const std::string caFile = TrustedCaBundle(); !caFile.empty()) {
        curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.c_str());
        curl_easy_setopt(curl, CURLOPT_CAPATH, nullptr);
    }
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, CONNECT_TIMEOUT_S);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &THttpSendCallbacks::Header);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &cb);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &THttpSendCallbacks::Write);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &cb);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &THttpSendCallbacks::Xfer);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &cb);
    char errorText[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);

    const CURLcode rc = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    const QString curlText = QString::fromUtf8(errorText[0] ? errorText : curl_easy_strerror(rc)).trimmed();
    const QString tooLarge = QStringLiteral("the file is larger than %1 bytes").arg(m_maxBytes);
    if (status == 0) {
        reason = cb.tooLarge ? tooLarge : NoAnswerText(curl, rc, curlText);
        return cb.tooLarge ? DownloadError::TooLarge : DownloadError::NoAnswer;
    }
    if (status < 100 || status > 299) {
        reason = QStringLiteral("HTTP status %1").arg(status);
        const char* location = nullptr;
        if (status >= 300 && status <= 399 && curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &location) == CURLE_OK)
            reason += QStringLiteral(": a redirect") +
                      (location ? QStringLiteral(" to ") + ShownText(QString::fromUtf8(location)) : QString()) +
                      QStringLiteral(", which is not followed");
        return static_cast<int>(status);
    }
    if (cb.tooLarge) {
        reason = tooLarge;
        return DownloadError::TooLarge;
    }
    if (cb.writeFailed) {
        reason = SaveFailedText();
        return DownloadError::SaveFailed;
    }
    const int64_t received = m_result->Received;
    if (rc != CURLE_OK) {
        reason = QStringLiteral("the transfer broke off after %1 bytes (%2)").arg(received).arg(ShownText(curlText));
        return DownloadError::TransferFailed;
    }
    // A body that ended early without a transport error is still not the announced file.
    if (cb.announced >= 0 && received != cb.announced) {
        reason = QStringLiteral("the transfer ended after %1 of %2 bytes").arg(received).arg(cb.announced);
        return DownloadError::TransferFailed;
    }
    // Without a length, a connection that broke (or was cut, TLS close or not) ends the body
    // just as the server's end would: such a file is never taken for the whole one.
    if (cb.announced < 0 && m_lengthRequired) {
        reason = QStringLiteral("the server announced no length (%1 bytes arrived), so the file cannot be checked "
                                "for completeness").arg(received);
        return DownloadError::LengthMissing;
    }
    if (m_progress && !m_terminate)
        m_progress(PROGRESS_POSITION, m_result->Received);
    return 0;
}
