#pragma once
// The console's data paths, fixed once the instance number is known, with the folders that are
// created when missing. Program-wide, set at start-up before any window, read-only afterwards.

#include <QString>

struct TDataPaths {
    QString DataDir;          // "<data dir>"
    QString SettingsFile;     // brakovel_orvanta.ini
    QString AgentListFile;    // CurrAgentList.xml
    QString LogDir;           // Log_<n>/
    QString LogFilterFile;    // logfltlist_<n>.xml
    QString LogIniFile;       // log_<n>.ini
    QString TempDir;          // Temp/
    QString RdpDir;           // Rdp/
    QString BackupDir;        // BAK/
    QString AgentListsDir;    // AgentLists/
    QString MailReceiversFile;
    QString SmsReceiversFile;
    QString NagiosServerFile;
};

// The paths of instance n below dataDir (with a trailing "/"), creating the data folder and the
// folders marked so; false when a folder could not be created (the paths are set anyway).
bool SetupDataPaths(const QString& dataDir, int instance, TDataPaths& paths);

// The program's paths.
TDataPaths& DataPaths();
