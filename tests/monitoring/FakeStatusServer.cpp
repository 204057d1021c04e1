#include "tests/monitoring/FakeStatusServer.h"

#include <QFile>
#include <QString>
#include <QStringList>

#include <httplib.h>

#include <chrono>
#include <stdexcept>

namespace {

QByteArray ReadFixture(const QString& name)
{
    QFile f(QString(ORVANTA_FIXTURES_DIR) + "/nagios/" + name);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("missing fixture " + name.toStdString());
    return f.readAll();
}

std::string Base64(const std::string& in)
{
    static const char* chars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    int val = 0;
    int bits = -6;
    for (const unsigned char c : in) {
        val = (val << 8) + c;
        bits += 8;
        while (bits >= 0) {
            out.push_back(chars[(val >> bits) & 0x3F]);
            bits -= 6;
        }
    }
    if (bits > -6)
        out.push_back(chars[((val << 8) >> (bits + 8)) & 0x3F]);
    while (out.size() % 4)
        out.push_back('=');
    return out;
}

} // namespace

std::string TFakeStatusServer::Fixture(const QString& name)
{
    return ReadFixture(name).toStdString();
}

TFakeStatusServer::TFakeStatusServer(std::string user, std::string password)
    : m_server(std::make_unique<httplib::Server>()),
      m_expectedAuth("Basic " + Base64(user + ":" + password))
{
    m_unknownBody = ReadFixture("host_unknown.json").toStdString();
    m_refusedBody = ReadFixture("noauth_programstatus.html").toStdString();
    m_server->set_keep_alive_timeout(2);
    m_server->set_tcp_nodelay(true);
    m_server->set_keep_alive_max_count(1000); // as a real web server does
    m_server->set_read_timeout(2, 0);
    m_server->Get("/nagios/cgi-bin/statusjson.cgi", [this](const httplib::Request& req, httplib::Response& res) {
        Handle(&req, &res);
    });
    m_port = m_server->bind_to_any_port("127.0.0.1");
    if (m_port <= 0)
        throw std::runtime_error("fake status server could not bind");
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    // stop() does nothing before the accept loop runs, which would leave the thread unjoinable.
    while (!m_server->is_running())
        std::this_thread::yield();
}

TFakeStatusServer::~TFakeStatusServer()
{
    ReleaseHangs();
    m_server->stop();
    if (m_thread.joinable())
        m_thread.join();
}

QString TFakeStatusServer::BaseUrl() const
{
    return QString("http://127.0.0.1:%1/nagios/").arg(m_port);
}

std::string TFakeStatusServer::QueryKey(const std::string& query)
{
    std::map<std::string, std::string> params;
    std::size_t pos = 0;
    while (pos <= query.size()) {
        std::size_t end = query.find('&', pos);
        if (end == std::string::npos)
            end = query.size();
        const std::string part = query.substr(pos, end - pos);
        const std::size_t eq = part.find('=');
        if (eq != std::string::npos)
            params[httplib::detail::decode_url(part.substr(0, eq), true)] =
                httplib::detail::decode_url(part.substr(eq + 1), true);
        pos = end + 1;
    }
    std::string key = "query=" + params["query"];
    if (params.count("hostname"))
        key += "&hostname=" + params["hostname"];
    if (params.count("servicedescription"))
        key += "&servicedescription=" + params["servicedescription"];
    return key;
}

void TFakeStatusServer::LoadFixtures()
{
    const QStringList lines = QString::fromUtf8(ReadFixture("index.tsv")).split('\n', Qt::SkipEmptyParts);
    for (const QString& line : lines.mid(1)) {
        const QStringList cols = line.split('\t');
        if (cols.size() < 5 || cols[1] != "200" || cols[3] != "nagiosadmin")
            continue;
        if (cols[0].contains("posix_locale"))
            continue;
        SetReply(cols[4].toStdString(), 200, ReadFixture(cols[0]).toStdString());
    }
}

void TFakeStatusServer::SetReply(const std::string& query, int status, std::string body)
{
    std::lock_guard lock(m_mutex);
    m_replies[QueryKey(query)] = Reply{status, std::move(body)};
}

