/*
 * Parses and formats non-negative 32-bit integers written in decimal or in hex with a "0x" or "$"
 * prefix.
 */
#include "ui/dialogs/IntValueText.h"

#include <QRegularExpression>

namespace {

bool IsHexText(const QString& text)
{
    return text.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive) || text.startsWith('$');
}

// Expects text that IsHexText accepts: "$1F" loses one character, "0x1F" two.
QString HexDigits(const QString& text) { return text.mid(text.startsWith('$') ? 1 : 2); }

} // namespace

std::optional<int32_t> ParseIntValue(const QString& text)
{
    static const QRegularExpression dec(QStringLiteral("^[0-9]{1,10}$"));
    static const QRegularExpression hex(QStringLiteral("^(0[xX]|\\$)[0-9a-fA-F]{1,8}$"));
    if (dec.match(text).hasMatch()) {
        // Ten digits can exceed 32 bits, so the value is read as 64 bits before the range check:
        // 2147483647 passes, 2147483648 gives no value.
        const qlonglong value = text.toLongLong();
        if (value > INT32_MAX)
            return std::nullopt;
        return static_cast<int32_t>(value);
    }
    if (hex.match(text).hasMatch()) {
        const uint value = HexDigits(text).toUInt(nullptr, 16);
        if (value > static_cast<uint>(INT32_MAX))
            return std::nullopt;
        return static_cast<int32_t>(value);
    }
    return std::nullopt;
}

// Looser than ParseIntValue, to let typing pass through unfinished states such as an empty text or
// "0x"; passing here does not mean the text will parse.
bool IntValueTextAllowed(const QString& text)
{
    static const QRegularExpression partial(
        QStringLiteral("^([0-9]*|0?[xX][0-9a-fA-F]*|\\$[0-9a-fA-F]*)$"));
    return partial.match(text).hasMatch();
}

// "255" becomes "0xFF" with 2, and "0xFF" becomes "255" with 0.
std::optional<TIntNotation> ToggleIntNotation(const QString& text)
{
    const std::optional<int32_t> value = ParseIntValue(text);
    if (!value)
        return std::nullopt;
    if (IsHexText(text))
        return TIntNotation{QString::number(*value), 0};
    return TIntNotation{QStringLiteral("0x") + QString::number(static_cast<uint32_t>(*value), 16).toUpper(), 2};
}

// Hex is padded to four digits, so 255 gives "255 (0x00FF)"; the unsigned cast turns -1 into "-1
// (0xFFFFFFFF)".
QString IntValueColumnText(int32_t value)
{
    return QStringLiteral("%1 (0x%2)")
        .arg(value)
        .arg(QString::number(static_cast<uint32_t>(value), 16).toUpper(), 4, QChar('0'));
}
