#include "common/XmlReader.h"

#include <QIODevice>
#include <QStringDecoder>

#include <expat.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Bytes given to the parser at a time.
constexpr int ChunkBytes = 64 * 1024;
// Between a namespace and the local part of a name; no name or URI holds it.
constexpr char NamespaceSeparator = '\x01';

struct TSpan {
    qsizetype At = 0;
    qsizetype Size = 0;
};

struct TEvent {
    TXmlReader::TToken Type = TXmlReader::NoToken;
    TSpan Name; // or the text
    int FirstAttribute = 0;
    int Attributes = 0;
    bool Cdata = false;
    qint64 At = -1; // where a start or declaration begins, in bytes of the input; -1: not kept
};

struct TAttribute {
    TSpan Name;
    TSpan Value;
};

// The local part of a namespace-processed name.
const char* LocalName(const char* name)
{
    const char* separator = std::strrchr(name, NamespaceSeparator);
    return separator ? separator + 1 : name;
}

// The reasons of the commonest failures, in the words our messages have always used.
QString ErrorText(XML_Error code)
{
    switch (code) {
    case XML_ERROR_NO_ELEMENTS:
    case XML_ERROR_UNCLOSED_TOKEN:
    case XML_ERROR_PARTIAL_CHAR:
    case XML_ERROR_UNCLOSED_CDATA_SECTION:
        return QStringLiteral("Premature end of document.");
    case XML_ERROR_TAG_MISMATCH:
        return QStringLiteral("Opening and ending tag mismatch.");
    case XML_ERROR_JUNK_AFTER_DOC_ELEMENT:
        return QStringLiteral("Extra content at end of document.");
    case XML_ERROR_BAD_CHAR_REF:
        return QStringLiteral("Invalid character reference.");
    default:
        return QString::fromUtf8(XML_ErrorString(code));
    }
}

// An encoding expat does not know itself: one byte a character, through Qt's converters. An
// encoding of several bytes a character is refused.
int UnknownEncoding(void*, const XML_Char* name, XML_Encoding* info)
{
    QStringDecoder probe(name);
    if (!probe.isValid())
        return XML_STATUS_ERROR;
    for (int b = 0; b < 256; ++b) {
        QStringDecoder decoder(name);
        const char byte = static_cast<char>(b);
        const QString decoded = decoder.decode(QByteArrayView(&byte, 1));
        if (decoder.hasError() || decoded.size() != 1 || decoded[0].isSurrogate())
            info->map[b] = -1;
        else
            info->map[b] = decoded[0].unicode();
    }
    info->data = nullptr;
    info->convert = nullptr;
    info->release = nullptr;
    return XML_STATUS_OK;
}


// ---- the fast path ----
// Nearly every file we read is plain: UTF-8, ASCII names without prefixes, no references, no
// CDATA, comments, processing instructions or document type, texts and tags of modest size.
// Such a document is read by a scanner of its own, without expat and without copying its bytes;
// the first thing it does not take (anything else, a fault included) makes the reader read the
// input again from its start with expat, passing over the tokens already handed on, which expat
// gives alike. So every refusal, message and position is expat's.

// Longest token (a tag, a text run) the fast path takes; anything longer goes to expat.
constexpr qsizetype FastTokenBytes = 64 * 1024;
// Most attributes of one start the fast path takes.
constexpr int FastAttributes = 32;

enum TByteClass : unsigned char {
    bcNameStart = 1, // ASCII letter or '_'
    bcName = 2, // a name's byte after the first: letter, digit, '_', '-', '.'
    bcSpace = 4, // space, tab, LF, CR
    bcText = 8, // taken as it is in a text: printable ASCII but '<', '&', ']', and tab and LF (not CR)
    bcValue = 16, // taken as it is in an attribute value: printable ASCII but '<', '&', '"', '\''
                  // (no tab or LF: expat makes them spaces)
};

constexpr std::array<unsigned char, 256> ByteClasses()
{
    std::array<unsigned char, 256> c{};
    for (int b = 0x20; b < 0x7F; ++b) {
        if (b != '<' && b != '&' && b != ']')
            c[b] |= bcText;
        if (b != '<' && b != '&' && b != '"' && b != '\'')
            c[b] |= bcValue;
    }
    c[0x7F] |= bcText | bcValue;
    c['\t'] |= bcText;
    c['\n'] |= bcText;
    for (int b = 'a'; b <= 'z'; ++b)
        c[b] |= bcNameStart | bcName;
    for (int b = 'A'; b <= 'Z'; ++b)
        c[b] |= bcNameStart | bcName;
    for (int b = '0'; b <= '9'; ++b)
        c[b] |= bcName;
    c['_'] |= bcNameStart | bcName;
    c['-'] |= bcName;
    c['.'] |= bcName;
    for (const int b : {' ', '\t', '\n', '\r'})
        c[b] |= bcSpace;
    return c;
}
constexpr std::array<unsigned char, 256> kByteClass = ByteClasses();

