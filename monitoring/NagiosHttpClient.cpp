#include "monitoring/NagiosHttpClient.h"

#include "platform/CaBundle.h"

#include <curl/curl.h>

#include <mutex>
#include <utility>

namespace {

void GlobalInitOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct TransferState {
    std::string* body = nullptr;
    bool tooLarge = false;
    const std::stop_token* stop = nullptr;
};

size_t WriteBody(char* data, size_t size, size_t count, void* user)
{
    auto* state = static_cast<TransferState*>(user);
    const size_t bytes = size * count;
    if (state->body->size() + bytes > TNagiosHttpClient::kMaxReplyBytes) {
        state->tooLarge = true;
        return 0; // ends the transfer with CURLE_WRITE_ERROR
    }
    state->body->append(data, bytes);
    return bytes;
}

int TransferProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto* state = static_cast<TransferState*>(user);
    return state->stop->stop_requested() ? 1 : 0;
}

} // namespace

// The multi handle holds the connection cache; it lets the wait for data be woken by a stop
// request instead of running into the time-out.
struct TNagiosHttpClient::Handles {
    CURLM* multi = nullptr;
    CURL* easy = nullptr;
    ~Handles()
    {
        if (easy)
            curl_easy_cleanup(easy);
        if (multi)
            curl_multi_cleanup(multi);
    }
};

TNagiosHttpClient::TNagiosHttpClient(std::stop_token stop)
    : m_handles(std::make_unique<Handles>()), m_stop(std::move(stop))
{
    GlobalInitOnce();
    m_handles->multi = curl_multi_init();
    m_handles->easy = curl_easy_init();
    // One open connection per server that the worker asks (the default keeps four in all).
    if (m_handles->multi)
        curl_multi_setopt(m_handles->multi, CURLMOPT_MAXCONNECTS, 32L);
}

TNagiosHttpClient::~TNagiosHttpClient() = default;

void TNagiosHttpClient::SetCredentials(const QString& user, const QString& password)
{
    std::string nextUser = user.toStdString();
    std::string nextPassword = password.toStdString();
    if (nextUser == m_user && nextPassword == m_password)
        return;
    m_user = std::move(nextUser);
    m_password = std::move(nextPassword);
    m_optionsStale = true;
}

void TNagiosHttpClient::SetTimeoutSeconds(int seconds)
{
    const int next = (seconds < 1 ? 1 : (seconds > 3600 ? 3600 : seconds)) * 1000;
    if (next != m_timeoutMs)
        m_optionsStale = true;
    m_timeoutMs = next;
}

THttpReply TNagiosHttpClient::Get(const std::string& target)
{
    THttpReply reply;
    CURL* easy = m_handles->easy;
    CURLM* multi = m_handles->multi;
    if (!easy || !multi) {
        reply.error = "HTTP client could not be created";
        return reply;
    }
    if (m_stop.stop_requested()) {
        reply.error = "stopped";
        return reply;
    }

    TransferState state;
    state.body = &reply.body;
    state.stop = &m_stop;
    char errorText[CURL_ERROR_SIZE];
    errorText[0] = '\0';

    if (m_optionsStale) {
        // Only when the policy changes (another server's credentials or time-out): the options
        // then stay set for every GET that follows.
        curl_easy_reset(easy); // keeps the connection cache and the TLS session ids
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        // libcurl copies the path.
        if (const std::string caFile = TrustedCaBundle(); !caFile.empty()) {
            curl_easy_setopt(easy, CURLOPT_CAINFO, caFile.c_str());
            curl_easy_setopt(easy, CURLOPT_CAPATH, nullptr);
        }
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(m_timeoutMs));
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(m_timeoutMs));
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, WriteBody);
        curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, TransferProgress);
        if (!m_user.empty()) {
            curl_easy_setopt(easy, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
            curl_easy_setopt(easy, CURLOPT_USERNAME, m_user.c_str());
            curl_easy_setopt(easy, CURLOPT_PASSWORD, m_password.c_str());
        }
        m_optionsStale = false;
    }
    // What points into this call's frame is set anew for every GET.
    curl_easy_setopt(easy, CURLOPT_URL, target.c_str());
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &state);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &state);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText);

    curl_multi_add_handle(multi, easy);
    std::stop_callback wake(m_stop, [multi] { curl_multi_wakeup(multi); });
    CURLcode result = CURLE_OK;
    bool finished = false;
    bool stopped = false;
    while (!finished) {
        int running = 0;
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
        int queued = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
            if (msg->msg == CURLMSG_DONE && msg->easy_handle == easy) {
                result = msg->data.result;
                finished = true;
            }
        }
        if (finished)
            break;
        if (m_stop.stop_requested()) {
            stopped = true;
            break;
        }
        curl_multi_poll(multi, nullptr, 0, 200, nullptr);
    }
    curl_multi_remove_handle(multi, easy);
    // The options stay on the handle: let none of them point into this frame once it is gone.
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, nullptr);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, nullptr);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, nullptr);

    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &reply.status);
    if (stopped || result == CURLE_ABORTED_BY_CALLBACK) {
        reply.error = "stopped";
    } else if (state.tooLarge) {
        reply.error = "reply larger than " + std::to_string(kMaxReplyBytes) + " bytes";
    } else if (result != CURLE_OK) {
        reply.error = errorText[0] ? errorText : curl_easy_strerror(result);
    } else if (reply.status != 200) {
        reply.error = "HTTP status " + std::to_string(reply.status);
    } else {
        reply.ok = true;
    }
    return reply;
}

bool TNagiosHttpClient::TlsAvailable()
{
    const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
    return info && (info->features & CURL_VERSION_SSL);
}
