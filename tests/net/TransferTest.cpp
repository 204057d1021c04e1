/*
 * Runs real transfers against a small HTTP server in the same process and checks both the result
 * fields and the text that TransferError makes of them. A test builds its server first, then a
 * TTransfer, sets a policy if it needs one and calls Get, which blocks until the transfer ends.
 * The server's handlers run on its own threads and record a request before they answer it, so
 * tests read the records through locked copies. The refused connection needs no server and uses a
 * bare socket instead.
 */
#include "net/Transfer.h"
#include "net/TransferReason.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// A web server on 127.0.0.1: /body answers 100 bytes, /moved a redirect, /hang holds the request
// until the server is stopped; every request's Authorization header and client port are kept.
class TTestServer {
public:
    // Returns only once the server is running, so a test can send its first request straight away.
    TTestServer()
    {
        m_server.Get("/body", [this](const httplib::Request& request, httplib::Response& response) {
            Record(request);
            response.set_content(std::string(100, 'x'), "text/plain");
        });
        m_server.Get("/moved", [this](const httplib::Request& request, httplib::Response& response) {
            Record(request);
            response.status = 302;
            response.set_header("Location", "/elsewhere");
        });
        m_server.Get("/hang", [this](const httplib::Request& request, httplib::Response&) {
            Record(request);
            std::unique_lock lock(m_mutex);
            // The predicate is checked under the lock before sleeping, so a stop that came before
            // this wait is not missed. The handler answers only after m_closing is set.
            m_changed.wait(lock, [this] { return m_closing; });
        });
        // The port is bound before the thread starts, so m_port is written once and Url() can read
        // it without the lock.
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        // A stop() before the listen loop runs could be lost, and the join in the destructor would
        // then wait forever.
        while (!m_server.is_running())
            std::this_thread::yield();
    }
    ~TTestServer()
    {
        {
            // The flag has to be set before stop() and join(): the server waits for its handlers
            // to end, and one held in /hang ends only when it sees m_closing.
            std::lock_guard lock(m_mutex);
            m_closing = true;
        }
        m_changed.notify_all();
        m_server.stop();
        m_thread.join();
    }
    std::string Url(const char* path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }
    // Counts requests that have reached a handler, not ones that are answered, so it also works
    // for /hang.
    void WaitForRequests(std::size_t count)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_auth.size() >= count; });
    }
    std::vector<std::string> Authorizations()
    {
        std::lock_guard lock(m_mutex);
        return m_auth;
    }
    std::vector<int> ClientPorts()
    {
        std::lock_guard lock(m_mutex);
        return m_ports;
    }

private:
    // A request without the header adds an empty string, so m_auth and m_ports grow together and
    // the same index means the same request in both.
    void Record(const httplib::Request& request)
    {
        {
            std::lock_guard lock(m_mutex);
            m_auth.push_back(request.get_header_value("Authorization"));
            m_ports.push_back(request.remote_port);
        }
        m_changed.notify_all();
    }

    httplib::Server m_server;
    std::thread m_thread;
    int m_port = 0;
    std::mutex m_mutex;
    // Serves two different waits, the request count and the release of /hang. That is why
    // notify_all is used: notify_one could wake the waiter whose condition is still false.
    std::condition_variable m_changed;
    bool m_closing = false;
    std::vector<std::string> m_auth;
    std::vector<int> m_ports;
};

// A sink returns true to go on; false ends the transfer with SinkFailed.
const TTransfer::Sink kDiscard = [](const char*, std::size_t) { return true; };

} // namespace

// Each way a transfer fails gets its own mark and the text the clients log for it.
TEST(Transfer, EachFailureHasItsMarkAndItsText)
{
    TTestServer server;
    // The status stays 200 where only the body is refused, because the status line has arrived by
    // then; it is 0 where no request was made.
    struct Case {
        const char* name;
        const char* path;
        std::string protocols;
        std::size_t cap;
        TTransfer::Sink sink;
        TTransfer::HeaderLine header;
        long status;
        std::string error;
        ENoAnswer why;
    };
    // The body has 100 bytes, so a cap of 100 passes and 99 fails: the cap itself is still
    // allowed. A header callback that returns false at Content-Length gives the same text with the
    // cap of 100, though the body would have fitted.
    const std::vector<Case> cases = {
        {"complete", "/body", "http,https", 100, kDiscard, {}, 200, "", ENoAnswer::Other},
        {"body over the cap", "/body", "http,https", 99, kDiscard, {}, 200, "reply larger than 99 bytes", ENoAnswer::Other},
        {"announced length refused", "/body", "http,https", 100, kDiscard,
         [](std::string_view line) { return line.find("Content-Length") == std::string_view::npos; }, 200,
         "reply larger than 100 bytes", ENoAnswer::Other},
        {"redirect not followed", "/moved", "http,https", 100, kDiscard, {}, 302, "HTTP status 302", ENoAnswer::Other},
        {"scheme refused", "/body", "https", 100, kDiscard, {}, 0, "", ENoAnswer::Scheme},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new transfer for each case keeps the policy and connection of one case out of the
        // next.
        TTransfer transfer;
        TTransferPolicy policy;
        policy.Protocols = c.protocols;
        policy.MaxBodyBytes = c.cap;
        transfer.SetPolicy(policy);
        const TTransferResult result = transfer.Get(server.Url(c.path), c.sink, c.header);
        EXPECT_EQ(result.Status, c.status);
        EXPECT_EQ(result.NoAnswer, c.why);
        // The exact text is compared only for Other. For the refused scheme the table's empty
        // error is not an expectation; the text just must not be empty.
        if (c.why == ENoAnswer::Other)
            EXPECT_EQ(TransferError(result, c.cap), c.error);
        else
            EXPECT_FALSE(TransferError(result, c.cap).empty());
    }
    EXPECT_EQ(NoAnswerWords(ENoAnswer::Scheme), "only https is accepted");
}

