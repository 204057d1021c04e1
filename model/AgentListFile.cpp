#include "model/AgentListFile.h"

#include "common/GenRout.h"
#include "common/LogMessage.h"
#include "model/NetworkState.h"
#include "model/ModelInit.h"
#include "common/StoredPassword.h"
#include "common/XmlTextWriter.h"
#include "common/XmlTree.h"
#include "model/AgentEntries.h"
#include "model/AgentTreeBuilder.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QScopeGuard>
#include <QUrl>

#include <sys/stat.h>

#include <atomic>
#include <charconv>
#include <condition_variable>
#include <deque>
#include <thread>
#include <cstring>
#include <cmath>
#include <limits>
#include <mutex>
#include <variant>

namespace {

// ---- reading ----

// Texts of the load now running that were longer than they may be: logged once at its end. A text
// beyond MaxXmlText, which no field bounds, is the operator's own and counted apart: the caller
// keeps the file as it was before the next save writes the cut text over it.
struct TTextNotes {
    int Cut = 0;
    QStringList CutIn; // "SHORTNAME to 15 characters", each once
    int Long = 0;
    QStringList LongIn; // "DESCRIPTION", each once
};
TTextNotes* CurrentTextNotes = nullptr; // the window thread's load, if one runs

struct TTextNotesScope {
    explicit TTextNotesScope(TTextNotes& notes) : Previous(CurrentTextNotes) { CurrentTextNotes = &notes; }
    ~TTextNotesScope() { CurrentTextNotes = Previous; }
    TTextNotesScope(const TTextNotesScope&) = delete;
    TTextNotesScope& operator=(const TTextNotesScope&) = delete;
    TTextNotes* Previous;
};

void NoteCut(const char* name, int limit)
{
    if (!CurrentTextNotes)
        return;
    if (limit == MaxXmlText) {
        ++CurrentTextNotes->Long;
        if (!CurrentTextNotes->LongIn.contains(QLatin1String(name)))
            CurrentTextNotes->LongIn << QLatin1String(name);
        return;
    }
    ++CurrentTextNotes->Cut;
    const QString entry = QStringLiteral("%1 to %2 characters").arg(QLatin1String(name)).arg(limit);
    if (!CurrentTextNotes->CutIn.contains(entry))
        CurrentTextNotes->CutIn << entry;
}

QString TextsWere(int n)
{
    return n == 1 ? QStringLiteral("1 text was") : QStringLiteral("%1 texts were").arg(n);
}

// The text of the first child element named name; empty (and no value) when absent or empty.
bool ChildText(const TXmlElement& parent, const char* name, QString& text)
{
    const TXmlElement e = parent.FirstChild(QLatin1String(name));
    if (e.IsNull())
        return false;
    text = e.Text();
    if (e.TextCut())
        NoteCut(name, MaxXmlText);
    return !text.isEmpty();
}

void ReadText(const TXmlElement& parent, const char* name, QString& field)
{
    QString text;
    if (ChildText(parent, name, text))
        field = text;
}

template <int N>
void ReadText(const TXmlElement& parent, const char* name, TBoundedString<N>& field)
{
    QString text;
    if (!ChildText(parent, name, text))
        return;
    if (CharCount(text) > N)
        NoteCut(name, N);
    field = text;
}

// The text of the first child element named name as a view (no copy); empty when absent or empty.
QStringView ChildView(const TXmlElement& parent, const char* name)
{
    return parent.FirstChild(QLatin1String(name)).TextView();
}

// A number of up to nine digits, perhaps after a minus, is read here; anything else by Qt.
std::optional<int> PlainNumber(QStringView text)
{
    const bool negative = !text.isEmpty() && text.front() == u'-';
    const QStringView digits = negative ? text.mid(1) : text;
    if (digits.isEmpty() || digits.size() > 9)
        return std::nullopt;
    int value = 0;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    return negative ? -value : value;
}

bool ReadInt(const TXmlElement& parent, const char* name, int32_t& field)
{
    const QStringView text = ChildView(parent, name);
    if (text.isEmpty())
        return false;
    if (const std::optional<int> plain = PlainNumber(text)) {
        field = *plain;
        return true;
    }
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (ok)
        field = value;
    return ok;
}

template <class T>
void ReadSmallInt(const TXmlElement& parent, const char* name, T& field)
{
    int32_t value = field;
    if (ReadInt(parent, name, value))
        field = static_cast<T>(value);
}

void ReadBool(const TXmlElement& parent, const char* name, bool& field)
{
    int32_t value = 0;
    if (ReadInt(parent, name, value))
        field = value != 0;
}

// A decimal that does not read is "no position", never the real place 0.0.
void ReadFloat(const TXmlElement& parent, const char* name, float& field)
{
    const QStringView text = ChildView(parent, name);
    if (text.isEmpty())
        return;
    bool ok = false;
    const float value = text.trimmed().toFloat(&ok);
    field = ok && std::isfinite(value) ? value : UndefinedCoordinate;
}

// Lines split at CR, LF or CR LF, each ended with CR LF.
QString JoinLines(const QString& text)
{
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = text.split(breaks);
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    QString joined;
    for (const QString& line : lines)
        joined += line + QStringLiteral("\r\n");
    return joined;
}

void ReadInfoBlock(const TXmlElement& data, TInfoData& info, TContactData& contact, int32_t& index, bool& indexRead, int& expanded)
{
    indexRead = ReadInt(data, "IDX", index);
    bool open = expanded != 0;
    ReadBool(data, "EXPANDED", open);
    expanded = open ? 1 : 0;
    ReadText(data, "NAME", info.Name);
    ReadText(data, "SHORTNAME", info.ShortName);
    ReadText(data, "INFO", info.Info);
    QString description;
    if (ChildText(data, "DESCRIPTION", description))
        info.Description = JoinLines(description);
    ReadText(data, "LINK", info.Link);
    ReadInt(data, "TAG", info.Tag);
    info.Version.clear();
    info.MibVersion.clear();
    const TXmlElement c = data.FirstChild(u"CONTACT");
    if (!c.IsNull()) {
        ReadText(c, "NAME", contact.Name);
        ReadText(c, "EMAIL", contact.EMail);
        ReadText(c, "PHONE", contact.Phone);
    }
}

// A record that took counter's value: the index read replaces it and the counter stays above.
void TakeIndexRead(int32_t& field, int32_t read, bool wasRead, int32_t& counter)
{
    if (!wasRead)
        return;
    field = read;
    if (read < counter)
        return;
    if (read == std::numeric_limits<int32_t>::max()) {
        // No index is left above it: the counter stops there rather than wrapping negative.
        counter = read;
        LogMessage(QStringLiteral("Load Agentlist: index %1 is the highest possible; new records share it").arg(read), LOG_WARNING);
        return;
    }
    counter = read + 1;
}

QString UpperAscii(const QString& text)
{
    QString result = text;
    for (QChar& ch : result)
        if (ch >= QLatin1Char('a') && ch <= QLatin1Char('z'))
            ch = QChar(ch.unicode() - 'a' + 'A');
    return result;
}

// ---- writing ----

QString FloatText(float value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, static_cast<int>(result.ptr - buffer));
}

