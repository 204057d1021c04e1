#include "console/AgentListBackup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString SetAsideAgentList(const QString& file, const QDateTime& now)
{
    const QFileInfo info(file);
    const QString base = info.absolutePath() + QStringLiteral("/agentlist_") +
                         now.toString(QStringLiteral("yyyy-MM-dd_hh-mm-ss"));
    QString target = base + QStringLiteral(".bak");
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = base + QStringLiteral("_%1.bak").arg(n);
    // A rename is the copy and the removal in one step; across devices copy first.
    if (QFile::rename(file, target))
        return target;
    if (!QFile::copy(file, target))
        return {};
    QFile::remove(file);
    return target;
}
