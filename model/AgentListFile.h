#pragma once
// The agent list file ("CurrAgentList.xml", root "Orvanta_Agent_List") and the Nagios server list
// file ("nagios_srv.xml"): the whole configured network in XML, read into the agent tree and the
// network's lists, and written back from them. Reading is tolerant (values by name, bad values
// keep their field, flat or nested node elements); a file that is not well-formed, has a document
// type declaration, nests deeper than MaxXmlDepth or lacks the root is refused before anything
// is created. The file is streamed into the records (one small element tree per record at a
// time, never the whole document), without recursion; a text longer than its field (or than
// MaxXmlText) is cut and logged, and the load's result counts the texts cut at MaxXmlText, which
// the caller keeps the file for. Saving streams into a temporary file renamed over the old one
// (atomic), the file readable by the user only, and a failed save is logged and reported; a save
// whose bytes are those of the file already there writes nothing. Characters that XML cannot hold
// are left out of a save (logged) rather than failing it. Stored passwords that do not decipher
// are written back as they were, and so is the stored text of a password that did not change.
// Used by the console session (open, save) and the main window's import, in the window thread.

#include "model/ModelRecords.h"
#include "model/NagiosRecords.h"
#include "common/Settings.h"

#include <QHash>
#include <QString>

#include <QStringList>

#include <functional>
#include <optional>

class IAgentTreeBuilder;
class TNetworkState;
class TXmlElement;
class TXmlTextWriter;
class TXmlTree;
class TXmlReader;
enum TAgentTreeNodeKind : uint8_t;
struct TClusterEntry;

enum class TAgentListLoadStatus {
    Loaded,
    Missing, // no file: the caller builds the default tree
    ReadFailed, // the file could not be read or parsed; nothing was created
};

struct TAgentListLoadResult {
    TAgentListLoadStatus Status = TAgentListLoadStatus::Loaded;
    QString Error; // why reading failed
    int Agents = 0; // agent nodes created
    int PasswordsKept = 0; // stored passwords that could not be deciphered (kept as they were)
    int LongTexts = 0; // texts longer than MaxXmlText, cut to it: a save loses their rest
    QStringList LongTextsIn; // their element names, each once
};

class TAgentListFile {
public:
    static constexpr const char* RootName = "Orvanta_Agent_List";
    static constexpr const char* ServerListName = "NagiosServer_List";

    // The passwords of the file are stored-password texts under cipherPassword. Without one (the
    // cipher password file is unreadable) no password is deciphered or enciphered: the file's
    // texts are written back as they were. The network's record, servers and next indices are
    // read into and written from network; settings give the initial values of new records (both
    // borrowed).
    TAgentListFile(IAgentTreeBuilder& tree, TNetworkState& network, const TSettings& settings, int instanceNo,
                   std::optional<QString> cipherPassword);

    TAgentListLoadResult LoadAgentList(const QString& fileName);
    // Whether LoadAgentList would accept the text of a file, without creating anything; why says
    // what it refuses.
    static bool CheckAgentListText(const QByteArray& bytes, QString* why);
    // An empty file name writes nothing (and is no failure). On failure, error says why.
    bool SaveAgentList(const QString& fileName, QString* error = nullptr) const;
    bool SaveNagiosServerFile(const QString& fileName, QString* error = nullptr) const;

    // What a save could not do without failing: passwords that could not be enciphered (they are
    // never written in the clear; the record's kept text, if any, is written instead).
    struct TSaveNotes {
        QStringList Unsaved; // "Nagios server x", "agent y"
    };
    void WriteNagiosServerList(TXmlTextWriter& writer, TSaveNotes& notes) const;
    void ReadNagiosServerList(const TXmlElement& element);
    // No server of the list has the same Url as server, ASCII letters compared in upper case;
    // else sameUrl is the first such server's Idx. Called under the list's lock.
    static bool NagiosServerUrlUnique(const std::vector<TNagiosServerRef>& servers, const TNagiosServer& server,
                                      int32_t& sameUrl);

private:
    struct TPending;
    // Reads the whole document into pending; false (why says why) when it is refused.
    bool ReadDocument(TXmlReader& reader, TPending& pending, QString* why);
    void ReadRegion(const TXmlElement& data, TPending& pending);
    void ReadCluster(const TXmlElement& data, TPending& pending);
    void ReadAgent(const TXmlElement& data, TPending& pending);
    struct TPendingNode;
    TPendingNode& AddPending(TPending& pending, TAgentTreeNodeKind kind, int expanded);
    void CreateNode(TPendingNode& node);
    // Sets password (and kept, the text held back unchanged) from the child name; owner names
    // the record in the log.
    void ReadPassword(const TXmlElement& parent, const char* name, const QString& owner, QString& password, QString& kept);
    QString WritePassword(const QString& plain, const QString& kept, const QString& owner, TSaveNotes& notes) const;
    static void LogUnsavedPasswords(const QString& fileName, const TSaveNotes& notes);
    const QString* Cipher() const { return m_cipherPassword ? &*m_cipherPassword : nullptr; }

    IAgentTreeBuilder& m_tree;
    TNetworkState& m_network;
    const TSettings& m_settings;
    int m_instanceNo;
    std::optional<QString> m_cipherPassword;
    QStringList m_keptPasswords; // records whose stored password did not decipher, this load
    int m_level = 0;
    bool m_levelIsNumber = true;
    QString m_levelText; // the running level's attribute as it stands
    int m_agents = 0;
    QHash<int32_t, int32_t> m_serverRemap; // dropped duplicate server id -> kept server id
};
