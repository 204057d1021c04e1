#pragma once
// Stored-password text: how the console writes a password into its files. The password (UTF-8)
// is padded in front with 0xAA bytes to at least 40 bytes, enciphered with TSimpleCrypt (PVC200,
// fresh random salt) under a cipher password and written as one line of Base64.

#include <QString>

// The stored-password text of text; empty only when no random salt could be had.
QString EncryptString(const QString& text, const QString& password);

// Deciphers a stored-password text; false (and plain empty) when it is none under this password.
bool TryDecryptString(const QString& stored, const QString& password, QString& plain);

// The plain text, or empty when stored cannot be deciphered under password. A non-empty stored
// text that does not decipher leaves a warning in the log (never the text itself).
QString DecryptString(const QString& stored, const QString& password);
