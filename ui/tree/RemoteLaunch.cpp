/*
 * Prepares what a remote session is started with. RdpSessionFile picks a path and
 * CheckRdpSessionFile judges it; TvIdDigits has to yield digits before TvSessionArguments lists
 * them, since that one does no check of its own.
 */
#include "ui/tree/RemoteLaunch.h"

#include "ui/dialogs/RdpFile.h"

#include <QFileInfo>

QString RdpSessionFile(const TAgentData& agent, const QString& rdpDir)
{
    return agent.RdpUseIp ? RdpFileName(rdpDir, agent.Index) : agent.RdpFile.str();
}

QString CheckRdpSessionFile(const QString& path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return QStringLiteral("Remote Desktop file not found: ") + path;
    // A symbolic link is followed: what counts is the file the client reads.
    if (!info.isFile())
        return QStringLiteral("Remote Desktop file is not a file: ") + path;
    // Letter case is ignored, so "SITE.RDP" passes.
    if (!path.endsWith(QStringLiteral(".rdp"), Qt::CaseInsensitive))
        return QStringLiteral("Remote Desktop file is not an .rdp file: ") + path;
    return {};
}

std::optional<QString> TvIdDigits(const QString& id)
{
    QString digits;
    for (const QChar c : id) {
        if (c == QLatin1Char(' '))
            continue;
        // The plain range '0' to '9' keeps out digits of other scripts, which QChar::isDigit would
        // accept: "123 456" gives "123456", "12-3" gives none.
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        digits += c;
    }
    if (digits.isEmpty())
        return std::nullopt;
    return digits;
}

QStringList TvSessionArguments(const QString& idDigits, const QString& password)
{
    return {QStringLiteral("-i"), idDigits, QStringLiteral("--Password"), password};
}
