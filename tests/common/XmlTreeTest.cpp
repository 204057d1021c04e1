/*
 * Checks the XML reader, the tree built from it and the writer, each against a yardstick: expat's
 * tokens for the reader, the bytes of QXmlStreamWriter for the writer. TXmlReader hands on tokens
 * from bytes in memory or from a device. TXmlTree turns them into elements that are looked up by
 * local name, joins the pieces of a text, cuts long texts and refuses documents that nest too
 * deep. TXmlTextWriter drops characters that XML cannot hold and counts them. Many inputs are
 * sized to lie right at a limit or a chunk's end, so a changed constant can move them off it.
 */
#include "common/XmlTextWriter.h"
#include "common/XmlTree.h"
#include "tests/support/OnceDevice.h"

#include <QTemporaryFile>
#include <QXmlStreamWriter>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Every token a reader hands on, with its names, values and texts, and the failure at the end.
QStringList Tokens(TXmlReader& reader)
{
    QStringList tokens;
    // The loop ends by AtEnd alone, so the reader has to report its end after an Invalid token as
    // well; otherwise the failure would be added again and again.
    while (!reader.AtEnd()) {
        switch (reader.ReadNext()) {
        case TXmlReader::StartElement: {
            QString start = "<" + TXmlReader::ToString(reader.Name());
            for (int i = 0; i < reader.AttributeCount(); ++i)
                start += " " + TXmlReader::ToString(reader.AttributeName(i)) + "=" + TXmlReader::ToString(reader.AttributeValue(i));
            tokens << start;
            break;
        }
        case TXmlReader::EndElement:
            tokens << "/" + TXmlReader::ToString(reader.Name());
            break;
        case TXmlReader::Characters:
            // Each text token stays an entry of its own, marked C for CDATA and W for blanks
            // alone, so a CDATA section with one blank starts with "textCW". Two readers therefore
            // agree only if they also split their texts at the same places.
            tokens << QString("text%1%2 ").arg(reader.IsCdata() ? "C" : "").arg(reader.IsWhitespace() ? "W" : "") +
                          TXmlReader::ToString(reader.Text());
            break;
        case TXmlReader::Doctype:
            tokens << "doctype";
            break;
        case TXmlReader::Invalid:
            // Place and reason are part of the entry, so a refusal at another column counts as a
            // difference.
            tokens << QString("line %1, column %2: %3").arg(reader.LineNumber()).arg(reader.ColumnNumber()).arg(reader.ErrorString());
            break;
        default:
            tokens << QString::number(reader.Token());
            break;
        }
    }
    return tokens;
}

// Writes bytes into file, open, and goes back to its start.
void WriteFile(QTemporaryFile& file, const QByteArray& bytes)
{
    ASSERT_TRUE(file.open());
    file.write(bytes);
    ASSERT_TRUE(file.seek(0));
}

} // namespace

