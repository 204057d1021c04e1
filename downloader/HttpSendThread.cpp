#include "downloader/HttpSendThread.h"

#include "downloader/DownloadErrors.h"

#include <curl/curl.h>

#include <cerrno>
#include <cstdlib>
#include <limits>
#include <sys/stat.h>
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
                                 Progress progress, Done done)
    : m_url(std::move(url)), m_fd(fd), m_result(std::move(result)), m_maxBytes(maxBytes),
      m_progress(std::move(progress)), m_done(std::move(done))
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
    try {
        code = Transfer();
    } catch (...) {
        code = DownloadError::WorkerFailed;
    }
    if (::close(m_fd) != 0 && code == 0)
        code = DownloadError::SaveFailed;
    m_fd = -1;
    m_result->ErrorCode = code;
    m_result->Finished = true;
    if (m_done)
        m_done();
}

int THttpSendThread::Transfer()
{
    TCurlHandle handle;
    CURL* curl = handle.curl;
    if (!curl)
        return DownloadError::WorkerFailed;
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
    // As OpenSSL's own tools do: a bundle named by SSL_CERT_FILE replaces the system's store.
    const char* caFile = std::getenv("SSL_CERT_FILE");
    struct stat st {};
    if (caFile && *caFile && ::stat(caFile, &st) == 0 && S_ISREG(st.st_mode)) {
        curl_easy_setopt(curl, CURLOPT_CAINFO, caFile);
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

    const CURLcode rc = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    if (status == 0)
        return cb.tooLarge ? DownloadError::TooLarge : DownloadError::NoAnswer;
    if (status < 100 || status > 299)
        return static_cast<int>(status);
    if (cb.tooLarge)
        return DownloadError::TooLarge;
    if (cb.writeFailed)
        return DownloadError::SaveFailed;
    if (rc != CURLE_OK)
        return DownloadError::TransferFailed;
    // A body that ended early without a transport error is still not the announced file.
    if (cb.announced >= 0 && m_result->Received != cb.announced)
        return DownloadError::TransferFailed;
    if (m_progress && !m_terminate)
        m_progress(PROGRESS_POSITION, m_result->Received);
    return 0;
}
