/*
 * Derives the file and folder paths of one console instance from the data folder and creates the
 * folders on the way. A failed creation does not end the run through the steps; it is remembered
 * and returned at the end.
 */
#include "session/DataPaths.h"

#include "common/CommonDefs.h"
#include "common/Settings.h"
#include "log/LogFileNames.h"

#include "platform/ProgramPaths.h"

#include <QDir>

bool SetupDataPaths(const QString& dataDir, int instance, TDataPaths& paths)
{
    const QString dir = WithTrailingSeparator(dataDir);
    // Made first, because the other folders are built from this path.
    bool created = Platform::MakePrivateDirectory(dir);
    // The creation stands left of && so that it is still tried after an earlier failure; the other
    // order would skip it.
    auto folder = [&](const QString& name) {
        const QString path = dir + name + '/';
        created = Platform::MakePrivateDirectory(path) && created;
        return path;
    };
    paths.DataDir = dir;
    paths.SettingsFile = dir + QStringLiteral("brakovel_orvanta.ini");
    paths.AgentListFile = AgentListPathIn(dir);
    paths.LogDir = WithTrailingSeparator(DefaultLogDirName(dir, instance));
    created = Platform::MakePrivateDirectory(paths.LogDir) && created;
    paths.LogFilterFile = LogFilterFileName(dir, instance);
    paths.LogIniFile = LogIniFileName(dir, instance);
    paths.TempDir = folder(QStringLiteral("Temp"));
    paths.RdpDir = folder(QStringLiteral("Rdp"));
    paths.BackupDir = folder(QStringLiteral("BAK"));
    paths.AgentListsDir = folder(QStringLiteral("AgentLists"));
    paths.MailReceiversFile = dir + QStringLiteral("mailaddr.xml");
    paths.SmsReceiversFile = dir + QStringLiteral("smsaddr.xml");
    paths.NagiosServerFile = dir + QStringLiteral("nagios_srv.xml");
    DefaultFormatCopy = LocaleFormatSettings(QLocale::system());
    return created;
}

// Built on the first call; its strings are empty until SetupDataPaths has filled it.
TDataPaths& DataPaths()
{
    static TDataPaths paths;
    return paths;
}