// A plain document is read without expat, anything else with it from where the plain reading
// stops: the tokens, the refusals and their places are expat's either way. Each document of the
// table is also read cut short, and with each byte in turn made one that matters to XML.
TEST(XmlReader, ThePlainReadingHandsOnWhatExpatWould)
{
    const QList<QByteArray> documents = {
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r a=\"1\" b='x \"y'>\n <e/><t k=\"v\" l=''>caf\xC3\xA9 \xF0\x9F\x98\x80 > ]</t>\n"
        " <n><m>x</m></n>\r\n<z\r\n/></r  >\n",
        "<r><a>one</a><b>t&amp;u</b><c>\xEF\xBF\xBD</c></r>",
        "<?xml version=\"1.0\"?><r><a x=\"1\"/><!-- c --><b>tw<![CDATA[o]]></b></r>",
        "<r>\n                  <a>a text of more than thirty-two bytes, read in blocks</a>\n</r>",
        "<r><a>one<!-- c -->two</a><b>x<?p d?>y</b><c>z<![CDATA[w]]>v</c></r>",
    };
    // Besides the marks of XML these are a control character that XML forbids (01), lead bytes of
    // a two-byte (C2) and a three-byte (E9) UTF-8 character, and two ordinary characters.
    const QList<char> bytes = {'<', '>', '&', '/', '"', '\'', '=', ' ', '\r', '\n', '\t', ']', '!', '?', ':', '\x01', '\xC2', '\xE9', 'x', '1'};
    int variants = 0;
    // Reads the text twice, straight from memory and through the device whose reading stands for
    // expat's, and expects equal tokens.
    const auto same = [&](const QByteArray& text) {
        ++variants;
        TXmlReader plain(text);
        TOnceDevice once(text);
        TXmlReader expat(&once);
        const QStringList want = Tokens(expat);
        EXPECT_EQ(Tokens(plain), want) << text.toStdString();
    };
    for (const QByteArray& document : documents) {
        // The end is included, so that the whole document is read as well. At that point there is
        // no byte left to change or remove, hence the break. Each earlier position gives 22
        // variants: one cut short, 20 with a changed byte and one with the byte removed. The
        // second document has 41 bytes and so gives 41 * 22 + 1 = 903.
        for (qsizetype at = 0; at <= document.size(); ++at) {
            same(document.left(at));
            if (at == document.size())
                break;
            for (const char b : bytes) {
                QByteArray changed = document;
                changed[at] = b;
                same(changed);
            }
            same(QByteArray(document).remove(at, 1));
        }
    }
    // Guards the loops themselves: if they ran over too little, the comparisons would pass without
    // showing much.
    EXPECT_GT(variants, 3000);
    // Tokens longer than the plain reading takes, and blanks past them, whole in memory.
    for (const QByteArray& text : {"<r>" + QByteArray(70000, 'a') + "</r>", "<r a=\"" + QByteArray(70000, 'v') + "\"/>",
                                   "<r/>" + QByteArray(100000, ' ') + "<x/>", "<r>" + QByteArray(100000, ' ') + "</r>\n"})
        same(text);

    // From a file, read a chunk at a time: tokens across the chunks' ends, and expat's reading
    // again from the file's start when a reference comes after the first chunks.
    const QByteArray record = "<agent k=\"v\" l='w'><name>caf\xC3\xA9\r\n\xE2\x82\xAC\r</name><e/></agent>\n ";
    // The record has 57 bytes, so 3000 of them make 171000, more than two chunks of 65536. The
    // blanks in front move the records against the chunks' ends, so that different places in a
    // tag, a line end or a multi-byte character are cut.
    for (const int shift : {0, 1, 2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37}) {
        // One tail stays plain to the end, one brings a reference after all the records, and one
        // leaves an element open so that the document fails at its end.
        for (const QByteArray& tail : {QByteArray("<x/>"), QByteArray("<x>&amp;</x>"), QByteArray("<x>")}) {
            SCOPED_TRACE(shift);
            const QByteArray text = "<r>" + QByteArray(shift, ' ') + record.repeated(3000) + tail + "</r>\n";
            QTemporaryFile file;
            WriteFile(file, text);
            TXmlReader plain(&file);
            TOnceDevice once(text);
            TXmlReader expat(&once);
            EXPECT_EQ(Tokens(plain), Tokens(expat));
        }
    }
}

TEST(XmlTree, ElementsTextsAndAttributesInDocumentOrder)
{
    TXmlTree tree;
    QString error;
    ASSERT_TRUE(tree.Parse("<?xml version=\"1.0\"?>\n<r a=\"1\">\n  <x level=\" 3 \">a &amp; b</x>\n  <y><![CDATA[ ]]></y>"
                           "<x>two<z/>parts</x><w>  </w></r>",
                           &error))
        << error.toStdString();
    const TXmlElement root = tree.DocumentElement();
    EXPECT_EQ(root.TagName(), "r");
    EXPECT_EQ(root.Attribute(u"a"), "1");
    EXPECT_EQ(root.Attribute(u"b"), "");
    const TXmlElement x = root.FirstChild(u"x");
    EXPECT_EQ(x.Text(), "a & b");
    EXPECT_EQ(x.Attribute(u"level"), " 3 ");
    EXPECT_EQ(root.FirstChild().TagName(), "x");
    EXPECT_EQ(x.NextSibling().TagName(), "y");
    EXPECT_EQ(x.NextSibling().Text(), " ") << "CDATA is text even when it is blank";
    // The pieces on both sides of the child element are joined, without a blank between them.
    EXPECT_EQ(x.NextSibling(u"x").Text(), "twoparts");
    EXPECT_EQ(root.FirstChild(u"w").Text(), "  ") << "a text of blanks alone is kept";
    EXPECT_EQ(root.Text(), "") << "blank runs between elements are no text";
    EXPECT_TRUE(root.FirstChild(u"none").IsNull());
    // The first step reaches the second x. The next one passes over w and finds no further x, so
    // it gives a null element.
    EXPECT_TRUE(x.NextSibling(u"x").NextSibling(u"x").IsNull());
    EXPECT_EQ(x.Parent(), root);
    EXPECT_TRUE(root.Parent().IsNull());
    // A null element answers a lookup with another null element, so lookups can be chained without
    // a check after each step.
    EXPECT_TRUE(TXmlElement().FirstChild().IsNull());
}