QString BoolText(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

void WriteInfoBlock(TXmlTextWriter& w, const TInfoData& info, const TContactData& contact, int32_t index, bool expanded)
{
    w.Number("IDX", index);
    w.Text("EXPANDED", BoolText(expanded));
    w.Text("NAME", info.Name);
    w.Text("SHORTNAME", info.ShortName);
    w.Text("INFO", info.Info);
    w.Text("DESCRIPTION", info.Description);
    w.Text("LINK", info.Link);
    w.Number("TAG", info.Tag);
    w.Text("VERSION", info.Version);
    w.Text("MIBVERSION", info.MibVersion);
    w.Start("CONTACT");
    w.Text("NAME", contact.Name);
    w.Text("EMAIL", contact.EMail);
    w.Text("PHONE", contact.Phone);
    w.End();
}

// Takes a document as it is written and puts it in place of a file through a temporary file in
// the same folder, readable by the user only; the old file stays as it was unless the new one is
// complete. While the document is byte for byte the file already there (a regular file that only
// its user may read), nothing is written: saving an unchanged list leaves the file untouched. At
// the first difference the temporary file starts with the part that matched, copied from the old
// file, and the rest follows as it comes: one pass either way, and the document is never held
// whole in memory. The temporary file is written by a thread of its own while the document is
// still being built (a list of thousands of agents is hundreds of megabytes, written at every
// close that changed it), with at most a few chunks waiting for it.
class TReplacingFileWriter : public QIODevice {
public:
    explicit TReplacingFileWriter(const QString& fileName) : m_old(fileName), m_new(fileName) {}
    ~TReplacingFileWriter() override { Cancel(); }

    bool Open(QString& why)
    {
        QIODevice::open(QIODevice::WriteOnly);
        struct stat info {};
        const QByteArray path = QFile::encodeName(m_old.fileName());
        if (::stat(path.constData(), &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & 07777) == 0600 &&
            m_old.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
            m_comparing = true;
            return true;
        }
        if (!StartWriting()) {
            why = m_error;
            return false;
        }
        return true;
    }
    // After the whole document: false (why says why) when it could not be put in place.
    bool Commit(QString& why)
    {
        if (m_error.isEmpty() && m_used > 0)
            Process(m_buffer.constData(), m_used);
        m_used = 0;
        // The old file is longer: it differs after all.
        if (m_error.isEmpty() && m_comparing && m_old.size() != m_matched)
            StartWriting();
        if (m_error.isEmpty() && m_comparing) {
            m_old.close();
            return true;
        }
        EndWrites(false);
        // A short write (disk full, size limit) is not always reported as an error, so the
        // length on disk is checked before the new file replaces the old one.
        if (m_error.isEmpty() && (!m_new.flush() || m_new.size() != m_written))
            m_error = QStringLiteral("the file could not be written completely (%1)").arg(WriteFailure());
        if (m_error.isEmpty() && !m_new.commit())
            m_error = m_new.errorString();
        why = m_error;
        Cancel();
        return why.isEmpty();
    }
    void Cancel()
    {
        EndWrites(true);
        // An uncommitted temporary file is removed with its QSaveFile.
        if (m_new.isOpen())
            m_new.cancelWriting();
        m_old.close();
    }
    bool Unchanged() const { return m_comparing; }
    const QString& Error() const { return m_error; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 len) override
    {
        if (m_writeFailed.load())
            EndWrites(true);
        if (!m_error.isEmpty())
            return -1;
        // The XML writer hands over a few bytes at a time: they are gathered into chunks.
        if (m_used + len > ChunkSize) {
            Process(m_buffer.constData(), m_used);
            m_used = 0;
        }
        if (len >= ChunkSize)
            Process(data, len);
        else {
            if (m_buffer.size() < ChunkSize)
                m_buffer.resize(ChunkSize);
            std::memcpy(m_buffer.data() + m_used, data, static_cast<size_t>(len));
            m_used += len;
        }
        return m_error.isEmpty() ? len : -1;
    }

private:
    static constexpr qsizetype ChunkSize = 1 << 16;
    static constexpr qsizetype WriteSize = 1 << 20; // bytes handed to the writing thread at once
    static constexpr std::size_t MaxWaiting = 8; // chunks at most waiting for it

    void Process(const char* data, qint64 len)
    {
        if (m_comparing) {
            m_oldChunk.resize(len);
            if (m_old.read(m_oldChunk.data(), len) == len && std::memcmp(m_oldChunk.constData(), data, static_cast<size_t>(len)) == 0) {
                m_matched += len;
                return;
            }
            if (!StartWriting())
                return;
        }
        m_pending.append(data, len);
        if (m_pending.size() >= WriteSize)
            HandOver();
    }
    // Gives the gathered bytes to the writing thread; waits while it has enough to do.
    void HandOver()
    {
        if (m_pending.isEmpty())
            return;
        std::unique_lock lock(m_mutex);
        m_room.wait(lock, [&] { return m_waiting.size() < MaxWaiting || m_writeFailed.load(); });
        if (m_writeFailed.load())
            return;
        m_waiting.push_back(std::exchange(m_pending, QByteArray()));
        m_pending.reserve(WriteSize + ChunkSize);
        m_work.notify_one();
    }
    void StartWriter()
    {
        m_pending.reserve(WriteSize + ChunkSize);
        m_writer = std::thread([this] {
            for (;;) {
                QByteArray chunk;
                {
                    std::unique_lock lock(m_mutex);
                    m_work.wait(lock, [&] { return !m_waiting.empty() || m_noMore; });
                    if (m_waiting.empty())
                        return;
                    chunk = std::move(m_waiting.front());
                    m_waiting.pop_front();
                }
                m_room.notify_one();
                QString why;
                if (!WriteNew(chunk.constData(), chunk.size(), why)) {
                    const std::lock_guard lock(m_mutex);
                    m_writerError = why;
                    m_waiting.clear();
                    m_writeFailed.store(true);
                    m_room.notify_one();
                    return;
                }
                m_written += chunk.size();
            }
        });
    }
    // Waits until the writing thread has written what it was given (or, discard, only what it
    // is writing); its failure becomes the save's.
    void EndWrites(bool discard)
    {
        if (!m_writer.joinable())
            return;
        if (discard)
            m_pending.clear();
        HandOver();
        {
            const std::lock_guard lock(m_mutex);
            if (discard)
                m_waiting.clear();
            m_noMore = true;
        }
        m_work.notify_one();
        m_writer.join();
        if (m_error.isEmpty() && !m_writerError.isEmpty())
            m_error = m_writerError;
    }
    // A disk that fills up takes part of a write and reports nothing; the rest is offered again,
    // so that the system says why it takes no more ("no space left on device").
    bool WriteNew(const char* data, qint64 len, QString& why)
    {
        for (qint64 done = 0; done < len;) {
            const qint64 n = m_new.write(data + done, len - done);
            if (n <= 0) {
                why = QStringLiteral("the file could not be written completely (%1)").arg(WriteFailure());
                return false;
            }
            done += n;
        }
        return true;
    }
    QString WriteFailure() const
    {
        if (m_new.error() == QFileDevice::NoError)
            return QStringLiteral("the file system took no more");
        QString why = m_new.errorString();
        if (!why.isEmpty())
            why[0] = why[0].toLower();
        return why;
    }
    // Opens the temporary file and copies into it what matched so far.
    bool StartWriting()
    {
        m_comparing = false;
        // Unbuffered: a write that the disk takes only in part shows at once, with its reason.
        if (!m_new.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
            m_error = m_new.errorString();
            return false;
        }
        m_new.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        if (m_matched > 0) {
            if (!m_old.seek(0)) {
                m_error = QStringLiteral("the old file could not be read again (%1)").arg(m_old.errorString());
                return false;
            }
            QByteArray chunk(ChunkSize, Qt::Uninitialized);
            for (qint64 left = m_matched; left > 0;) {
                const qint64 n = m_old.read(chunk.data(), std::min<qint64>(left, chunk.size()));
                if (n <= 0) {
                    m_error = QStringLiteral("the old file could not be read again (%1)").arg(m_old.errorString());
                    return false;
                }
                if (!WriteNew(chunk.constData(), n, m_error))
                    return false;
                left -= n;
            }
            m_written = m_matched;
        }
        m_old.close();
        StartWriter();
        return true;
    }

    QFile m_old;
    QSaveFile m_new;
    bool m_comparing = false;
    qint64 m_matched = 0; // bytes of the document equal to the start of the old file
    qint64 m_written = 0; // bytes handed to the temporary file
    QByteArray m_buffer; // gathered bytes, m_used of them
    qint64 m_used = 0;
    QByteArray m_oldChunk;
    QString m_error;
    // The writing thread's: it alone touches m_new and m_written while it runs.
    std::thread m_writer;
    std::mutex m_mutex;
    std::condition_variable m_work, m_room;
    std::deque<QByteArray> m_waiting;
    bool m_noMore = false;
    std::atomic<bool> m_writeFailed{false};
    QString m_writerError;
    QByteArray m_pending; // gathered for the next hand-over
};

// Writes the document that body produces to fileName (see TReplacingFileWriter).
bool WriteDocumentFile(const QString& fileName, const std::function<bool(TXmlTextWriter&, QString&)>& body, QString* error)
{
    if (fileName.isEmpty())
        return true;
    QString why;
    TReplacingFileWriter file(fileName);
    if (file.Open(why)) {
        TXmlTextWriter w(&file);
        if (body(w, why) && !w.Finish())
            why = file.Error().isEmpty() ? QStringLiteral("the document could not be built") : file.Error();
        if (why.isEmpty() && w.Dropped() > 0)
            LogMessage(QStringLiteral("Save %1: %2 characters that XML cannot hold were left out (in %3)")
                           .arg(QFileInfo(fileName).fileName())
                           .arg(w.Dropped())
                           .arg(w.DroppedIn().join(QStringLiteral(", "))),
                       LOG_WARNING);
        if (why.isEmpty())
            file.Commit(why);
        else
            file.Cancel();
    }
    if (why.isEmpty())
        return true;
    LogMessage(QStringLiteral("Save %1 failed: %2").arg(QFileInfo(fileName).fileName(), why), LOG_ERROR);
    if (error)
        *error = why;
    return false;
}

// The stored-password text last read or written for a record's password (by owner and plain
// text, under one cipher password): a save writes it again while the password stays the same. A
// new encipherment picks a new salt, so without it every save of a list with passwords would
// differ from the file (and pay the cipher once per password).
class TStoredTextCache {
public:
    std::optional<QString> Find(const QString& cipher, const QString& owner, const QString& plain)
    {
        const std::lock_guard lock(m_mutex);
        if (cipher != m_cipher)
            return std::nullopt;
        const auto it = m_texts.constFind(Key(owner, plain));
        if (it == m_texts.cend())
            return std::nullopt;
        return *it;
    }
    void Remember(const QString& cipher, const QString& owner, const QString& plain, const QString& stored)
    {
        const std::lock_guard lock(m_mutex);
        if (cipher != m_cipher) {
            m_texts.clear();
            m_cipher = cipher;
        }
        m_texts.insert(Key(owner, plain), stored);
    }

private:
    static QString Key(const QString& owner, const QString& plain) { return owner + QChar(0) + plain; }
    std::mutex m_mutex;
    QString m_cipher;
    QHash<QString, QString> m_texts;
};

TStoredTextCache& StoredTexts()
{
    static TStoredTextCache cache;
    return cache;
}

} // namespace

