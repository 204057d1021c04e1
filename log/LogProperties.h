#pragma once
// The log settings record and its per-instance INI file "log_<n>.ini" (section General).
// The program's copy is LogProps(), used from the GUI thread; the housekeeping pass gets a copy.

#include <QString>

struct TLogProperties {
    // The member defaults are the file reader's.
    QString LogPath;
    QString QuenmarkPath;
    int LogLevel = 3;
    int DiskSize = 1000;
    int NoOfFiles = 500;
    int OldestFile = 500;
    bool ShowLog = false;
    bool FilterAct = false;
    bool ZipArchive = false;
    int EntryLen = 1000;
    bool EntryHex = true;
    bool EntryStr = true;
    bool DataOptionsVisible = false; // not stored
    bool DateTime = false;
    bool EntryColor = false;
    int NoOfEntries = 5000;

    bool operator==(const TLogProperties&) const = default;
};

// The defaults of a settings frame never loaded from a file (the profile folder, 1000 rows).
TLogProperties FrameDefaultLogProperties();

// Reads every stored field (missing file, key or unconvertible value: the reader default);
// DataOptionsVisible stays as it was in props.
void LoadLogProperties(const QString& fileName, TLogProperties& props);

// Writes every key, replacing the file in one step. False when it cannot be written.
bool SaveLogProperties(const QString& fileName, const TLogProperties& props);

// The settings as the log starts with them: a log folder that does not exist becomes
// defaultLogDir, a viewer folder that does not exist becomes empty.
void ResolveStartupLogProperties(TLogProperties& props, const QString& defaultLogDir);

// The program's log settings.
TLogProperties& LogProps();
