#pragma once
// Builds one of our XML files, in memory or straight into a device, one element per line,
// indented by two blanks per level: the same bytes as QXmlStreamWriter with auto-formatting
// writes (files written before read back and compare equal), at a fraction of its cost per
// value, since an agent list of thousands of agents is written at every close. Characters that
// XML 1.0 cannot hold (control characters other than tab and line breaks, lone surrogates,
// U+FFFE, U+FFFF) would make the whole document fail; they are dropped from the value written,
// and counted so that the save can log it. Owned by the one save that uses it, in that save's
// thread. Element and attribute names are ours (ASCII).

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

class QIODevice;

class TXmlTextWriter {
public:
    TXmlTextWriter();
    // Writes to device (open for writing) as it goes; Bytes() stays empty.
    explicit TXmlTextWriter(QIODevice* device);

    void Start(const char* name);
    void Start(const QString& name) { Start(name.toLatin1().constData()); }
    void End();
    void Attribute(const char* name, const QString& value);
    // An element holding value as its text (an empty value gives an element with no content).
    void Text(const char* name, const QString& value);
    void Text(const QString& name, const QString& value) { Text(name.toLatin1().constData(), value); }
    // An element holding value in decimal ("-1"), as QString::number writes it.
    void Number(const char* name, qint64 value);

    // While held, nothing goes to the device (the caller holds a lock that others wait on).
    void HoldDevice(bool hold);

    // Ends the document; false when it could not be built (or written to the device).
    bool Finish();
    // The document, once finished.
    const QByteArray& Bytes() const { return m_bytes; }

    int Dropped() const { return m_dropped; }
    // The names of the elements whose values lost characters, each once.
    const QStringList& DroppedIn() const { return m_droppedIn; }

    // text without the characters that XML 1.0 cannot hold; dropped counts them.
    static QString XmlSafe(const QString& text, int& dropped);

private:
    bool FinishStart(bool contents);
    void Indent(std::size_t level);
    char* Room(qsizetype size) // size bytes more, to be filled
    {
        if (m_used + size > m_capacity)
            Grow(size);
        char* at = m_data + m_used;
        m_used += size;
        return at;
    }
    void Grow(qsizetype size);
    void Put(const char* text, qsizetype size);
    void Put(const char* text);
    void PutName(std::size_t depth); // the name of the element open at depth
    void PopName();
    // text escaped into the document, without what XML cannot hold (counted against name).
    void Escaped(const QString& text, bool inAttribute, const char* name);
    void Spill();

    // Every value of a list of thousands of agents passes here: the bytes go through a plain
    // pointer (m_data, m_capacity of them), and the open elements' names stand one after the
    // other in m_names rather than each in an allocation of its own.
    QByteArray m_bytes; // m_used bytes of it written
    char* m_data = nullptr;
    qsizetype m_capacity = 0;
    qsizetype m_used = 0;
    QIODevice* m_device = nullptr;
    bool m_failed = false;
    bool m_held = false;
    std::string m_names; // names of the open elements, each ended by a NUL
    std::vector<qsizetype> m_open; // where each open element's name starts in m_names
    // Where the writer stands, as QXmlStreamWriter keeps it: a start tag not yet closed with
    // ">", text written since the last tag, the last tag a start tag.
    bool m_inStart = false;
    bool m_wroteText = false;
    bool m_lastWasStart = false;
    int m_dropped = 0;
    QStringList m_droppedIn;
};