TAgentListFile::TAgentListFile(IAgentTreeBuilder& tree, TNetworkState& network, const TSettings& settings,
                               int instanceNo, std::optional<QString> cipherPassword)
    : m_tree(tree), m_network(network), m_settings(settings), m_instanceNo(instanceNo), m_cipherPassword(std::move(cipherPassword))
{
}

bool TAgentListFile::NagiosServerUrlUnique(const std::vector<TNagiosServerRef>& servers, const TNagiosServer& server,
                                           int32_t& sameUrl)
{
    const QString url = UpperAscii(server.Url);
    const auto found = std::find_if(servers.begin(), servers.end(),
                                    [&](const TNagiosServerRef& s) { return s && UpperAscii(s->Url) == url; });
    if (found == servers.end())
        return true;
    sameUrl = (*found)->Idx;
    return false;
}

void TAgentListFile::ReadPassword(const TXmlElement& parent, const char* name, const QString& owner, QString& password,
                                  QString& kept)
{
    QString text;
    if (!ChildText(parent, name, text))
        return;
    const TStoredPasswordValue value = ReadStoredPassword(text, Cipher());
    switch (value.Kind) {
    case TStoredPasswordKind::Kept:
        // Another key's text (a lost or replaced cipher password file, another user's list):
        // deciphering it again later must stay possible, so it goes back to the file unchanged.
        password.clear();
        kept = text;
        m_keptPasswords << owner;
        break;
    case TStoredPasswordKind::Plain:
        password = value.Plain;
        // Without a cipher password it could not be enciphered: it stays as the file has it.
        kept = Cipher() ? QString() : text;
        break;
    case TStoredPasswordKind::Deciphered:
        password = value.Plain;
        kept.clear();
        StoredTexts().Remember(*Cipher(), owner, password, text);
        break;
    case TStoredPasswordKind::Empty:
        break;
    }
}

