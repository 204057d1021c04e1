// The XML readers at hand against each other, and the console's own (common/XmlReader, "ours"),
// on the console's generated agent lists, each doing what the agent list's reader needs of it:
// streamed from the file, every element name looked up, every attribute and text taken as a
// QString (what the records hold), the nesting counted. Beside them `xmllint --noout` on the same
// file. Per reader also the limits the agent list needs: a document type declaration seen before
// its internal subset is read, a file cut near its end refused, and the peak memory of reading
// one huge text and one huge attribute value.
//
// How to run (after a build):
//   build/bench/orvanta_bench_xmlreader                      (800, 3200, 12800 agents, 3 rounds)
//   options: --sizes N,N,..., --rounds N, --readers qt,expat,libxml2,pugixml,ours
// The times are wall seconds of one whole read (the file in the page cache), min / median / max.

#include "bench/BenchAgentList.h"
#include "common/XmlReader.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QStringView>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <expat.h>
#include <libxml/xmlreader.h>
#include <pugixml.hpp>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

// What every reader hands on: the same for every reader of the same file.
struct TSum {
    long Elements = 0;
    long Units = 0; // UTF-16 units of texts and attribute values
    int Deepest = 0;
    int Names = 0;
    // Only a read that reaches the end of the file cleanly sets this. It stays false when the file
    // cannot be opened and when a doctype ends the read early.
    bool Ok = false;
    bool Doctype = false;
    QString Error;
};

// The work of the agent list's reader on one read item: names looked up, texts taken.
struct TSink {
    TSum Sum;
    int Depth = 0;
    // The text gathered since the last start or end tag. Start empties it, Characters fills it and
    // End counts it.
    QString Text;
    std::unordered_map<std::string, int> Utf8Names;
    QHash<QString, int> Utf16Names;

