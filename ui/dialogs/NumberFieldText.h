#pragma once
// The text rules of the address and port editor, kept apart from the widgets so that they can be
// checked without a window: the normalisation of one numeric field and the split of a dotted
// address into the four octet texts. Pure functions, any thread.

#include <QString>
#include <QStringList>

struct TNumberFieldText {
    QString Text;
    bool SelectAll = false; // the field was empty and now holds "0", to be replaced by the next digit
};

// Digits only; empty becomes "0" (selected); a value above maximum, however many digits it has,
// becomes maximum. Leading zeros are kept.
TNumberFieldText NormalizeNumberField(const QString& text, int maximum);

// The four octet texts (digits only, possibly empty) by three cuts at the first "." of what is
// left: "10.1.2" gives 10, 1, "", 2 (this editor's own rule; a text without enough dots fills
// the last field, not the first ones).
QStringList SplitIpAddressFields(const QString& address);

// The value of a field of digits; 0 for a text that is empty or holds anything but digits.
int NumberFieldValue(const QString& digits);
