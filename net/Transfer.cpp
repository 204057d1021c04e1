#include "net/Transfer.h"

#include "platform/CaBundle.h"

#include <curl/curl.h>
#include <openssl/x509_vfy.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// libcurl's global state (the TLS library loaded with it), made once; false when it could not be.
bool GlobalInitOnce()
{
    static const bool made = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return made;
}

// A chain that verified but was refused all the same was refused for its name: libcurl checks
// the name itself and then reports no chain error (or an unspecified one).
ENoAnswer NoAnswerOf(CURL* easy, CURLcode code)
{
    switch (code) {
    case CURLE_PEER_FAILED_VERIFICATION: {
        long verify = 0;
        curl_easy_getinfo(easy, CURLINFO_SSL_VERIFYRESULT, &verify);
        const bool name = verify == X509_V_OK || verify == X509_V_ERR_UNSPECIFIED ||
                          verify == X509_V_ERR_HOSTNAME_MISMATCH || verify == X509_V_ERR_IP_ADDRESS_MISMATCH;
        return name ? ENoAnswer::NameMismatch : ENoAnswer::Untrusted;
    }
    case CURLE_UNSUPPORTED_PROTOCOL:
        return ENoAnswer::Scheme;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
        return ENoAnswer::NoConnection;
    case CURLE_OPERATION_TIMEDOUT:
        return ENoAnswer::Timeout;
    default:
        return ENoAnswer::Other;
    }
}

// Drives the one transfer of the multi handle to its end; a stop request wakes the wait and ends it.
CURLcode PerformUntilDone(CURLM* multi, CURL* easy, const std::stop_token& stop, bool& stopped)
{
    curl_multi_add_handle(multi, easy);
    std::stop_callback wake(stop, [multi] { curl_multi_wakeup(multi); });
    for (;;) {
        int running = 0;
        if (curl_multi_perform(multi, &running) != CURLM_OK)
            return CURLE_FAILED_INIT;
        int queued = 0;
        CURLcode code = CURLE_OK;
        bool finished = false;
        while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
            if (msg->msg == CURLMSG_DONE && msg->easy_handle == easy) {
                code = msg->data.result;
                finished = true;
            }
        }
        if (finished)
            return code;
        if (stop.stop_requested()) {
            stopped = true;
            return CURLE_ABORTED_BY_CALLBACK;
        }
        curl_multi_poll(multi, nullptr, 0, 200, nullptr);
    }
}

// The reply code, libcurl's words and why no answer came, and where a redirect points.
void ReadOutcome(CURL* easy, const char* errorText, TTransferResult& result)
{
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &result.Status);
    if (result.Code != CURLE_OK) {
        const auto code = static_cast<CURLcode>(result.Code);
        result.NoAnswer = NoAnswerOf(easy, code);
        result.CurlText = errorText[0] ? errorText : curl_easy_strerror(code);
    }
    const char* location = nullptr;
    if (result.Status >= 300 && result.Status <= 399 &&
        curl_easy_getinfo(easy, CURLINFO_REDIRECT_URL, &location) == CURLE_OK && location)
        result.RedirectUrl = location;
}

} // namespace

// The multi handle holds the connection cache; it lets the wait for data be woken by a stop
// request instead of running into the time-out. The sockets are known so that a stop request can
// shut them down: libcurl waits for some answers (a mail server's after the message and after
// QUIT) in loops that a progress callback cannot end before the server's time-out; a dead socket
// ends them at once. Declared first, the socket list outlives both handles, whose cleanup still
// closes connections.
struct TTransfer::Handles {
    std::vector<curl_socket_t> sockets;
    CURLM* multi = nullptr;
    CURL* easy = nullptr;
    ~Handles()
    {
        if (easy)
            curl_easy_cleanup(easy);
        if (multi)
            curl_multi_cleanup(multi);
    }

    static curl_socket_t Open(void* user, curlsocktype, curl_sockaddr* address)
    {
        auto* self = static_cast<Handles*>(user);
        const curl_socket_t fd = ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
        if (fd != CURL_SOCKET_BAD)
            self->sockets.push_back(fd);
        return fd;
    }

