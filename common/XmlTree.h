#pragma once
// A read-only element tree of an XML document from outside (the agent list, the log filters),
// built in one pass of the pull reader (common/XmlReader.h): no document type declaration (so no entity definitions),
// no nesting beyond a limit, no text beyond a limit, and nothing walked by recursion, so a hostile
// file can neither expand, nor exhaust the stack, nor make one value take gigabytes. A tree holds
// either a whole document or one element of a document read by a stream reader (so that a large
// file is read record by record, never held whole). The tree is owned by the caller and used by
// one thread; TXmlElement is a cheap handle that must not outlive its tree (nor its next read).

#include "common/XmlReader.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QLatin1String>
#include <QString>
#include <QStringView>

#include <array>
#include <utility>
#include <vector>

class TXmlTree;

// Deepest element nesting accepted in our XML files; the agent list needs about ten levels, a
// few more for each level of the nested layout.
inline constexpr int MaxXmlDepth = 256;
// Longest text (and attribute value) kept of one element, in UTF-16 units; the rest is left
// out and the element marked as cut. No value of our files comes near it.
inline constexpr int MaxXmlText = 65536;

class TXmlElement {
public:
    TXmlElement() = default;

    bool IsNull() const { return m_tree == nullptr; }
    QString TagName() const;
    // The element's own character data. Blank runs beside child elements (the indentation) are
    // dropped; the text of an element without children is kept as it stands, blanks included.
    QString Text() const;
    // The same as a view, without a copy: valid until the tree reads again.
    QStringView TextView() const;
    // The text (or an attribute value) was longer than MaxXmlText and was cut.
    bool TextCut() const;
    QString Attribute(QStringView name) const;
    // The first child element, or the first one named name; a null element when there is none.
    TXmlElement FirstChild() const;
    TXmlElement FirstChild(QStringView name) const;
    TXmlElement FirstChild(QLatin1String name) const;
    TXmlElement NextSibling() const;
    TXmlElement NextSibling(QStringView name) const;
    TXmlElement NextSibling(QLatin1String name) const;
    TXmlElement Parent() const;

    friend bool operator==(const TXmlElement& a, const TXmlElement& b) { return a.m_tree == b.m_tree && a.m_index == b.m_index; }

private:
    friend class TXmlTree;
    TXmlElement(const TXmlTree* tree, int index) : m_tree(index >= 0 ? tree : nullptr), m_index(index) {}
    template <class Name>
    TXmlElement Matching(int index, Name name) const;

    const TXmlTree* m_tree = nullptr;
    int m_index = -1;
};

class TXmlTree {
public:
    // Reads bytes; false with a reason in error (position included) when the text is not
    // well-formed, holds a document type declaration or nests deeper than maxDepth elements.
    bool Parse(const QByteArray& bytes, QString* error, int maxDepth = MaxXmlDepth);
    TXmlElement DocumentElement() const { return TXmlElement(this, m_nodes.empty() ? -1 : 0); }

    // For reading a document piece by piece with a stream reader of its own:
    // Reads up to the document element (the reader then stands on its start); false when there is
    // none, the prolog holds a document type declaration or is not well-formed.
    static bool ReadToDocumentElement(TXmlReader& reader, QString* error);
    // Reads the element on whose start the reader stands, with all it holds, in place of what the
    // tree held (the reader then stands on its end); depth is that element's nesting (the document
    // element is 1). False with a reason when the text inside is not well-formed or nests deeper
    // than maxDepth.
    bool ReadElement(TXmlReader& reader, int depth, QString* error, int maxDepth = MaxXmlDepth);
    // The same without keeping anything.
    static bool SkipElement(TXmlReader& reader, int depth, QString* error, int maxDepth = MaxXmlDepth);
    // Reads what follows the document element; false when it is not well-formed.
    static bool ReadToEnd(TXmlReader& reader, QString* error);
    // A failure of reader's document as error texts give it: "line l, column c: why".
    static QString Failure(const TXmlReader& reader, const QString& why);
    static QString DepthFailure(int maxDepth);

private:
    friend class TXmlElement;
    struct TNode {
        int Name = -1; // index into m_names
        bool Significant = false; // the text holds more than blanks, or CDATA
        bool Cut = false;
        qsizetype TextAt = 0; // the text: TextSize units of m_text from TextAt
        qsizetype TextSize = 0;
        std::vector<std::pair<QString, QString>> Attributes;
        int Parent = -1;
        int FirstChild = -1;
        int LastChild = -1;
        int NextSibling = -1;
    };
    int NameId(QByteArrayView name);
    // Appends to node's text up to MaxXmlText units; false when some was left out.
    bool AppendText(TNode& node, QByteArrayView utf8);
    std::vector<TNode> m_nodes;
    // Every node's text, one after the other: one buffer instead of a string per element.
    QString m_text;
    // Element names are few: one shared copy of each, kept across reads. The keys view the
    // UTF-8 names of m_keys, whose data never moves.
    std::vector<QString> m_names;
    std::vector<QByteArray> m_keys;
    QHash<QByteArrayView, int> m_nameIds;
    // The ids of names seen last, by a cheap hash of the name.
    static constexpr std::size_t RecentNames = 256;
    static std::size_t RecentSlot(QByteArrayView name);
    static constexpr std::array<int, RecentNames> FreshRecentNames()
    {
        std::array<int, RecentNames> ids{};
        ids.fill(-1);
        return ids;
    }
    std::array<int, RecentNames> m_recentNames = FreshRecentNames();
    // The id of a name seen before; -1 for one never seen.
    int FindNameId(QByteArrayView name) const;
    QString m_piece; // a text piece that is not ASCII, turned into UTF-16
};
