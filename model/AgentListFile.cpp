#include "model/AgentListFile.h"

#include "common/GenRout.h"
#include "common/LogMessage.h"
#include "common/ModelGlobals.h"
#include "common/ModelInit.h"
#include "common/StoredPassword.h"
#include "common/XmlTextWriter.h"
#include "common/XmlTree.h"
#include "model/AgentEntries.h"
#include "model/AgentTreeBuilder.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUrl>

#include <charconv>
#include <cmath>
#include <limits>

namespace {

// ---- reading ----

// The text of the first child element named name; empty (and no value) when absent or empty.
bool ChildText(const TXmlElement& parent, const char* name, QString& text)
{
    const TXmlElement e = parent.FirstChild(QString::fromLatin1(name));
    if (e.IsNull())
        return false;
    text = e.Text();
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
    if (ChildText(parent, name, text))
        field = text;
}

bool ReadInt(const TXmlElement& parent, const char* name, int32_t& field)
{
    QString text;
    if (!ChildText(parent, name, text))
        return false;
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
    QString text;
    if (!ChildText(parent, name, text))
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
    w.Text("IDX", QString::number(index));
    w.Text("EXPANDED", BoolText(expanded));
    w.Text("NAME", info.Name);
    w.Text("SHORTNAME", info.ShortName);
    w.Text("INFO", info.Info);
    w.Text("DESCRIPTION", info.Description);
    w.Text("LINK", info.Link);
    w.Text("TAG", QString::number(info.Tag));
    w.Text("VERSION", info.Version);
    w.Text("MIBVERSION", info.MibVersion);
    w.Start("CONTACT");
    w.Text("NAME", contact.Name);
    w.Text("EMAIL", contact.EMail);
    w.Text("PHONE", contact.Phone);
    w.End();
}

// Writes the document that body produces to fileName through a temporary file in the same folder,
// readable by the user only. The old file stays as it was unless the new one is complete.
bool WriteDocumentFile(const QString& fileName, const std::function<bool(TXmlTextWriter&, QString&)>& body, QString* error)
{
    if (fileName.isEmpty())
        return true;
    QString why;
    TXmlTextWriter w;
    if (body(w, why) && !w.Finish())
        why = QStringLiteral("the document could not be built");
    if (why.isEmpty() && w.Dropped() > 0)
        LogMessage(QStringLiteral("Save %1: %2 characters that XML cannot hold were left out (in %3)")
                       .arg(QFileInfo(fileName).fileName())
                       .arg(w.Dropped())
                       .arg(w.DroppedIn().join(QStringLiteral(", "))),
                   LOG_WARNING);
    const QByteArray& bytes = w.Bytes();
    if (why.isEmpty()) {
        QSaveFile file(fileName);
        if (!file.open(QIODevice::WriteOnly)) {
            why = file.errorString();
        } else {
            file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            // A short write (disk full, size limit) is not always reported as an error, so the
            // length on disk is checked before the new file replaces the old one.
            if (file.write(bytes) != bytes.size() || !file.flush() || file.size() != bytes.size()) {
                why = QStringLiteral("the file could not be written completely (%1)").arg(file.errorString());
                file.cancelWriting();
            } else if (!file.commit()) {
                why = file.errorString();
            }
        }
    }
    if (why.isEmpty())
        return true;
    LogMessage(QStringLiteral("Save %1 failed: %2").arg(QFileInfo(fileName).fileName(), why), LOG_ERROR);
    if (error)
        *error = why;
    return false;
}

} // namespace

TAgentListFile::TAgentListFile(IAgentTreeBuilder& tree, const TSettings& settings, int instanceNo,
                               std::optional<QString> cipherPassword)
    : m_tree(tree), m_settings(settings), m_instanceNo(instanceNo), m_cipherPassword(std::move(cipherPassword))
{
}

bool TAgentListFile::NagiosServerUrlUnique(const TNagiosServer& server)
{
    const QString url = UpperAscii(server.Url);
    return NagiosServerList.withLock([&](std::vector<TNagiosServerRef>& items) {
        return std::none_of(items.begin(), items.end(), [&](const TNagiosServerRef& s) { return s && UpperAscii(s->Url) == url; });
    });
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
        break;
    case TStoredPasswordKind::Empty:
        break;
    }
}

QString TAgentListFile::WritePassword(const QString& plain, const QString& kept, const QString& owner, TSaveNotes& notes) const
{
    const std::optional<QString> stored = StoredPasswordText(plain, kept, Cipher());
    if (stored)
        return *stored;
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
        TNagiosServerRef server = NewNagiosServer(NextServerId);
        int32_t idx = 0;
        // Read before it is taken: one call that both fills and passes idx would leave the order
        // to the compiler.
        const bool idxRead = ReadInt(e, "iIdx", idx);
        TakeIndexRead(server->Idx, idx, idxRead, NextServerId);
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

        const QString upperUrl = UpperAscii(server->Url);
        int32_t keptId = -1;
        bool idTaken = false;
        NagiosServerList.withLock([&](std::vector<TNagiosServerRef>& items) {
            for (const TNagiosServerRef& s : items) {
                if (!s)
                    continue;
                if (keptId < 0 && UpperAscii(s->Url) == upperUrl)
                    keptId = s->Idx;
                if (s->Idx == server->Idx)
                    idTaken = true;
            }
            if (keptId < 0)
                items.push_back(server);
        });
        if (keptId < 0)
            continue;
        // The agents bound to the dropped entry go to the server that has its URL, unless its id
        // also names another kept server (then the binding is left as it is).
        if (!idTaken)
            m_serverRemap.insert(server->Idx, keptId);
        LogMessage(QStringLiteral("Nagios server %1 dropped: server %2 has the same URL").arg(server->Idx).arg(keptId), LOG_INFO);
        DisposeNagiosServer(server);
    }
}

