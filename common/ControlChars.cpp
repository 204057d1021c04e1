/*
 * Rewrites characters that would act on a reader or terminal as visible escapes.
 * EscapeControlChars looks for the first character that Escaped picks out, hands the text back
 * unchanged if there is none, and otherwise keeps the part before it and rebuilds the rest.
 */
#include "common/ControlChars.h"

namespace {

bool Escaped(char16_t c)
{
    if (c < 0x20)
        return c != u'\t';
    if (c >= 0x7F && c <= 0x9F)
        return true;
    switch (c) {
    case 0x061C: // arabic letter mark
    case 0x200E: // left-to-right mark
    case 0x200F: // right-to-left mark
    case 0x2028: // line separator
    case 0x2029: // paragraph separator
        return true;
    default:
        return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
    }
}

} // namespace

QString EscapeControlChars(const QString& text)
{
    qsizetype first = 0;
    while (first < text.size() && !Escaped(text[first].unicode()))
        ++first;
    if (first == text.size())
        return text; // the common case: shared, not copied
    QString out;
    out.reserve(text.size() + 16);
    out.append(QStringView(text).left(first));
    for (qsizetype i = first; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (!Escaped(c)) {
            out.append(QChar(c));
            continue;
        }
        const bool small = c < 0x100;
        out.append(small ? QLatin1String("\\x") : QLatin1String("\\u"));
        out.append(QString::number(c, 16).rightJustified(small ? 2 : 4, QLatin1Char('0')).toUpper());
    }
    return out;
}
