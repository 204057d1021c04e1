/*
 * Compares two addresses by their parsed parts and reduces a path to an acceptable bare file name,
 * refusing whatever does not parse or fit.
 */
#include "downloader/UpdateOrigin.h"

#include <QUrl>

namespace {

constexpr int HTTPS_PORT = 443;

} // namespace

bool SameUpdateOrigin(const QString& trustedUrl, const QString& url)
{
    const QUrl trusted(trustedUrl, QUrl::StrictMode);
    const QUrl candidate(url, QUrl::StrictMode);
    for (const QUrl* u : {&trusted, &candidate})
        if (!u->isValid() || u->scheme() != u"https" || !u->userInfo().isEmpty() || u->host().isEmpty())
            return false;
    return trusted.host().compare(candidate.host(), Qt::CaseInsensitive) == 0 &&
           trusted.port(HTTPS_PORT) == candidate.port(HTTPS_PORT);
}

bool IsPlainFileName(const QString& name)
{
    if (name.isEmpty() || name == u"." || name == u".." || name.startsWith('.'))
        return false;
    for (const QChar c : name)
        if (c == '/' || c == '\\' || c.category() == QChar::Other_Control)
            return false;
    return true;
}

QString CleanBaseName(const QString& name)
{
    // Without a separator both searches give -1, so the cut starts at 0 and keeps the whole name.
    const qsizetype cut = std::max(name.lastIndexOf('/'), name.lastIndexOf('\\'));
    const QString base = name.mid(cut + 1);
    return IsPlainFileName(base) ? base : QString();
}
