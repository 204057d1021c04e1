#pragma once
// The HTTP client of the Nagios threads: the one transfer (net/Transfer.h) that a worker keeps for
// its life and reuses for every GET, so connections to the servers stay open and TLS sessions are
// resumed from one evaluation to the next instead of a handshake each time. Basic
// authentication, connect and total time-out and the transfer's TLS policy, http and https only;
// only a reply with status 200 counts. A stop request of the owning thread ends a transfer at once.
// Every use begins with SetCredentials: when the credentials or the time-out differ from those
// the handle carries, the next GET starts from a reset handle with the whole policy and the new
// credentials set anew, so nothing of one server's request reaches the next server's (Basic
// credentials go with each request, never with a connection); when they are the same, the
// handle already carries exactly that policy and is used as it is.
// Owned by its thread; not shared between threads.

#include "net/Transfer.h"

#include <QString>

#include <cstddef>
#include <stop_token>
#include <string>

struct THttpReply {
    bool ok = false;       // status 200 and a complete body
    long status = 0;       // HTTP status, 0 when none arrived
    std::string body;      // the reply text, also for statuses other than 200
    std::string error;     // why ok is false
};

class TNagiosHttpClient {
public:
    // Replies longer than this are broken off and count as errors.
    static constexpr std::size_t kMaxReplyBytes = 16 * 1024 * 1024;

    explicit TNagiosHttpClient(std::stop_token stop = {});
    virtual ~TNagiosHttpClient();
    TNagiosHttpClient(const TNagiosHttpClient&) = delete;
    TNagiosHttpClient& operator=(const TNagiosHttpClient&) = delete;

    // Empty user: no Authorization header.
    void SetCredentials(const QString& user, const QString& password);
    // Connect and whole-transfer time-out; below 1 s counts as 1 s (0 would mean "never").
    void SetTimeoutSeconds(int seconds);
    int TimeoutMs() const { return m_policy.TotalTimeoutMs; }

    // Virtual only so that the fuzz targets can hand their replies straight to the evaluation and
    // the server check.
    virtual THttpReply Get(const std::string& url);
    THttpReply Get(const QString& url) { return Get(url.toStdString()); }
    THttpReply Get(const char* url) { return Get(std::string(url)); }

    // Whether HTTPS can be used: libcurl was built with a TLS library that it could load.
    static bool TlsAvailable();

private:
    TTransfer m_transfer;
    TTransferPolicy m_policy;
};