TEST(Transfer, ARedirectIsReportedWithItsTargetAndNotFollowed)
{
    TTestServer server;
    TTransfer transfer;
    const TTransferResult result = transfer.Get(server.Url("/moved"), kDiscard);
    // The server sends a relative Location, yet the result holds the full URL, resolved against
    // the one requested.
    EXPECT_EQ(result.RedirectUrl, server.Url("/elsewhere"));
    EXPECT_EQ(server.Authorizations().size(), 1u);
}

TEST(Transfer, ABodyTheSinkCannotKeepEndsTheTransfer)
{
    TTestServer server;
    TTransfer transfer;
    const TTransferResult result = transfer.Get(server.Url("/body"), [](const char*, std::size_t) { return false; });
    EXPECT_TRUE(result.SinkFailed);
    EXPECT_NE(result.Code, 0);
}

TEST(Transfer, ARefusedConnectionSaysSo)
{
    // A socket bound to the port but not listening: the port refuses connections, and no other
    // test's server can take it meanwhile, as it could once a closed server had freed it.
    const int held = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(held, 0);
    // The zeroed port lets the system choose a free one, which getsockname then reads back.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(held, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    socklen_t length = sizeof address;
    ASSERT_EQ(::getsockname(held, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const int port = ntohs(address.sin_port);
    // Closes the socket at the end of the scope, so the port stays held during the Get.
    struct TClose {
        int fd;
        ~TClose() { ::close(fd); }
    } closeHeld{held};
    TTransfer transfer;
    const TTransferResult result = transfer.Get("http://127.0.0.1:" + std::to_string(port) + "/", kDiscard);
    EXPECT_EQ(result.NoAnswer, ENoAnswer::NoConnection);
    EXPECT_EQ(NoAnswerWords(result.NoAnswer), "no connection to the server");
}

// The handle is kept: the second GET goes over the first one's connection; a changed login takes
// effect at once and a dropped one leaves no Authorization behind.
TEST(Transfer, TheConnectionStaysOpenAndAPolicyChangeStartsAfresh)
{
    TTestServer server;
    TTransfer transfer;
    TTransferPolicy policy;
    policy.User = "nagiosadmin";
    policy.Password = "s3cret";
    policy.BasicAuth = true;
    transfer.SetPolicy(policy);
    EXPECT_EQ(TransferError(transfer.Get(server.Url("/body"), kDiscard), policy.MaxBodyBytes), "");
    EXPECT_EQ(TransferError(transfer.Get(server.Url("/body"), kDiscard), policy.MaxBodyBytes), "");
    // BasicAuth stays true, so the missing header in the third request comes from the empty login
    // alone.
    policy.User.clear();
    policy.Password.clear();
    transfer.SetPolicy(policy);
    EXPECT_EQ(TransferError(transfer.Get(server.Url("/body"), kDiscard), policy.MaxBodyBytes), "");
    const std::vector<std::string> auth = server.Authorizations();
    ASSERT_EQ(auth.size(), 3u);
    EXPECT_EQ(auth[0], "Basic bmFnaW9zYWRtaW46czNjcmV0");
    // An equal header shows that the login is sent again on the kept connection.
    EXPECT_EQ(auth[1], auth[0]);
    EXPECT_EQ(auth[2], "");
    const std::vector<int> ports = server.ClientPorts();
    // The same client port means the same TCP connection. The third request's port is left open,
    // as the policy has changed by then.
    EXPECT_EQ(ports[1], ports[0]);
}

// A stop request ends a transfer that waits for an answer, long before its time-out; a transfer
// asked for after the stop does not start.
TEST(Transfer, AStopEndsAWaitingTransferAndTheNextDoesNotStart)
{
    TTestServer server;
    std::stop_source stop;
    TTransfer transfer(stop.get_token());
    TTransferPolicy policy;
    // Both limits are 3,600,000 ms, so within the test's time only the stop can end the wait.
    policy.ConnectTimeoutMs = policy.TotalTimeoutMs = 3600 * 1000;
    transfer.SetPolicy(policy);
    // Get blocks the test's thread, so the stop comes from another one, and only after the server
    // has the request; earlier it would test a transfer that never began.
    std::thread stopper([&] {
        server.WaitForRequests(1);
        stop.request_stop();
    });
    const TTransferResult result = transfer.Get(server.Url("/hang"), kDiscard);
    stopper.join();
    EXPECT_TRUE(result.Stopped);
    EXPECT_EQ(TransferError(result, policy.MaxBodyBytes), "stopped");
    EXPECT_EQ(TransferError(transfer.Get(server.Url("/body"), kDiscard), policy.MaxBodyBytes), "stopped");
    // The /body handler records its requests too, so a count of one shows that the second Get
    // never reached it.
    EXPECT_EQ(server.Authorizations().size(), 1u);
}

TEST(Transfer, TimeOutsAreWholeSecondsFromOneToAnHour)
{
    // Seconds go in and milliseconds come out: 0 is raised to one second, 10 becomes 10000, and
    // 7200 is cut to 3600 seconds.
    EXPECT_EQ(ClampedTimeoutMs(0), 1000);
    EXPECT_EQ(ClampedTimeoutMs(10), 10000);
    EXPECT_EQ(ClampedTimeoutMs(7200), 3600 * 1000);
}
