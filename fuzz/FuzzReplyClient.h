#pragma once
// The status CGI in process for the fuzz targets of the Nagios threads: the threads' own HTTP
// client with every GET answered by the reply set for its "query" parameter (programstatus,
// hostlist, servicelist, service), whatever host or service it names, so that one fuzz input
// reaches every step. A local server would make the targets wait on the loopback instead of
// working. Replies are set between runs.

#include "monitoring/NagiosHttpClient.h"

#include <map>
#include <string>

namespace Fuzz {

class TReplyClient : public TNagiosHttpClient {
public:
    using TNagiosHttpClient::Get;
    void SetReply(const std::string& query, std::string body) { m_replies[query] = std::move(body); }

    // Status 200 with the reply set for the query (empty when none is).
    THttpReply Get(const std::string& url) override;

private:
    std::map<std::string, std::string> m_replies;
};

} // namespace Fuzz