QString TAgentListFile::WritePassword(const QString& plain, const QString& kept, const QString& owner, TSaveNotes& notes) const
{
    const bool enciphered = Cipher() && !plain.isEmpty() && !(plain == kept);
    if (enciphered) {
        if (std::optional<QString> again = StoredTexts().Find(*Cipher(), owner, plain))
            return *again;
    }
    const std::optional<QString> stored = StoredPasswordText(plain, kept, Cipher());
    if (stored) {
        if (enciphered)
            StoredTexts().Remember(*Cipher(), owner, plain, *stored);
        return *stored;
    }
    // Never in the clear instead; the rest of the list is still saved.
    notes.Unsaved << owner;
    return kept;
}

void TAgentListFile::ReadNagiosServerList(const TXmlElement& element)
{
    if (element.TagName() != QLatin1String(ServerListName))
        return;
    for (TXmlElement e = element.FirstChild(u"ServerEntry"); !e.IsNull();
         e = e.NextSibling(u"ServerEntry")) {
        TNagiosServerRef server = NewNagiosServer(m_network.NextServerId);
        int32_t idx = 0;
        // Read before it is taken: one call that both fills and passes idx would leave the order
        // to the compiler.
        const bool idxRead = ReadInt(e, "iIdx", idx);
        TakeIndexRead(server->Idx, idx, idxRead, m_network.NextServerId);
        ReadText(e, "sName", server->Name);
        ReadText(e, "sInfo", server->Info);
        ReadText(e, "sUrl", server->Url);
        ReadText(e, "sUser", server->User);
        ReadPassword(e, "sPw", QStringLiteral("Nagios server ") + server->Name, server->Password, server->PasswordKept);
        // A password inside the URL is stored in the clear: say so (never what it is).
        const QUrl url(server->Url);
        if (!url.userName().isEmpty() || !url.password().isEmpty())
            LogMessage(QStringLiteral("Nagios server %1: its URL holds a user part, which the agent list keeps in the clear; "
                                      "put the user and password into the server's own fields")
                           .arg(server->Name),
                       LOG_WARNING);
        ReadInt(e, "iTimeout", server->Timeout);
        ReadInt(e, "iInterval", server->Interval);
        ReadBool(e, "bAct", server->Active);

        int32_t keptId = -1;
        bool idTaken = false;
        const bool unique = m_network.NagiosServerList.withLock([&](std::vector<TNagiosServerRef>& items) {
            if (NagiosServerUrlUnique(items, *server, keptId)) {
                items.push_back(server);
                return true;
            }
            idTaken = std::any_of(items.begin(), items.end(), [&](const TNagiosServerRef& s) { return s && s->Idx == server->Idx; });
            return false;
        });
        if (unique)
            continue;
        // The agents bound to the dropped entry go to the server that has its URL, unless its id
        // also names another kept server (then the binding is left as it is).
        if (!idTaken)
            m_serverRemap.insert(server->Idx, keptId);
        LogMessage(QStringLiteral("Nagios server %1 dropped: server %2 has the same URL").arg(server->Idx).arg(keptId), LOG_INFO);
        DisposeNagiosServer(server);
    }
}

// What one load has read. Nothing is created before the whole file has been read: a file that
// turns out not to be well-formed near its end leaves the model as it was. The records are those
// that the tree then takes over, so holding them costs no second copy; the counters are the
// model's, moved on only when the records are created.
struct TAgentListFile::TPendingNode {
    TAgentTreeNodeKind Kind = nkNone;
    int Level = 0;
    bool LevelIsNumber = true;
    QString LevelText; // the level attribute as it stands
    int Expanded = 1;
    std::variant<TRegionData, TClusterData, TAgentData> Record;
    bool ServerIndexRead = false; // an agent's idxServer, which a dropped server may remap
};

struct TAgentListFile::TPending {
    TXmlTree Servers;
    bool HasServers = false;
    TNetworkData Network;
    int32_t NextRegion = 0;
    int32_t NextCluster = 0;
    int32_t NextAgent = 0;
    std::vector<TPendingNode> Nodes;
};

