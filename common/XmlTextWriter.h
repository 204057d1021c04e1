#pragma once
// Builds one of our XML files, in memory or straight into a device, one element per line. Characters that XML 1.0 cannot
// hold (control characters other than tab and line breaks, lone surrogates, U+FFFE, U+FFFF)
// would make the whole document fail; they are dropped from the value written, and counted so
// that the save can log it. Owned by the one save that uses it, in that save's thread.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QXmlStreamWriter>

class TXmlTextWriter {
public:
    TXmlTextWriter();
    // Writes to device (open for writing) as it goes; Bytes() stays empty.
    explicit TXmlTextWriter(QIODevice* device);

    void Start(const QString& name) { m_writer.writeStartElement(name); }
    void End() { m_writer.writeEndElement(); }
    void Attribute(const QString& name, const QString& value) { m_writer.writeAttribute(name, Clean(name, value)); }
    // An element holding value as its text (an empty value gives an element with no content).
    void Text(const QString& name, const QString& value) { m_writer.writeTextElement(name, Clean(name, value)); }

    // Ends the document; false when it could not be built.
    bool Finish();
    const QByteArray& Bytes() const { return m_bytes; }

    int Dropped() const { return m_dropped; }
    // The names of the elements whose values lost characters, each once.
    const QStringList& DroppedIn() const { return m_droppedIn; }

    // text without the characters that XML 1.0 cannot hold; dropped counts them.
    static QString XmlSafe(const QString& text, int& dropped);

private:
    void StartDocument();
    QString Clean(const QString& name, const QString& value);

    QByteArray m_bytes;
    QXmlStreamWriter m_writer;
    int m_dropped = 0;
    QStringList m_droppedIn;
};
