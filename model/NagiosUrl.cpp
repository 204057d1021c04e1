/*
 * Puts together the status CGI queries by plain joining. The query makers add no separator after
 * the base URL, so it must have gone through NormalizeNagiosBaseUrl first; host and service names
 * are encoded here and must arrive unencoded, or they would be encoded twice.
 */
#include "model/NagiosUrl.h"

#include "common/FormEncode.h"

namespace {

const QString kStatusCgi = QStringLiteral("cgi-bin/statusjson.cgi?query=");

} // namespace

QString NormalizeNagiosBaseUrl(const QString& url)
{
    if (url.isEmpty())
        return url;
    QString result = url;
    if (!result.startsWith(QLatin1String("http"), Qt::CaseSensitive))
        result.prepend(QLatin1String("http://"));
    if (!result.endsWith(QLatin1Char('/')))
        result.append(QLatin1Char('/'));
    return result;
}

QString EncodeNagiosQueryValue(const QString& value)
{
    return QString::fromLatin1(FormEncode(value, "/"));
}

QString NagiosProgramStatusUrl(const QString& baseUrl)
{
    return baseUrl + kStatusCgi + QLatin1String("programstatus");
}

QString NagiosHostListUrl(const QString& baseUrl)
{
    return baseUrl + kStatusCgi + QLatin1String("hostlist");
}

QString NagiosServiceListUrl(const QString& baseUrl, const QString& host)
{
    return baseUrl + kStatusCgi + QLatin1String("servicelist&hostname=") + EncodeNagiosQueryValue(host);
}

QString NagiosServiceUrl(const QString& baseUrl, const QString& host, const QString& service)
{
    return baseUrl + kStatusCgi + QLatin1String("service&hostname=") + EncodeNagiosQueryValue(host)
        + QLatin1String("&servicedescription=") + EncodeNagiosQueryValue(service);
}

QString NagiosUrlForLog(const QString& url)
{
    const int schemeEnd = url.indexOf(QLatin1String("://"));
    const int authorityStart = schemeEnd < 0 ? 0 : schemeEnd + 3;
    int authorityEnd = url.size();
    for (const QChar stop : {QLatin1Char('/'), QLatin1Char('?'), QLatin1Char('#')}) {
        const int at = url.indexOf(stop, authorityStart);
        if (at >= 0 && at < authorityEnd)
            authorityEnd = at;
    }
    // Searching backwards from the end of the authority takes its last "@", so one inside the
    // password goes too, while an "@" in the path is not looked at.
    const int at = url.lastIndexOf(QLatin1Char('@'), authorityEnd - 1);
    if (at < authorityStart)
        return url;
    return url.left(authorityStart) + url.mid(at + 1);
}
