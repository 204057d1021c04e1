/*
 * Builds a whole mail, header and body, as bytes with CR LF line ends. MailContent first breaks
 * the body into single lines, which then decide between 7bit ASCII and base64 UTF-8 for the body
 * as a whole; the subject is encoded separately, by its own test. Addresses are not checked on
 * that path: IsValidMailAddress is a separate call.
 */
#include "notify/MailMessage.h"

#include <QRegularExpression>

namespace {

constexpr int kMaxTextLine = 998; // RFC 5322 limit without the CR LF

bool IsPlainAscii(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return false;
    return true;
}

QStringList BodyLines(const QStringList& lines)
{
    QStringList result;
    for (const QString& line : lines) {
        QString normal = line;
        // CR LF has to go first: replacing CR alone would turn "a\r\nb" into three lines with an
        // empty one between.
        normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QChar('\r'), QChar('\n'));
        result.append(normal.split(QChar('\n')));
    }
    return result;
}

} // namespace

bool IsValidMailAddress(const QString& address)
{
    static const QRegularExpression pattern(QStringLiteral("^[!#-'*+\\-/-9=?A-Z^-~.]+@[A-Za-z0-9.\\-\\[\\]:]+$"));
    if (address.size() > 254 || !pattern.match(address).hasMatch())
        return false;
    const qsizetype at = address.indexOf(QChar('@'));
    return at > 0 && at < address.size() - 1 && !address.startsWith(QChar('.'));
}

QByteArray SubjectHeaderValue(const QString& subject)
{
    QString flat = subject;
    flat.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    flat.replace(QChar('\r'), QChar(' ')).replace(QChar('\n'), QChar(' '));
    // An ASCII subject containing "=?" is encoded as well, since a mail reader could take it for
    // an encoded word.
    if (IsPlainAscii(flat) && !flat.contains(QStringLiteral("=?")))
        return flat.toLatin1();

    // 45 bytes give 60 base64 characters, which with "=?UTF-8?B?" and "?=" stays within 75.
    constexpr qsizetype kChunkBytes = 45;
    QByteArrayList words;
    QByteArray chunk;
    for (qsizetype i = 0; i < flat.size(); ++i) {
        // A surrogate pair is converted as one unit, because each encoded word must decode on its
        // own. With 43 bytes collected, a 4-byte character would make 47, so it opens the next
        // word.
        const qsizetype len = (flat.at(i).isHighSurrogate() && i + 1 < flat.size()) ? 2 : 1;
        const QByteArray bytes = flat.mid(i, len).toUtf8();
        i += len - 1;
        if (chunk.size() + bytes.size() > kChunkBytes) {
            words.append("=?UTF-8?B?" + chunk.toBase64() + "?=");
            chunk.clear();
        }
        chunk += bytes;
    }
    if (!chunk.isEmpty())
        words.append("=?UTF-8?B?" + chunk.toBase64() + "?=");
    // CR LF and a space fold the header; readers drop that space between encoded words.
    return words.join("\r\n ");
}

QByteArray MailContent(const TMailMessage& message, const QDateTime& date)
{
    const QStringList lines = BodyLines(message.Body);
    bool plain = true;
    // One line of 999 characters, or a single tab, sends the whole body to base64.
    for (const QString& line : lines)
        plain = plain && line.size() <= kMaxTextLine && IsPlainAscii(line);

    QByteArray out;
    out += "Date: " + date.toString(Qt::RFC2822Date).toLatin1() + "\r\n";
    out += "From: " + message.Sender.toLatin1() + "\r\n";
    out += "To: " + message.Recipient.toLatin1() + "\r\n";
    out += "Subject: " + SubjectHeaderValue(message.Subject) + "\r\n";
    out += "MIME-Version: 1.0\r\n";
    if (plain) {
        out += "Content-Type: text/plain; charset=us-ascii\r\n";
        out += "Content-Transfer-Encoding: 7bit\r\n\r\n";
        for (const QString& line : lines)
            out += line.toLatin1() + "\r\n";
    } else {
        out += "Content-Type: text/plain; charset=UTF-8\r\n";
        out += "Content-Transfer-Encoding: base64\r\n\r\n";
        const QByteArray encoded = lines.join(QStringLiteral("\r\n")).append(QStringLiteral("\r\n")).toUtf8().toBase64();
        // MIME allows 76 base64 characters per line: 58 bytes encode to 80, written as 76 and 4.
        for (qsizetype i = 0; i < encoded.size(); i += 76)
            out += encoded.mid(i, 76) + "\r\n";
    }
    return out;
}