bool TAgentListFile::ParseAgentList(const QByteArray& bytes, TXmlTree& doc, QString* why)
{
    // Agent lists come from outside: the one pass refuses a document type declaration (and with
    // it every entity definition) and nesting beyond the limit, so nothing is created from a file
    // that is not read whole.
    QString reason;
    if (!doc.Parse(bytes, &reason)) {
        if (why)
            *why = QStringLiteral("the file is not well-formed XML or not accepted (%1)").arg(reason);
        return false;
    }
    if (doc.DocumentElement().TagName() != QLatin1String(RootName)) {
        if (why)
            *why = QStringLiteral("the root element is not %1").arg(QLatin1String(RootName));
        return false;
    }
    return true;
}

bool TAgentListFile::CheckAgentListText(const QByteArray& bytes, QString* why)
{
    TXmlTree doc;
    return ParseAgentList(bytes, doc, why);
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
    const QByteArray bytes = file.readAll();
    file.close();

    TXmlTree doc;
    QString why;
    if (!ParseAgentList(bytes, doc, &why))
        return fail(why);
    const TXmlElement root = doc.DocumentElement();

    m_serverRemap.clear();
    m_keptPasswords.clear();
    m_agents = 0;
    const TXmlElement first = root.FirstChild();
    if (first.TagName() == QLatin1String(ServerListName))
        ReadNagiosServerList(first);
    m_tree.AddNetworkRoot();
    InitNetworkData(NetworkData);
    m_level = 0;
    Visit(root);
    if (!m_keptPasswords.isEmpty()) {
        result.PasswordsKept = m_keptPasswords.size();
        LogMessage(QStringLiteral("Load Agentlist %1: the stored passwords of %2 cannot be deciphered with %3; they are kept as "
                                  "they are and not used")
                       .arg(QFileInfo(fileName).fileName(), m_keptPasswords.join(QStringLiteral(", ")),
                            Cipher() ? QStringLiteral("the current cipher password") : QStringLiteral("no cipher password")),
                   LOG_WARNING);
    }
    result.Agents = m_agents;
    return result;
}

// Document order, entering only node elements; iterative, so the depth of the file costs no stack.
void TAgentListFile::Visit(const TXmlElement& root)
{
    TXmlElement e = root.FirstChild();
    while (!e.IsNull()) {
        const QString tag = e.TagName();
        bool enter = false;
        if (tag == QLatin1String("NETWORK")) {
            int32_t index = 0;
            bool read = false;
            int expanded = 1;
            ReadInfoBlock(e, NetworkData.Info, NetworkData.Contact, index, read, expanded);
            if (read)
                NetworkData.Index = index;
        } else if (tag == QLatin1String("REGION") || tag == QLatin1String("CLUSTER") || tag == QLatin1String("AGENT")) {
            bool ok = false;
            const int level = e.Attribute(u"level").trimmed().toInt(&ok);
            m_level = ok ? level : 0;
            enter = true;
        } else if (tag == QLatin1String("REGION_DATA")) {
            ReadRegion(e);
        } else if (tag == QLatin1String("CLUSTER_DATA")) {
            ReadCluster(e);
        } else if (tag == QLatin1String("AGENT_DATA")) {
            ReadAgent(e);
        }
        if (enter && !e.FirstChild().IsNull()) {
            e = e.FirstChild();
            continue;
        }
        // The next sibling, else the next sibling of the nearest ancestor below the root.
        while (!e.IsNull() && e.NextSibling().IsNull()) {
            e = e.Parent();
            if (e == root)
                e = TXmlElement();
        }
        if (!e.IsNull())
            e = e.NextSibling();
    }
}

void TAgentListFile::ReadRegion(const TXmlElement& data)
{
    TRegionData region;
    InitRegionData(region, NextRegionIndex);
    int32_t index = 0;
    bool read = false;
    int expanded = 1;
    ReadInfoBlock(data, region.Info, region.Contact, index, read, expanded);
    TakeIndexRead(region.Index, index, read, NextRegionIndex);
    TAgentData noAgent;
    m_tree.AddNodeFromData(m_level, nkRegion, region, TClusterData{}, noAgent, expanded);
}

