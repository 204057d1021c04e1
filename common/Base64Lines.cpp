/*
 * Turns bytes into Base64 text lines and back. Encoding reads the stream in fixed chunks and gives
 * each to EncodeBlock; decoding runs DecodeBlock on each line and appends the results. No bits
 * carry over from one line to the next, so each line has to be complete Base64 by itself.
 */
#include "common/Base64Lines.h"

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// A multiple of three, so a full chunk encodes to 60 characters without padding.
constexpr int kChunkBytes = 45;

int AlphabetValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= 'A' && u <= 'Z')
        return u - 'A';
    if (u >= 'a' && u <= 'z')
        return u - 'a' + 26;
    if (u >= '0' && u <= '9')
        return u - '0' + 52;
    if (u == '+')
        return 62;
    if (u == '/')
        return 63;
    return -1;
}

} // namespace

QString EncodeBlock(const char* data, int count)
{
    QString out;
    out.reserve((count + 2) / 3 * 4);
    // Read as unsigned, because a negative char would spread its sign bits over the other bytes of
    // the group.
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    for (int i = 0; i < count; i += 3) {
        const int left = count - i;
        // Three bytes form 24 bits, with 0 for missing ones: "AB" is 0x414200, whose groups 16, 20
        // and 8 give "QUI", and "=" stands for the absent third byte.
        const unsigned v = (bytes[i] << 16) | (left > 1 ? bytes[i + 1] << 8 : 0) | (left > 2 ? bytes[i + 2] : 0);
        out += QLatin1Char(kAlphabet[(v >> 18) & 63]);
        out += QLatin1Char(kAlphabet[(v >> 12) & 63]);
        out += left > 1 ? QLatin1Char(kAlphabet[(v >> 6) & 63]) : QLatin1Char('=');
        out += left > 2 ? QLatin1Char(kAlphabet[v & 63]) : QLatin1Char('=');
    }
    return out;
}

int CountChar(QChar c, const QString& text, int n)
{
    if (n == 0)
        n = 1;
    int found = 0;
    if (n > 0) {
        for (qsizetype i = 0; i < text.size(); ++i)
            if (text.at(i) != c && ++found == n)
                return static_cast<int>(i + 1);
    } else {
        for (qsizetype i = text.size() - 1; i >= 0; --i)
            if (text.at(i) != c && ++found == -n)
                return static_cast<int>(i + 1);
    }
    return 0;
}

QByteArray DecodeBlock(const QString& line)
{
    // For "QUI=" the last character other than "=" is at position 3, so the limit is 3 * 3 / 4 = 2
    // bytes. An empty line gives 0.
    const int maxBytes = CountChar(QLatin1Char('='), line, -1) * 3 / 4;
    QByteArray out;
    out.reserve(maxBytes);
    unsigned current = 0; // bits of the byte being filled, most significant first
    int bits = 0;
    for (qsizetype i = 0; i < line.size() && out.size() < maxBytes; ++i) {
        if (line.at(i) == QLatin1Char('='))
            break;
        const int value = AlphabetValue(line.at(i));
        if (value < 0)
            continue;
        current = (current << 6) | static_cast<unsigned>(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.append(static_cast<char>((current >> bits) & 0xFF));
            // Keeps just the bits not yet written out: after "QU" the byte 65 is out and four
            // bits, value 4, wait for the next character.
            current &= (1u << bits) - 1;
        }
    }
    // A byte that received some bits still counts, its missing bits 0.
    if (bits > 0 && out.size() < maxBytes)
        out.append(static_cast<char>((current << (8 - bits)) & 0xFF));
    return out;
}

QStringList StreamToBase64Lines(QIODevice& stream)
{
    QStringList lines;
    stream.seek(0);
    for (;;) {
        const QByteArray chunk = stream.read(kChunkBytes);
        if (chunk.isEmpty())
            break;
        lines << EncodeBlock(chunk.constData(), static_cast<int>(chunk.size()));
    }
    return lines;
}

std::unique_ptr<QBuffer> Base64LinesToStream(const QStringList& lines)
{
    auto stream = std::make_unique<QBuffer>();
    stream->open(QIODevice::ReadWrite);
    for (const QString& line : lines)
        stream->write(DecodeBlock(line));
    // The position is behind the last byte, so a caller must seek to 0 before reading.
    return stream;
}
