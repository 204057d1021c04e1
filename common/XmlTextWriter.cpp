#include "common/XmlTextWriter.h"

namespace {

bool XmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

} // namespace

TXmlTextWriter::TXmlTextWriter() : m_writer(&m_bytes)
{
    StartDocument();
}

TXmlTextWriter::TXmlTextWriter(QIODevice* device) : m_writer(device)
{
    StartDocument();
}

void TXmlTextWriter::StartDocument()
{
    m_writer.setAutoFormatting(true);
    m_writer.setAutoFormattingIndent(2);
    m_writer.writeStartDocument();
}

bool TXmlTextWriter::Finish()
{
    m_writer.writeEndDocument();
    return !m_writer.hasError();
}

QString TXmlTextWriter::XmlSafe(const QString& text, int& dropped)
{
    // Nearly every text is plain: one quick look before the careful pass.
    const char16_t* p = reinterpret_cast<const char16_t*>(text.constData());
    const char16_t* end = p + text.size();
    while (p != end && ((*p >= 0x20 && *p < 0xD800) || *p == 0x9 || *p == 0xA || *p == 0xD))
        ++p;
    if (p == end)
        return text;
    QString result;
    bool copying = false; // the common case, a clean text, is returned without a copy
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const bool pair = c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        if (pair || (!c.isSurrogate() && XmlChar(c.unicode()))) {
            if (copying) {
                result += c;
                if (pair)
                    result += text[i + 1];
            }
            if (pair)
                ++i;
            continue;
        }
        if (!copying) {
            result = text.left(i);
            copying = true;
        }
        ++dropped;
    }
    return copying ? result : text;
}

QString TXmlTextWriter::Clean(const QString& name, const QString& value)
{
    const int before = m_dropped;
    QString safe = XmlSafe(value, m_dropped);
    if (m_dropped != before && !m_droppedIn.contains(name))
        m_droppedIn << name;
    return safe;
}
