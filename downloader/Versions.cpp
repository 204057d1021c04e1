/*
 * Compares version texts part by part as unsigned numbers, so "4.10" is newer than "4.9", and
 * leaves digit grouping to the shared padding routine.
 */
#include "downloader/Versions.h"

#include "common/GenRout.h"

#include <QStringList>

#include <optional>

namespace {

std::optional<qulonglong> PartNumber(const QStringList& parts, int index)
{
    if (index >= parts.size())
        return 0;
    const QString text = parts[index].trimmed();
    bool ok = false;
    const qulonglong value = text.toULongLong(&ok);
    // toULongLong takes a leading plus sign, which is refused here.
    if (!ok || text.isEmpty() || text.startsWith('+'))
        return std::nullopt;
    return value;
}

} // namespace

int CompareVersions(const QString& a, const QString& b, int parts, QChar separator)
{
    if (a.isEmpty() || b.isEmpty() || parts < 1 || !a.contains(separator) || !b.contains(separator))
        return 3;
    // Identical texts are equal even when their parts are no numbers.
    if (a == b)
        return 0;
    const QStringList pa = a.split(separator);
    const QStringList pb = b.split(separator);
    for (int i = 0; i < parts; ++i) {
        const std::optional<qulonglong> na = PartNumber(pa, i);
        const std::optional<qulonglong> nb = PartNumber(pb, i);
        // Parts after the first difference are never checked: "2.x" against "1.0" gives 1.
        if (!na || !nb)
            return 3;
        if (*na > *nb)
            return 1;
        if (*na < *nb)
            return 2;
    }
    return 0;
}

QString FormatDigitGroups(const QString& s, int groupSize, QChar separator)
{
    if (s.isEmpty())
        return s;
    return PadZeroGroup(s, 0, groupSize, separator);
}
