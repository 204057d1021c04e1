#pragma once
// A status CGI on 127.0.0.1 for the fuzz targets of the Nagios threads: every request gets the
// reply set for its "query" parameter (programstatus, hostlist, servicelist, service), whatever
// host or service it names, so that one fuzz input reaches every step of a check. Lives as long
// as the fuzz process; replies are set between runs.

#include <QString>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

namespace Fuzz {

class TReplyServer {
public:
    TReplyServer();
    ~TReplyServer();

    // "http://127.0.0.1:<port>/nagios/".
    QString BaseUrl() const;
    void SetReply(const std::string& query, std::string body);

private:
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_port = 0;
    std::mutex m_mutex;
    std::map<std::string, std::string> m_replies;
};

} // namespace Fuzz
