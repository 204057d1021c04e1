#pragma once
// One libcurl transfer handle and the one policy every network client of both programs speaks
// with: only the schemes its user names (http/https, https, smtp/smtps), no redirects followed,
// the peer's certificate and host name checked against TrustedCaBundle() (or a file its user
// names), a connect and a total time-out, a cap on the body, and a stop token that ends a
// transfer at once (its wait is woken, its sockets are shut down). The handle is kept for the
// owner's life and reused, so connections stay open and TLS sessions are resumed; the policy is
// set anew from a reset handle only when it changes. Owned by one thread; not shared.

#include <QByteArray>

#include <cstddef>
#include <functional>
#include <memory>
#include <stop_token>
#include <string>
#include <string_view>

struct TTransferPolicy {
    std::string Protocols = "http,https"; // the only schemes a URL may name
    int ConnectTimeoutMs = 3000;
    int TotalTimeoutMs = 3000;               // 0: no limit on the whole transfer
    std::size_t MaxBodyBytes = 16 * 1024 * 1024; // a longer body ends the transfer
    std::string CaFile;                      // trusted authorities; empty: TrustedCaBundle()
    std::string User;                        // empty: no login
    std::string Password;
    bool BasicAuth = false;  // the login as HTTP Basic authentication
    bool RequireTls = false; // the login only over TLS (STARTTLS or implicit)

    bool operator==(const TTransferPolicy&) const = default;
};

// Why a transfer that got no answer got none, as far as the client can tell.
enum class ENoAnswer { Other, Untrusted, NameMismatch, Scheme, NoConnection, Timeout };

struct TTransferResult {
    int Code = 0;          // libcurl's result, 0 when the transfer completed
    long Status = 0;       // the server's reply code, 0 when none arrived
    bool Stopped = false;  // the stop token ended it
    bool TooLarge = false; // the body, or the length its header announced, exceeds the cap
    bool SinkFailed = false; // the body's receiver could not keep it
    ENoAnswer NoAnswer = ENoAnswer::Other;
    std::string CurlText;    // libcurl's own words for Code
    std::string RedirectUrl; // where a redirect answer points (not followed)
};

class TTransfer {
public:
    // Takes a body piece; false: it could not be kept, which ends the transfer.
    using Sink = std::function<bool(const char* data, std::size_t size)>;
    // Sees each header line; false: the length it announces is too large, which ends the transfer.
    using HeaderLine = std::function<bool(std::string_view line)>;

    explicit TTransfer(std::stop_token stop = {});
    ~TTransfer();
    TTransfer(const TTransfer&) = delete;
    TTransfer& operator=(const TTransfer&) = delete;

    // Whether libcurl could make the handles.
    bool Valid() const;
    // Takes effect at the next transfer, from a reset handle, when it differs from the last one.
    void SetPolicy(const TTransferPolicy& policy);
    const TTransferPolicy& Policy() const { return m_policy; }

    TTransferResult Get(const std::string& url, const Sink& body, const HeaderLine& header = {});
    // One mail: MAIL FROM, one RCPT TO, the content as DATA.
    TTransferResult SendMail(const std::string& url, const std::string& from, const std::string& to,
                             const QByteArray& content);

    // Whether TLS can be used: libcurl was built with a TLS library that it could load.
    static bool TlsAvailable();

private:
    struct Handles;
    struct Calls;
    void ApplyPolicy();
    TTransferResult Run(Calls& calls);

    std::unique_ptr<Handles> m_handles;
    std::stop_token m_stop;
    TTransferPolicy m_policy;
    bool m_policyStale = true; // the next transfer starts from a reset handle
};
