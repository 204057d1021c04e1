/*
 * Makes throwaway certificates with the openssl command and runs two loopback TLS servers on them,
 * one built on httplib and one written straight on OpenSSL and sockets. The certificates come
 * first, since both server constructors ask for them and give up, leaving the port at 0, when they
 * could not be made. Each server then answers on a thread of its own while the test thread fills
 * its tables, with one mutex per server guarding what both sides touch. Destructors first release
 * or signal that thread, then join it, and free what it used last.
 */
#include "tests/support/HttpsTestServer.h"

#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <httplib.h>
#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// False when openssl cannot be started, runs longer than a minute, crashes or exits with an error.
// It runs inside dir, so the bare file names in args land there.
bool Openssl(const QStringList& args, const QString& dir)
{
    QProcess p;
    p.setWorkingDirectory(dir);
    p.start(QStringLiteral("openssl"), args);
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// A short write counts as failure. The file is closed on return, so the openssl run that follows
// reads the whole text.
bool WriteText(const QString& path, const QByteArray& text)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
}

bool MakeLeaf(const QString& dir, const QString& name, const QString& san)
{
    const QString ext = name + ".ext";
    return WriteText(dir + ext, "basicConstraints=CA:FALSE\nsubjectAltName=" + san.toLatin1() + "\n") &&
           Openssl({"req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
                    name + ".key", "-out", name + ".csr", "-subj", "/CN=" + name},
                   dir) &&
           Openssl({"x509", "-req", "-in", name + ".csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial",
                    "-out", name + ".pem", "-days", "2", "-extfile", ext},
                   dir);
}

TTestCertificates Make()
{
    TTestCertificates c;
    c.dir = TestEnv::freshDir("certificates");
    const QString& d = c.dir;
    c.caFile = d + "ca.pem";
    c.serverCert = d + "server.pem";
    c.serverKey = d + "server.key";
    c.otherHostCert = d + "other.pem";
    c.otherHostKey = d + "other.key";
    c.untrustedCert = d + "untrusted.pem";
    c.untrustedKey = d + "untrusted.key";
    // The CA has to come first because both leaves are signed with its key. The chain stops at the
    // first failing step and leaves ok false.
    c.ok = Openssl({"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
                    "ca.key", "-out", "ca.pem", "-days", "2", "-subj", "/CN=Orvanta Test CA", "-addext",
                    "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign"},
                   d) &&
           MakeLeaf(d, "server", "IP:127.0.0.1") && MakeLeaf(d, "other", "DNS:other.example") &&
           Openssl({"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
                    "untrusted.key", "-out", "untrusted.pem", "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
                    "subjectAltName=IP:127.0.0.1"},
                   d);
    return c;
}

} // namespace

const TTestCertificates& TestCertificates()
{
    // The static makes concurrent first callers wait for one run of Make(). A failed result is
    // kept too, and not tried again.
    static const TTestCertificates certificates = Make();
    return certificates;
}

THttpsTestServer::THttpsTestServer(TCert cert)
{
    const TTestCertificates& c = TestCertificates();
    if (!c.ok)
        return;
    const QString& certFile = cert == TCert::Good ? c.serverCert : cert == TCert::OtherHost ? c.otherHostCert : c.untrustedCert;
    const QString& keyFile = cert == TCert::Good ? c.serverKey : cert == TCert::OtherHost ? c.otherHostKey : c.untrustedKey;
    m_server = std::make_unique<httplib::SSLServer>(QFile::encodeName(certFile).constData(),
                                                    QFile::encodeName(keyFile).constData());
    if (!m_server->is_valid())
        return;
    // Runs ahead of routing, so requests for paths without a route are counted as well; Unhandled
    // lets routing go on. The lock ends with this handler, which matters because the route
    // handlers take the same mutex.
    m_server->set_pre_routing_handler([this](const httplib::Request& req, httplib::Response&) {
        std::lock_guard lock(m_mutex);
        ++m_hits[req.path];
        return httplib::Server::HandlerResponse::Unhandled;
    });
    // Binding here rather than on the thread means the port is known once the constructor returns.
    m_port = m_server->bind_to_any_port("127.0.0.1");
    if (m_port <= 0) {
        m_port = 0;
        return;
    }
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    // stop() does nothing before the accept loop runs: a server ended that early would leave its
    // thread in accept for good, and the destructor waiting for it.
    while (!m_server->is_running())
        std::this_thread::yield();
}

