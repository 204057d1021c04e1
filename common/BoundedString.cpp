/*
 * Counts and cuts text by code points while stepping through its UTF-16 units. Both functions
 * advance by CodePointUnits, so they agree on what one character is; an unpaired surrogate counts
 * as one.
 */
#include "common/BoundedString.h"

namespace {

// Length in UTF-16 units of the code point that starts at position i.
int CodePointUnits(const QString& text, qsizetype i)
{
    return text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate() ? 2 : 1;
}

} // namespace

QString CutToChars(const QString& text, int maxChars)
{
    if (maxChars <= 0)
        return {};
    qsizetype units = 0;
    int chars = 0;
    while (units < text.size() && chars < maxChars) {
        // A surrogate pair adds two units but one character.
        units += CodePointUnits(text, units);
        ++chars;
    }
    return units >= text.size() ? text : text.left(units);
}

int CharCount(const QString& text)
{
    int chars = 0;
    for (qsizetype units = 0; units < text.size(); units += CodePointUnits(text, units))
        ++chars;
    return chars;
}
