#include "platform/DesktopOpen.h"

#include "platform/ProgramStart.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

namespace Platform {

namespace {
std::function<bool(const QUrl&)> g_opener;
}

QUrl DesktopTarget(const QString& pathOrUrl)
{
    const QString text = pathOrUrl.trimmed();
    if (text.isEmpty())
        return {};
    // A scheme needs at least two letters so that nothing is mistaken for one; paths here start
    // with "/" or a folder name anyway.
    const QUrl url(text, QUrl::StrictMode);
    if (url.isValid() && url.scheme().size() > 1 && !text.startsWith('/'))
        return url;
    return QUrl::fromLocalFile(QFileInfo(text).absoluteFilePath());
}

bool OpenWithDesktop(const QString& pathOrUrl)
{
    const QUrl target = DesktopTarget(pathOrUrl);
    if (target.isEmpty())
        return false;
    if (g_opener)
        return g_opener(target);
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return QDesktopServices::openUrl(target);
    return StartProgram(QStringLiteral("xdg-open"), {target.toString(QUrl::FullyEncoded)});
}

void SetDesktopOpener(std::function<bool(const QUrl&)> opener)
{
    g_opener = std::move(opener);
}

} // namespace Platform