inline bool Is(char c, unsigned char cls)
{
    return (kByteClass[static_cast<unsigned char>(c)] & cls) != 0;
}

// The length of the UTF-8 character at p, one that XML surely holds: 0 when it is not whole
// before end, -1 when the fast path leaves it to expat (malformed, a C1 control, a noncharacter).
int FastUtf8(const char* p, const char* end)
{
    const auto b = [&](int i) { return static_cast<unsigned char>(p[i]); };
    const auto cont = [&](int i) { return (b(i) & 0xC0) == 0x80; };
    const unsigned char c = b(0);
    int n;
    if (c >= 0xC2 && c <= 0xDF)
        n = 2;
    else if (c >= 0xE0 && c <= 0xEF)
        n = 3;
    else if (c >= 0xF0 && c <= 0xF4)
        n = 4;
    else
        return -1;
    if (end - p < n)
        return 0;
    for (int i = 1; i < n; ++i)
        if (!cont(i))
            return -1;
    switch (n) {
    case 2:
        return c == 0xC2 && b(1) < 0xA0 ? -1 : 2; // U+0080..U+009F
    case 3:
        if (c == 0xE0 && b(1) < 0xA0)
            return -1; // overlong
        if (c == 0xED && b(1) >= 0xA0)
            return -1; // a surrogate
        if (c == 0xEF && (b(1) == 0xB7 || (b(1) == 0xBF && b(2) >= 0xBE)))
            return -1; // U+FDC0..U+FDFF, U+FFFE, U+FFFF
        return 3;
    default:
        if ((c == 0xF0 && b(1) < 0x90) || (c == 0xF4 && b(1) >= 0x90))
            return -1; // overlong, beyond U+10FFFF
        if ((b(1) & 0x0F) == 0x0F && b(2) == 0xBF && b(3) >= 0xBE)
            return -1; // a plane's last two
        return 4;
    }
}

// The XML declarations the fast path takes, at the very start of the input.
constexpr std::array<std::string_view, 3> FastDeclarations = {
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "<?xml version=\"1.0\" encoding=\"utf-8\"?>", "<?xml version=\"1.0\"?>"};

enum class TScan { Token, More, Expat };

// Passes over the UTF-8 character at p; false with where to go on when the fast path cannot.
bool PassUtf8(const char*& p, const char* end, TScan& stop)
{
    const int n = FastUtf8(p, end);
    if (n > 0) {
        p += n;
        return true;
    }
    stop = n == 0 ? TScan::More : TScan::Expat;
    return false;
}

// The fast path's reading: a window of the input (all of it for bytes, a few chunks of a
// device) and the token it stands on, whose views look into the window.
struct TFastScanner {
    struct TAttr {
        QByteArrayView Name;
        QByteArrayView Value;
    };

    const char* Data = nullptr; // the window: input bytes from WindowStart on
    qsizetype Size = 0;
    qsizetype At = 0; // the next byte to read, in the window
    qint64 WindowStart = 0;
    QByteArray Window; // a device's bytes
    QIODevice* Device = nullptr;
    bool InputDone = false;
    enum { Prolog, Content, Epilog } Phase = Prolog;
    std::string OpenNames; // the open elements' names, one after the other
    std::vector<std::pair<qsizetype, qsizetype>> Open;
    bool EndPending = false; // an empty element's end follows its start

    TXmlReader::TToken Token = TXmlReader::NoToken;
    QByteArrayView Name;
    QByteArrayView Text;
    std::string Lines; // a text whose line ends were made LFs
    bool Blank = false; // the text holds blanks only
    std::vector<TAttr> Attributes;
    qint64 StartAt = -1; // where the last start began, in bytes of the input
    qint64 Handed = 0; // tokens handed on

    explicit TFastScanner(const QByteArray& bytes) : Data(bytes.constData()), Size(bytes.size()), InputDone(true) {}
    explicit TFastScanner(QIODevice* device) : Device(device) { Attributes.reserve(8); }