    void Start(int nameId)
    {
        (void)nameId;
        ++Sum.Elements;
        Sum.Deepest = std::max(Sum.Deepest, ++Depth);
        // Text that stood before a child element is dropped without being counted. If element a
        // holds xy and then a child b holding z, the start of b clears xy, the end of b adds 1
        // unit and the end of a adds 0.
        Text.resize(0);
    }
    void End()
    {
        Sum.Units += Text.size();
        Text.resize(0);
        --Depth;
    }
    int Utf8Name(std::string_view name)
    {
        // The map is keyed by std::string, so each lookup builds one from the view. A new name
        // takes the map's size before it goes in as its id, so ids run 0, 1, 2 in the order the
        // names are first met.
        auto it = Utf8Names.find(std::string(name));
        if (it == Utf8Names.end())
            it = Utf8Names.emplace(std::string(name), static_cast<int>(Utf8Names.size())).first;
        return it->second;
    }
    int Utf16Name(QStringView name)
    {
        auto it = Utf16Names.constFind(name.toString());
        if (it == Utf16Names.cend())
            it = Utf16Names.insert(name.toString(), static_cast<int>(Utf16Names.size()));
        return *it;
    }
    void Attribute(const QString& value) { Sum.Units += value.size(); }
    // Text kept up to the tree's limit, as the tree keeps it.
    void Characters(QStringView piece)
    {
        // The limit is tested before the piece is added, so Text can pass kKept by up to one
        // piece. With 65535 units held, a piece of 1000 still goes in whole and the next one is
        // dropped.
        if (Text.size() < kKept)
            Text += piece;
    }
    // UTF-8 as the readers other than Qt's give it; ASCII (nearly every text of a list) directly.
    void Characters(const char* piece, qsizetype size)
    {
        if (Text.size() >= kKept)
            return;
        // Bytes below 0x80 mean the same in Latin-1 and UTF-8, so such a piece can be widened
        // without decoding. One higher byte sends the whole piece through fromUtf8.
        if (std::all_of(piece, piece + size, [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
            Text += QLatin1StringView(piece, size);
        else
            Text += QString::fromUtf8(piece, size);
    }
    // Counted in UTF-16 units for texts. The UTF-8 attribute paths use four times this number as a
    // limit in bytes.
    static constexpr qsizetype kKept = 65536;
};

// Takes at most 65536 * 4 = 262144 bytes, and strnlen stops looking there, so a huge value is not
// scanned to its end. The cut is by bytes and may fall inside a character, which fromUtf8 then
// turns into a replacement character.
QString Utf8Value(const char* value)
{
    return QString::fromUtf8(value, static_cast<qsizetype>(strnlen(value, TSink::kKept * 4)));
}

TSum ReadQt(const QString& path)
{
    TSink sink;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return sink.Sum;
    QXmlStreamReader reader(&file);
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        // Ok is still false on this return, so callers must look at Doctype first to tell this
        // case from a refused file.
        case QXmlStreamReader::DTD:
            sink.Sum.Doctype = true;
            return sink.Sum;
        case QXmlStreamReader::StartElement:
            sink.Start(sink.Utf16Name(reader.name()));
            for (const QXmlStreamAttribute& a : reader.attributes())
                sink.Attribute(a.value().left(TSink::kKept).toString());
            break;
        case QXmlStreamReader::EndElement:
            sink.End();
            break;
        case QXmlStreamReader::Characters:
            sink.Characters(reader.text());
            break;
        default:
            break;
        }
    }
    // atEnd() is also true after an error, so leaving the loop does not by itself mean that the
    // document was complete.
    sink.Sum.Ok = !reader.hasError();
    sink.Sum.Error = reader.errorString();
    sink.Sum.Names = static_cast<int>(sink.Utf16Names.size());
    return sink.Sum;
}

// Expat hands its callbacks one untyped pointer, and this is what it points to. The parser is kept
// beside the sink because the doctype callback has to stop it.
struct TExpat {
    TSink Sink;
    XML_Parser Parser = nullptr;
};

TSum ReadExpat(const QString& path)
{
    TExpat x;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return x.Sink.Sum;
    x.Parser = XML_ParserCreate(nullptr);
    XML_SetUserData(x.Parser, &x);
    XML_SetElementHandler(
        x.Parser,
        [](void* data, const XML_Char* name, const XML_Char** attrs) {
            auto* x = static_cast<TExpat*>(data);
            x->Sink.Start(x->Sink.Utf8Name(name));
            // Expat gives attributes as name, value, name, value and a closing null, so the step
            // is 2 and the value sits at i + 1.
            for (int i = 0; attrs[i]; i += 2)
                x->Sink.Attribute(Utf8Value(attrs[i + 1]));
        },
        [](void* data, const XML_Char*) { static_cast<TExpat*>(data)->Sink.End(); });
    XML_SetCharacterDataHandler(x.Parser, [](void* data, const XML_Char* s, int len) {
        static_cast<TExpat*>(data)->Sink.Characters(s, len);
    });
    XML_SetStartDoctypeDeclHandler(x.Parser, [](void* data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
        auto* x = static_cast<TExpat*>(data);
        x->Sink.Sum.Doctype = true;
        // XML_FALSE makes the stop final: the running XML_ParseBuffer call returns an error, ok
        // turns false and the chunk loop ends.
        XML_StopParser(x->Parser, XML_FALSE);
    });
    constexpr int kChunk = 1 << 16;
    bool ok = true;
    // The end shows only as a read of 0 bytes, so one last empty chunk is parsed as final. A file
    // of 100000 bytes goes in as 65536, 34464 and 0. That final call is what lets expat report
    // elements still open in a cut file.
    for (bool last = false; ok && !last;) {
        // Reading straight into expat's own buffer saves the copy that XML_Parse would make. A new
        // buffer is asked for before each chunk.
        void* buffer = XML_GetBuffer(x.Parser, kChunk);
        const qint64 n = file.read(static_cast<char*>(buffer), kChunk);
        last = n <= 0;
        ok = XML_ParseBuffer(x.Parser, static_cast<int>(std::max<qint64>(n, 0)), last) == XML_STATUS_OK;
    }
    x.Sink.Sum.Ok = ok && !x.Sink.Sum.Doctype;
    // The error code belongs to the parser, so it has to be read before XML_ParserFree.
    if (!ok)
        x.Sink.Sum.Error = QString::fromUtf8(XML_ErrorString(XML_GetErrorCode(x.Parser)));
    x.Sink.Sum.Names = static_cast<int>(x.Sink.Utf8Names.size());
    XML_ParserFree(x.Parser);
    return x.Sink.Sum;
}

TSum ReadLibxml2(const QString& path)
{
    TSink sink;
    // NONET keeps libxml2 off the network, and the other two flags keep its messages off stderr.
    // XML_PARSE_HUGE is not set, so the library's own limits on nesting and text size stay in
    // force and can show up as refusals in the second table.
    xmlTextReaderPtr reader = xmlReaderForFile(path.toLocal8Bit().constData(), nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!reader)
        return sink.Sum;
    int rc;
    // The call returns 1 for a node, 0 at the end of the document and -1 on an error, so rc after
    // the loop decides Ok.
    while ((rc = xmlTextReaderRead(reader)) == 1) {
        switch (xmlTextReaderNodeType(reader)) {
        case XML_READER_TYPE_DOCUMENT_TYPE:
            sink.Sum.Doctype = true;
            xmlFreeTextReader(reader);
            return sink.Sum;
        case XML_READER_TYPE_ELEMENT: {
            sink.Start(sink.Utf8Name(reinterpret_cast<const char*>(xmlTextReaderConstName(reader))));
            // This must be asked before moving to the attributes, because the reader then stands
            // on an attribute and no longer on the element. An empty element gets no end node of
            // its own, so End is called for it below; without that Depth would keep growing.
            const bool empty = xmlTextReaderIsEmptyElement(reader);
            while (xmlTextReaderMoveToNextAttribute(reader) == 1)
                sink.Attribute(Utf8Value(reinterpret_cast<const char*>(xmlTextReaderConstValue(reader))));
            if (empty)
                sink.End();
            break;
        }
        case XML_READER_TYPE_END_ELEMENT:
            sink.End();
            break;
        // All four kinds go to the same text, since whitespace and CDATA are character data to the
        // other readers too.
        case XML_READER_TYPE_TEXT:
        case XML_READER_TYPE_CDATA:
        case XML_READER_TYPE_SIGNIFICANT_WHITESPACE:
        case XML_READER_TYPE_WHITESPACE:
            {
            const char* value = reinterpret_cast<const char*>(xmlTextReaderConstValue(reader));
            sink.Characters(value, static_cast<qsizetype>(strlen(value)));
        }
            break;
        default:
            break;
        }
    }
    sink.Sum.Ok = rc == 0;
    if (!sink.Sum.Ok)
        sink.Sum.Error = QStringLiteral("xmlTextReaderRead failed");
    sink.Sum.Names = static_cast<int>(sink.Utf8Names.size());
    xmlFreeTextReader(reader);
    return sink.Sum;
}

// pugixml reads the whole file into one buffer and parses it in place: no streaming.
TSum ReadPugixml(const QString& path)
{
    TSink sink;
    pugi::xml_document doc;
    // The default flags skip the doctype and texts made only of whitespace. The two added flags
    // keep both in the tree, so that the walk below can see them.
    const pugi::xml_parse_result parsed =
        doc.load_file(path.toLocal8Bit().constData(), pugi::parse_default | pugi::parse_doctype | pugi::parse_ws_pcdata);
    if (!parsed) {
        sink.Sum.Error = QString::fromUtf8(parsed.description());
        return sink.Sum;
    }
    // Walked without recursion, in document order.
    pugi::xml_node node = doc.first_child();
    while (node) {
        if (node.type() == pugi::node_doctype) {
            // By now the whole file has been parsed, so here the doctype is found only after the
            // full cost of the load.
            sink.Sum.Doctype = true;
            return sink.Sum;
        }
        if (node.type() == pugi::node_element) {
            sink.Start(sink.Utf8Name(node.name()));
            for (const pugi::xml_attribute& a : node.attributes())
                sink.Attribute(Utf8Value(a.value()));
        } else if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) {
            sink.Characters(node.value(), static_cast<qsizetype>(strlen(node.value())));
        }
        // An element with children is not ended here; the climb below ends it once its last child
        // is done.
        if (node.type() == pugi::node_element && node.first_child()) {
            node = node.first_child();
            continue;
        }
        if (node.type() == pugi::node_element)
            sink.End();
        // Climbs until a node has a next sibling, ending each element it comes up to. For a root r
        // with children a, holding text x, and an empty b: after x it ends a and stops there, as b
        // follows. After b it ends r, reaches the document node, then a null node, and the outer
        // loop finishes.
        while (node && !node.next_sibling()) {
            node = node.parent();
            if (node && node.type() == pugi::node_element)
                sink.End();
        }
        if (node)
            node = node.next_sibling();
    }
    sink.Sum.Ok = true;
    sink.Sum.Names = static_cast<int>(sink.Utf8Names.size());
    return sink.Sum;
}