TEST(XmlTree, LongTextsAreCutAndMarked)
{
    // One character, but four bytes in UTF-8 and two units in a QString. The limit MaxXmlText
    // counts the units of a QString.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    const QByteArray longText = QByteArray("x").repeated(MaxXmlText + 10);
    // The first half of the pair would be the last unit that fits. The cut has to drop both
    // halves, so the text ends one unit below the limit.
    const QByteArray pairAtCut = QByteArray("y").repeated(MaxXmlText - 1) + emoji.toUtf8();
    TXmlTree tree;
    ASSERT_TRUE(tree.Parse("<r><a>" + longText + "</a><b v=\"" + longText + "\">short</b><c>" + pairAtCut + "</c><d>" +
                               QByteArray("z").repeated(MaxXmlText) + "</d></r>",
                           nullptr));
    const TXmlElement a = tree.DocumentElement().FirstChild(u"a");
    EXPECT_EQ(a.Text().size(), MaxXmlText);
    EXPECT_TRUE(a.TextCut());
    const TXmlElement b = a.NextSibling();
    EXPECT_EQ(b.Attribute(u"v").size(), MaxXmlText);
    // The mark belongs to the element as a whole: it is set for the cut attribute although the
    // element's own text is complete.
    EXPECT_TRUE(b.TextCut());
    EXPECT_EQ(b.Text(), "short");
    const TXmlElement c = b.NextSibling();
    EXPECT_EQ(c.Text(), QString(MaxXmlText - 1, QLatin1Char('y'))) << "a cut never splits a surrogate pair";
    EXPECT_TRUE(c.TextCut());
    EXPECT_FALSE(c.NextSibling().TextCut()) << "a text of exactly the limit is whole";
}

TEST(XmlTree, RefusedDocuments)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* reason;
    };
    // The depth limit is 256, so 257 nested elements are refused even though each one is closed.
    // The 200000 open tags must be refused for their depth as well, not for the missing end tags.
    const Case cases[] = {
        {"doctype", "<!DOCTYPE r [<!ENTITY e \"x\">]><r>&e;</r>", "document type declaration"},
        {"truncated", "<r><x>", ""},
        {"two roots", "<r/><s/>", ""},
        {"empty", "", ""},
        {"too deep", QByteArray("<a>").repeated(MaxXmlDepth + 1) + QByteArray("</a>").repeated(MaxXmlDepth + 1), "deeper than 256"},
        {"very deep", QByteArray("<a>").repeated(200000), "deeper than"},
    };
    for (const Case& c : cases) {
        TXmlTree tree;
        QString error;
        EXPECT_FALSE(tree.Parse(c.bytes, &error)) << c.name;
        EXPECT_TRUE(error.contains(c.reason)) << c.name << ": " << error.toStdString();
        EXPECT_TRUE(error.startsWith("line ")) << c.name;
        // A refusal leaves no half-built tree behind, even when many elements were read before it.
        EXPECT_TRUE(tree.DocumentElement().IsNull()) << c.name;
    }
    TXmlTree tree;
    EXPECT_TRUE(tree.Parse(QByteArray("<a>").repeated(MaxXmlDepth) + QByteArray("</a>").repeated(MaxXmlDepth), nullptr));
}

TEST(XmlTextWriter, CharactersXmlCannotHoldAreDroppedAndCounted)
{
    struct Case {
        QString in;
        QString out;
        int dropped;
    };
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    // A lone half of a surrogate pair is dropped while the whole pair stays. FFFE and FFFF are
    // dropped, but their neighbour FFFD is a valid character and is kept.
    const Case cases[] = {
        {"plain\ttext\r\n", "plain\ttext\r\n", 0},
        {QString("a\vb\fc") + QChar(0x0001), "abc", 3},
        {emoji + QChar(0xD800) + "x" + QChar(0xDC00), emoji + "x", 2},
        {QString(QChar(0xFFFE)) + QChar(0xFFFF) + QChar(0xFFFD), QString(QChar(0xFFFD)), 2},
    };
    for (const Case& c : cases) {
        int dropped = 0;
        EXPECT_EQ(TXmlTextWriter::XmlSafe(c.in, dropped), c.out);
        EXPECT_EQ(dropped, c.dropped);
    }
    TXmlTextWriter w;
    w.Start("r");
    w.Text("a", QString("x") + QChar(0x0007));
    w.Text("b", "y");
    w.Text("a", QString(QChar(0x0008)));
    w.End();
    ASSERT_TRUE(w.Finish());
    EXPECT_EQ(w.Dropped(), 2);
    // Two characters were dropped in two elements named a, but the name is listed once. b lost
    // nothing and does not appear.
    EXPECT_EQ(w.DroppedIn(), QStringList{"a"});
    TXmlTree tree;
    ASSERT_TRUE(tree.Parse(w.Bytes(), nullptr));
    EXPECT_EQ(tree.DocumentElement().FirstChild(u"a").Text(), "x");
}

