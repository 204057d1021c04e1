/*
 * Reduces typed text to an address the desktop may open, then hands it over. OpenLink works only
 * from what SafeLinkTarget returns, where an empty string is the one sign of refusal.
 */
#include "ui/dialogs/LinkOpen.h"

#include "common/LogMessage.h"
#include "platform/DesktopOpen.h"

#include <QUrl>

QString SafeLinkTarget(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    // "www.example.org" reads as a web address, a path as a file address (which is refused).
    const QUrl url = QUrl::fromUserInput(trimmed);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https") && scheme != QLatin1String("mailto")))
        return {};
    // A web address without a host is refused; a mailto address has no host part, so it skips this
    // test.
    if (scheme != QLatin1String("mailto") && url.host().isEmpty())
        return {};
    return url.toString(QUrl::FullyEncoded);
}

bool OpenLink(const QString& text)
{
    const QString target = SafeLinkTarget(text);
    if (target.isEmpty()) {
        // Blank text is refused silently, because there is nothing to report.
        if (!text.trimmed().isEmpty())
            LogMessage(QStringLiteral("link not opened, only http, https and mailto addresses are: ") + text.trimmed(),
                LOG_WARNING);
        return false;
    }
    return Platform::OpenWithDesktop(target);
}
