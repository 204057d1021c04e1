#pragma once
// The start of reading the small XML files of the update (the configuration and the
// description): size-capped, without a DTD (so no entity is ever expanded), at a named root.

#include <QString>
#include <QStringView>
#include <QXmlStreamReader>

// Reads file into xml and moves it onto the root element; false when the file is missing,
// larger than maxBytes, carries a DTD or has another root (or none).
bool OpenXmlRoot(const QString& file, qint64 maxBytes, QStringView root, QXmlStreamReader& xml);

// Reads to the end of the document; true when it was well-formed throughout.
bool FinishXml(QXmlStreamReader& xml);