    // Reads on into the window; the bytes from At on stay.
    void Refill()
    {
        const qsizetype keep = Size - At;
        if (Window.size() < keep + ChunkBytes)
            Window.resize(std::max<qsizetype>(keep + ChunkBytes, 2 * ChunkBytes));
        // The window's bytes are the device's: the kept ones are where the resize put them.
        if (keep > 0 && At > 0)
            std::memmove(Window.data(), Window.constData() + At, static_cast<std::size_t>(keep));
        WindowStart += At;
        At = 0;
        const qint64 n = Device->read(Window.data() + keep, ChunkBytes);
        if (n <= 0)
            InputDone = true;
        Data = Window.constData();
        Size = keep + std::max<qint64>(n, 0);
    }

    static const char* SkipSpace(const char* p, const char* end)
    {
        while (p < end && Is(*p, bcSpace))
            ++p;
        return p;
    }
    static const char* SkipName(const char* p, const char* end)
    {
        while (p < end && Is(*p, bcName))
            ++p;
        return p;
    }
    // A name the fast path takes: none that the reserved "xml" starts (namespace declarations).
    static bool PlainName(const char* p, const char* end)
    {
        return !(end - p >= 3 && (p[0] | 0x20) == 'x' && (p[1] | 0x20) == 'm' && (p[2] | 0x20) == 'l');
    }

    TScan StartTag(const char* p, const char* end)
    {
        const char* q = SkipName(p + 1, end);
        if (q == end)
            return TScan::More;
        if (!PlainName(p + 1, q))
            return TScan::Expat;
        const QByteArrayView name(p + 1, q - p - 1);
        Attributes.clear();
        bool empty = false;
        for (;;) {
            const char* s = SkipSpace(q, end);
            if (s == end)
                return TScan::More;
            if (*s == '>') {
                q = s + 1;
                break;
            }
            if (*s == '/') {
                if (end - s < 2)
                    return TScan::More;
                if (s[1] != '>')
                    return TScan::Expat;
                q = s + 2;
                empty = true;
                break;
            }
            if (s == q || !Is(*s, bcNameStart) || static_cast<int>(Attributes.size()) == FastAttributes)
                return TScan::Expat;
            const char* nameEnd = SkipName(s + 1, end);
            if (nameEnd == end)
                return TScan::More;
            if (!PlainName(s, nameEnd))
                return TScan::Expat;
            const QByteArrayView attrName(s, nameEnd - s);
            for (const TAttr& a : Attributes)
                if (a.Name == attrName)
                    return TScan::Expat;
            const char* e = SkipSpace(nameEnd, end);
            if (e == end)
                return TScan::More;
            if (*e != '=')
                return TScan::Expat;
            const char* v = SkipSpace(e + 1, end);
            if (v == end)
                return TScan::More;
            const char quote = *v;
            if (quote != '"' && quote != '\'')
                return TScan::Expat;
            const char* r = ++v;
            for (;;) {
                while (r < end && Is(*r, bcValue))
                    ++r;
                if (r == end)
                    return TScan::More;
                const char c = *r;
                if (c == quote)
                    break;
                if (c == '"' || c == '\'') {
                    ++r;
                } else if (static_cast<unsigned char>(c) >= 0x80) {
                    if (TScan stop; !PassUtf8(r, end, stop))
                        return stop;
                } else {
                    // '<', a reference, a blank that expat makes a space, a control
                    return TScan::Expat;
                }
            }
            Attributes.push_back({attrName, QByteArrayView(v, r - v)});
            q = r + 1;
        }
        if (q - p > FastTokenBytes)
            return TScan::Expat;
        Token = TXmlReader::StartElement;
        Name = name;
        StartAt = WindowStart + (p - Data);
        if (empty) {
            EndPending = true;
        } else {
            Open.emplace_back(static_cast<qsizetype>(OpenNames.size()), name.size());
            OpenNames.append(name.data(), static_cast<std::size_t>(name.size()));
        }
        Phase = Content;
        At = q - Data;
        return TScan::Token;
    }

    TScan EndTag(const char* p, const char* end)
    {
        // The end of the element open last, or something for expat.
        if (Open.empty())
            return TScan::Expat;
        const auto [at, size] = Open.back();
        if (end - (p + 2) <= size)
            return TScan::More;
        if (std::memcmp(p + 2, OpenNames.data() + at, static_cast<std::size_t>(size)) != 0 || Is(p[2 + size], bcName))
            return TScan::Expat;
        const QByteArrayView name(p + 2, size);
        const char* q = SkipSpace(p + 2 + size, end);
        if (q == end)
            return TScan::More;
        if (*q != '>')
            return TScan::Expat;
        Open.pop_back();
        OpenNames.resize(static_cast<std::size_t>(at));
        if (Open.empty())
            Phase = Epilog;
        Token = TXmlReader::EndElement;
        Name = name;
        At = q + 1 - Data;
        return TScan::Token;
    }