// The console's own reader (common/XmlReader: expat with namespaces, texts as runs, bounded).
TSum ReadOurs(const QString& path)
{
    TSink sink;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return sink.Sum;
    TXmlReader reader(&file);
    while (!reader.AtEnd()) {
        switch (reader.ReadNext()) {
        case TXmlReader::Doctype:
            sink.Sum.Doctype = true;
            return sink.Sum;
        case TXmlReader::StartElement: {
            const QByteArrayView name = reader.Name();
            sink.Start(sink.Utf8Name(std::string_view(name.data(), static_cast<std::size_t>(name.size()))));
            // Cuts the value at 262144 bytes before converting it, the same bound as Utf8Value.
            // The view carries its own size, so no terminating null is needed.
            for (int i = 0; i < reader.AttributeCount(); ++i)
                sink.Attribute(TXmlReader::ToString(reader.AttributeValue(i).first(std::min<qsizetype>(reader.AttributeValue(i).size(), TSink::kKept * 4))));
            break;
        }
        case TXmlReader::EndElement:
            sink.End();
            break;
        case TXmlReader::Characters:
            sink.Characters(reader.Text().data(), reader.Text().size());
            break;
        default:
            break;
        }
    }
    sink.Sum.Ok = !reader.HasError();
    sink.Sum.Error = reader.ErrorString();
    sink.Sum.Names = static_cast<int>(sink.Utf8Names.size());
    return sink.Sum;
}

