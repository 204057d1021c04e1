#pragma once
// A status CGI on 127.0.0.1 for the tests and the benchmark: answers the recorded replies of a
// real Nagios 4 (shared fixtures, by their query), or replies set by a test, under basic
// authentication (401 otherwise), and can hang, break a reply off, answer non-JSON or a huge body.
// Owned by the test; the destructor releases hanging requests and stops the server.

#include <QString>

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

class TFakeStatusServer {
public:
    enum class Mode { Normal, Hang, BreakOff, NotJson, Huge, Status500 };

    struct Seen {
        std::string target;        // path and query as sent
        std::string key;           // the decoded query, see QueryKey
        std::string authorization; // the Authorization header
        int remotePort = 0;        // the client's end of the connection it came on
    };

    TFakeStatusServer(std::string user = "nagiosadmin", std::string password = "s3cret");
    ~TFakeStatusServer();
    TFakeStatusServer(const TFakeStatusServer&) = delete;
    TFakeStatusServer& operator=(const TFakeStatusServer&) = delete;

    int Port() const { return m_port; }
    // "http://127.0.0.1:<port>/nagios/": the base URL a server record holds.
    QString BaseUrl() const;

    // Every 200 reply of nagiosadmin listed in the fixtures' index.tsv, by its query.
    void LoadFixtures();
    // The reply to a query given as sent ("query=servicelist&hostname=web+01").
    void SetReply(const std::string& query, int status, std::string body);
    void SetMode(Mode mode);
    // Mode for one query only; others answer normally.
    void SetModeFor(const std::string& query, Mode mode);
    void SetDelayMs(int ms);
    void ReleaseHangs();

    std::vector<Seen> Requests() const;
    int RequestCount() const;
    int CountKey(const std::string& query) const;
    void ClearRequests();

    // One file of the shared Nagios fixtures, by name.
    static std::string Fixture(const QString& name);

    // "query=..&hostname=..&servicedescription=.." from decoded values, in that order.
    static std::string QueryKey(const std::string& query);

private:
    struct Reply {
        int status = 200;
        std::string body;
    };
    void Handle(const void* request, void* response);

    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_port = 0;
    std::string m_expectedAuth;

    mutable std::mutex m_mutex;
    std::condition_variable m_released;
    bool m_releaseHangs = false;
    std::map<std::string, Reply> m_replies;
    std::map<std::string, Mode> m_modeFor;
    Mode m_mode = Mode::Normal;
    int m_delayMs = 0;
    std::vector<Seen> m_seen;
    std::string m_unknownBody;
    std::string m_refusedBody;
};
