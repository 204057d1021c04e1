#pragma once
// A read-only element tree of an XML document from outside (the agent list, the log filters),
// built in one pass of a stream reader: no document type declaration (so no entity definitions),
// no nesting beyond a limit, and nothing walked by recursion, so a hostile file can neither
// expand nor exhaust the stack. The tree is owned by the caller and used by one thread;
// TXmlElement is a cheap handle that must not outlive its tree.

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <utility>
#include <vector>

class TXmlTree;

// Deepest element nesting accepted in our XML files; the agent list needs about ten levels, a
// few more for each level of the nested layout.
inline constexpr int MaxXmlDepth = 256;

class TXmlElement {
public:
    TXmlElement() = default;

    bool IsNull() const { return m_tree == nullptr; }
    QString TagName() const;
    // The element's own character data (whitespace-only runs between elements dropped).
    QString Text() const;
    QString Attribute(QStringView name) const;
    // The first child element, or the first one named name; a null element when there is none.
    TXmlElement FirstChild(QStringView name = {}) const;
    TXmlElement NextSibling(QStringView name = {}) const;
    TXmlElement Parent() const;

    friend bool operator==(const TXmlElement& a, const TXmlElement& b) { return a.m_tree == b.m_tree && a.m_index == b.m_index; }

private:
    friend class TXmlTree;
    TXmlElement(const TXmlTree* tree, int index) : m_tree(index >= 0 ? tree : nullptr), m_index(index) {}
    TXmlElement Matching(int index, QStringView name) const;

    const TXmlTree* m_tree = nullptr;
    int m_index = -1;
};

class TXmlTree {
public:
    // Reads bytes; false with a reason in error (position included) when the text is not
    // well-formed, holds a document type declaration or nests deeper than maxDepth elements.
    bool Parse(const QByteArray& bytes, QString* error, int maxDepth = MaxXmlDepth);
    TXmlElement DocumentElement() const { return TXmlElement(this, m_nodes.empty() ? -1 : 0); }

private:
    friend class TXmlElement;
    struct TNode {
        QString Name;
        QString Text;
        std::vector<std::pair<QString, QString>> Attributes;
        int Parent = -1;
        int FirstChild = -1;
        int LastChild = -1;
        int NextSibling = -1;
    };
    std::vector<TNode> m_nodes;
};
