#include "monitoring/NagiosReplyText.h"

#include "monitoring/NagiosHttpClient.h"

QString RequestFailureReason(const THttpReply& reply)
{
    QString reason = QString::fromStdString(reply.error);
    if (reply.status == 401)
        reason += QStringLiteral(" (user or password refused)");
    else if (reply.status >= 300 && reply.status <= 399)
        reason += QStringLiteral(" (a redirect, which is not followed)");
    return reason.isEmpty() ? QStringLiteral("unknown error") : reason;
}

QString CutPluginOutput(const QString& text)
{
    // No UTF-16 unit takes more than 3 bytes in UTF-8: most texts are let through unconverted.
    if (text.size() * 3 <= kMaxPluginOutputBytes)
        return text;
    const QByteArray utf8 = text.toUtf8();
    if (utf8.size() <= kMaxPluginOutputBytes)
        return text;
    qsizetype cut = kMaxPluginOutputBytes;
    while (cut > 0 && (static_cast<unsigned char>(utf8[cut]) & 0xC0) == 0x80)
        --cut; // never inside a character
    return QString::fromUtf8(utf8.constData(), cut) + QStringLiteral(" [cut at 8 KiB]");
}
