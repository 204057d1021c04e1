#pragma once
// Version texts of the update: comparing dotted versions and showing byte counts in digit
// groups. Stateless; safe from any thread.

#include <QChar>
#include <QString>

// 0 equal, 1 a newer, 2 b newer, 3 invalid (a or b empty or without a separator, parts < 1, or a
// compared part that is no decimal number). Only the first parts parts are compared; a version
// with fewer parts counts the missing ones as 0.
int CompareVersions(const QString& a, const QString& b, int parts, QChar separator);

// s with separator between groups of groupSize characters counted from the right; empty stays
// empty ("1234567", 3, '.' gives "1.234.567").
QString FormatDigitGroups(const QString& s, int groupSize, QChar separator);
