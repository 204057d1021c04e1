#pragma once
// Stored-password text: how the console writes a password into its files. The password (UTF-8)
// is padded in front with 0xAA bytes to at least 40 bytes, enciphered with TSimpleCrypt (PVC200,
// fresh random salt) under a cipher password and written as one line of Base64.

#include <QString>

#include <optional>

// The stored-password text of text; empty only when no random salt could be had.
QString EncryptString(const QString& text, const QString& password);

// Deciphers a stored-password text; false (and plain empty) when it is none under this password.
bool TryDecryptString(const QString& stored, const QString& password, QString& plain);

// The plain text, or empty when stored cannot be deciphered under password. A non-empty stored
// text that does not decipher leaves a warning in the log (never the text itself).
QString DecryptString(const QString& stored, const QString& password);

// True when text has the form of a stored-password text: one line of Base64 at least as long as
// the shortest one (84 characters) whose bytes begin with a known cipher text signature.
bool IsStoredPasswordText(const QString& text);

// What a password value read from a file is.
enum class TStoredPasswordKind {
    Empty,
    Plain, // no stored-password text: a password kept in the clear (an older file)
    Deciphered, // a stored-password text deciphered under the cipher password
    Kept, // a stored-password text that does not decipher (another key): written back as it is
};

struct TStoredPasswordValue {
    TStoredPasswordKind Kind = TStoredPasswordKind::Empty;
    QString Plain; // the password to use; empty for Kept
};

// Classifies the file's text; cipher is null when no cipher password is at hand (then no text
// is deciphered). Logs nothing: the caller names the record.
TStoredPasswordValue ReadStoredPassword(const QString& text, const QString* cipher);

// The text to store for a password: kept (the file's own text, held because it could not be
// deciphered or, without a cipher password, not enciphered) while the password is empty or still
// that text, else plain enciphered under cipher. Nothing when plain would have to be enciphered
// and cannot be: it is never stored in the clear.
std::optional<QString> StoredPasswordText(const QString& plain, const QString& kept, const QString* cipher);
