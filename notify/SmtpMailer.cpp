#include "notify/SmtpMailer.h"

#include "common/DateTime.h"
#include "common/Settings.h"

#include <curl/curl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <mutex>

namespace {

constexpr int kImplicitTlsPort = 465;

void GlobalInitOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The connection's socket, so that a stop request can shut it down: after the message libcurl
// waits for the server's answer, and on closing for the answer to QUIT, in loops that a
// progress callback cannot end before the server's time-out; a dead socket ends them at once.
// Used by the sending thread only.
struct SocketWatch {
    curl_socket_t fd = CURL_SOCKET_BAD;
};

struct Upload {
    QByteArray data;
    qsizetype sent = 0;
    const std::stop_token* stop = nullptr;
    SocketWatch* socket = nullptr;
};

size_t ReadUpload(char* buffer, size_t size, size_t count, void* user)
{
    auto* upload = static_cast<Upload*>(user);
    const size_t room = size * count;
    const size_t left = static_cast<size_t>(upload->data.size() - upload->sent);
    const size_t n = left < room ? left : room;
    memcpy(buffer, upload->data.constData() + upload->sent, n);
    upload->sent += static_cast<qsizetype>(n);
    return n;
}

// A host name or an IP address; anything else (a slash, "@", blanks) would change what the
// URL means.
bool IsValidHost(const QString& host)
{
    if (host.isEmpty() || host.size() > 253)
        return false;
    for (const QChar c : host) {
        const char16_t u = c.unicode();
        const bool ok = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '.' ||
                        u == '-' || u == ':';
        if (!ok)
            return false;
    }
    return true;
}

curl_socket_t OpenSocket(void* user, curlsocktype, curl_sockaddr* address)
{
    auto* watch = static_cast<SocketWatch*>(user);
    watch->fd = ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
    return watch->fd;
}

int CloseSocket(void* user, curl_socket_t fd)
{
    auto* watch = static_cast<SocketWatch*>(user);
    if (watch->fd == fd)
        watch->fd = CURL_SOCKET_BAD;
    return ::close(fd);
}

// Called about once a second also while libcurl waits for an answer.
int TransferProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto* upload = static_cast<Upload*>(user);
    if (!upload->stop->stop_requested())
        return 0;
    if (upload->socket->fd != CURL_SOCKET_BAD)
        ::shutdown(upload->socket->fd, SHUT_RDWR);
    return 1;
}

struct CurlDeleter {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct SlistDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

TMailResult Failed(const QString& why)
{
    return {false, why};
}

} // namespace

TSmtpAccount SmtpAccountFrom(const TSmtpSettings& settings)
{
    TSmtpAccount account;
    account.Host = settings.Host;
    account.Port = settings.Port;
    account.User = settings.User;
    account.Password = settings.Pw;
    account.ImplicitTls = settings.Port == kImplicitTlsPort;
    return account;
}

TMailResult SendMail(const TSmtpAccount& account, const TMailMessage& message, std::stop_token stop)
{
    if (!IsValidHost(account.Host))
        return Failed(account.Host.isEmpty() ? QStringLiteral("no SMTP host set")
                                             : QStringLiteral("invalid SMTP host \"%1\"").arg(account.Host));
    if (account.Port < 1 || account.Port > 65535)
        return Failed(QStringLiteral("invalid SMTP port %1").arg(account.Port));
    if (!IsValidMailAddress(message.Sender))
        return Failed(QStringLiteral("invalid sender address \"%1\"").arg(message.Sender));
    if (!IsValidMailAddress(message.Recipient))
        return Failed(QStringLiteral("invalid receiver address \"%1\"").arg(message.Recipient));
    if (stop.stop_requested())
        return Failed(QStringLiteral("stopped"));

    GlobalInitOnce();
    const QString host = account.Host.contains(QChar(':')) ? "[" + account.Host + "]" : account.Host;
    const std::string url =
        QStringLiteral("%1://%2:%3").arg(account.ImplicitTls ? "smtps" : "smtp", host).arg(account.Port).toStdString();
    const std::string from = "<" + message.Sender.toStdString() + ">";
    std::unique_ptr<curl_slist, SlistDeleter> rcpt(
        curl_slist_append(nullptr, ("<" + message.Recipient.toStdString() + ">").c_str()));
    const std::string user = account.User.toStdString();
    const std::string password = account.Password.toStdString();
    const std::string caFile = account.CaFile.toStdString();
    const long timeoutMs = static_cast<long>(account.TimeoutSeconds < 1 ? 1 : account.TimeoutSeconds) * 1000L;

    SocketWatch watch;
    Upload upload;
    upload.data = MailContent(message, QDateTimeFromDateTime(NowDateTime()));
    upload.stop = &stop;
    upload.socket = &watch;
    char errorText[CURL_ERROR_SIZE] = {};

    // Made after everything its options point to: the cleanup of the handle still closes the
    // connection (QUIT, progress, socket callbacks), so all of that must outlive it.
    std::unique_ptr<CURL, CurlDeleter> handle(curl_easy_init());
    if (!handle)
        return Failed(QStringLiteral("SMTP client could not be created"));
    CURL* easy = handle.get();

    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile.empty())
        curl_easy_setopt(easy, CURLOPT_CAINFO, caFile.c_str());
    if (!user.empty()) {
        // A login never goes over a connection that stayed plain.
        curl_easy_setopt(easy, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
        curl_easy_setopt(easy, CURLOPT_USERNAME, user.c_str());
        curl_easy_setopt(easy, CURLOPT_PASSWORD, password.c_str());
    }
    curl_easy_setopt(easy, CURLOPT_MAIL_FROM, from.c_str());
    curl_easy_setopt(easy, CURLOPT_MAIL_RCPT, rcpt.get());
    curl_easy_setopt(easy, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(easy, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(upload.data.size()));
    curl_easy_setopt(easy, CURLOPT_READFUNCTION, ReadUpload);
    curl_easy_setopt(easy, CURLOPT_READDATA, &upload);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, TransferProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &upload);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(easy, CURLOPT_OPENSOCKETFUNCTION, OpenSocket);
    curl_easy_setopt(easy, CURLOPT_OPENSOCKETDATA, &watch);
    curl_easy_setopt(easy, CURLOPT_CLOSESOCKETFUNCTION, CloseSocket);
    curl_easy_setopt(easy, CURLOPT_CLOSESOCKETDATA, &watch);

    const CURLcode result = curl_easy_perform(easy);
    if (result != CURLE_OK && stop.stop_requested())
        return Failed(QStringLiteral("stopped"));
    if (result == CURLE_OK)
        return {true, {}};
    if (result == CURLE_ABORTED_BY_CALLBACK)
        return Failed(QStringLiteral("stopped"));
    long reply = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &reply);
    QString why = QString::fromUtf8(errorText[0] ? errorText : curl_easy_strerror(result));
    if (reply != 0)
        why += QStringLiteral(" (server reply %1)").arg(reply);
    return Failed(why);
}
