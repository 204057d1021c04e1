#include "model/NagiosUrl.h"

namespace {

const QString kStatusCgi = QStringLiteral("cgi-bin/statusjson.cgi?query=");

bool KeptAsIs(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'
        || c == '.' || c == '_' || c == '~' || c == '/';
}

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
    static const char kHex[] = "0123456789ABCDEF";
    const QByteArray utf8 = value.toUtf8();
    QString out;
    out.reserve(utf8.size() * 3);
    for (const char ch : utf8) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == ' ') {
            out += QLatin1Char('+');
        } else if (KeptAsIs(c)) {
            out += QLatin1Char(static_cast<char>(c));
        } else {
            out += QLatin1Char('%');
            out += QLatin1Char(kHex[c >> 4]);
            out += QLatin1Char(kHex[c & 0x0F]);
        }
    }
    return out;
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
    const int at = url.lastIndexOf(QLatin1Char('@'), authorityEnd - 1);
    if (at < authorityStart)
        return url;
    return url.left(authorityStart) + url.mid(at + 1);
}
