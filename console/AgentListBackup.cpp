/*
 * Names the backup after the given time, then moves the list there by a rename or, failing that,
 * by copy and removal.
 */
#include "console/AgentListBackup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString FreshFileName(const QString& base, const QString& suffix)
{
    QString name = base + suffix;
    // Counting starts at 2 because the bare name is the first: with x.bak and x_2.bak present the
    // result is x_3.bak.
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = base + QStringLiteral("_%1").arg(n) + suffix;
    return name;
}

QString SetAsideAgentList(const QString& file, const QDateTime& now)
{
    const QFileInfo info(file);
    const QString base = info.absolutePath() + QStringLiteral("/agentlist_") +
                         now.toString(QStringLiteral("yyyy-MM-dd_hh-mm-ss"));
    const QString target = FreshFileName(base, QStringLiteral(".bak"));
    // A rename is the copy and the removal in one step; across devices copy first.
    if (QFile::rename(file, target))
        return target;
    if (!QFile::copy(file, target))
        return {};
    QFile::remove(file);
    return target;
}