bool TAgentListFile::ReadDocument(TXmlReader& reader, TPending& pending, QString* why)
{
    // Agent lists come from outside: a document type declaration (and with it every entity
    // definition), nesting beyond the limit and a text beyond the limit are refused or cut, so
    // that nothing is created from a file that cannot be read whole.
    QString reason;
    auto refused = [&] {
        if (why)
            *why = QStringLiteral("the file is not well-formed XML or not accepted (%1)").arg(reason);
        return false;
    };
    if (!TXmlTree::ReadToDocumentElement(reader, &reason))
        return refused();
    if (reader.Name() != QByteArrayView(RootName)) {
        // A file that is not well-formed is refused as such, whatever its root.
        if (!TXmlTree::SkipElement(reader, 1, &reason) || !TXmlTree::ReadToEnd(reader, &reason))
            return refused();
        if (why)
            *why = QStringLiteral("the root element is not %1").arg(QLatin1String(RootName));
        return false;
    }
    // Document order, entering only the root and the node elements: every other element is read
    // (or passed over) whole. Iterative, so the depth of the file costs no stack.
    TXmlTree record;
    int depth = 1;
    bool firstChild = true;
    while (depth > 0) {
        switch (reader.ReadNext()) {
        case TXmlReader::StartElement: {
            const QByteArrayView tag = reader.Name();
            const bool first = firstChild;
            firstChild = false;
            if (tag == QByteArrayView("REGION") || tag == QByteArrayView("CLUSTER") || tag == QByteArrayView("AGENT")) {
                if (depth + 1 > MaxXmlDepth) {
                    reason = TXmlTree::Failure(reader, TXmlTree::DepthFailure(MaxXmlDepth));
                    return refused();
                }
                ++depth;
                const QString text = TXmlReader::ToString(reader.Attribute(QLatin1String("level"))).left(MaxXmlText);
                bool ok = false;
                const int level = text.trimmed().toInt(&ok);
                m_level = ok ? level : 0;
                m_levelIsNumber = ok;
                m_levelText = text;
                break;
            }
            const bool servers = first && tag == QByteArrayView(ServerListName);
            const bool network = tag == QByteArrayView("NETWORK");
            const bool region = tag == QByteArrayView("REGION_DATA");
            const bool cluster = tag == QByteArrayView("CLUSTER_DATA");
            const bool agent = tag == QByteArrayView("AGENT_DATA");
            if (!(servers || network || region || cluster || agent)) {
                if (!TXmlTree::SkipElement(reader, depth + 1, &reason))
                    return refused();
                break;
            }
            TXmlTree& tree = servers ? pending.Servers : record;
            if (!tree.ReadElement(reader, depth + 1, &reason))
                return refused();
            const TXmlElement e = tree.DocumentElement();
            if (servers) {
                pending.HasServers = true;
            } else if (network) {
                int32_t index = 0;
                bool read = false;
                int expanded = 1;
                ReadInfoBlock(e, pending.Network.Info, pending.Network.Contact, index, read, expanded);
                if (read)
                    pending.Network.Index = index;
            } else if (region) {
                ReadRegion(e, pending);
            } else if (cluster) {
                ReadCluster(e, pending);
            } else {
                ReadAgent(e, pending);
            }
            break;
        }
        case TXmlReader::EndElement:
            --depth;
            break;
        case TXmlReader::Invalid:
            reason = TXmlTree::Failure(reader, reader.ErrorString());
            return refused();
        case TXmlReader::EndDocument:
            reason = TXmlTree::Failure(reader, QStringLiteral("the document ends inside an element"));
            return refused();
        default:
            break;
        }
    }
    if (!TXmlTree::ReadToEnd(reader, &reason))
        return refused();
    return true;
}

bool TAgentListFile::CheckAgentListText(const QByteArray& bytes, QString* why)
{
    TXmlReader reader(bytes);
    QString reason;
    bool rootFound = false;
    bool isAgentList = false;
    if (TXmlTree::ReadToDocumentElement(reader, &reason)) {
        rootFound = true;
        isAgentList = reader.Name() == QByteArrayView(RootName);
    }
    if (!rootFound || !TXmlTree::SkipElement(reader, 1, &reason) || !TXmlTree::ReadToEnd(reader, &reason)) {
        if (why)
            *why = QStringLiteral("the file is not well-formed XML or not accepted (%1)").arg(reason);
        return false;
    }
    if (!isAgentList) {
        if (why)
            *why = QStringLiteral("the root element is not %1").arg(QLatin1String(RootName));
        return false;
    }
    return true;
}