THttpsTestServer::~THttpsTestServer()
{
    {
        // Set under the mutex so that a stalled handler cannot check the flag, miss the
        // notification and then sleep on. The stalled handlers must be woken before the join
        // below, as the listening thread waits for its workers to finish.
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_stop.notify_all();
    if (m_server)
        m_server->stop();
    if (m_thread.joinable())
        m_thread.join();
}

QString THttpsTestServer::Base() const
{
    return QStringLiteral("https://127.0.0.1:%1").arg(m_port);
}

void THttpsTestServer::Serve(const std::string& path, const QByteArray& body)
{
    std::lock_guard lock(m_mutex);
    // A path is routed once, and its handler looks the body up at request time, so a later call
    // just swaps the table entry. httplib takes the first matching route, so a second one would
    // never be reached.
    const bool known = m_bodies.count(path) > 0;
    m_bodies[path] = body.toStdString();
    if (known)
        return;
    m_server->Get(path, [this, path](const httplib::Request&, httplib::Response& res) {
        std::lock_guard lock(m_mutex);
        res.set_content(m_bodies[path], "application/octet-stream");
    });
}

void THttpsTestServer::Redirect(const std::string& path, const std::string& location)
{
    m_server->Get(path, [location](const httplib::Request&, httplib::Response& res) { res.set_redirect(location, 302); });
}

// With a 10-byte body and 100 announced, the provider is called at offset 0 and writes 10 bytes,
// then at offset 10 finds nothing left and returns false, which ends the connection 90 bytes
// short.
void THttpsTestServer::Truncate(const std::string& path, const QByteArray& body, size_t announced)
{
    const std::string content = body.toStdString();
    m_server->Get(path, [content, announced](const httplib::Request&, httplib::Response& res) {
        res.set_content_provider(announced, "application/octet-stream",
                                 [content](size_t offset, size_t, httplib::DataSink& sink) {
                                     if (offset < content.size()) {
                                         sink.write(content.data() + offset, content.size() - offset);
                                         return true;
                                     }
                                     return false; // closes the connection short of the length
                                 });
    });
}

void THttpsTestServer::Stall(const std::string& path)
{
    m_server->Get(path, [this](const httplib::Request&, httplib::Response& res) {
        std::unique_lock lock(m_mutex);
        // Waiting releases the mutex, so other requests and Hits() carry on meanwhile. The
        // condition also covers a request that arrives when the server is already stopping.
        m_stop.wait(lock, [this] { return m_stopping; });
        res.set_content("late", "text/plain");
    });
}

void THttpsTestServer::StallFirst(const std::string& path, const QByteArray& body)
{
    const std::string content = body.toStdString();
    m_server->Get(path, [this, path, content](const httplib::Request&, httplib::Response& res) {
        std::unique_lock lock(m_mutex);
        // The pre-routing handler has already counted this request, so the first one sees 1.
        // Requests made before this route was added count too.
        if (m_hits[path] == 1)
            m_stop.wait(lock, [this] { return m_stopping; });
        res.set_content(content, "application/octet-stream");
    });
}

int THttpsTestServer::Hits(const std::string& path) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_hits.find(path);
    return it == m_hits.end() ? 0 : it->second;
}

long THttpsTestServer::Handshakes() const
{
    return m_server ? SSL_CTX_sess_accept_good(m_server->ssl_context()) : 0;
}

long THttpsTestServer::ResumedHandshakes() const
{
    return m_server ? SSL_CTX_sess_hits(m_server->ssl_context()) : 0;
}

TTrustTestCa::TTrustTestCa()
{
    // qgetenv gives an empty value both for an unset and for an empty variable; this flag lets the
    // destructor tell them apart.
    m_had = qEnvironmentVariableIsSet("SSL_CERT_FILE");
    m_old = qgetenv("SSL_CERT_FILE");
    qputenv("SSL_CERT_FILE", QFile::encodeName(TestCertificates().caFile));
}

