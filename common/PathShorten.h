#pragma once
// Shortening a file path for a label of limited width by replacing leading folders with "...".
// The width of a text comes from a function, normally the label's font metrics.

#include <QString>

#include <functional>

class QFontMetrics;

using TTextWidth = std::function<int(const QString&)>;

// path unchanged when it fits into maxWidth or holds no "/"; else the root, "...", and as many
// trailing folders as fit with the file name ("/.../logs/2023/file.log"), or the file name alone.
QString ShortenPathToWidth(const QString& path, const TTextWidth& textWidth, int maxWidth);
QString ShortenPathToWidth(const QString& path, const QFontMetrics& metrics, int maxWidth);