TAgentListLoadResult TAgentListFile::LoadAgentList(const QString& fileName)
{
    TAgentListLoadResult result;
    if (fileName.isEmpty() || !QFileInfo::exists(fileName)) {
        result.Status = TAgentListLoadStatus::Missing;
        return result;
    }
    auto fail = [&](const QString& why) {
        result.Status = TAgentListLoadStatus::ReadFailed;
        result.Error = QStringLiteral("%1: %2").arg(QFileInfo(fileName).fileName(), why);
        LogMessage(QStringLiteral("Load Agentlist failed: ") + result.Error, LOG_ERROR);
        return result;
    };
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("the file cannot be read (%1)").arg(file.errorString()));

    m_keptPasswords.clear();
    m_level = 0;
    m_levelIsNumber = true;
    m_levelText.clear();
    TTextNotes notes;
    const TTextNotesScope notesScope(notes);
    TPending pending;
    InitNetworkData(pending.Network);
    pending.NextRegion = m_network.NextRegionIndex;
    pending.NextCluster = m_network.NextClusterIndex;
    pending.NextAgent = m_network.NextAgentIndex;
    {
        // Read from the file as it goes: the file is never held whole beside its records.
        TXmlReader reader(&file);
        QString why;
        const bool read = ReadDocument(reader, pending, &why);
        if (file.error() != QFileDevice::NoError)
            return fail(QStringLiteral("the file cannot be read (%1)").arg(file.errorString()));
        if (!read)
            return fail(why);
    }
    file.close();

    m_serverRemap.clear();
    m_agents = 0;
    if (pending.HasServers)
        ReadNagiosServerList(pending.Servers.DocumentElement());
    m_tree.AddNetworkRoot();
    m_network.NetworkData = pending.Network;
    m_network.NextRegionIndex = pending.NextRegion;
    m_network.NextClusterIndex = pending.NextCluster;
    m_network.NextAgentIndex = pending.NextAgent;
    for (TPendingNode& node : pending.Nodes) {
        CreateNode(node);
        node = TPendingNode(); // its record now belongs to the model
    }
    if (!m_keptPasswords.isEmpty()) {
        result.PasswordsKept = m_keptPasswords.size();
        LogMessage(QStringLiteral("Load Agentlist %1: the stored passwords of %2 cannot be deciphered with %3; they are kept as "
                                  "they are and not used")
                       .arg(QFileInfo(fileName).fileName(), m_keptPasswords.join(QStringLiteral(", ")),
                            Cipher() ? QStringLiteral("the current cipher password") : QStringLiteral("no cipher password")),
                   LOG_WARNING);
    }
    if (notes.Cut > 0)
        LogMessage(QStringLiteral("Load Agentlist %1: %2 longer than their fields hold and cut to fit (%3)")
                       .arg(QFileInfo(fileName).fileName(), TextsWere(notes.Cut), notes.CutIn.join(QStringLiteral(", "))),
                   LOG_WARNING);
    if (notes.Long > 0) {
        result.LongTexts = notes.Long;
        result.LongTextsIn = notes.LongIn;
        LogMessage(QStringLiteral("Load Agentlist %1: %2 longer than %3 characters and cut to that length (%4); "
                                  "the next save writes them so")
                       .arg(QFileInfo(fileName).fileName(), TextsWere(notes.Long))
                       .arg(MaxXmlText)
                       .arg(notes.LongIn.join(QStringLiteral(", "))),
                   LOG_WARNING);
    }
    result.Agents = m_agents;
    return result;
}

void TAgentListFile::CreateNode(TPendingNode& node)
{
    const QString* name = nullptr;
    if (auto* region = std::get_if<TRegionData>(&node.Record))
        name = &region->Info.Name;
    else if (auto* cluster = std::get_if<TClusterData>(&node.Record))
        name = &cluster->Info.Name;
    else if (auto* agent = std::get_if<TAgentData>(&node.Record))
        name = &agent->Info.Name;
    if (!node.LevelIsNumber) {
        // Such a level reads as 0, where only the network stands: nothing is created for it.
        LogMessage(QStringLiteral("Agent list: %1 \"%2\" at level \"%3\" skipped: the level is no number")
                       .arg(QLatin1String(node.Kind == nkRegion ? "REGION" : node.Kind == nkCluster ? "CLUSTER" : "AGENT"),
                            name ? *name : QString(), node.LevelText),
                   LOG_WARNING);
        return;
    }
    TAgentData noAgent;
    switch (node.Kind) {
    case nkRegion:
        m_tree.AddNodeFromData(node.Level, nkRegion, std::get<TRegionData>(node.Record), TClusterData{}, noAgent, node.Expanded);
        break;
    case nkCluster: {
        const TClusterData& cluster = std::get<TClusterData>(node.Record);
        m_tree.AddNodeFromData(node.Level, nkCluster, TRegionData{}, cluster, noAgent, node.Expanded);
        break;
    }
    case nkAgent: {
        TAgentData& agent = std::get<TAgentData>(node.Record);
        if (node.ServerIndexRead) {
            int32_t& index = agent.NagiosMon.Server.ServerIndex;
            index = m_serverRemap.value(index, index);
        }
        const TAgentTreeAddResult added =
            m_tree.AddNodeFromData(node.Level, nkAgent, TRegionData{}, TClusterData{}, agent, node.Expanded);
        if (added.Agent)
            ++m_agents;
        break;
    }
    default:
        break;
    }
}

TAgentListFile::TPendingNode& TAgentListFile::AddPending(TPending& pending, TAgentTreeNodeKind kind, int expanded)
{
    TPendingNode& node = pending.Nodes.emplace_back();
    node.Kind = kind;
    node.Level = m_level;
    node.LevelIsNumber = m_levelIsNumber;
    node.LevelText = m_levelIsNumber ? QString() : m_levelText;
    node.Expanded = expanded;
    return node;
}

void TAgentListFile::ReadRegion(const TXmlElement& data, TPending& pending)
{
    TRegionData region;
    InitRegionData(region, pending.NextRegion);
    int32_t index = 0;
    bool read = false;
    int expanded = 1;
    ReadInfoBlock(data, region.Info, region.Contact, index, read, expanded);
    TakeIndexRead(region.Index, index, read, pending.NextRegion);
    AddPending(pending, nkRegion, expanded).Record = std::move(region);
}

void TAgentListFile::ReadCluster(const TXmlElement& data, TPending& pending)
{
    TClusterData cluster;
    InitClusterData(cluster, m_settings, pending.NextCluster);
    int32_t index = 0;
    bool read = false;
    int expanded = 1;
    ReadInfoBlock(data, cluster.Info, cluster.Contact, index, read, expanded);
    TakeIndexRead(cluster.Index, index, read, pending.NextCluster);
    ReadInt(data, "CLUSTER_STATCOLS", cluster.StatCols);
    ReadInt(data, "CLUSTER_STATSIZE", cluster.StatSize);
    ReadBool(data, "CLUSTER_STATAUTO", cluster.StatAuto);
    ReadInt(data, "CLUSTER_SITECOLS", cluster.SiteCols);
    ReadBool(data, "CLUSTER_SITEAUTO", cluster.SiteAuto);
    // The views divide by these counts.
    if (cluster.StatCols <= 0)
        cluster.StatCols = 3;
    if (cluster.StatSize <= 0)
        cluster.StatSize = 3;
    if (cluster.SiteCols <= 0)
        cluster.SiteCols = TClusterData{}.SiteCols;
    AddPending(pending, nkCluster, expanded).Record = std::move(cluster);
}

