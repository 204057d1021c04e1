/*
 * Serves the set replies over loopback HTTP from a thread of its own, which runs from construction
 * to destruction. The request handler and SetReply share the reply map under one mutex.
 */
#include "fuzz/FuzzReplyServer.h"

#include <httplib.h>

namespace Fuzz {

TReplyServer::TReplyServer() : m_server(std::make_unique<httplib::Server>())
{
    m_server->Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
        std::string body;
        {
            std::lock_guard lock(m_mutex);
            const auto it = m_replies.find(request.get_param_value("query"));
            if (it != m_replies.end())
                body = it->second;
        }
        response.set_content(body, "application/json");
    });
    // Binding before the thread starts makes the port known to BaseUrl from the first call.
    m_port = m_server->bind_to_any_port("127.0.0.1");
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    while (!m_server->is_running()) // listen() is on its way; it takes no time
        std::this_thread::yield();
}

TReplyServer::~TReplyServer()
{
    // Makes listen_after_bind return; without it the join would wait forever.
    m_server->stop();
    if (m_thread.joinable())
        m_thread.join();
}

QString TReplyServer::BaseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1/nagios/").arg(m_port);
}

void TReplyServer::SetReply(const std::string& query, std::string body)
{
    std::lock_guard lock(m_mutex);
    m_replies[query] = std::move(body);
}

} // namespace Fuzz
