/*
 * Turns typed or pasted text into field values by dropping all but the digits 0 to 9 and then
 * limiting the number. The comparison with the limit works on text, so it comes before any
 * conversion to int.
 */
#include "ui/dialogs/NumberFieldText.h"

namespace {

QString DigitsOnly(const QString& text)
{
    QString digits;
    for (const QChar c : text)
        if (c >= '0' && c <= '9')
            digits += c;
    return digits;
}

// Compared by length after leading zeros first, so that a long paste cannot overflow.
bool ExceedsMaximum(const QString& digits, int maximum)
{
    qsizetype first = 0;
    // Stops before the last digit, so "000" is compared as "0" and "0080" as "80".
    while (first < digits.size() - 1 && digits[first] == '0')
        ++first;
    const QString significant = digits.mid(first);
    const QString limit = QString::number(maximum);
    if (significant.size() != limit.size())
        return significant.size() > limit.size();
    // With equal lengths and no leading zeros, text order is number order: "300" is above "255".
    return significant > limit;
}

} // namespace

TNumberFieldText NormalizeNumberField(const QString& text, int maximum)
{
    const QString digits = DigitsOnly(text);
    if (digits.isEmpty())
        return {QStringLiteral("0"), true};
    if (ExceedsMaximum(digits, maximum))
        return {QString::number(maximum), false};
    return {digits, false};
}

QStringList SplitIpAddressFields(const QString& address)
{
    QString rest = address;
    QStringList fields;
    for (int i = 0; i < 3; ++i) {
        const qsizetype dot = rest.indexOf('.');
        if (dot < 0) {
            fields << QString();
            continue;
        }
        fields << DigitsOnly(rest.left(dot));
        rest = rest.mid(dot + 1);
    }
    // Further dots end up here and are dropped: "1.2.3.4.5" gives 1, 2, 3 and 45.
    fields << DigitsOnly(rest);
    return fields;
}

int NumberFieldValue(const QString& digits)
{
    if (digits.isEmpty() || DigitsOnly(digits).size() != digits.size())
        return 0;
    // The clamp keeps toInt in range: "70000" gives 65535.
    const TNumberFieldText clamped = NormalizeNumberField(digits, 65535);
    return clamped.Text.toInt();
}
