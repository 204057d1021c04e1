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
    return SetAsideFile(file, QStringLiteral("agentlist_"), now);
}

QString SetAsideFile(const QString& file, const QString& stem, const QDateTime& now)
{
    const QFileInfo info(file);
    const QString base = info.absolutePath() + QLatin1Char('/') + stem +
                         now.toString(QStringLiteral("yyyy-MM-dd_hh-mm-ss"));
    const QString target = FreshFileName(base, QStringLiteral(".bak"));
    // A rename is the copy and the removal in one step; across devices copy first. The copy may
    // hold stored passwords: readable by the user only, whatever the file was.
    const QFileDevice::Permissions own = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (QFile::rename(file, target)) {
        QFile::setPermissions(target, own);
        return target;
    }
    if (!QFile::copy(file, target))
        return {};
    QFile::setPermissions(target, own);
    QFile::remove(file);
    return target;
}