    // Passes over spaces, tabs and LFs, the indentation between elements, eight spaces at a time
    // where it can.
    static const char* SkipIndentation(const char* p, const char* end)
    {
        constexpr std::uint64_t spaces = 0x2020202020202020ULL;
        for (;;) {
            std::uint64_t word;
            while (end - p >= 8 && (std::memcpy(&word, p, 8), word == spaces))
                p += 8;
            if (p == end || (*p != ' ' && *p != '\n' && *p != '\t'))
                return p;
            ++p;
        }
    }

    // The first byte from p on that a text does not take as it is (see bcText), or end; sixteen
    // bytes at a time where it can.
    static const char* SkipPlainText(const char* p, const char* end)
    {
#if defined(__SSE2__)
        const __m128i below = _mm_set1_epi8(0x20); // as signed bytes: the controls and every byte from 0x80 on
        const __m128i tab = _mm_set1_epi8('\t');
        const __m128i lf = _mm_set1_epi8('\n');
        const __m128i lt = _mm_set1_epi8('<');
        const __m128i amp = _mm_set1_epi8('&');
        const __m128i bracket = _mm_set1_epi8(']');
        while (end - p >= 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const __m128i blank = _mm_or_si128(_mm_cmpeq_epi8(v, tab), _mm_cmpeq_epi8(v, lf));
            const __m128i markup = _mm_or_si128(_mm_cmpeq_epi8(v, lt), _mm_or_si128(_mm_cmpeq_epi8(v, amp), _mm_cmpeq_epi8(v, bracket)));
            const int stops = _mm_movemask_epi8(_mm_or_si128(_mm_andnot_si128(blank, _mm_cmplt_epi8(v, below)), markup));
            if (stops != 0)
                return p + __builtin_ctz(static_cast<unsigned>(stops));
            p += 16;
        }
#endif
        while (p < end && Is(*p, bcText))
            ++p;
        return p;
    }

    TScan TextRun(const char* p, const char* end)
    {
        const char* q = SkipIndentation(p, end);
        const bool indentation = q < end && *q == '<';
        bool cr = false;
        for (;;) {
            q = SkipPlainText(q, end);
            if (q == end)
                return TScan::More;
            const unsigned char c = static_cast<unsigned char>(*q);
            if (c == '<')
                break;
            if (c == ']') {
                if (end - q < 3)
                    return TScan::More;
                if (q[1] == ']' && q[2] == '>')
                    return TScan::Expat;
                ++q;
            } else if (c == '\r') {
                cr = true;
                ++q;
            } else if (c >= 0x80) {
                if (TScan stop; !PassUtf8(q, end, stop))
                    return stop;
            } else {
                return TScan::Expat; // a reference, a control
            }
        }
        // Expat's run goes on across a comment or a processing instruction (and a CDATA section
        // may follow it): a text is handed on only before a tag the scanner reads.
        if (end - q < 2)
            return TScan::More;
        if (q[1] != '/' && !Is(q[1], bcNameStart))
            return TScan::Expat;
        if (q - p >= FastTokenBytes)
            return TScan::Expat;
        Token = TXmlReader::Characters;
        Text = QByteArrayView(p, q - p);
        Blank = indentation || SkipSpace(p, q) == q;
        if (cr) {
            // Each line end is an LF, as expat gives it: CR LF and a CR alone alike.
            Lines.clear();
            for (const char* r = p; r < q; ++r) {
                if (*r != '\r')
                    Lines.push_back(*r);
                else if (r + 1 == q || r[1] != '\n')
                    Lines.push_back('\n');
            }
            Text = QByteArrayView(Lines.data(), static_cast<qsizetype>(Lines.size()));
        }
        At = q - Data;
        return TScan::Token;
    }

