#pragma once
// The two cipher passwords under which the stored passwords of the settings file are enciphered:
// one for the mail server password, one for the SMS gateway password. They are deployment
// settings of this user's consoles, 12 printable ASCII characters each, kept apart from the
// settings file in a file of their own that only the user may read (mode 0600):
//     $XDG_CONFIG_HOME/brakovel/orvanta_cipher.keys  (or ~/.config/brakovel/...)
// with the lines "Mail=<password>" and "Sms=<password>". When the file is missing both are made
// from the system's cryptographic random source and the file is written; an administrator may
// put other values there before the first start. All instances of the user share the file.

#include <QString>

#include <optional>

inline constexpr int CipherPasswordLength = 12;

struct TCipherPasswords {
    QString Mail;
    QString Sms;
};

QString DefaultCipherPasswordsPath();

// True when text is CipherPasswordLength printable ASCII characters.
bool IsValidCipherPassword(const QString& text);

// Twelve random printable ASCII characters (no blank); nullopt when the random source fails.
std::optional<QString> GenerateCipherPassword();

// Reads the file at path, creating it first when it does not exist. A file with a wider mode is
// narrowed to 0600 (with a warning). nullopt, with an error in the log, when the file cannot be
// read or made, or does not hold two valid passwords; an existing file is never replaced.
std::optional<TCipherPasswords> LoadOrCreateCipherPasswords(const QString& path);

// What the operator is told once at start when the file exists but cannot be used.
QString CipherPasswordsUnreadableMessage();