using TReader = std::function<TSum(const QString&)>;

struct TNamedReader {
    QString Name;
    TReader Read;
    const char* Streams;
};

// The order here is the order of the table rows, and the names are what --readers must match
// exactly.
const std::vector<TNamedReader> kReaders = {
    {"qt", ReadQt, "yes"},
    {"expat", ReadExpat, "yes"},
    {"libxml2", ReadLibxml2, "yes"},
    {"pugixml", ReadPugixml, "no (whole file)"},
    {"ours", ReadOurs, "yes"},
};

// The -1 values stand for no measurements at all.
struct TSpread {
    double Min = -1, Median = -1, Max = -1;
};

TSpread Spread(std::vector<double> v)
{
    // The median is the element at size / 2: index 1 of 3 rounds, and index 2 of 4, the upper of
    // the two middle ones.
    std::sort(v.begin(), v.end());
    if (v.empty())
        return {};
    return {v.front(), v[v.size() / 2], v.back()};
}

// Peak memory (KB) of one read in a child of its own, above the child's peak before it.
long PeakKbOfRead(const TReader& readFile, const QString& path, bool* ok)
{
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        rusage before{};
        getrusage(RUSAGE_SELF, &before);
        const TSum sum = readFile(path);
        rusage after{};
        getrusage(RUSAGE_SELF, &after);
        // Both figures are high-water marks, so their difference is never negative. It is 0 when
        // the read fits within memory the child had already touched.
        const long out[2] = {after.ru_maxrss - before.ru_maxrss, sum.Ok ? 1L : 0L};
        (void)!write(fds[1], out, sizeof out);
        // _exit skips the flush of stdio buffers copied by the fork. The parent has part of a
        // table row waiting in stdout, and a normal exit could print it a second time.
        _exit(0);
    }
    // The parent has to close its write end, or the read below would wait forever if the child
    // died without writing. With it closed the read sees the end of the pipe, and in keeps its -1
    // and 0, which count as refused.
    close(fds[1]);
    long in[2] = {-1, 0};
    (void)!read(fds[0], in, sizeof in);
    close(fds[0]);
    // Reaps the child, so that no zombie is left for each measurement.
    waitpid(pid, nullptr, 0);
    *ok = in[1] != 0;
    return in[0];
}

