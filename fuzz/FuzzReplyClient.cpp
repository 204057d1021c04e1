#include "fuzz/FuzzReplyClient.h"

namespace Fuzz {

THttpReply TReplyClient::Get(const QString& url)
{
    THttpReply reply;
    reply.ok = true;
    reply.status = 200;
    const qsizetype start = url.indexOf(QLatin1String("?query="));
    if (start < 0)
        return reply;
    const qsizetype from = start + 7;
    const qsizetype end = url.indexOf(QLatin1Char('&'), from);
    const auto it = m_replies.find(url.mid(from, end < 0 ? -1 : end - from).toStdString());
    if (it != m_replies.end())
        reply.body = it->second;
    return reply;
}

} // namespace Fuzz