    static int Close(void* user, curl_socket_t fd)
    {
        auto* self = static_cast<Handles*>(user);
        std::erase(self->sockets, fd);
        return ::close(fd);
    }
};

// What the callbacks of one transfer point to; lives in the frame of that transfer.
struct TTransfer::Calls {
    Handles* handles = nullptr;
    const std::stop_token* stop = nullptr;
    std::size_t maxBody = 0;
    const Sink* body = nullptr;
    const HeaderLine* header = nullptr;
    const QByteArray* upload = nullptr;
    qsizetype sent = 0;
    std::size_t received = 0;
    bool tooLarge = false;
    bool sinkFailed = false;

    static size_t Write(char* data, size_t size, size_t count, void* user)
    {
        auto* calls = static_cast<Calls*>(user);
        const size_t bytes = size * count;
        if (calls->received + bytes > calls->maxBody) {
            calls->tooLarge = true;
            return 0; // ends the transfer with CURLE_WRITE_ERROR
        }
        if (calls->body && *calls->body && !(*calls->body)(data, bytes)) {
            calls->sinkFailed = true;
            return 0;
        }
        calls->received += bytes;
        return bytes;
    }

    static size_t Header(char* data, size_t size, size_t count, void* user)
    {
        auto* calls = static_cast<Calls*>(user);
        const size_t bytes = size * count;
        if (!(*calls->header)(std::string_view(data, bytes))) {
            calls->tooLarge = true;
            return 0;
        }
        return bytes;
    }

    static size_t Read(char* buffer, size_t size, size_t count, void* user)
    {
        auto* calls = static_cast<Calls*>(user);
        const size_t room = size * count;
        const size_t left = static_cast<size_t>(calls->upload->size() - calls->sent);
        const size_t n = left < room ? left : room;
        memcpy(buffer, calls->upload->constData() + calls->sent, n);
        calls->sent += static_cast<qsizetype>(n);
        return n;
    }

    // Called about once a second also while libcurl waits for an answer.
    static int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
    {
        const auto* calls = static_cast<Calls*>(user);
        if (!calls->stop->stop_requested())
            return 0;
        for (const curl_socket_t fd : calls->handles->sockets)
            ::shutdown(fd, SHUT_RDWR);
        return 1;
    }
};

TTransfer::TTransfer(std::stop_token stop) : m_handles(std::make_unique<Handles>()), m_stop(std::move(stop))
{
    GlobalInitOnce();
    m_handles->multi = curl_multi_init();
    m_handles->easy = curl_easy_init();
    // One open connection per server that a worker asks (the default keeps four in all).
    if (m_handles->multi)
        curl_multi_setopt(m_handles->multi, CURLMOPT_MAXCONNECTS, 32L);
}

TTransfer::~TTransfer() = default;

bool TTransfer::Valid() const
{
    return m_handles->easy && m_handles->multi;
}

void TTransfer::SetPolicy(const TTransferPolicy& policy)
{
    if (policy == m_policy)
        return;
    m_policy = policy;
    m_policyStale = true;
}

