#include "common/XmlTree.h"

#include <QSet>
#include <QXmlStreamReader>

QString TXmlElement::TagName() const
{
    return IsNull() ? QString() : m_tree->m_nodes[static_cast<size_t>(m_index)].Name;
}

QString TXmlElement::Text() const
{
    return IsNull() ? QString() : m_tree->m_nodes[static_cast<size_t>(m_index)].Text;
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

TXmlElement TXmlElement::Matching(int index, QStringView name) const
{
    while (index >= 0) {
        const TXmlTree::TNode& node = m_tree->m_nodes[static_cast<size_t>(index)];
        if (name.isEmpty() || node.Name == name)
            return TXmlElement(m_tree, index);
        index = node.NextSibling;
    }
    return TXmlElement();
}

TXmlElement TXmlElement::FirstChild(QStringView name) const
{
    return IsNull() ? TXmlElement() : Matching(m_tree->m_nodes[static_cast<size_t>(m_index)].FirstChild, name);
}

TXmlElement TXmlElement::NextSibling(QStringView name) const
{
    return IsNull() ? TXmlElement() : Matching(m_tree->m_nodes[static_cast<size_t>(m_index)].NextSibling, name);
}

TXmlElement TXmlElement::Parent() const
{
    return IsNull() ? TXmlElement() : TXmlElement(m_tree, m_tree->m_nodes[static_cast<size_t>(m_index)].Parent);
}

bool TXmlTree::Parse(const QByteArray& bytes, QString* error, int maxDepth)
{
    m_nodes.clear();
    QXmlStreamReader reader(bytes);
    QSet<QString> names; // element names are few: one shared copy of each
    int current = -1;
    int depth = 0;
    auto fail = [&](const QString& why) {
        m_nodes.clear();
        if (error)
            *error = QStringLiteral("line %1, column %2: %3").arg(reader.lineNumber()).arg(reader.columnNumber()).arg(why);
        return false;
    };
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
            return fail(QStringLiteral("a document type declaration is not accepted"));
        case QXmlStreamReader::StartElement: {
            if (++depth > maxDepth)
                return fail(QStringLiteral("the elements nest deeper than %1 levels").arg(maxDepth));
            QString name = reader.name().toString();
            const auto known = names.constFind(name);
            if (known != names.cend())
                name = *known;
            else
                names.insert(name);
            TNode node;
            node.Name = name;
            node.Parent = current;
            for (const QXmlStreamAttribute& a : reader.attributes())
                node.Attributes.emplace_back(a.name().toString(), a.value().toString());
            const int index = static_cast<int>(m_nodes.size());
            m_nodes.push_back(std::move(node));
            if (current >= 0) {
                TNode& parent = m_nodes[static_cast<size_t>(current)];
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
            current = m_nodes[static_cast<size_t>(current)].Parent;
            break;
        case QXmlStreamReader::Characters:
            if (current >= 0 && (reader.isCDATA() || !reader.isWhitespace()))
                m_nodes[static_cast<size_t>(current)].Text += reader.text();
            break;
        default:
            break;
        }
    }
    if (reader.hasError())
        return fail(reader.errorString());
    if (m_nodes.empty())
        return fail(QStringLiteral("the document has no element"));
    return true;
}
