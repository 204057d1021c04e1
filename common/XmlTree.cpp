/*
 * Builds an element tree from the reader's tokens and hands out small handles into it. ReadElement
 * links nodes by their index in one vector, puts all text into one string and turns element names
 * into ids; loops take the place of recursion. Parse runs ReadToDocumentElement, ReadElement and
 * ReadToEnd in that order, and a caller with its own reader follows the same order, with
 * ReadElement or SkipElement for single elements. A new read replaces nodes and text, so old
 * handles end there, while names and their ids stay.
 */
#include "common/XmlTree.h"

#include <algorithm>
#include <cstring>


namespace {

// How much of text fits after have units within MaxXmlText. A cut never splits a surrogate pair
// (a lone half would be a character XML cannot hold).
qsizetype Fitting(qsizetype have, QStringView text)
{
    const qsizetype room = MaxXmlText - have;
    if (text.size() <= room)
        return text.size();
    // With 65535 units kept, room is 1; if the text begins with a pair, the cut would fall inside
    // it and nothing is taken.
    qsizetype take = room > 0 ? room : 0;
    if (take > 0 && text[take - 1].isHighSurrogate())
        --take;
    return take;
}

// Appends text to field up to MaxXmlText units; false when some was left out.
bool AppendBounded(QString& field, QStringView text)
{
    const qsizetype take = Fitting(field.size(), text);
    field += text.left(take);
    return take == text.size();
}

} // namespace

QString TXmlElement::TagName() const
{
    return IsNull() ? QString() : m_tree->m_names[static_cast<size_t>(m_tree->m_nodes[static_cast<size_t>(m_index)].Name)];
}

QString TXmlElement::Text() const
{
    const QStringView text = TextView();
    return text.isEmpty() ? QString() : text.toString();
}

QStringView TXmlElement::TextView() const
{
    if (IsNull())
        return {};
    const TXmlTree::TNode& node = m_tree->m_nodes[static_cast<size_t>(m_index)];
    return QStringView(m_tree->m_text).mid(node.TextAt, node.TextSize);
}

bool TXmlElement::TextCut() const
{
    return !IsNull() && m_tree->m_nodes[static_cast<size_t>(m_index)].Cut;
}

QString TXmlElement::Attribute(QStringView name) const
{
    if (IsNull())
        return QString();
    for (const auto& [key, value] : m_tree->m_nodes[static_cast<size_t>(m_index)].Attributes)
        if (key == name)
            return value;
    return QString();
}

template <class Name>
TXmlElement TXmlElement::Matching(int index, Name name) const
{
    // The element at index itself is tested first; -1, the end of a chain or no child at all,
    // gives a null handle.
    while (index >= 0) {
        const TXmlTree::TNode& node = m_tree->m_nodes[static_cast<size_t>(index)];
        if (m_tree->m_names[static_cast<size_t>(node.Name)] == name)
            return TXmlElement(m_tree, index);
        index = node.NextSibling;
    }
    return TXmlElement();
}