void TAgentListFile::ReadCluster(const TXmlElement& data)
{
    TClusterData cluster;
    InitClusterData(cluster, m_settings, NextClusterIndex);
    int32_t index = 0;
    bool read = false;
    int expanded = 1;
    ReadInfoBlock(data, cluster.Info, cluster.Contact, index, read, expanded);
    TakeIndexRead(cluster.Index, index, read, NextClusterIndex);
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
    TAgentData noAgent;
    const TAgentTreeAddResult added = m_tree.AddNodeFromData(m_level, nkCluster, TRegionData{}, cluster, noAgent, expanded);
    if (added.Cluster && OnClusterRead)
        OnClusterRead(added.Cluster, cluster);
}

void TAgentListFile::ReadAgent(const TXmlElement& data)
{
    TAgentData agent;
    InitAgentData(agent, m_settings, m_instanceNo, NextAgentIndex);
    int32_t index = 0;
    bool read = false;
    int expanded = 1;
    ReadInfoBlock(data, agent.Info, agent.Contact, index, read, expanded);
    TakeIndexRead(agent.Index, index, read, NextAgentIndex);

    for (TXmlElement g = data.FirstChild(); !g.IsNull(); g = g.NextSibling()) {
        const QString tag = g.TagName();
        if (tag == QLatin1String("AGENT_PROTOCOL")) {
            bool ok = false;
            const int value = g.Text().trimmed().toInt(&ok);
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
                    server.ServerIndex = m_serverRemap.value(server.ServerIndex, server.ServerIndex);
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
                ReadBool(t, "bActive", tmpl->Active);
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
    const TAgentTreeAddResult added = m_tree.AddNodeFromData(m_level, nkAgent, TRegionData{}, TClusterData{}, agent, expanded);
    if (added.Agent)
        ++m_agents;
}

void TAgentListFile::WriteNagiosServerList(TXmlTextWriter& w, TSaveNotes& notes) const
{
    w.Start(ServerListName);
    NagiosServerList.withLock([&](std::vector<TNagiosServerRef>& items) {
        for (const TNagiosServerRef& s : items) {
            if (!s)
                continue;
            w.Start("ServerEntry");
            w.Text("iIdx", QString::number(s->Idx));
            w.Text("sName", s->Name);
            w.Text("sInfo", s->Info);
            w.Text("sUrl", s->Url);
            w.Text("sUser", s->User);
            w.Text("sPw", WritePassword(s->Password, s->PasswordKept, QStringLiteral("Nagios server ") + s->Name, notes));
            w.Text("iTimeout", QString::number(s->Timeout));
            w.Text("iInterval", QString::number(s->Interval));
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
    w.Text("AGENT_PROTOCOL", QString::number(a.Protocol));
    w.Start("AGENT_IPC");
    w.Text("SEND_IPC", BoolText(a.Ipc.SendStatus));
    w.Text("SEND_INTERVAL", QString::number(a.Ipc.SendInterval));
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
    w.Text("idxServer", QString::number(s.ServerIndex));
    w.Text("sHost", s.Host);
    w.Text("iTimeout", QString::number(s.Timeout));
    w.Text("iInterval", QString::number(s.Interval));
    w.Text("bDebug", BoolText(s.Debug));
    w.End();
    w.Start("NAGIOS_TEMPLATE");
    for (const TNagiosTemplateRef& t : *a.NagiosMon.Templates) {
        if (!t)
            continue;
        w.Start("NAGIOS_TEMPLATE_ENTRY");
        w.Text("sName", t->Name);
        w.Text("sInfo", t->Info);
        w.Text("monInterval", QString::number(t->Interval));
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
            WriteInfoBlock(w, NetworkData.Info, NetworkData.Contact, NetworkData.Index, true);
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
                    w.Text("CLUSTER_STATCOLS", QString::number(c.StatCols));
                    w.Text("CLUSTER_STATSIZE", QString::number(c.StatSize));
                    w.Text("CLUSTER_STATAUTO", BoolText(c.StatAuto));
                    w.Text("CLUSTER_SITECOLS", QString::number(c.SiteCols));
                    w.Text("CLUSTER_SITEAUTO", BoolText(c.SiteAuto));
                    w.End();
                    w.End();
                } else if (d.Kind == nkAgent && d.AgentEntry && d.AgentEntry->Agent) {
                    TVeskAgent& agent = *d.AgentEntry->Agent;
                    TAgentData data;
                    TNagiosTemplateList templates;
                    {
                        // The Nagios threads write run-time fields of the same templates.
                        auto lock = agent.LockNagios();
                        data = agent.Data;
                        for (const TNagiosTemplateRef& t : *agent.Data.NagiosMon.Templates) {
                            if (!t)
                                continue;
                            auto copy = std::make_shared<TNagiosTemplate>(*t);
                            copy->Requests = std::make_shared<TNagiosRequestList>();
                            for (const TNagiosRequestRef& r : *t->Requests)
                                if (r)
                                    copy->Requests->push_back(std::make_shared<TNagiosRequest>(*r));
                            templates.push_back(copy);
                        }
                    }
                    data.NagiosMon.Templates = std::make_shared<TNagiosTemplateList>(std::move(templates));
                    const QString tvPassword =
                        WritePassword(data.TvPassword, data.TvPasswordKept, QStringLiteral("agent ") + data.Info.Name, notes);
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