// Files written before by QXmlStreamWriter must compare equal with what the writer writes now,
// or the first save of an unchanged list would write it again.
TEST(XmlTextWriter, WritesTheBytesOfTheQtWriter)
{
    // Collects each character from 20 to FFFD hex except the surrogates, which are no characters
    // by themselves. Tabs, line ends and two characters beyond FFFF are added below. Both writers
    // must escape all of it alike, in an attribute and in a text.
    QString every;
    for (char32_t c = 0x20; c <= 0xFFFD; ++c)
        if (c < 0xD800 || c >= 0xE000)
            every += QChar(static_cast<char16_t>(c));
    every += QString::fromUtf8("\t\n\r\r\n \xF0\x9F\x98\x80\xF4\x8F\xBF\xBD");
    QByteArray qt;
    QXmlStreamWriter q(&qt);
    q.setAutoFormatting(true);
    // The writer under test has no such setting here, so its own layout has to match this indent
    // of two.
    q.setAutoFormattingIndent(2);
    q.writeStartDocument();
    TXmlTextWriter w;
    // Makes each call on both writers in the same order. A step added for only one of them would
    // make the bytes differ for no fault of the writer.
    auto both = [&](auto&& ours, auto&& theirs) {
        ours();
        theirs();
    };
    both([&] { w.Start("root"); }, [&] { q.writeStartElement("root"); });
    both([&] { w.Start("node"); }, [&] { q.writeStartElement("node"); });
    both([&] { w.Attribute("level", every); }, [&] { q.writeAttribute("level", every); });
    both([&] { w.Text("all", every); }, [&] { q.writeTextElement("all", every); });
    both([&] { w.Text("empty", ""); }, [&] { q.writeTextElement("empty", ""); });
    both([&] { w.Start("inner"); }, [&] { q.writeStartElement("inner"); });
    // Started and ended with nothing inside, so both have to choose the same form for an element
    // without content.
    both([&] { w.Start("bare"); }, [&] { q.writeStartElement("bare"); });
    both([&] { w.End(); }, [&] { q.writeEndElement(); });
    both([&] { w.Text("t", " <&> \"' "); }, [&] { q.writeTextElement("t", " <&> \"' "); });
    both([&] { w.End(); }, [&] { q.writeEndElement(); });
    both([&] { w.End(); }, [&] { q.writeEndElement(); });
    // Numbers as QString::number writes them; names given as QString nest and close as the others.
    for (const qint64 n : {qint64(0), qint64(-1), qint64(7), qint64(2147483647), qint64(-2147483648LL), qint64(INT64_MIN)})
        both([&] { w.Number("n", n); }, [&] { q.writeTextElement("n", QString::number(n)); });
    // The end tag repeats this name, so the writer has to hold on to it until the matching End.
    both([&] { w.Start(QStringLiteral("named_outer")); }, [&] { q.writeStartElement("named_outer"); });
    both([&] { w.Start(QStringLiteral("named_inner")); }, [&] { q.writeStartElement("named_inner"); });
    both([&] { w.Text(QStringLiteral("v"), "1"); }, [&] { q.writeTextElement("v", "1"); });
    both([&] { w.End(); }, [&] { q.writeEndElement(); });
    both([&] { w.Start("x"); }, [&] { q.writeStartElement("x"); });
    both([&] { w.End(); }, [&] { q.writeEndElement(); });
    both([&] { w.End(); }, [&] { q.writeEndElement(); });
    // This element and root are left open on purpose. Finish has to close them as writeEndDocument
    // does, innermost first and with the same indents.
    both([&] { w.Start("open"); }, [&] { q.writeStartElement("open"); });
    both([&] { w.Text("last", "x"); }, [&] { q.writeTextElement("last", "x"); });
    ASSERT_TRUE(w.Finish());
    q.writeEndDocument();
    ASSERT_FALSE(q.hasError());
    EXPECT_EQ(w.Bytes(), qt);
    // The long text holds only characters that XML allows, so a count above 0 would mean that the
    // writer drops too much.
    EXPECT_EQ(w.Dropped(), 0);
}

