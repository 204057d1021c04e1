#pragma once
// The connection test of the server dialog: asks a Nagios server for its host list the way the
// server check does (same URL completion, same HTTP client) and sorts the answer into the four
// outcomes the dialog reports. Widget-free; any thread; no shared record is touched.

#include <QString>

enum class TConnectionCheck {
    Ok,           // the reply holds data.hostlist
    NotConnected, // no connection, time-out or a status other than 200
    NoResponse,   // a body shorter than 3 characters
    JsonError,    // the body is not JSON
    NoHostList,   // no data.hostlist in it
};

TConnectionCheck CheckNagiosConnection(const QString& url, const QString& user, const QString& password,
                                       int timeoutSeconds);

// "check failed - ..." for the failures; empty for Ok.
QString ConnectionCheckText(TConnectionCheck result);
