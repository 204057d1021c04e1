/*
 * Answers a GET from a map keyed by the URL's query value, without touching the network.
 */
#include "fuzz/FuzzReplyClient.h"

namespace Fuzz {

THttpReply TReplyClient::Get(const std::string& url)
{
    THttpReply reply;
    reply.ok = true;
    reply.status = 200;
    const std::size_t start = url.find("?query=");
    if (start == std::string::npos)
        return reply;
    // 7 is the length of "?query=": from "x?query=service&host=a" the key is "service".
    const std::size_t from = start + 7;
    const std::size_t end = url.find('&', from);
    const auto it = m_replies.find(url.substr(from, end == std::string::npos ? std::string::npos : end - from));
    if (it != m_replies.end())
        reply.body = it->second;
    return reply;
}

} // namespace Fuzz
