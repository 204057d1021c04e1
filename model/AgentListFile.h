#pragma once
// The agent list file ("CurrAgentList.xml", root "Orvanta_Agent_List") and the Nagios server list
// file ("nagios_srv.xml"): the whole configured network in XML, read into the agent tree and the
// program-wide lists, and written back from them. Reading is tolerant (values by name, bad values
// keep their field, flat or nested node elements); a file that is not well-formed, has a document
// type declaration or lacks the root is refused before anything is created. Saving is atomic
// (a temporary file renamed over the old one), the file readable by the user only, and a failed
// save is logged and reported. Used by the main window in the window thread.

#include "common/ModelRecords.h"
#include "common/NagiosRecords.h"
#include "common/Settings.h"

#include <QHash>
#include <QString>

#include <functional>

class IAgentTreeBuilder;
class QDomElement;
class QXmlStreamWriter;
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
};

class TAgentListFile {
public:
    static constexpr const char* RootName = "Orvanta_Agent_List";
    static constexpr const char* ServerListName = "NagiosServer_List";

    // The passwords of the file are stored-password texts under cipherPassword. Settings give the
    // initial values of new records (borrowed).
    TAgentListFile(IAgentTreeBuilder& tree, const TSettings& settings, int instanceNo, QString cipherPassword);

    // Called for every cluster created from the file (its windows take the columns read).
    std::function<void(TClusterEntry*, const TClusterData&)> OnClusterRead;

    TAgentListLoadResult LoadAgentList(const QString& fileName);
    // An empty file name writes nothing (and is no failure). On failure, error says why.
    bool SaveAgentList(const QString& fileName, QString* error = nullptr) const;
    bool SaveNagiosServerFile(const QString& fileName, QString* error = nullptr) const;

    // False when a password could not be enciphered (nothing is written in the clear instead).
    bool WriteNagiosServerList(QXmlStreamWriter& writer) const;
    void ReadNagiosServerList(const QDomElement& element);
    // No server of NagiosServerList has the same Url, ASCII letters compared in upper case.
    static bool NagiosServerUrlUnique(const TNagiosServer& server);

private:
    void Visit(QDomElement element);
    void ReadRegion(const QDomElement& data);
    void ReadCluster(const QDomElement& data);
    void ReadAgent(const QDomElement& data);
    QString ReadPassword(const QDomElement& parent, const char* name, const QString& current) const;
    QString WritePassword(const QString& plain, bool& ok) const;

    IAgentTreeBuilder& m_tree;
    const TSettings& m_settings;
    int m_instanceNo;
    QString m_cipherPassword;
    int m_level = 0;
    int m_agents = 0;
    QHash<int32_t, int32_t> m_serverRemap; // dropped duplicate server id -> kept server id
};
