#pragma once
// A local HTTPS server on 127.0.0.1 for the update and Nagios tests, with certificates made by
// the openssl command at test time: a test CA, a server certificate for 127.0.0.1 signed by it,
// one for another host name, and one that nobody signed. Files are served from a table the test
// fills; a few routes misbehave on purpose (truncated body, redirect to http, a stall).

#include <QByteArray>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace httplib {
class SSLServer;
}

struct TTestCertificates {
    QString dir;
    QString caFile;         // the CA that tests trust (SSL_CERT_FILE)
    QString serverCert, serverKey;     // 127.0.0.1, signed by the CA
    QString otherHostCert, otherHostKey; // "other.example", signed by the CA
    QString untrustedCert, untrustedKey; // 127.0.0.1, self-signed
    bool ok = false;
};

// Made once per test program, by the openssl program: ThreadSanitizer refuses that fork once
// other threads run, so tests that start servers first make none there.
const TTestCertificates& TestCertificates();

#if defined(__SANITIZE_THREAD__)
inline constexpr bool kUnderThreadSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
inline constexpr bool kUnderThreadSanitizer = true;
#else
inline constexpr bool kUnderThreadSanitizer = false;
#endif
#else
inline constexpr bool kUnderThreadSanitizer = false;
#endif

class THttpsTestServer {
public:
    enum class TCert { Good, OtherHost, Untrusted };
    explicit THttpsTestServer(TCert cert = TCert::Good);
    ~THttpsTestServer();

    bool Running() const { return m_port > 0; }
    int Port() const { return m_port; }
    // "https://127.0.0.1:<port>"
    QString Base() const;
    // Serves body under path; a later call replaces it.
    void Serve(const std::string& path, const QByteArray& body);
    // The path answers with a 302 to location.
    void Redirect(const std::string& path, const std::string& location);
    // The path announces announced bytes but sends only body, then closes.
    void Truncate(const std::string& path, const QByteArray& body, size_t announced);
    // The path sends nothing until the server ends.
    void Stall(const std::string& path);
    // The first request of path stalls like that; later ones get body.
    void StallFirst(const std::string& path, const QByteArray& body);
    int Hits(const std::string& path) const;
    // TLS handshakes completed so far, and how many of them resumed an earlier session.
    long Handshakes() const;
    long ResumedHandshakes() const;

private:
    std::unique_ptr<httplib::SSLServer> m_server;
    std::thread m_thread;
    int m_port = 0;
    mutable std::mutex m_mutex;
    std::condition_variable m_stop;
    bool m_stopping = false;
    std::map<std::string, int> m_hits;
    std::map<std::string, std::string> m_bodies;
};

// Sets SSL_CERT_FILE to the test CA while it lives.
class TTrustTestCa {
public:
    TTrustTestCa();
    ~TTrustTestCa();

private:
    QByteArray m_old;
    bool m_had = false;
};

// A TLS server of its own on 127.0.0.1 (the good certificate) that answers each path with the
// raw bytes given for it (head and body as they are, 404 for other paths) and then ends the
// connection: with a TLS close_notify, or by closing the socket without one, as a cut
// connection does.
class TRawTlsServer {
public:
    explicit TRawTlsServer(bool closeNotify);
    ~TRawTlsServer();

    bool Running() const { return m_port > 0; }
    QString Base() const;
    // Set before the first request.
    void Answer(const std::string& path, const QByteArray& head, const QByteArray& body);
    // A 200 answer with a Content-Length of announced bytes (none when negative) and body.
    void Serve(const std::string& path, const QByteArray& body, qsizetype announced);

private:
    void Run();

    bool m_closeNotify;
    std::map<std::string, QByteArray> m_answers;
    std::mutex m_mutex;
    int m_listen = -1;
    int m_port = 0;
    void* m_ctx = nullptr; // SSL_CTX
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
