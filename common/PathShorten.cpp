/*
 * Shortens a path by dropping leading folders one at a time until the text, measured through a
 * callback, fits; the font overload only supplies that callback.
 */
#include "common/PathShorten.h"

#include <QFontMetrics>

QString ShortenPathToWidth(const QString& path, const TTextWidth& textWidth, int maxWidth)
{
    const qsizetype lastSlash = path.lastIndexOf('/');
    if (lastSlash < 0 || textWidth(path) <= maxWidth)
        return path;
    const QString fileName = path.mid(lastSlash + 1);
    QString folders = path.left(lastSlash + 1);
    // The root (the leading slashes) stays in front of the "...".
    qsizetype rootLength = 0;
    while (rootLength < folders.size() && folders[rootLength] == '/')
        ++rootLength;
    const QString root = folders.left(rootLength);
    folders.remove(0, rootLength);
    if (folders.isEmpty())
        return fileName;
    QString candidate;
    bool fits = false;
    do {
        // For "/a/b/f.log" the first pass tries "/.../b/f.log" and the second "/.../f.log"; once
        // no folder is left the loop ends.
        const qsizetype slash = folders.indexOf('/');
        folders = slash < 0 ? QString() : folders.mid(slash + 1);
        candidate = root + "..." + "/" + folders + fileName;
        fits = textWidth(candidate) <= maxWidth;
    } while (!fits && !folders.isEmpty());
    // The bare file name is returned even when it is itself wider than maxWidth.
    return fits ? candidate : fileName;
}

QString ShortenPathToWidth(const QString& path, const QFontMetrics& metrics, int maxWidth)
{
    return ShortenPathToWidth(path, [&metrics](const QString& s) { return metrics.horizontalAdvance(s); }, maxWidth);
}
