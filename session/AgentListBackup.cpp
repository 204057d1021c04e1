#include "session/AgentListBackup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString FreshFileName(const QString& base, const QString& suffix)
{
    QString name = base + suffix;
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = base + QStringLiteral("_%1").arg(n) + suffix;
    return name;
}

QString SetAsideAgentList(const QString& file, const QDateTime& now)
{
    return SetAsideFile(file, AgentListAsideStem, now);
}

namespace {

QString AsideName(const QString& file, const QString& stem, const QDateTime& now)
{
    const QFileInfo info(file);
    const QString base = info.absolutePath() + QLatin1Char('/') + stem +
                         now.toString(QStringLiteral("yyyy-MM-dd_hh-mm-ss"));
    return FreshFileName(base, QStringLiteral(".bak"));
}

// The copy may hold stored passwords: readable by the user only, whatever the file was.
constexpr QFileDevice::Permissions OwnOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

} // namespace

QString SetAsideFile(const QString& file, const QString& stem, const QDateTime& now)
{
    // A rename is the copy and the removal in one step; across devices copy first.
    const QString target = AsideName(file, stem, now);
    if (QFile::rename(file, target)) {
        QFile::setPermissions(target, OwnOnly);
        return target;
    }
    const QString copy = CopyAsideFile(file, stem, now);
    if (!copy.isEmpty())
        QFile::remove(file);
    return copy;
}

QString CopyAsideFile(const QString& file, const QString& stem, const QDateTime& now)
{
    const QString target = AsideName(file, stem, now);
    if (!QFile::copy(file, target)) {
        // A copy that the disk could not take whole is no copy.
        QFile::remove(target);
        return {};
    }
    QFile::setPermissions(target, OwnOnly);
    return target;
}