void TAgentListFile::ReadAgent(const TXmlElement& data, TPending& pending)
{
    TAgentData agent;
    InitAgentData(agent, m_settings, m_instanceNo, pending.NextAgent);
    int32_t index = 0;
    bool read = false;
    int expanded = 1;
    ReadInfoBlock(data, agent.Info, agent.Contact, index, read, expanded);
    TakeIndexRead(agent.Index, index, read, pending.NextAgent);
    bool serverIndexRead = false;

    for (TXmlElement g = data.FirstChild(); !g.IsNull(); g = g.NextSibling()) {
        const QString tag = g.TagName();
        if (tag == QLatin1String("AGENT_PROTOCOL")) {
            bool ok = false;
            const int value = g.TextView().trimmed().toInt(&ok);
            if (ok)
                agent.Protocol = static_cast<uint8_t>(value);
        } else if (tag == QLatin1String("AGENT_IPC")) {
            ReadBool(g, "SEND_IPC", agent.Ipc.SendStatus);
            ReadInt(g, "SEND_INTERVAL", agent.Ipc.SendInterval);
        } else if (tag == QLatin1String("AGENT_CONNECTION")) {
            ReadText(g, "IP", agent.Connect.IpAddress);
            ReadBool(g, "AUTOCONNECT", agent.Connect.AutoConnect);
            agent.Connect.DisconnectReason = agent.Connect.AutoConnect ? 1 : 0;
        } else if (tag == QLatin1String("AGENT_MAP")) {
            ReadFloat(g, "LAT", agent.Latitude);
            ReadFloat(g, "LONG", agent.Longitude);
        } else if (tag == QLatin1String("AGENT_TEAMVIEWER")) {
            ReadBool(g, "ACTIVE", agent.TvActive);
            ReadText(g, "ID", agent.TvId);
            QString tvPassword = agent.TvPassword;
            ReadPassword(g, "PW", QStringLiteral("agent ") + agent.Info.Name, tvPassword, agent.TvPasswordKept);
            if (CharCount(tvPassword) > decltype(agent.TvPassword)::MaxChars)
                NoteCut("PW", decltype(agent.TvPassword)::MaxChars);
            agent.TvPassword = tvPassword;
        } else if (tag == QLatin1String("AGENT_RDP")) {
            ReadBool(g, "ACTIVE", agent.RdpActive);
            ReadBool(g, "IP_ACTIVE", agent.RdpUseIp);
            QString ip;
            if (ChildText(g, "IP", ip)) {
                if (const auto value = IpStrToInt(ip))
                    agent.RdpIpAddress = *value;
            }
            ReadText(g, "FILE", agent.RdpFile);
        } else if (tag == QLatin1String("AGENT_NAGIOS_MONITORING")) {
            const TXmlElement s = g.FirstChild(u"SERVER");
            if (!s.IsNull()) {
                TAgentNagiosServer& server = agent.NagiosMon.Server;
                ReadText(s, "sName", server.Name);
                ReadText(s, "sInfo", server.Info);
                if (ReadInt(s, "idxServer", server.ServerIndex))
                    serverIndexRead = true;
                ReadText(s, "sHost", server.Host);
                ReadInt(s, "iTimeout", server.Timeout);
                ReadInt(s, "iInterval", server.Interval);
                ReadBool(s, "bDebug", server.Debug);
            }
            const TXmlElement list = g.FirstChild(u"NAGIOS_TEMPLATE");
            for (TXmlElement t = list.FirstChild(u"NAGIOS_TEMPLATE_ENTRY"); !t.IsNull();
                 t = t.NextSibling(u"NAGIOS_TEMPLATE_ENTRY")) {
                TNagiosTemplateRef tmpl = NewNagiosTemplate(static_cast<int32_t>(agent.NagiosMon.Templates->size()));
                ReadText(t, "sName", tmpl->Name);
                ReadText(t, "sInfo", tmpl->Info);
                ReadInt(t, "monInterval", tmpl->Interval);
                bool active = tmpl->Active;
                ReadBool(t, "bActive", active);
                tmpl->Active = active;
                ReadText(t, "sId", tmpl->ShortName);
                ReadBool(t, "bListServReq", tmpl->ListRequestsInTree);
                const TXmlElement requests = t.FirstChild(u"RequestList");
                for (TXmlElement r = requests.FirstChild(u"RequestList_ENTRY"); !r.IsNull();
                     r = r.NextSibling(u"RequestList_ENTRY")) {
                    TNagiosRequestRef request = NewNagiosRequest(tmpl.get());
                    ReadBool(r, "bActive", request->Active);
                    ReadText(r, "sRequest", request->Service);
                    ReadText(r, "sName", request->Name);
                    ReadText(r, "sInfo", request->Info);
                    tmpl->Requests->push_back(request);
                }
                agent.NagiosMon.Templates->push_back(tmpl);
            }
        }
    }
    TPendingNode& node = AddPending(pending, nkAgent, expanded);
    node.ServerIndexRead = serverIndexRead;
    node.Record = std::move(agent);
}

void TAgentListFile::WriteNagiosServerList(TXmlTextWriter& w, TSaveNotes& notes) const
{
    w.Start(ServerListName);
    m_network.NagiosServerList.withLock([&](std::vector<TNagiosServerRef>& items) {
        for (const TNagiosServerRef& s : items) {
            if (!s)
                continue;
            w.Start("ServerEntry");
            w.Number("iIdx", s->Idx);
            w.Text("sName", s->Name);
            w.Text("sInfo", s->Info);
            w.Text("sUrl", s->Url);
            w.Text("sUser", s->User);
            w.Text("sPw", WritePassword(s->Password, s->PasswordKept, QStringLiteral("Nagios server ") + s->Name, notes));
            w.Number("iTimeout", s->Timeout);
            w.Number("iInterval", s->Interval);
            w.Text("bAct", BoolText(s->Active));
            w.End();
        }
    });
    w.End();
}

