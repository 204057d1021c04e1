#pragma once
// Where the running program and the user's data live.

#include <QString>

namespace Platform {

// Absolute path of the running program file; empty when the system does not tell.
QString OwnExecutablePath();

// The folder of the running program file, with a trailing "/".
QString ProgramDirectory();

// The folder below which the user's data folder of the program lies: $APPDATA when it names an
// existing folder, else $XDG_DATA_HOME when set to an absolute path, else ~/.local/share.
// Always with a trailing "/".
QString UserDataBase();

// UserDataBase() + "brakovel/Orvanta/", created with every missing parent when needed (the last
// folder readable by the user only, as it holds the stored passwords); empty when it can be
// neither found nor created. Every call looks again.
QString AppDataDirectory();

// Creates path with every missing parent, each new folder readable by the user only (0700), as
// the data folders hold stored passwords and the logs. Folders that exist are left as they are.
// True when path is a folder afterwards.
bool MakePrivateDirectory(const QString& path);

} // namespace Platform
