#pragma once
// How a Nagios server's base URL and its status CGI queries are written. Shared by the lookups
// (NagiosServerLookup.h), the dialogs (service URL shown) and the Nagios threads, so that all ask
// the same thing for the same host and service.

#include <QString>

// "http://" in front unless the URL begins with "http" (case-sensitive), "/" appended when
// missing; an empty URL stays empty.
QString NormalizeNagiosBaseUrl(const QString& url);

// One query value: a blank becomes "+", every character that would change the query ("&", "+",
// "#", "%", "=", "?", non-ASCII ...) is percent-encoded as UTF-8; letters, digits, "-._~" and
// "/" stay as they are.
QString EncodeNagiosQueryValue(const QString& value);

// The status CGI queries below a normalised base URL.
QString NagiosProgramStatusUrl(const QString& baseUrl);
QString NagiosHostListUrl(const QString& baseUrl);
QString NagiosServiceListUrl(const QString& baseUrl, const QString& host);
QString NagiosServiceUrl(const QString& baseUrl, const QString& host, const QString& service);

// The URL without a "user:password@" part, for log lines.
QString NagiosUrlForLog(const QString& url);
