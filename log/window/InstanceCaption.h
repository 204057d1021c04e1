#pragma once
// Puts "[n] " before a window caption once, however often the instance is set.

#include <QString>

QString WithInstancePrefix(const QString& caption, int instance);