TTrustTestCa::~TTrustTestCa()
{
    if (m_had)
        qputenv("SSL_CERT_FILE", m_old);
    else
        qunsetenv("SSL_CERT_FILE");
}

TRawTlsServer::TRawTlsServer(bool closeNotify) : m_closeNotify(closeNotify)
{
    const TTestCertificates& c = TestCertificates();
    SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
    // Stored before the checks, so the destructor frees the context on the early returns as well.
    m_ctx = ctx;
    if (!c.ok || !ctx || SSL_CTX_use_certificate_chain_file(ctx, QFile::encodeName(c.serverCert).constData()) != 1 ||
        SSL_CTX_use_PrivateKey_file(ctx, QFile::encodeName(c.serverKey).constData(), SSL_FILETYPE_PEM) != 1)
        return;
    m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The port stays 0, which lets the system choose a free one; getsockname then writes the
    // chosen port back into addr.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (m_listen < 0 || ::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(m_listen, 8) != 0 || ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
        return;
    m_port = ntohs(addr.sin_port);
    m_thread = std::thread([this] { Run(); });
}

TRawTlsServer::~TRawTlsServer()
{
    // Run() looks at the flag between connections, at most about 50 ms apart when idle. The join
    // precedes the cleanup because Run() uses both the listening socket and the context.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_listen >= 0)
        ::close(m_listen);
    SSL_CTX_free(static_cast<SSL_CTX*>(m_ctx));
}

QString TRawTlsServer::Base() const
{
    return QStringLiteral("https://127.0.0.1:%1").arg(m_port);
}

void TRawTlsServer::Answer(const std::string& path, const QByteArray& head, const QByteArray& body)
{
    std::lock_guard lock(m_mutex);
    m_answers[path] = head + body;
}

void TRawTlsServer::Serve(const std::string& path, const QByteArray& body, qsizetype announced)
{
    // Announcing more than body holds imitates a cut download. Without a length, the end of the
    // connection is what marks the end of the body, so the presence of close_notify is all that
    // tells a complete answer from a cut one.
    QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n";
    if (announced >= 0)
        head += "Content-Length: " + QByteArray::number(announced) + "\r\n";
    Answer(path, head + "\r\n", body);
}

// Handles one connection at a time, with one request on each.
void TRawTlsServer::Run()
{
    while (!m_stop) {
        pollfd p{m_listen, POLLIN, 0};
        // The timeout brings an idle loop back to the stop flag instead of leaving it blocked in
        // accept.
        if (::poll(&p, 1, 50) <= 0)
            continue;
        const int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        SSL* ssl = SSL_new(static_cast<SSL_CTX*>(m_ctx));
        SSL_set_fd(ssl, fd);
        // A client that rejects the certificate fails the handshake; its connection is just
        // cleaned up and the loop goes on.
        if (SSL_accept(ssl) == 1) {
            QByteArray request;
            char buffer[4096];
            // The head may arrive in several reads, so reading goes on to the blank line that ends
            // it.
            while (!request.contains("\r\n\r\n")) {
                const int n = SSL_read(ssl, buffer, sizeof buffer);
                if (n <= 0)
                    break;
                request.append(buffer, n);
            }
            // "GET <path> HTTP/1.1"
            const QList<QByteArray> words = request.left(request.indexOf("\r\n")).split(' ');
            QByteArray reply = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
            {
                std::lock_guard lock(m_mutex);
                // "GET /a HTTP/1.1" splits into three words and looks up "/a"; a query string
                // would be part of the key. The reply is copied out so that the lock is not held
                // while sending.
                const auto it = words.size() > 1 ? m_answers.find(words[1].toStdString()) : m_answers.end();
                if (it != m_answers.end())
                    reply = it->second;
            }
            SSL_write(ssl, reply.constData(), int(reply.size()));
            // Sends the close_notify without waiting for the client's own. SSL_free sends none, so
            // skipping this call leaves a bare socket close.
            if (m_closeNotify)
                SSL_shutdown(ssl);
        }
        // SSL_set_fd does not hand over the socket, so it is closed separately.
        SSL_free(ssl);
        ::close(fd);
    }
}