    // The next token at At.
    TScan Scan()
    {
        const char* p = Data + At;
        const char* end = Data + Size;
        if (Phase == Prolog && WindowStart + At == 0) {
            if (end - p < 2)
                return TScan::More;
            if (p[0] == '<' && p[1] == '?') {
                const std::string_view head(p, static_cast<std::size_t>(std::min<qsizetype>(end - p, 64)));
                for (const std::string_view declaration : FastDeclarations)
                    if (head.substr(0, declaration.size()) == declaration) {
                        p += declaration.size();
                        break;
                    }
                if (p == Data + At)
                    return head.size() < 64 && !InputDone ? TScan::More : TScan::Expat;
            }
        }
        if (Phase != Content) {
            // Blanks around the document element, which expat hands on to no one.
            p = SkipSpace(p, end);
            At = p - Data;
            if (p == end) {
                if (Phase == Epilog && InputDone) {
                    Token = TXmlReader::EndDocument;
                    return TScan::Token;
                }
                return TScan::More;
            }
            if (Phase == Epilog || *p != '<')
                return TScan::Expat;
        }
        // A token is looked for no further than the longest one taken: one that does not end
        // before is expat's, however much of the input lies in memory.
        const char* const last = end - p > FastTokenBytes ? p + FastTokenBytes : end;
        if (p == last)
            return TScan::More;
        if (*p != '<')
            return TextRun(p, last);
        if (last - p < 2)
            return TScan::More;
        if (p[1] == '/')
            return EndTag(p, last);
        return Is(p[1], bcNameStart) ? StartTag(p, last) : TScan::Expat;
    }

    // The next token, or false when expat is to read the input instead.
    bool Next()
    {
        if (EndPending) {
            EndPending = false;
            Token = TXmlReader::EndElement;
            if (Open.empty())
                Phase = Epilog;
            ++Handed;
            return true;
        }
        for (;;) {
            const TScan scan = Scan();
            if (scan == TScan::Token) {
                ++Handed;
                return true;
            }
            if (scan == TScan::Expat || InputDone || Size - At >= FastTokenBytes)
                return false;
            Refill();
        }
    }
};

} // namespace

struct TXmlReader::TState {
    XML_Parser Parser = nullptr;
    const QByteArray Bytes;
    qsizetype BytesAt = 0;
    QIODevice* Device = nullptr;
    qint64 DeviceStart = 0;

    std::string Arena; // the bytes of the events' names, values and texts
    std::vector<TEvent> Events;
    std::vector<TAttribute> Attributes;
    std::size_t Ready = 0; // events that may be handed on; the one after may be an open text run
    std::size_t Next = 0;
    int Current = -1;
    TToken Token = NoToken;
    bool RunOpen = false; // the last event is a text run that may grow
    bool InCdata = false;

    bool Fed = false; // the whole input has been given to the parser
    bool Stopped = false; // the parser failed or was stopped
    QString Error;
    qint64 ErrorLine = 0;
    qint64 ErrorColumn = 0;
    qint64 FedBytes = 0;
    qint64 ProgressByte = 0; // where the last piece of the document ended

    // While the fast path reads; then expat, passing over the tokens it handed on.
    std::optional<TFastScanner> Fast;
    qint64 Skip = 0;

    explicit TState(const QByteArray& bytes) : Bytes(bytes)
    {
        Create();
        Fast.emplace(Bytes);
    }
    // A device that cannot be read again from its start is read by expat only.
    explicit TState(QIODevice* device) : Device(device), DeviceStart(device->pos())
    {
        Create();
        if (!device->isSequential())
            Fast.emplace(device);
    }
    ~TState() { XML_ParserFree(Parser); }

    void Create()
    {
        Parser = XML_ParserCreateNS(nullptr, NamespaceSeparator);
        XML_SetUserData(Parser, this);
        XML_SetElementHandler(Parser, &TState::OnStart, &TState::OnEnd);
        XML_SetCharacterDataHandler(Parser, &TState::OnText);
        XML_SetCdataSectionHandler(Parser, &TState::OnCdataStart, &TState::OnCdataEnd);
        XML_SetStartDoctypeDeclHandler(Parser, &TState::OnDoctype);
        XML_SetCommentHandler(Parser, [](void* self, const XML_Char*) { static_cast<TState*>(self)->Progress(); });
        XML_SetProcessingInstructionHandler(Parser, [](void* self, const XML_Char*, const XML_Char*) {
            static_cast<TState*>(self)->Progress();
        });
        XML_SetXmlDeclHandler(Parser, [](void* self, const XML_Char*, const XML_Char*, int) { static_cast<TState*>(self)->Progress(); });
        XML_SetUnknownEncodingHandler(Parser, &UnknownEncoding, nullptr);
        Events.reserve(1024);
        Arena.reserve(2 * ChunkBytes);
    }

    void Progress() { ProgressByte = XML_GetCurrentByteIndex(Parser); }

