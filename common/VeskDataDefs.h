#pragma once
// Program-wide window title and the monitor chosen for the splash window and dialogs, kept in
// "splash.ini" ([Splash] MonIdx) in the data folder. GUI thread only.

#include <QString>

// Set by the main window when it is created; shown in the agent tree and the cluster views.
extern QString WindowTitle;

// 1-based monitor number of the splash window; 1 until ReadSplashMonIdx reads another.
extern int SplashMonIdx;

// The data folder's "splash.ini", fixed at first use (or by SetSplashIniPath; an empty path
// there means the data folder's again); empty when the data folder is not available.
QString SplashIniPath();
void SetSplashIniPath(const QString& path);

// Reads [Splash] MonIdx into SplashMonIdx; a missing file, key or number gives 1.
void ReadSplashMonIdx();

// Writes [Splash] MonIdx, keeping the rest of the file. False when nothing could be written.
bool WriteSplashMonIdx(int monitor);
