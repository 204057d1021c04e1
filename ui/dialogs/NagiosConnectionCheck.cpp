/*
 * Sends one request for the host list and grades the reply in steps, from transport to content.
 * CheckNagiosConnection waits for the answer, and ConnectionCheckText turns the outcome into the
 * message to show.
 */
#include "ui/dialogs/NagiosConnectionCheck.h"

#include "model/NagiosUrl.h"
#include "monitoring/NagiosHttpClient.h"
#include "monitoring/NagiosJson.h"

TConnectionCheck CheckNagiosConnection(const QString& url, const QString& user, const QString& password,
                                       int timeoutSeconds)
{
    TNagiosHttpClient client;
    client.SetCredentials(user, password);
    client.SetTimeoutSeconds(timeoutSeconds);
    // Completed as the server check completes it, so that the test and monitoring agree.
    const THttpReply reply = client.Get(NagiosHostListUrl(NormalizeNagiosBaseUrl(url.trimmed())));
    if (!reply.ok)
        return TConnectionCheck::NotConnected;
    // Tested before parsing, so a body of "{}", two bytes long, counts as no response and not as a
    // missing host list.
    if (reply.body.size() < 3)
        return TConnectionCheck::NoResponse;
    const TJsonPathValue hostList = ParseNagiosJsonPath(reply.body, {"data", "hostlist"});
    // Valid speaks for the JSON as a whole and Value for the path inside it, so broken JSON must
    // be ruled out before a missing host list is reported.
    if (!hostList.Valid)
        return TConnectionCheck::JsonError;
    if (!hostList.Value)
        return TConnectionCheck::NoHostList;
    return TConnectionCheck::Ok;
}

QString ConnectionCheckText(TConnectionCheck result)
{
    switch (result) {
    case TConnectionCheck::Ok: return {};
    case TConnectionCheck::NotConnected: return QStringLiteral("check failed - server not connected");
    case TConnectionCheck::NoResponse: return QStringLiteral("check failed - no response from Nagios");
    case TConnectionCheck::JsonError: return QStringLiteral("check failed - JSON data error");
    case TConnectionCheck::NoHostList: return QStringLiteral("check failed - no hostlist found");
    }
    return {};
}
