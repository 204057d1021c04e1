/*
 * Fetches replies through one reused transfer, whose settings are mirrored in a local policy. The
 * setters change that copy and pass it on whole, so they must run before the Get they are meant
 * for.
 */
#include "monitoring/NagiosHttpClient.h"

#include "net/TransferReason.h"

#include <utility>

TNagiosHttpClient::TNagiosHttpClient(std::stop_token stop) : m_transfer(std::move(stop))
{
    m_policy.Protocols = "http,https";
    m_policy.ConnectTimeoutMs = m_policy.TotalTimeoutMs = 3000;
    m_policy.MaxBodyBytes = kMaxReplyBytes;
    m_policy.BasicAuth = true;
    m_transfer.SetPolicy(m_policy);
}

TNagiosHttpClient::~TNagiosHttpClient() = default;

void TNagiosHttpClient::SetCredentials(const QString& user, const QString& password)
{
    std::string nextUser = user.toStdString();
    std::string nextPassword = password.toStdString();
    if (nextUser == m_policy.User && nextPassword == m_policy.Password)
        return;
    m_policy.User = std::move(nextUser);
    m_policy.Password = std::move(nextPassword);
    m_transfer.SetPolicy(m_policy);
}

void TNagiosHttpClient::SetTimeoutSeconds(int seconds)
{
    const int next = ClampedTimeoutMs(seconds);
    // The connect time-out is set to the same value wherever the total one is, so comparing the
    // total alone is enough.
    if (next == m_policy.TotalTimeoutMs)
        return;
    m_policy.ConnectTimeoutMs = m_policy.TotalTimeoutMs = next;
    m_transfer.SetPolicy(m_policy);
}

THttpReply TNagiosHttpClient::Get(const std::string& target)
{
    THttpReply reply;
    const TTransferResult result = m_transfer.Get(target, [&reply](const char* data, std::size_t size) {
        reply.body.append(data, size);
        return true;
    });
    reply.status = result.Status;
    // The error text decides success: ok is true exactly when it is empty. Status and any body
    // text collected stay in the reply on failure too.
    reply.error = TransferError(result, kMaxReplyBytes);
    reply.ok = reply.error.empty();
    return reply;
}

bool TNagiosHttpClient::TlsAvailable()
{
    return TTransfer::TlsAvailable();
}