    TSpan Store(const char* text, qsizetype size)
    {
        const TSpan span{static_cast<qsizetype>(Arena.size()), size};
        Arena.append(text, static_cast<std::size_t>(size));
        return span;
    }
    TSpan Store(const char* text) { return Store(text, static_cast<qsizetype>(std::strlen(text))); }

    void CloseRun() { RunOpen = false; }

    TEvent& Add(TToken type)
    {
        CloseRun();
        Progress();
        TEvent& e = Events.emplace_back();
        e.Type = type;
        return e;
    }
    // Only the byte is kept: its line and column are counted when a message asks for them.
    void Place(TEvent& e) { e.At = static_cast<qint64>(XML_GetCurrentByteIndex(Parser)); }

    static void OnStart(void* self, const XML_Char* name, const XML_Char** attributes)
    {
        auto* s = static_cast<TState*>(self);
        TEvent& e = s->Add(StartElement);
        s->Place(e);
        e.Name = s->Store(LocalName(name));
        e.FirstAttribute = static_cast<int>(s->Attributes.size());
        for (int i = 0; attributes[i]; i += 2) {
            TAttribute& a = s->Attributes.emplace_back();
            a.Name = s->Store(LocalName(attributes[i]));
            a.Value = s->Store(attributes[i + 1]);
        }
        e.Attributes = static_cast<int>(s->Attributes.size()) - e.FirstAttribute;
    }

    static void OnEnd(void* self, const XML_Char* name)
    {
        auto* s = static_cast<TState*>(self);
        TEvent& e = s->Add(EndElement);
        e.Name = s->Store(LocalName(name));
    }

    static void OnText(void* self, const XML_Char* text, int size)
    {
        auto* s = static_cast<TState*>(self);
        if (!s->RunOpen) {
            TEvent& e = s->Add(Characters);
            e.Name.At = static_cast<qsizetype>(s->Arena.size());
            e.Cdata = s->InCdata;
            s->RunOpen = true;
        }
        s->Arena.append(text, static_cast<std::size_t>(size));
        TEvent& run = s->Events.back();
        run.Name.Size += size;
        s->Progress();
        // A long run goes on in pieces; the rest follows as a run of its own.
        if (run.Name.Size >= MaxXmlPieceBytes && !s->InCdata)
            s->CloseRun();
        else if (run.Name.Size >= MaxXmlPieceBytes)
            s->OpenCdataPiece();
    }

    void OpenCdataPiece()
    {
        CloseRun();
        TEvent& e = Add(Characters);
        e.Name.At = static_cast<qsizetype>(Arena.size());
        e.Cdata = true;
        RunOpen = true;
    }

    // A CDATA section is a piece of its own, also when it is empty.
    static void OnCdataStart(void* self)
    {
        auto* s = static_cast<TState*>(self);
        s->InCdata = true;
        s->OpenCdataPiece();
    }

    static void OnCdataEnd(void* self)
    {
        auto* s = static_cast<TState*>(self);
        s->InCdata = false;
        s->CloseRun();
    }

    static void OnDoctype(void* self, const XML_Char*, const XML_Char*, const XML_Char*, int)
    {
        auto* s = static_cast<TState*>(self);
        s->Place(s->Add(Doctype));
        XML_StopParser(s->Parser, XML_FALSE);
    }

    // The last start (or declaration) read up to the current token: texts and ends are not placed.
    const TEvent* Placed() const
    {
        for (int i = Current; i >= 0; --i)
            if (Events[static_cast<std::size_t>(i)].At >= 0)
                return &Events[static_cast<std::size_t>(i)];
        return nullptr;
    }

