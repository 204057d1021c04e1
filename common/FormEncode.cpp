/*
 * Encodes one form value byte by byte from its UTF-8 form, so a non-ASCII character yields several
 * escapes: "é" becomes "%C3%A9".
 */
#include "common/FormEncode.h"

#include <cstring>

QByteArray FormEncode(const QString& text, const char* alsoKept)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    const QByteArray utf8 = text.toUtf8();
    QByteArray out;
    out.reserve(utf8.size() * 3);
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        // strchr also finds the terminating NUL of alsoKept, so byte 0 is ruled out first and
        // becomes "%00".
        if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
            byte == '-' || byte == '_' || byte == '.' || byte == '~' || (byte != 0 && std::strchr(alsoKept, c))) {
            out.append(c);
        } else if (byte == ' ') {
            out.append('+');
        } else {
            out.append('%');
            out.append(kHex[byte >> 4]);
            out.append(kHex[byte & 0x0F]);
        }
    }
    return out;
}
