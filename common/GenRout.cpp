/*
 * Pads and groups digits, writes bytes as hexadecimal and converts IPv4 text to a number and back.
 * The routines keep no state between calls; PadZero is PadZeroGroup with grouping switched off.
 */
#include "common/GenRout.h"

#include <QStringList>

QString PadZeroGroup(const QString& s, int width, int groupSize, QChar separator)
{
    QString text = s;
    if (text.size() < width)
        text.prepend(QString(width - text.size(), QChar('0')));
    if (groupSize < 1)
        return text;
    const qsizetype len = text.size();
    // The first group holds the characters left over by whole groups; a text of one group or
    // less gets no separator at all.
    qsizetype first = len > groupSize ? len % groupSize : 0;
    QString out;
    out.reserve(len + len / groupSize);
    qsizetype pos = 0;
    // "1234567" in groups of 3 leaves 7 % 3 = 1 character, so "1" goes first and the loop adds
    // "234" and "567".
    if (first > 0) {
        out += text.left(first);
        pos = first;
        if (pos < len)
            out += separator;
    }
    while (pos < len) {
        out += text.mid(pos, groupSize);
        pos += groupSize;
        if (pos < len)
            out += separator;
    }
    return out;
}

QString PadZero(const QString& s, int width)
{
    // PadZeroGroup would fill an empty text with zeros, so it is caught here.
    if (s.isEmpty())
        return {};
    return PadZeroGroup(s, width, 0, QChar(' '));
}

QString BytesToHex(const void* bytes, int count)
{
    if (!bytes || count < 1)
        return {};
    static const char digits[] = "0123456789ABCDEF";
    // Unsigned bytes keep the shifted value within 0 to 15; a negative char would index before the
    // table.
    const auto* p = static_cast<const unsigned char*>(bytes);
    QString out;
    out.reserve(count * 2);
    for (int i = 0; i < count; ++i) {
        out += QChar(digits[p[i] >> 4]);
        out += QChar(digits[p[i] & 0x0F]);
    }
    return out;
}

std::optional<std::uint32_t> IpStrToInt(const QString& text)
{
    const QStringList parts = text.split('.');
    if (parts.size() != 4)
        return std::nullopt;
    std::uint32_t result = 0;
    for (const QString& raw : parts) {
        const QString part = raw.trimmed();
        if (part.isEmpty())
            return std::nullopt;
        // toUInt alone would accept a sign, as in "+1".
        for (QChar c : part) {
            if (c < '0' || c > '9')
                return std::nullopt;
        }
        bool ok = false;
        // ok turns false when a long run of digits overflows, so such a part cannot wrap into the
        // valid range.
        const uint value = part.toUInt(&ok);
        if (!ok || value > 255)
            return std::nullopt;
        result = (result << 8) | static_cast<std::uint32_t>(value);
    }
    return result;
}

QString IntToIpStr(std::uint32_t value)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg((value >> 24) & 0xFF)
        .arg((value >> 16) & 0xFF)
        .arg((value >> 8) & 0xFF)
        .arg(value & 0xFF);
}