void TTransfer::ApplyPolicy()
{
    CURL* easy = m_handles->easy;
    curl_easy_reset(easy); // keeps the connection cache and the TLS session ids
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, m_policy.Protocols.c_str());
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, m_policy.Protocols.c_str());
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    // libcurl copies the path.
    const std::string caFile = m_policy.CaFile.empty() ? TrustedCaBundle() : m_policy.CaFile;
    if (!caFile.empty()) {
        curl_easy_setopt(easy, CURLOPT_CAINFO, caFile.c_str());
        curl_easy_setopt(easy, CURLOPT_CAPATH, nullptr);
    }
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(m_policy.ConnectTimeoutMs));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(m_policy.TotalTimeoutMs));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Calls::Write);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Calls::Progress);
    curl_easy_setopt(easy, CURLOPT_OPENSOCKETFUNCTION, &Handles::Open);
    curl_easy_setopt(easy, CURLOPT_OPENSOCKETDATA, m_handles.get());
    curl_easy_setopt(easy, CURLOPT_CLOSESOCKETFUNCTION, &Handles::Close);
    curl_easy_setopt(easy, CURLOPT_CLOSESOCKETDATA, m_handles.get());
    if (!m_policy.User.empty()) {
        if (m_policy.BasicAuth)
            curl_easy_setopt(easy, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
        // A login never goes over a connection that stayed plain.
        if (m_policy.RequireTls)
            curl_easy_setopt(easy, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
        curl_easy_setopt(easy, CURLOPT_USERNAME, m_policy.User.c_str());
        curl_easy_setopt(easy, CURLOPT_PASSWORD, m_policy.Password.c_str());
    }
    m_policyStale = false;
}

TTransferResult TTransfer::Get(const std::string& url, const Sink& body, const HeaderLine& header)
{
    Calls calls;
    calls.body = &body;
    calls.header = &header;
    if (!Valid() || m_stop.stop_requested())
        return Run(calls);
    if (m_policyStale)
        ApplyPolicy();
    CURL* easy = m_handles->easy;
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    // Header lines cost a call each: only a transfer that reads them has them passed on.
    if (!header)
        return Run(calls);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Calls::Header);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &calls);
    TTransferResult result = Run(calls);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, nullptr);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, nullptr);
    return result;
}

TTransferResult TTransfer::SendMail(const std::string& url, const std::string& from, const std::string& to,
                                    const QByteArray& content)
{
    Calls calls;
    calls.upload = &content;
    if (!Valid() || m_stop.stop_requested())
        return Run(calls);
    if (m_policyStale)
        ApplyPolicy();
    CURL* easy = m_handles->easy;
    curl_slist* rcpt = curl_slist_append(nullptr, to.c_str());
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_MAIL_FROM, from.c_str());
    curl_easy_setopt(easy, CURLOPT_MAIL_RCPT, rcpt);
    curl_easy_setopt(easy, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(easy, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(content.size()));
    curl_easy_setopt(easy, CURLOPT_READFUNCTION, &Calls::Read);
    curl_easy_setopt(easy, CURLOPT_READDATA, &calls);
    TTransferResult result = Run(calls);
    curl_easy_setopt(easy, CURLOPT_MAIL_RCPT, nullptr);
    curl_easy_setopt(easy, CURLOPT_READDATA, nullptr);
    curl_slist_free_all(rcpt);
    // The next transfer, mail or not, starts from the policy alone.
    m_policyStale = true;
    return result;
}

TTransferResult TTransfer::Run(Calls& calls)
{
    TTransferResult result;
    if (!Valid()) {
        result.Code = CURLE_FAILED_INIT;
        result.CurlText = "HTTP client could not be created";
        return result;
    }
    if (m_stop.stop_requested()) {
        result.Stopped = true;
        result.Code = CURLE_ABORTED_BY_CALLBACK;
        return result;
    }
    CURL* easy = m_handles->easy;
    CURLM* multi = m_handles->multi;
    calls.handles = m_handles.get();
    calls.stop = &m_stop;
    calls.maxBody = m_policy.MaxBodyBytes;
    char errorText[CURL_ERROR_SIZE];
    errorText[0] = '\0';
    // What points into this call's frame is set anew for every transfer.
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &calls);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &calls);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText);

    bool stopped = false;
    const CURLcode code = PerformUntilDone(multi, easy, m_stop, stopped);
    curl_multi_remove_handle(multi, easy);
    // The options stay on the handle: let none of them point into this frame once it is gone.
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, nullptr);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, nullptr);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, nullptr);

    result.Code = stopped ? CURLE_ABORTED_BY_CALLBACK : code;
    result.Stopped = stopped || code == CURLE_ABORTED_BY_CALLBACK;
    result.TooLarge = calls.tooLarge;
    result.SinkFailed = calls.sinkFailed;
    ReadOutcome(easy, errorText, result);
    return result;
}

bool TTransfer::TlsAvailable()
{
    if (!GlobalInitOnce())
        return false;
    const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
    return info && info->ssl_version && (info->features & CURL_VERSION_SSL);
}
