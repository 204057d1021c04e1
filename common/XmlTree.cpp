#include "common/XmlTree.h"

#include <QXmlStreamReader>

namespace {

// How much of text fits after have units within MaxXmlText. A cut never splits a surrogate pair
// (a lone half would be a character XML cannot hold).
qsizetype Fitting(qsizetype have, QStringView text)
{
    const qsizetype room = MaxXmlText - have;
    if (text.size() <= room)
        return text.size();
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
    while (index >= 0) {
        const TXmlTree::TNode& node = m_tree->m_nodes[static_cast<size_t>(index)];
        if (m_tree->m_names[static_cast<size_t>(node.Name)] == name)
            return TXmlElement(m_tree, index);
        index = node.NextSibling;
    }
    return TXmlElement();
}

TXmlElement TXmlElement::FirstChild() const
{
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

bool TXmlTree::AppendText(TNode& node, QStringView text)
{
    if (node.TextSize == 0) {
        node.TextAt = m_text.size();
    } else if (node.TextAt + node.TextSize != m_text.size()) {
        // Text on both sides of a child element: what the node has moves to the end first.
        const QString before = m_text.mid(node.TextAt, node.TextSize);
        node.TextAt = m_text.size();
        m_text += before;
    }
    const qsizetype take = Fitting(node.TextSize, text);
    m_text.append(text.left(take));
    node.TextSize += take;
    return take == text.size();
}

int TXmlTree::NameId(QStringView name)
{
    const auto known = m_nameIds.constFind(name);
    if (known != m_nameIds.cend())
        return *known;
    const int id = static_cast<int>(m_names.size());
    m_names.push_back(name.toString());
    m_nameIds.insert(QStringView(m_names.back()), id);
    return id;
}

QString TXmlTree::Failure(const QXmlStreamReader& reader, const QString& why)
{
    return QStringLiteral("line %1, column %2: %3").arg(reader.lineNumber()).arg(reader.columnNumber()).arg(why);
}

QString TXmlTree::DepthFailure(int maxDepth)
{
    return QStringLiteral("the elements nest deeper than %1 levels").arg(maxDepth);
}

bool TXmlTree::ReadToDocumentElement(QXmlStreamReader& reader, QString* error)
{
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
            if (error)
                *error = Failure(reader, QStringLiteral("a document type declaration is not accepted"));
            return false;
        case QXmlStreamReader::StartElement:
            return true;
        default:
            break;
        }
    }
    if (error)
        *error = Failure(reader, reader.hasError() ? reader.errorString() : QStringLiteral("the document has no element"));
    return false;
}

bool TXmlTree::ReadElement(QXmlStreamReader& reader, int depth, QString* error, int maxDepth)
{
    m_nodes.clear();
    m_text.resize(0); // keeps its capacity for the next element
    auto fail = [&](const QString& why) {
        m_nodes.clear();
        if (error)
            *error = Failure(reader, why);
        return false;
    };
    if (reader.tokenType() != QXmlStreamReader::StartElement)
        return fail(QStringLiteral("no element starts here"));
    int current = -1;
    for (;;) {
        switch (current < 0 ? reader.tokenType() : reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            if (depth > maxDepth)
                return fail(DepthFailure(maxDepth));
            ++depth;
            TNode node;
            node.Name = NameId(reader.name());
            node.Parent = current;
            for (const QXmlStreamAttribute& a : reader.attributes()) {
                QString value;
                if (!AppendBounded(value, a.value()))
                    node.Cut = true;
                node.Attributes.emplace_back(a.name().toString(), std::move(value));
            }
            const int index = static_cast<int>(m_nodes.size());
            m_nodes.push_back(std::move(node));
            if (current >= 0) {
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
        case QXmlStreamReader::EndElement:
            --depth;
            if (m_nodes[static_cast<size_t>(current)].Parent < 0)
                return true;
            current = m_nodes[static_cast<size_t>(current)].Parent;
            break;
        case QXmlStreamReader::Characters: {
            TNode& node = m_nodes[static_cast<size_t>(current)];
            const bool significant = reader.isCDATA() || !reader.isWhitespace();
            if (!significant && node.FirstChild >= 0)
                break;
            if (significant)
                node.Significant = true;
            if (!AppendText(node, reader.text()))
                node.Cut = true;
            break;
        }
        case QXmlStreamReader::Invalid:
            return fail(reader.errorString());
        default:
            if (reader.atEnd())
                return fail(reader.hasError() ? reader.errorString() : QStringLiteral("the document ends inside an element"));
            break;
        }
    }
}

bool TXmlTree::SkipElement(QXmlStreamReader& reader, int depth, QString* error, int maxDepth)
{
    // The reader stands on the element's start.
    if (depth > maxDepth) {
        if (error)
            *error = Failure(reader, DepthFailure(maxDepth));
        return false;
    }
    const int end = depth;
    ++depth;
    for (;;) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            if (depth > maxDepth) {
                if (error)
                    *error = Failure(reader, DepthFailure(maxDepth));
                return false;
            }
            ++depth;
            break;
        case QXmlStreamReader::EndElement:
            if (--depth == end)
                return true;
            break;
        case QXmlStreamReader::Invalid:
            if (error)
                *error = Failure(reader, reader.errorString());
            return false;
        default:
            break;
        }
    }
}

bool TXmlTree::ReadToEnd(QXmlStreamReader& reader, QString* error)
{
    while (!reader.atEnd())
        reader.readNext();
    if (!reader.hasError())
        return true;
    if (error)
        *error = Failure(reader, reader.errorString());
    return false;
}

bool TXmlTree::Parse(const QByteArray& bytes, QString* error, int maxDepth)
{
    m_nodes.clear();
    QXmlStreamReader reader(bytes);
    if (!ReadToDocumentElement(reader, error) || !ReadElement(reader, 1, error, maxDepth) || !ReadToEnd(reader, error)) {
        m_nodes.clear();
        return false;
    }
    return true;
}