namespace {

// Writes one agent's data element.
void WriteAgentData(TXmlTextWriter& w, const TAgentData& a, bool expanded, const QString& tvPassword)
{
    w.Start("AGENT_DATA");
    WriteInfoBlock(w, a.Info, a.Contact, a.Index, expanded);
    w.Number("AGENT_PROTOCOL", a.Protocol);
    w.Start("AGENT_IPC");
    w.Text("SEND_IPC", BoolText(a.Ipc.SendStatus));
    w.Number("SEND_INTERVAL", a.Ipc.SendInterval);
    w.End();
    w.Start("AGENT_CONNECTION");
    w.Text("IP", a.Connect.IpAddress);
    w.Text("AUTOCONNECT", BoolText(a.Connect.AutoConnect));
    w.End();
    w.Start("AGENT_MAP");
    w.Text("LAT", FloatText(a.Latitude));
    w.Text("LONG", FloatText(a.Longitude));
    w.End();
    w.Start("AGENT_TEAMVIEWER");
    w.Text("ACTIVE", BoolText(a.TvActive));
    w.Text("ID", a.TvId);
    w.Text("PW", tvPassword);
    w.End();
    w.Start("AGENT_RDP");
    w.Text("ACTIVE", BoolText(a.RdpActive));
    w.Text("IP_ACTIVE", BoolText(a.RdpUseIp));
    w.Text("IP", IntToIpStr(a.RdpIpAddress));
    w.Text("FILE", a.RdpFile);
    w.End();
    w.Start("AGENT_NAGIOS_MONITORING");
    const TAgentNagiosServer& s = a.NagiosMon.Server;
    w.Start("SERVER");
    w.Text("sName", s.Name);
    w.Text("sInfo", s.Info);
    w.Number("idxServer", s.ServerIndex);
    w.Text("sHost", s.Host);
    w.Number("iTimeout", s.Timeout);
    w.Number("iInterval", s.Interval);
    w.Text("bDebug", BoolText(s.Debug));
    w.End();
    w.Start("NAGIOS_TEMPLATE");
    for (const TNagiosTemplateRef& t : *a.NagiosMon.Templates) {
        if (!t)
            continue;
        w.Start("NAGIOS_TEMPLATE_ENTRY");
        w.Text("sName", t->Name);
        w.Text("sInfo", t->Info);
        w.Number("monInterval", t->Interval);
        w.Text("bActive", BoolText(t->Active));
        w.Text("sId", t->ShortName);
        w.Text("bListServReq", BoolText(t->ListRequestsInTree));
        w.Start("RequestList");
        for (const TNagiosRequestRef& r : *t->Requests) {
            if (!r)
                continue;
            w.Start("RequestList_ENTRY");
            w.Text("bActive", BoolText(r->Active));
            w.Text("sRequest", r->Service);
            w.Text("sName", r->Name);
            w.Text("sInfo", r->Info);
            w.End();
        }
        w.End();
        w.End();
    }
    w.End();
    w.End();
    w.End();
}

} // namespace

void TAgentListFile::LogUnsavedPasswords(const QString& fileName, const TSaveNotes& notes)
{
    if (!notes.Unsaved.isEmpty())
        LogMessage(QStringLiteral("Save %1: the new passwords of %2 cannot be enciphered (no cipher password) and are not saved")
                       .arg(QFileInfo(fileName).fileName(), notes.Unsaved.join(QStringLiteral(", "))),
                   LOG_ERROR);
}

bool TAgentListFile::SaveNagiosServerFile(const QString& fileName, QString* error) const
{
    return WriteDocumentFile(
        fileName,
        [&](TXmlTextWriter& w, QString&) {
            TSaveNotes notes;
            WriteNagiosServerList(w, notes);
            LogUnsavedPasswords(fileName, notes);
            return true;
        },
        error);
}

bool TAgentListFile::SaveAgentList(const QString& fileName, QString* error) const
{
    return WriteDocumentFile(
        fileName,
        [&](TXmlTextWriter& w, QString&) {
            TSaveNotes notes;
            w.Start(RootName);
            WriteNagiosServerList(w, notes);
            w.Start("NETWORK");
            w.Attribute("level", "0");
            WriteInfoBlock(w, m_network.NetworkData.Info, m_network.NetworkData.Contact, m_network.NetworkData.Index, true);
            w.End();
            m_tree.ForEachNode([&](const TAgentTreeNode& node) {
                const TAgentTreeNodeData& d = node.Data;
                const bool expanded = d.Expanded != 0;
                const QString level = QString::number(d.Level);
                if (d.Kind == nkRegion && d.Region) {
                    w.Start("REGION");
                    w.Attribute("level", level);
                    w.Start("REGION_DATA");
                    WriteInfoBlock(w, d.Region->Info, d.Region->Contact, d.Region->Index, expanded);
                    w.End();
                    w.End();
                } else if (d.Kind == nkCluster && d.ClusterEntry && d.ClusterEntry->Cluster) {
                    const TClusterData& c = d.ClusterEntry->Cluster->Data;
                    w.Start("CLUSTER");
                    w.Attribute("level", level);
                    w.Start("CLUSTER_DATA");
                    WriteInfoBlock(w, c.Info, c.Contact, c.Index, expanded);
                    w.Number("CLUSTER_STATCOLS", c.StatCols);
                    w.Number("CLUSTER_STATSIZE", c.StatSize);
                    w.Text("CLUSTER_STATAUTO", BoolText(c.StatAuto));
                    w.Number("CLUSTER_SITECOLS", c.SiteCols);
                    w.Text("CLUSTER_SITEAUTO", BoolText(c.SiteAuto));
                    w.End();
                    w.End();
                } else if (d.Kind == nkAgent && d.AgentEntry && d.AgentEntry->Agent) {
                    TVeskAgent& agent = *d.AgentEntry->Agent;
                    // The password is a configuration field (the window thread's alone) and may
                    // take the cipher's time: outside the lock below.
                    const TAgentData& data = agent.Data;
                    const QString tvPassword =
                        WritePassword(data.TvPassword, data.TvPasswordKept, QStringLiteral("agent ") + data.Info.Name, notes);
                    // The Nagios threads write run-time fields of the same templates: the agent is
                    // written under their lock (one agent at a time), into memory only, so that
                    // they never wait for the disk.
                    w.HoldDevice(true);
                    const auto release = qScopeGuard([&w] { w.HoldDevice(false); });
                    auto lock = agent.LockNagios();
                    w.Start("AGENT");
                    w.Attribute("level", level);
                    WriteAgentData(w, data, expanded, tvPassword);
                    w.End();
                }
            });
            w.End();
            LogUnsavedPasswords(fileName, notes);
            return true;
        },
        error);
}
