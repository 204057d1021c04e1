#pragma once
// A pull reader of XML from outside (the agent list, the log filters): the tokens one after the
// other, as UTF-8 views into the reader's own buffer that stay valid until the next ReadNext.
// Built on expat, fed 64 KiB at a time from a byte array or a device (more while one piece of
// markup is still open, so that its parse stays linear), so memory stays bounded
// whatever the file's size: a text run is handed on in pieces of at most MaxXmlPieceBytes, and a
// single piece of markup (a tag with its attributes, a comment, a processing instruction) longer
// than MaxXmlTokenBytes is refused. A document type declaration is a token of its own, seen before
// anything of its internal subset is read; the reader reads nothing after it. Entities other
// than the five of XML and character references are refused (there is no document type to
// define them). Names are namespace-processed: Name() is the local part. One thread.
// A plain document (UTF-8, names without prefixes, no references, CDATA, comments, processing
// instructions or document type, no token of 64 KiB or more) is read by a scanner of its own,
// straight from the bytes; at the first thing it does not take, expat reads the input again from
// its start (a device that cannot be read again is read by expat alone) and the tokens already
// handed on are passed over. What is handed on, refused and placed is expat's either way.

#include <QByteArray>
#include <QByteArrayView>
#include <QLatin1String>
#include <QString>

#include <memory>

class QIODevice;

// Longest piece of a text run handed on at once, in bytes.
inline constexpr int MaxXmlPieceBytes = 256 * 1024;
// Longest piece of markup accepted, in bytes.
inline constexpr int MaxXmlTokenBytes = 4 * 1024 * 1024;

class TXmlReader {
public:
    enum TToken { NoToken, StartDocument, Doctype, StartElement, EndElement, Characters, EndDocument, Invalid };

    explicit TXmlReader(const QByteArray& bytes);
    // Reads the device (borrowed, open) as it goes.
    explicit TXmlReader(QIODevice* device);
    ~TXmlReader();
    TXmlReader(const TXmlReader&) = delete;
    TXmlReader& operator=(const TXmlReader&) = delete;

    TToken ReadNext();
    TToken Token() const;
    // After EndDocument or Invalid.
    bool AtEnd() const;
    bool HasError() const;
    QString ErrorString() const;
    // Where the current token starts (an error: where it was found); the line counts from 1, the
    // column from 0.
    qint64 LineNumber() const;
    qint64 ColumnNumber() const;

    // The element's local name (StartElement, EndElement).
    QByteArrayView Name() const;
    // The start's attributes, in document order.
    int AttributeCount() const;
    QByteArrayView AttributeName(int i) const;
    QByteArrayView AttributeValue(int i) const;
    // The value of the attribute of that local name; isNull when there is none.
    QByteArrayView Attribute(QLatin1String name) const;
    // A piece of character data (Characters): a whole text run between two pieces of markup, a
    // CDATA section, or a part of a run longer than MaxXmlPieceBytes.
    QByteArrayView Text() const;
    bool IsCdata() const;
    // The piece holds blanks only (space, tab, CR, LF) and is no CDATA.
    bool IsWhitespace() const;

    // Appends UTF-8 (as the reader gives it: always valid) to a UTF-16 string.
    static void AppendUtf8(QString& to, QByteArrayView utf8);
    static QString ToString(QByteArrayView utf8);

private:
    void Position(qint64& line, qint64& column) const;
    struct TState;
    std::unique_ptr<TState> d;
};
