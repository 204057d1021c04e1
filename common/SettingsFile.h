#pragma once
// The settings file "brakovel_orvanta.ini" in the data directory: reads it into a TSettings and
// writes a TSettings back, keeping whatever else the file holds (keys and sections this console
// does not use, the letter case of existing keys, their order; new keys go to the end of their
// section, new sections to the end of the file). All instances of the console share the file:
// each save holds a lock for its read-change-write and replaces the file atomically (mode 0600).
//
// Reading rules: section and key names match without regard to case; a Boolean is false only
// when its first character is "0" (so "false" and "no" read as true) and an empty or missing one
// gives the default; an integer that is not a decimal number gives the default; strings are taken
// as they are. The two passwords are kept as stored-password texts under the cipher passwords.

#include "common/CipherPasswords.h"
#include "common/Settings.h"

#include <QByteArray>
#include <QString>

#include <map>
#include <optional>

inline constexpr char SettingsFileName[] = "brakovel_orvanta.ini";

// "<dataDir>brakovel_orvanta.ini".
QString SettingsPathIn(const QString& dataDir);

// What this console last read from or wrote to the file, per key. With it a save writes only the
// keys whose value this console has changed since (and keys missing from the file), so that two
// consoles saving different keys keep both changes.
struct TSettingsFileState {
    std::map<QString, QString> BaseTexts;
    // How the last load found the file. Unreadable and NotWhole load the defaults; a save then
    // refuses to write over a file it cannot read whole, so a stored password is never replaced
    // because a read failed. NotWhole: a NUL byte or bytes that are not UTF-8, which an INI
    // parser would read only up to a point.
    enum class TRead { Read, Missing, Unreadable, NotWhole } Read = TRead::Missing;
};

// Reads the file at path (a missing file reads as empty: every setting at its default). The data
// directory is the file's folder. Without cipher passwords both passwords read as empty. A state,
// when given, is set for the next save.
TSettings LoadSettings(const QString& path, int instanceNo, const TCipherPasswords* ciphers,
                       TSettingsFileState* state = nullptr);

// Writes every written setting (see TSettingsFileState for what a state changes). Without cipher
// passwords the two password keys are left as they are. False, with the reason in the log and in
// errorText, when the file could not be read, locked or written; the old file is then unchanged.
bool SaveSettings(const QString& path, const TSettings& settings, const TCipherPasswords* ciphers,
                  TSettingsFileState* state = nullptr, QString* errorText = nullptr);

// LoadSettings and SaveSettings on the file's bytes held in memory instead of on the file: the
// same reading, merge, checks and log lines (path names the file in them and its folder is the
// data directory), with no lock and nothing read from or written to the file (the MIB file's
// existence is looked up as the load does). The text form of a save gives the new file's bytes,
// or nothing when SaveSettings would fail (a text that cannot be read whole).
TSettings LoadSettingsText(const QByteArray& text, const QString& path, int instanceNo,
                           const TCipherPasswords* ciphers, TSettingsFileState* state = nullptr);
std::optional<QByteArray> SaveSettingsText(const QByteArray& text, const QString& path, const TSettings& settings,
                                           const TCipherPasswords* ciphers, TSettingsFileState* state = nullptr,
                                           QString* errorText = nullptr);
