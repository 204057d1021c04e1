#include "common/XmlReader.h"

#include <QIODevice>
#include <QStringDecoder>

#include <expat.h>

#include <algorithm>
#include <cstring>
#include <string>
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

    explicit TState(const QByteArray& bytes) : Bytes(bytes) { Create(); }
    explicit TState(QIODevice* device) : Device(device), DeviceStart(device->pos()) { Create(); }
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
    while (d->Next >= d->Ready && !d->Fed && !d->Stopped)
        d->Fill();
    if (d->Next < d->Ready) {
        d->Current = static_cast<int>(d->Next++);
        d->Token = d->Events[static_cast<std::size_t>(d->Current)].Type;
    } else {
        d->Current = -1;
        d->Token = d->Stopped ? Invalid : EndDocument;
    }
    return d->Token;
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
    return View(d->Arena, d->Events[static_cast<std::size_t>(d->Current)].Name);
}

int TXmlReader::AttributeCount() const
{
    return d->Token == StartElement ? d->Events[static_cast<std::size_t>(d->Current)].Attributes : 0;
}

QByteArrayView TXmlReader::AttributeName(int i) const
{
    const TEvent& e = d->Events[static_cast<std::size_t>(d->Current)];
    return View(d->Arena, d->Attributes[static_cast<std::size_t>(e.FirstAttribute + i)].Name);
}

QByteArrayView TXmlReader::AttributeValue(int i) const
{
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
    return View(d->Arena, d->Events[static_cast<std::size_t>(d->Current)].Name);
}

bool TXmlReader::IsCdata() const
{
    return d->Token == Characters && d->Events[static_cast<std::size_t>(d->Current)].Cdata;
}

bool TXmlReader::IsWhitespace() const
{
    if (d->Token != Characters || IsCdata())
        return false;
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