void TFakeStatusServer::SetMode(Mode mode)
{
    std::lock_guard lock(m_mutex);
    m_mode = mode;
    m_releaseHangs = false;
}

void TFakeStatusServer::SetModeFor(const std::string& query, Mode mode)
{
    std::lock_guard lock(m_mutex);
    m_modeFor[QueryKey(query)] = mode;
    m_releaseHangs = false;
}

void TFakeStatusServer::SetDelayMs(int ms)
{
    std::lock_guard lock(m_mutex);
    m_delayMs = ms;
}

void TFakeStatusServer::ReleaseHangs()
{
    {
        std::lock_guard lock(m_mutex);
        m_releaseHangs = true;
    }
    m_released.notify_all();
}

std::vector<TFakeStatusServer::Seen> TFakeStatusServer::Requests() const
{
    std::lock_guard lock(m_mutex);
    return m_seen;
}

int TFakeStatusServer::RequestCount() const
{
    std::lock_guard lock(m_mutex);
    return static_cast<int>(m_seen.size());
}

int TFakeStatusServer::CountKey(const std::string& query) const
{
    const std::string key = QueryKey(query);
    std::lock_guard lock(m_mutex);
    int n = 0;
    for (const Seen& s : m_seen)
        n += s.key == key ? 1 : 0;
    return n;
}

void TFakeStatusServer::ClearRequests()
{
    std::lock_guard lock(m_mutex);
    m_seen.clear();
}

void TFakeStatusServer::Handle(const void* request, void* response)
{
    const auto& req = *static_cast<const httplib::Request*>(request);
    auto& res = *static_cast<httplib::Response*>(response);
    const std::size_t q = req.target.find('?');
    const std::string key = QueryKey(q == std::string::npos ? std::string() : req.target.substr(q + 1));
    const std::string auth = req.get_header_value("Authorization");

    Mode mode;
    Reply reply;
    int delayMs;
    {
        std::unique_lock lock(m_mutex);
        m_seen.push_back(Seen{req.target, key, auth, req.remote_port});
        const auto modeIt = m_modeFor.find(key);
        mode = modeIt != m_modeFor.end() ? modeIt->second : m_mode;
        delayMs = m_delayMs;
        const auto it = m_replies.find(key);
        reply = it != m_replies.end() ? it->second : Reply{200, m_unknownBody};
        if (mode == Mode::Hang) {
            m_released.wait(lock, [this] { return m_releaseHangs; });
            res.status = 500;
            return;
        }
    }
    if (delayMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));

    if (auth != m_expectedAuth) {
        res.status = 401;
        res.set_header("WWW-Authenticate", "Basic realm=\"Nagios Access\", charset=\"UTF-8\"");
        res.set_content(m_refusedBody, "text/html");
        return;
    }
    switch (mode) {
    case Mode::Status500:
        res.status = 500;
        res.set_content("<html><body>Internal Server Error</body></html>", "text/html");
        return;
    case Mode::NotJson:
        res.status = 200;
        res.set_content("<html><body>this is not the status CGI</body></html>\n", "text/html");
        return;
    case Mode::BreakOff: {
        auto body = std::make_shared<std::string>(reply.body);
        res.status = 200;
        // Announces the whole length, sends half and drops the connection.
        res.set_content_provider(body->size() * 2, "application/json; charset=utf-8",
            [body](size_t offset, size_t, httplib::DataSink& sink) {
                if (offset > 0)
                    return false;
                sink.write(body->data(), body->size() / 2);
                return false;
            });
        return;
    }
    case Mode::Huge: {
        res.status = 200;
        const std::size_t total = 64u * 1024 * 1024;
        res.set_content_provider(total, "application/json; charset=utf-8",
            [](size_t offset, size_t length, httplib::DataSink& sink) {
                static const std::string chunk(64 * 1024, ' ');
                const std::size_t n = std::min(length, chunk.size());
                if (offset == 0)
                    return sink.write("{\"data\":", 8);
                return sink.write(chunk.data(), n);
            });
        return;
    }
    case Mode::Normal:
    case Mode::Hang:
        break;
    }
    res.status = reply.status;
    res.set_header("Cache-Control", "no-store");
    res.set_content(reply.body, "application/json; charset=utf-8");
}