// What the reader hands on does not depend on where its input is cut into chunks: a text run
// across a chunk's end is one text, and a long one comes in pieces that the tree joins.
TEST(XmlTree, TextsAcrossTheReadersChunksAreWhole)
{
    for (const int at : {65536 - 5, 65536, 65536 + 3, 2 * 65536 - 1}) {
        SCOPED_TRACE(at);
        const QByteArray head = "<r><pad>";
        // sizeof counts the closing zero of the literal, which the + 1 takes off again. Head, pad
        // and the two tags then fill at - 3 bytes. For 65536 the text begins at offset 65533 and
        // the chunk ends after "two"; for 65536 + 3 it begins exactly with the new chunk.
        const QByteArray pad = QByteArray("p").repeated(at - head.size() - int(sizeof("</pad><a>")) + 1 - 3);
        const QByteArray bytes = head + pad + "</pad><a>two words and caf\xC3\xA9</a>\n  <b>\n  </b><c>one<![CDATA[ ]]>two</c></r>";
        TXmlTree tree;
        QString error;
        ASSERT_TRUE(tree.Parse(bytes, &error)) << error.toStdString();
        const TXmlElement root = tree.DocumentElement();
        EXPECT_EQ(root.FirstChild(u"a").Text(), QString::fromUtf8("two words and caf\xC3\xA9"));
        EXPECT_EQ(root.FirstChild(u"b").Text(), "\n  ");
        // Three tokens, the middle one a blank from CDATA, come out as one text. Dropping the
        // blank would give "onetwo".
        EXPECT_EQ(root.FirstChild(u"c").Text(), "one two");
    }
    // Memory stays bounded: a long text is cut as it comes, one piece of markup beyond the limit
    // is refused.
    TXmlTree tree;
    // The text is several pieces long, yet parsing succeeds: what lies beyond the limit is read
    // and thrown away, and the element is marked as cut.
    ASSERT_TRUE(tree.Parse("<r><a>" + QByteArray("t").repeated(3 * MaxXmlPieceBytes) + "</a></r>", nullptr));
    EXPECT_EQ(tree.DocumentElement().FirstChild().Text().size(), MaxXmlText);
    EXPECT_TRUE(tree.DocumentElement().FirstChild().TextCut());
    QString error;
    // A tag has to be held whole before it can be handed on, so an overlong one is refused. A
    // value that is over MaxXmlText but within this larger limit is merely cut, as
    // LongTextsAreCutAndMarked shows.
    EXPECT_FALSE(tree.Parse("<r a=\"" + QByteArray("v").repeated(MaxXmlTokenBytes + 1) + "\"/>", &error));
    EXPECT_TRUE(error.contains("longer than")) << error.toStdString();
}

TEST(XmlTree, NamesAreLocalAndSingleByteEncodingsAreRead)
{
    TXmlTree tree;
    QString error;
    // In windows-1252 the byte E9 is an e with an acute accent and 80 is the euro sign. Latin-1
    // has a control character at 80, so the second byte shows that the declared encoding is really
    // used. The prefix p is left out of the names, so p:a is found as a and p:x as x.
    ASSERT_TRUE(tree.Parse("<?xml version=\"1.0\" encoding=\"windows-1252\"?><r xmlns=\"urn:x\" xmlns:p=\"urn:p\" p:a=\"1\">"
                           "<p:x>caf\xE9 \x80</p:x></r>",
                           &error))
        << error.toStdString();
    EXPECT_EQ(tree.DocumentElement().TagName(), "r");
    EXPECT_EQ(tree.DocumentElement().Attribute(u"a"), "1");
    EXPECT_EQ(tree.DocumentElement().FirstChild(u"x").Text(), QString::fromUtf8("caf\xC3\xA9 \xE2\x82\xAC"));
}

// A refusal names where the element starts, read from bytes or from a file alike.
TEST(XmlTree, ARefusalNamesTheLineAndColumn)
{
    const QByteArray bytes = "<?xml version=\"1.0\"?>\r\n<r>\n  " + QByteArray("<a>").repeated(MaxXmlDepth) + "</r>";
    QTemporaryFile file;
    WriteFile(file, bytes);
    TXmlReader fromFile(&file);
    TXmlReader fromBytes(bytes);
    for (TXmlReader* reader : {&fromBytes, &fromFile}) {
        TXmlTree tree;
        QString error;
        // Has to come first: it moves the reader to the root's start tag, from which ReadElement
        // goes on. The 1 passed there is the root's level.
        ASSERT_TRUE(TXmlTree::ReadToDocumentElement(*reader, &error)) << error.toStdString();
        EXPECT_FALSE(tree.ReadElement(*reader, 1, &error));
        EXPECT_EQ(error, QString("line 3, column %1: the elements nest deeper than 256 levels").arg(2 + 3 * (MaxXmlDepth - 1)));
    }
}
