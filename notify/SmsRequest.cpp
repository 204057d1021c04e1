/*
 * Builds the gateway URL, encoding each value separately so that the literal separators between
 * them are not encoded again.
 */
#include "notify/SmsRequest.h"

#include "common/FormEncode.h"

QByteArray SmsRequestUrl(const QString& sendUrl, const QString& head, const QStringList& lines,
                         const QStringList& receivers)
{
    QByteArrayList encodedReceivers;
    for (const QString& receiver : receivers)
        encodedReceivers.append(FormEncode(receiver));
    // Joined after encoding, since encoding this separator again would turn its percent signs into
    // data.
    const QByteArray receiversText = encodedReceivers.join("%0D%0A");
    if (receiversText.isEmpty())
        return {};

    QString body;
    for (const QString& line : lines)
        body += line + QStringLiteral("\r\n");
    return sendUrl.toUtf8() + "?M=" + FormEncode(head) + "%0D%0A" + FormEncode(body) + "&R=" + receiversText;
}