    // Line (from 1) and column (from 0, in characters) of a byte of the input, counted as the
    // parser counts them: the input is read again up to it. False when it cannot be read again.
    bool PositionOf(qint64 at, qint64& line, qint64& column) const
    {
        line = 1;
        column = 0;
        bool cr = false;
        const auto count = [&](QByteArrayView bytes) {
            for (const char c : bytes) {
                if (c == '\n' && cr) {
                    cr = false;
                    continue;
                }
                cr = c == '\r';
                if (c == '\n' || c == '\r') {
                    ++line;
                    column = 0;
                } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
                    ++column;
                }
            }
        };
        if (!Device) {
            count(QByteArrayView(Bytes.constData(), std::min<qsizetype>(at, Bytes.size())));
            return true;
        }
        if (Device->isSequential())
            return false;
        const qint64 was = Device->pos();
        if (!Device->seek(DeviceStart))
            return false;
        QByteArray chunk(ChunkBytes, Qt::Uninitialized);
        for (qint64 left = at; left > 0;) {
            const qint64 n = Device->read(chunk.data(), std::min<qint64>(left, ChunkBytes));
            if (n <= 0)
                break;
            count(QByteArrayView(chunk.constData(), n));
            left -= n;
        }
        Device->seek(was);
        return true;
    }

    void Fail(const QString& why, qint64 line, qint64 column)
    {
        Stopped = true;
        if (Error.isEmpty()) {
            Error = why;
            ErrorLine = line;
            ErrorColumn = column;
        }
    }

    // Parses the next chunk; the events handed on start again at the front.
    void Fill()
    {
        // An open run left over from the last chunk moves to the front and goes on growing.
        if (RunOpen && Ready < Events.size()) {
            TEvent run = Events.back();
            const std::string text = Arena.substr(static_cast<std::size_t>(run.Name.At), static_cast<std::size_t>(run.Name.Size));
            Arena = text;
            run.Name.At = 0;
            Events.clear();
            Attributes.clear();
            Events.push_back(run);
        } else {
            Arena.clear();
            Events.clear();
            Attributes.clear();
            RunOpen = false;
        }
        Next = 0;
        Ready = 0;
        Current = -1;

        // While a piece of markup stays open, the parser reads it again from its start with
        // every chunk: the chunks grow with it, so that its parse stays linear.
        // Never more than makes the open piece one byte longer than the limit: so it is found.
        const qint64 open = FedBytes - ProgressByte;
        const int want = static_cast<int>(std::max<qint64>(1, std::min<qint64>(std::max<qint64>(open, ChunkBytes), MaxXmlTokenBytes + 1 - open)));
        XML_Status status;
        if (Device) {
            void* buffer = XML_GetBuffer(Parser, want);
            const qint64 n = buffer ? Device->read(static_cast<char*>(buffer), want) : -1;
            Fed = n <= 0;
            FedBytes += std::max<qint64>(n, 0);
            status = XML_ParseBuffer(Parser, static_cast<int>(std::max<qint64>(n, 0)), Fed);
        } else {
            const qsizetype n = std::min<qsizetype>(want, Bytes.size() - BytesAt);
            Fed = BytesAt + n >= Bytes.size();
            status = XML_Parse(Parser, Bytes.constData() + BytesAt, static_cast<int>(n), Fed);
            BytesAt += n;
            FedBytes += n;
        }
        if (status != XML_STATUS_OK) {
            const XML_Error code = XML_GetErrorCode(Parser);
            Fail(code == XML_ERROR_ABORTED ? QStringLiteral("the reading stopped at the document type declaration") : ErrorText(code),
                 static_cast<qint64>(XML_GetCurrentLineNumber(Parser)), static_cast<qint64>(XML_GetCurrentColumnNumber(Parser)));
        } else if (FedBytes - ProgressByte > MaxXmlTokenBytes) {
            Fail(QStringLiteral("a piece of markup is longer than %1 bytes").arg(MaxXmlTokenBytes),
                 static_cast<qint64>(XML_GetCurrentLineNumber(Parser)), static_cast<qint64>(XML_GetCurrentColumnNumber(Parser)));
        }
        Ready = Events.size();
        if (RunOpen && !Fed && !Stopped)
            --Ready; // the run may go on in the next chunk
        else
            RunOpen = false;
    }
};

TXmlReader::TXmlReader(const QByteArray& bytes) : d(std::make_unique<TState>(bytes)) {}

TXmlReader::TXmlReader(QIODevice* device) : d(std::make_unique<TState>(device)) {}

TXmlReader::~TXmlReader() = default;

TXmlReader::TToken TXmlReader::ReadNext()
{
    if (d->Token == EndDocument || d->Token == Invalid)
        return d->Token;
    if (d->Fast) {
        if (d->Fast->Next()) {
            d->Token = d->Fast->Token;
            return d->Token;
        }
        // Expat reads the whole input again, and what it says goes from here on.
        d->Skip = d->Fast->Handed;
        d->Fast.reset();
        if (d->Device && !d->Device->seek(d->DeviceStart)) {
            d->Fail(QStringLiteral("the input cannot be read again"), 0, 0);
            d->Token = Invalid;
            return d->Token;
        }
    }
    for (;;) {
        while (d->Next >= d->Ready && !d->Fed && !d->Stopped)
            d->Fill();
        if (d->Next < d->Ready) {
            d->Current = static_cast<int>(d->Next++);
            d->Token = d->Events[static_cast<std::size_t>(d->Current)].Type;
        } else {
            d->Current = -1;
            d->Token = d->Stopped ? Invalid : EndDocument;
        }
        if (d->Skip == 0 || d->Token == EndDocument || d->Token == Invalid)
            return d->Token;
        --d->Skip;
    }
}

