#pragma once
// The start of reading the small XML files of the update (the configuration and the
// description): size-capped, without a DTD (so no entity is ever expanded), at a named root.

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <QXmlStreamReader>

#include <optional>

// The bytes of file; nothing when it is missing, unreadable or larger than maxBytes.
std::optional<QByteArray> ReadSmallFile(const QString& file, qint64 maxBytes);

// Starts xml on data and moves it onto the root element; false when data carries a DTD or has
// another root (or none).
bool StartXmlRoot(const QByteArray& data, QStringView root, QXmlStreamReader& xml);

// Reads to the end of the document; true when it was well-formed throughout.
bool FinishXml(QXmlStreamReader& xml);
