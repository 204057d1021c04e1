#pragma once
// The number rules of the integer value editor, apart from its widgets: which texts it accepts
// (decimal, or hexadecimal after "0x" or "$"), which texts may stand in the field while typing or
// after a paste, the notation toggle and the "Value" column text. Pure functions, any thread.

#include <QString>

#include <cstdint>
#include <optional>

// Decimal digits, or hex digits after "0x", "0X" or "$", with a value of 0..2147483647 (no text
// that the field accepts is negative, so no hexadecimal text wraps to one). Nothing otherwise.
std::optional<int32_t> ParseIntValue(const QString& text);

// A text the field may hold on the way to a number: digits, or "0x"/"X"/"$" and hex digits.
// Signs, blanks and every other character are kept out, whether typed or pasted.
bool IntValueTextAllowed(const QString& text);

// The notation toggle: hexadecimal text becomes its decimal value, any other number becomes "0x"
// and its hexadecimal digits. Nothing when the text does not convert. SelectFrom is where the
// selection starts (the digits after "0x", or the whole decimal text).
struct TIntNotation {
    QString Text;
    int SelectFrom = 0;
};
std::optional<TIntNotation> ToggleIntNotation(const QString& text);

// "31 (0x001F)".
QString IntValueColumnText(int32_t value);