TXmlReader::TToken TXmlReader::Token() const
{
    return d->Token;
}

bool TXmlReader::AtEnd() const
{
    return d->Token == EndDocument || d->Token == Invalid;
}

bool TXmlReader::HasError() const
{
    return d->Token == Invalid;
}

QString TXmlReader::ErrorString() const
{
    return HasError() ? d->Error : QString();
}

qint64 TXmlReader::LineNumber() const
{
    qint64 line = 0, column = 0;
    Position(line, column);
    return line;
}

qint64 TXmlReader::ColumnNumber() const
{
    qint64 line = 0, column = 0;
    Position(line, column);
    return column;
}

void TXmlReader::Position(qint64& line, qint64& column) const
{
    if (d->Token == Invalid) {
        line = d->ErrorLine;
        column = d->ErrorColumn;
        return;
    }
    if (d->Fast) {
        const qint64 at = d->Fast->StartAt >= 0 ? d->Fast->StartAt : d->Fast->WindowStart + d->Fast->At;
        if (d->PositionOf(at, line, column))
            return;
        line = column = 0;
        return;
    }
    const TEvent* placed = d->Placed();
    if (placed && d->PositionOf(placed->At, line, column))
        return;
    line = static_cast<qint64>(XML_GetCurrentLineNumber(d->Parser));
    column = static_cast<qint64>(XML_GetCurrentColumnNumber(d->Parser));
}

namespace {

QByteArrayView View(const std::string& arena, TSpan span)
{
    return QByteArrayView(arena.data() + span.At, span.Size);
}

} // namespace

QByteArrayView TXmlReader::Name() const
{
    if (d->Token != StartElement && d->Token != EndElement)
        return {};
    if (d->Fast)
        return d->Fast->Name;
    return View(d->Arena, d->Events[static_cast<std::size_t>(d->Current)].Name);
}

int TXmlReader::AttributeCount() const
{
    if (d->Fast)
        return d->Token == StartElement ? static_cast<int>(d->Fast->Attributes.size()) : 0;
    return d->Token == StartElement ? d->Events[static_cast<std::size_t>(d->Current)].Attributes : 0;
}

QByteArrayView TXmlReader::AttributeName(int i) const
{
    if (d->Fast)
        return d->Fast->Attributes[static_cast<std::size_t>(i)].Name;
    const TEvent& e = d->Events[static_cast<std::size_t>(d->Current)];
    return View(d->Arena, d->Attributes[static_cast<std::size_t>(e.FirstAttribute + i)].Name);
}

QByteArrayView TXmlReader::AttributeValue(int i) const
{
    if (d->Fast)
        return d->Fast->Attributes[static_cast<std::size_t>(i)].Value;
    const TEvent& e = d->Events[static_cast<std::size_t>(d->Current)];
    return View(d->Arena, d->Attributes[static_cast<std::size_t>(e.FirstAttribute + i)].Value);
}

QByteArrayView TXmlReader::Attribute(QLatin1String name) const
{
    for (int i = 0; i < AttributeCount(); ++i)
        if (AttributeName(i) == QByteArrayView(name.data(), name.size())) {
            const QByteArrayView value = AttributeValue(i);
            return value.isNull() ? QByteArrayView("", 0) : value;
        }
    return {};
}

QByteArrayView TXmlReader::Text() const
{
    if (d->Token != Characters)
        return {};
    if (d->Fast)
        return d->Fast->Text;
    return View(d->Arena, d->Events[static_cast<std::size_t>(d->Current)].Name);
}

bool TXmlReader::IsCdata() const
{
    return d->Token == Characters && !d->Fast && d->Events[static_cast<std::size_t>(d->Current)].Cdata;
}

bool TXmlReader::IsWhitespace() const
{
    if (d->Token != Characters || IsCdata())
        return false;
    if (d->Fast)
        return d->Fast->Blank;
    const QByteArrayView text = Text();
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
}

void TXmlReader::AppendUtf8(QString& to, QByteArrayView utf8)
{
    if (std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        to.append(QLatin1StringView(utf8.data(), utf8.size()));
    else
        to.append(QString::fromUtf8(utf8));
}

QString TXmlReader::ToString(QByteArrayView utf8)
{
    QString text;
    AppendUtf8(text, utf8);
    return text;
}