// Has to stand above the first use with QLatin1String, or the general template would be
// instantiated for it. A name beyond ASCII goes to the text comparison, since é is the byte E9 in
// Latin-1 but C3 A9 in UTF-8 and its id would not be found.
template <>
TXmlElement TXmlElement::Matching(int index, QLatin1String name) const
{
    // An ASCII name (every name the code asks for) is its own UTF-8: its id is looked up once,
    // and the children compared by id.
    if (!std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return Matching(index, QStringView(QString(name)));
    const int id = m_tree->FindNameId(QByteArrayView(name.data(), name.size()));
    if (id < 0)
        return TXmlElement(); // no element of the tree has that name
    while (index >= 0) {
        const TXmlTree::TNode& node = m_tree->m_nodes[static_cast<size_t>(index)];
        if (node.Name == id)
            return TXmlElement(m_tree, index);
        index = node.NextSibling;
    }
    return TXmlElement();
}

TXmlElement TXmlElement::FirstChild() const
{
    // A missing link is -1, which the constructor turns into a null handle; calls can be chained
    // without a check between them.
    return IsNull() ? TXmlElement() : TXmlElement(m_tree, m_tree->m_nodes[static_cast<size_t>(m_index)].FirstChild);
}

TXmlElement TXmlElement::FirstChild(QStringView name) const
{
    if (name.isEmpty())
        return FirstChild();
    return IsNull() ? TXmlElement() : Matching(m_tree->m_nodes[static_cast<size_t>(m_index)].FirstChild, name);
}

TXmlElement TXmlElement::FirstChild(QLatin1String name) const
{
    return IsNull() ? TXmlElement() : Matching(m_tree->m_nodes[static_cast<size_t>(m_index)].FirstChild, name);
}

TXmlElement TXmlElement::NextSibling() const
{
    return IsNull() ? TXmlElement() : TXmlElement(m_tree, m_tree->m_nodes[static_cast<size_t>(m_index)].NextSibling);
}

TXmlElement TXmlElement::NextSibling(QStringView name) const
{
    if (name.isEmpty())
        return NextSibling();
    return IsNull() ? TXmlElement() : Matching(m_tree->m_nodes[static_cast<size_t>(m_index)].NextSibling, name);
}

TXmlElement TXmlElement::NextSibling(QLatin1String name) const
{
    return IsNull() ? TXmlElement() : Matching(m_tree->m_nodes[static_cast<size_t>(m_index)].NextSibling, name);
}

TXmlElement TXmlElement::Parent() const
{
    return IsNull() ? TXmlElement() : TXmlElement(m_tree, m_tree->m_nodes[static_cast<size_t>(m_index)].Parent);
}

bool TXmlTree::AppendText(TNode& node, QByteArrayView utf8)
{
    // Nearly every text of our files is ASCII: it goes in without a UTF-16 copy of its own.
    const bool ascii = std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (!ascii)
        m_piece = QString::fromUtf8(utf8);
    if (node.TextSize == 0) {
        node.TextAt = m_text.size();
    } else if (node.TextAt + node.TextSize != m_text.size()) {
        // Text on both sides of a child element: what the node has moves to the end first.
        const QString before = m_text.mid(node.TextAt, node.TextSize);
        // With ab at 0 and a child's xyz behind it, the node moves to 5, ab is copied there and
        // new text cd follows: size 4. The first copy lies unused until the next read.
        node.TextAt = m_text.size();
        m_text += before;
    }
    qsizetype take;
    qsizetype size;
    if (ascii) {
        size = utf8.size();
        // ASCII has no surrogate pairs, so a plain minimum does: 65530 units kept and 10 more
        // coming take 6 and report a cut.
        take = std::min<qsizetype>(size, std::max<qsizetype>(MaxXmlText - node.TextSize, 0));
        m_text.append(QLatin1StringView(utf8.data(), take));
    } else {
        size = m_piece.size();
        take = Fitting(node.TextSize, m_piece);
        m_text.append(QStringView(m_piece).left(take));
    }
    node.TextSize += take;
    return take == size;
}

std::size_t TXmlTree::RecentSlot(QByteArrayView name)
{
    if (name.isEmpty())
        return 0;
    const auto byte = [&](qsizetype i) { return static_cast<std::size_t>(static_cast<unsigned char>(name[i])); };
    // Length, first, middle and last byte: for a it is 31 + 97 * 155 = 15066, slot 218. Names that
    // share a slot are told apart in FindNameId and merely cost a hash lookup.
    return (static_cast<std::size_t>(name.size()) * 31 + byte(0) * 7 + byte(name.size() / 2) * 17 + byte(name.size() - 1) * 131) %
        RecentNames;
}

int TXmlTree::FindNameId(QByteArrayView name) const
{
    const int recent = m_recentNames[RecentSlot(name)];
    if (recent >= 0) {
        const QByteArray& key = m_keys[static_cast<size_t>(recent)];
        if (key.size() == name.size() && std::memcmp(key.constData(), name.data(), static_cast<size_t>(name.size())) == 0)
            return recent;
    }
    const auto known = m_nameIds.constFind(name);
    return known != m_nameIds.cend() ? *known : -1;
}

int TXmlTree::NameId(QByteArrayView name)
{
    // The same few names come again and again: most are found in a small table of the last ones.
    int id = FindNameId(name);
    if (id < 0) {
        id = static_cast<int>(m_names.size());
        m_names.push_back(TXmlReader::ToString(name));
        m_keys.push_back(name.toByteArray());
        // The key views the copy in m_keys, not name, whose bytes the reader gives up at its next
        // step. Growth of the vector moves the QByteArray objects but not their data.
        m_nameIds.insert(QByteArrayView(m_keys.back()), id);
    }
    m_recentNames[RecentSlot(name)] = id;
    return id;
}

QString TXmlTree::Failure(const TXmlReader& reader, const QString& why)
{
    return QStringLiteral("line %1, column %2: %3").arg(reader.LineNumber()).arg(reader.ColumnNumber()).arg(why);
}

QString TXmlTree::DepthFailure(int maxDepth)
{
    return QStringLiteral("the elements nest deeper than %1 levels").arg(maxDepth);
}

bool TXmlTree::ReadToDocumentElement(TXmlReader& reader, QString* error)
{
    while (!reader.AtEnd()) {
        switch (reader.ReadNext()) {
        case TXmlReader::Doctype:
            if (error)
                *error = Failure(reader, QStringLiteral("a document type declaration is not accepted"));
            return false;
        case TXmlReader::StartElement:
            return true;
        default:
            break;
        }
    }
    // An Invalid token ends the loop through AtEnd, so errors and a document without elements meet
    // here.
    if (error)
        *error = Failure(reader, reader.HasError() ? reader.ErrorString() : QStringLiteral("the document has no element"));
    return false;
}

bool TXmlTree::ReadElement(TXmlReader& reader, int depth, QString* error, int maxDepth)
{
    m_nodes.clear();
    m_text.resize(0); // keeps its capacity for the next element
    // Leaves no half-built tree: DocumentElement() is null after a failure. The position is that
    // of the token the reader stands on.
    auto fail = [&](const QString& why) {
        m_nodes.clear();
        if (error)
            *error = Failure(reader, why);
        return false;
    };
    if (reader.Token() != TXmlReader::StartElement)
        return fail(QStringLiteral("no element starts here"));
    int current = -1;
    for (;;) {
        // The first pass takes the start the reader already stands on; from then on current is 0
        // or more and each pass reads a new token.
        switch (current < 0 ? reader.Token() : reader.ReadNext()) {
        case TXmlReader::StartElement: {
            // depth is the level of the element starting now: with maxDepth 2 and a root at 1, a
            // child passes and a grandchild, at 3, is refused.
            if (depth > maxDepth)
                return fail(DepthFailure(maxDepth));
            ++depth;
            TNode node;
            node.Name = NameId(reader.Name());
            node.Parent = current;
            for (int i = 0; i < reader.AttributeCount(); ++i) {
                QString value;
                if (!AppendBounded(value, TXmlReader::ToString(reader.AttributeValue(i))))
                    node.Cut = true;
                node.Attributes.emplace_back(TXmlReader::ToString(reader.AttributeName(i)), std::move(value));
            }
            const int index = static_cast<int>(m_nodes.size());
            m_nodes.push_back(std::move(node));
            if (current >= 0) {
                // Taken after the push_back, which may move the nodes and would leave an earlier
                // reference dangling.
                TNode& parent = m_nodes[static_cast<size_t>(current)];
                // Blanks before the first child were indentation, not text.
                if (!parent.Significant)
                    parent.TextSize = 0;
                if (parent.LastChild >= 0)
                    m_nodes[static_cast<size_t>(parent.LastChild)].NextSibling = index;
                else
                    parent.FirstChild = index;
                parent.LastChild = index;
            }
            current = index;
            break;
        }
        case TXmlReader::EndElement:
            --depth;
            // The root's end: the reader is left on it, so the caller's next ReadNext goes past
            // the element.
            if (m_nodes[static_cast<size_t>(current)].Parent < 0)
                return true;
            current = m_nodes[static_cast<size_t>(current)].Parent;
            break;
        case TXmlReader::Characters: {
            TNode& node = m_nodes[static_cast<size_t>(current)];
            const bool significant = reader.IsCdata() || !reader.IsWhitespace();
            // Blanks after a child are dropped at once; blanks before any child are kept for now,
            // as they are the text if no child comes. CDATA counts as text even when blank.
            if (!significant && node.FirstChild >= 0)
                break;
            if (significant)
                node.Significant = true;
            if (!AppendText(node, reader.Text()))
                node.Cut = true;
            break;
        }
        case TXmlReader::Invalid:
            return fail(reader.ErrorString());
        default:
            if (reader.AtEnd())
                return fail(reader.HasError() ? reader.ErrorString() : QStringLiteral("the document ends inside an element"));
            break;
        }
    }
}

bool TXmlTree::SkipElement(TXmlReader& reader, int depth, QString* error, int maxDepth)
{
    // The reader stands on the element's start.
    if (depth > maxDepth) {
        if (error)
            *error = Failure(reader, DepthFailure(maxDepth));
        return false;
    }
    // The start is already read, so counting begins one deeper: from 3, depth is 4, a child takes
    // it to 5 and back, and the element's own end brings it to 3.
    const int end = depth;
    ++depth;
    for (;;) {
        switch (reader.ReadNext()) {
        case TXmlReader::StartElement:
            if (depth > maxDepth) {
                if (error)
                    *error = Failure(reader, DepthFailure(maxDepth));
                return false;
            }
            ++depth;
            break;
        case TXmlReader::EndElement:
            if (--depth == end)
                return true;
            break;
        case TXmlReader::Invalid:
            if (error)
                *error = Failure(reader, reader.ErrorString());
            return false;
        case TXmlReader::EndDocument:
            if (error)
                *error = Failure(reader, QStringLiteral("the document ends inside an element"));
            return false;
        default:
            break;
        }
    }
}

bool TXmlTree::ReadToEnd(TXmlReader& reader, QString* error)
{
    // The tokens are of no interest, but an error behind the document element is found only by
    // reading that far.
    while (!reader.AtEnd())
        reader.ReadNext();
    if (!reader.HasError())
        return true;
    if (error)
        *error = Failure(reader, reader.ErrorString());
    return false;
}

bool TXmlTree::Parse(const QByteArray& bytes, QString* error, int maxDepth)
{
    m_nodes.clear();
    TXmlReader reader(bytes);
    // Each step needs the reader where the one before left it, and the first failure stops the
    // rest with its own reason in error.
    if (!ReadToDocumentElement(reader, error) || !ReadElement(reader, 1, error, maxDepth) || !ReadToEnd(reader, error)) {
        // ReadToEnd can fail with a complete tree in place; it is thrown away too.
        m_nodes.clear();
        return false;
    }
    return true;
}
