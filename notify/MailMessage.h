#pragma once
// One mail to one receiver and its wire form. Header values are made safe here: CR and LF in a
// subject become blanks (an agent name cannot add a header), a subject with other than printable
// ASCII is written as RFC 2047 encoded words, and addresses are checked before they reach
// MAIL FROM, RCPT TO or a header. Plain functions, safe from any thread.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

struct TMailMessage {
    QString Sender;
    QString Recipient;
    QString Subject;
    QStringList Body; // lines; a line holding line breaks is split at them
};

// A bare address "local@domain" of printable ASCII without blanks, brackets, quotes, commas or
// semicolons, with one "@" and both parts non-empty.
bool IsValidMailAddress(const QString& address);

// The subject as it goes into the header: line breaks replaced, encoded when needed, folded so
// that no encoded word is longer than 75 characters.
QByteArray SubjectHeaderValue(const QString& subject);

// The whole message (headers, blank line, body) with CR LF line ends, dated date. The body is
// 7-bit text when it is plain ASCII with short lines, else base64 of its UTF-8 form.
QByteArray MailContent(const TMailMessage& message, const QDateTime& date);
