#pragma once
// Standard Base64 for byte streams as lists of text lines (45 bytes, that is 60 characters, a
// line), with a tolerant line decoder: characters outside the alphabet are skipped, "=" ends the
// data and the closing "=" may be missing.

#include <QBuffer>
#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>

#include <memory>

// The stream from its start as Base64 lines.
QStringList StreamToBase64Lines(QIODevice& stream);

// Every line decoded and appended to a new memory stream, which is positioned at its end.
std::unique_ptr<QBuffer> Base64LinesToStream(const QStringList& lines);

// The Base64 text of count bytes at data, padded with "=" to a multiple of four characters.
QString EncodeBlock(const char* data, int count);

// The bytes of one line: at most (position of the last character that is not "=") * 3 / 4 bytes.
QByteArray DecodeBlock(const QString& line);

// The 1-based position of the n-th character from the front (n > 0) or the -n-th from the back
// (n < 0) that differs from c; 0 when there is none. n of 0 counts as 1.
int CountChar(QChar c, const QString& text, int n);
