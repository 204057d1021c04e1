/*
 * Runs an HTTP server on a thread of its own that records each GET, whatever its path, and answers
 * with the status and delay set at that moment. The handler runs beside the test's calls, so one
 * mutex guards the targets and both settings. The constructor returns once the server runs, so its
 * address is usable at once.
 */
#include "tests/notify/SmsGateway.h"

#include <httplib.h>

#include <chrono>

TSmsGateway::TSmsGateway() : m_server(std::make_unique<httplib::Server>())
{
    m_server->Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
        int status = 200;
        int delay = 0;
        {
            // Recorded before the delay, so a request whose client gives up still counts; the lock
            // is released before the sleep.
            std::lock_guard lock(m_mutex);
            m_targets.push_back(request.target);
            status = m_status;
            delay = m_delayMs;
        }
        if (delay > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        response.status = status;
        response.set_content("OK", "text/plain");
    });
    m_port = m_server->bind_to_any_port("127.0.0.1");
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    // Listening already (bound above); is_running turns true as the loop starts.
    while (!m_server->is_running())
        std::this_thread::yield();
}

TSmsGateway::~TSmsGateway()
{
    // Ends listen_after_bind, without which the join would wait forever.
    m_server->stop();
    if (m_thread.joinable())
        m_thread.join();
}

std::string TSmsGateway::SendUrl() const
{
    return "http://127.0.0.1:" + std::to_string(m_port) + "/sms/send.php";
}

void TSmsGateway::SetStatus(int status)
{
    std::lock_guard lock(m_mutex);
    m_status = status;
}

void TSmsGateway::SetDelayMs(int ms)
{
    std::lock_guard lock(m_mutex);
    m_delayMs = ms;
}

std::vector<std::string> TSmsGateway::Targets() const
{
    std::lock_guard lock(m_mutex);
    return m_targets;
}
