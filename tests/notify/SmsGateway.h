#pragma once
// An SMS gateway script on 127.0.0.1 for the tests: records the target of every GET it is sent
// and answers with the status a test sets, optionally after a delay. Owned by the test; the
// destructor stops the server.

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

class TSmsGateway {
public:
    TSmsGateway();
    ~TSmsGateway();

    int Port() const { return m_port; }
    // "http://127.0.0.1:<port>/sms/send.php"
    std::string SendUrl() const;

    void SetStatus(int status);
    void SetDelayMs(int ms);
    // Path and query of every request, as sent.
    std::vector<std::string> Targets() const;

private:
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_port = 0;
    mutable std::mutex m_mutex;
    std::vector<std::string> m_targets;
    int m_status = 200;
    int m_delayMs = 0;
};
