#pragma once
// The one GET that hands an SMS to the gateway script: sendUrl + "?M=" + text + "&R=" +
// receivers, where the text is the encoded head, "%0D%0A" and the encoded body (each message
// line followed by CR LF), and the receivers are encoded one by one and joined by "%0D%0A".

#include <QByteArray>
#include <QString>
#include <QStringList>

// Empty when the receivers text is empty: then nothing is sent.
QByteArray SmsRequestUrl(const QString& sendUrl, const QString& head, const QStringList& lines,
                         const QStringList& receivers);
