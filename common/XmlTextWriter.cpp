/*
 * Turns a run of calls into indented XML, appended to one growing buffer through Room. Start
 * leaves its tag open so that Attribute can add to it; the next child, text or End closes it, and
 * three flags tell what came last and so whether a line break is wanted. With a device the buffer
 * is a staging area, emptied at a Start, at the end of a hold and in Finish; without one it
 * becomes the document. Finish has to be the last writing call.
 */
#include "common/XmlTextWriter.h"

#include <QIODevice>

#include <algorithm>
#include <charconv>
#include <cstring>

namespace {

bool XmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// Bytes gathered before they go to a device.
constexpr qsizetype SpillSize = 1 << 16;

} // namespace

TXmlTextWriter::TXmlTextWriter()
{
    Put("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
}

TXmlTextWriter::TXmlTextWriter(QIODevice* device) : m_device(device)
{
    Grow(SpillSize + 4096);
    Put("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
}

void TXmlTextWriter::Spill()
{
    if (!m_device || m_used == 0)
        return;
    // After one short or failed write nothing more is sent, yet the buffer is still emptied below,
    // so memory stays bounded and the failure shows in the result of Finish.
    if (!m_failed && m_device->write(m_bytes.constData(), m_used) != m_used)
        m_failed = true;
    m_used = 0;
}

void TXmlTextWriter::HoldDevice(bool hold)
{
    m_held = hold;
    if (!hold && m_used >= SpillSize)
        Spill();
}

void TXmlTextWriter::Grow(qsizetype size)
{
    m_bytes.resize(std::max<qsizetype>(2 * m_bytes.size(), m_used + size + 4096));
    // The resize may move the bytes, so a pointer got from Room before is stale after this.
    m_data = m_bytes.data();
    m_capacity = m_bytes.size();
}

void TXmlTextWriter::Put(const char* text, qsizetype size)
{
    std::memcpy(Room(size), text, static_cast<size_t>(size));
}

void TXmlTextWriter::Put(const char* text)
{
    Put(text, static_cast<qsizetype>(std::strlen(text)));
}

void TXmlTextWriter::PutName(std::size_t depth)
{
    // A name ends one before the next one starts, because of its NUL: with a and bc open, m_open
    // holds 0 and 2, and the names span 0 to 1 and 2 to 4, ends excluded.
    const qsizetype start = m_open[depth];
    const qsizetype end = depth + 1 < m_open.size() ? m_open[depth + 1] - 1 : static_cast<qsizetype>(m_names.size()) - 1;
    Put(m_names.data() + start, end - start);
}

void TXmlTextWriter::Indent(std::size_t level)
{
    const qsizetype size = 1 + 2 * static_cast<qsizetype>(level);
    char* p = Room(size);
    *p = '\n';
    std::memset(p + 1, ' ', static_cast<size_t>(size - 1));
}

// Closes a start tag left open; true when text was written since the last tag.
bool TXmlTextWriter::FinishStart(bool contents)
{
    // The old flag is kept for the caller: a line break beside text would become part of the
    // content.
    const bool hadText = m_wroteText;
    m_wroteText = contents;
    if (m_inStart) {
        Put(">", 1);
        m_inStart = false;
    }
    return hadText;
}

void TXmlTextWriter::Start(const char* name)
{
    if (!FinishStart(false))
        Indent(m_open.size());
    const qsizetype size = static_cast<qsizetype>(std::strlen(name));
    m_open.push_back(static_cast<qsizetype>(m_names.size()));
    m_names.append(name, static_cast<std::size_t>(size)).push_back('\0');
    Put("<", 1);
    Put(name, size);
    m_inStart = m_lastWasStart = true;
    // Spilling with the start tag still open is fine, as later calls append and do not go back to
    // earlier bytes.
    if (m_device && !m_held && m_used >= SpillSize)
        Spill();
}

void TXmlTextWriter::End()
{
    if (m_open.empty())
        return;
    if (m_inStart) {
        // Nothing inside: an empty tag.
        Put("/>", 2);
        m_inStart = m_lastWasStart = false;
        PopName();
        return;
    }
    // FinishStart comes first so that its flag is reset in both cases. The end tag gets a line of
    // its own after a child's end, not after text.
    if (!FinishStart(false) && !m_lastWasStart)
        Indent(m_open.size() - 1);
    m_lastWasStart = false;
    Put("</", 2);
    PutName(m_open.size() - 1);
    Put(">", 1);
    PopName();
}

void TXmlTextWriter::PopName()
{
    m_names.resize(static_cast<std::size_t>(m_open.back()));
    m_open.pop_back();
}

void TXmlTextWriter::Attribute(const char* name, const QString& value)
{
    if (!m_inStart)
        return;
    Put(" ", 1);
    Put(name);
    Put("=\"", 2);
    Escaped(value, true, name);
    Put("\"", 1);
}

void TXmlTextWriter::Text(const char* name, const QString& value)
{
    Start(name);
    // Closes the start tag even for an empty value, which thus gets a start and an end tag rather
    // than one empty tag.
    FinishStart(true);
    Escaped(value, false, name);
    End();
}

void TXmlTextWriter::Number(const char* name, qint64 value)
{
    Start(name);
    FinishStart(true);
    // The longest value, -9223372036854775808, takes 20 characters; to_chars writes no NUL, so the
    // length comes from its end pointer.
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    Put(digits, result.ptr - digits);
    End();
}

void TXmlTextWriter::Escaped(const QString& text, bool inAttribute, const char* name)
{
    // UTF-8 straight from UTF-16; at most 6 bytes per unit ("&quot;"), 4 per surrogate pair.
    // What XML cannot hold is left out on the way (as XmlSafe does).
    const int droppedBefore = m_dropped;
    // The worst case is reserved at once, so the loop writes without bounds checks; nothing in it
    // may call Room, which could move the buffer under out.
    char* const start = Room(6 * text.size());
    char* out = start;
    const char16_t* p = reinterpret_cast<const char16_t*>(text.constData());
    const char16_t* const end = p + text.size();
    auto put = [&out](const char* s, std::size_t n) {
        std::memcpy(out, s, n);
        out += n;
    };
    while (p != end) {
        const char16_t c = *p++;
        if (c < 0x80) {
            switch (c) {
            case u'<':
                put("&lt;", 4);
                break;
            case u'>':
                put("&gt;", 4);
                break;
            case u'&':
                put("&amp;", 5);
                break;
            case u'"':
                put("&quot;", 6);
                break;
            case u'\t':
                // A parser turns a raw tab or line break in an attribute into a blank; as a
                // character reference it survives.
                if (inAttribute)
                    put("&#9;", 4);
                else
                    *out++ = '\t';
                break;
            case u'\n':
                if (inAttribute)
                    put("&#10;", 5);
                else
                    *out++ = '\n';
                break;
            case u'\r':
                if (inAttribute)
                    put("&#13;", 5);
                else
                    *out++ = '\r';
                break;
            default:
                if (c >= 0x20)
                    *out++ = static_cast<char>(c);
                else
                    ++m_dropped;
                break;
            }
        } else if (c < 0x800) {
            *out++ = static_cast<char>(0xC0 | (c >> 6));
            *out++ = static_cast<char>(0x80 | (c & 0x3F));
        } else if (c >= 0xD800 && c <= 0xDBFF && p != end && *p >= 0xDC00 && *p <= 0xDFFF) {
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600; the second half is consumed
            // here.
            const char32_t u = 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (static_cast<char32_t>(*p++) - 0xDC00);
            *out++ = static_cast<char>(0xF0 | (u >> 18));
            *out++ = static_cast<char>(0x80 | ((u >> 12) & 0x3F));
            *out++ = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            *out++ = static_cast<char>(0x80 | (u & 0x3F));
        } else if ((c >= 0xD800 && c <= 0xDFFF) || c == 0xFFFE || c == 0xFFFF) {
            ++m_dropped; // a lone half of a pair, or no character
        } else {
            *out++ = static_cast<char>(0xE0 | (c >> 12));
            *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *out++ = static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    // Gives back the unused part: a<b reserves 18 bytes, writes 6 and returns 12.
    m_used -= 6 * text.size() - (out - start);
    if (m_dropped != droppedBefore) {
        const QString element = QString::fromLatin1(name);
        if (!m_droppedIn.contains(element))
            m_droppedIn << element;
    }
}

bool TXmlTextWriter::Finish()
{
    while (!m_open.empty())
        End();
    Put("\n", 1);
    Spill();
    // With a device m_used is 0 by now and Bytes() is empty. m_data and m_capacity are not
    // renewed, so nothing may be written afterwards.
    m_bytes.resize(m_used);
    return !m_failed;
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
            // At the first bad character the good part so far is copied: with a, b, 0x1, c the
            // result starts as ab and then takes c.
            result = text.left(i);
            copying = true;
        }
        ++dropped;
    }
    return copying ? result : text;
}