bool WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<int> sizes{800, 3200, 12800};
    int rounds = 3;
    QStringList only;
    // Options are taken in pairs of name and value. An unknown name is skipped along with its
    // value, and a last argument without a partner is ignored.
    for (int i = 1; i + 1 < argc; i += 2) {
        const QString option = QString::fromLocal8Bit(argv[i]), value = QString::fromLocal8Bit(argv[i + 1]);
        if (option == "--sizes") {
            // The given sizes replace the defaults instead of adding to them. An entry that is not
            // a number, or is below 1, becomes 1.
            sizes.clear();
            for (const QString& s : value.split(',', Qt::SkipEmptyParts))
                sizes.push_back(std::max(1, s.toInt()));
        } else if (option == "--rounds") {
            rounds = std::max(1, value.toInt());
        } else if (option == "--readers") {
            only = value.split(',', Qt::SkipEmptyParts);
        }
    }
    std::vector<TNamedReader> readers;
    for (const TNamedReader& r : kReaders)
        if (only.isEmpty() || only.contains(r.Name))
            readers.push_back(r);
    QTemporaryDir dir;

    std::printf("| reader | agents | MB | s min / median / max | x xmllint (median) | elements | UTF-16 units |\n|---|---|---|---|---|---|---|\n");
    for (int agents : sizes) {
        const QString path = dir.filePath(QStringLiteral("agents-%1.xml").arg(agents));
        const QByteArray bytes = BenchNetwork::AgentListText(agents, 1, "http://127.0.0.1:9/nagios/", false).toUtf8();
        if (!WriteBytes(path, bytes))
            return 1;
        const double mb = bytes.size() / 1048576.0;
        std::vector<double> lint;
        for (int r = 0; r < rounds; ++r)
            lint.push_back(BenchNetwork::XmllintOnce(path));
        const TSpread l = Spread(lint);
        std::printf("| xmllint --noout | %d | %.1f | %.3f / %.3f / %.3f | 1 | | |\n", agents, mb, l.Min, l.Median, l.Max);
        for (const TNamedReader& reader : readers) {
            std::vector<double> times;
            TSum sum;
            // Each round's time is kept, but sum holds only the last round's result. The time
            // covers opening the file and freeing whatever the reader built.
            for (int r = 0; r < rounds; ++r) {
                QElapsedTimer timer;
                timer.start();
                sum = reader.Read(path);
                times.push_back(timer.nsecsElapsed() / 1e9);
            }
            const TSpread s = Spread(times);
            // The ratio compares medians. Elements and units are printed so that the rows of one
            // file can be checked against each other: a reader that skipped work would show it
            // here.
            std::printf("| %s | %d | %.1f | %.3f / %.3f / %.3f | %.2f | %ld | %ld%s |\n", qPrintable(reader.Name), agents, mb, s.Min,
                        s.Median, s.Max, s.Median / l.Median, sum.Elements, sum.Units, sum.Ok ? "" : " FAILED");
            std::fflush(stdout);
        }
    }

    // The limits: what each reader makes of the files the agent list must refuse or bound.
    const QByteArray small = BenchNetwork::AgentListText(1, 1, "http://127.0.0.1:9/nagios/", false).toUtf8();
    struct TCase {
        const char* Name;
        QByteArray Bytes;
    };
    // The two cut files differ in where they break: the first ends inside markup, the second at a
    // clean boundary with only the root left open. The deep nesting is well formed, so a refusal
    // there comes from a reader's own limit.
    const TCase cases[] = {
        {"doctype with an entity", "<!DOCTYPE r [<!ENTITY e \"x\">]><r>&e;</r>"},
        {"cut 3 bytes before its end", small.left(small.size() - 3)},
        {"cut after the root's last child", small.left(small.lastIndexOf("</Orvanta_Agent_List>"))},
        {"nesting 100000 deep", QByteArray("<a>").repeated(100000) + QByteArray("</a>").repeated(100000)},
    };
    std::printf("\n| reader | streams the file |");
    for (const TCase& c : cases)
        std::printf(" %s |", c.Name);
    std::printf(" peak MB, one 256 MB text | peak MB, one 64 MB attribute value |\n|---|---|");
    // The two extra columns are the peak memory figures that follow the cases.
    for (std::size_t i = 0; i < std::size(cases) + 2; ++i)
        std::printf("---|");
    std::printf("\n");
    const QString hugeText = dir.filePath("text.xml"), hugeAttr = dir.filePath("attr.xml");
    // 256 << 20 is 268435456 bytes. The file is written once and shared by all readers, as is the
    // attribute file.
    WriteBytes(hugeText, "<r><a>" + QByteArray(256 << 20, 'x') + "</a></r>");
    WriteBytes(hugeAttr, "<r><a v=\"" + QByteArray(64 << 20, 'x') + "\"/></r>");
    for (const TNamedReader& reader : readers) {
        std::printf("| %s | %s |", qPrintable(reader.Name), reader.Streams);
        for (const TCase& c : cases) {
            const QString path = dir.filePath("case.xml");
            // The same path is used for each case, and WriteBytes truncates it, so nothing of a
            // longer earlier case remains.
            WriteBytes(path, c.Bytes);
            const TSum sum = reader.Read(path);
            // Doctype is tested before Ok, because a read that stopped at a doctype also has Ok
            // false and would otherwise print as refused. The temporary string behind constData()
            // lives until the printf call is done.
            std::printf(" %s |", sum.Doctype ? "doctype seen" : sum.Ok ? QString("accepted, depth %1").arg(sum.Deepest).toUtf8().constData()
                                                                       : "refused");
        }
        bool textOk = false, attrOk = false;
        // These reads run in forked children because a process's peak never falls: measured here,
        // the first huge file would hide the figures of every later one.
        const long textKb = PeakKbOfRead(reader.Read, hugeText, &textOk);
        const long attrKb = PeakKbOfRead(reader.Read, hugeAttr, &attrOk);
        std::printf(" %.0f%s | %.0f%s |\n", textKb / 1024.0, textOk ? "" : " (refused)", attrKb / 1024.0, attrOk ? "" : " (refused)");
        std::fflush(stdout);
    }
    return 0;
}
