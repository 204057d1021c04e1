#include "model/AgentListFile.h"

#include "common/GenRout.h"
#include "common/LogMessage.h"
#include "common/ModelGlobals.h"
#include "common/ModelInit.h"
#include "common/StoredPassword.h"
#include "model/AgentEntries.h"
#include "model/AgentTreeBuilder.h"

#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <charconv>
#include <cmath>

namespace {

// ---- reading ----

// The text of the first child element named name; empty (and no value) when absent or empty.
bool ChildText(const QDomElement& parent, const char* name, QString& text)
{
    const QDomElement e = parent.firstChildElement(QString::fromLatin1(name));
    if (e.isNull())
        return false;
    text = e.text();
    return !text.isEmpty();
}

void ReadText(const QDomElement& parent, const char* name, QString& field)
{
    QString text;
    if (ChildText(parent, name, text))
        field = text;
}

template <int N>
void ReadText(const QDomElement& parent, const char* name, TBoundedString<N>& field)
{
    QString text;
    if (ChildText(parent, name, text))
        field = text;
}

bool ReadInt(const QDomElement& parent, const char* name, int32_t& field)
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
void ReadSmallInt(const QDomElement& parent, const char* name, T& field)
{
    int32_t value = field;
    if (ReadInt(parent, name, value))
        field = static_cast<T>(value);
}

void ReadBool(const QDomElement& parent, const char* name, bool& field)
{
    int32_t value = 0;
    if (ReadInt(parent, name, value))
        field = value != 0;
}

// A decimal that does not read is "no position", never the real place 0.0.
void ReadFloat(const QDomElement& parent, const char* name, float& field)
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

void ReadInfoBlock(const QDomElement& data, TInfoData& info, TContactData& contact, int32_t& index, bool& indexRead, int& expanded)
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
    const QDomElement c = data.firstChildElement(QStringLiteral("CONTACT"));
    if (!c.isNull()) {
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
    if (read >= counter)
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

void WriteInfoBlock(QXmlStreamWriter& w, const TInfoData& info, const TContactData& contact, int32_t index, bool expanded)
{
    w.writeTextElement("IDX", QString::number(index));
    w.writeTextElement("EXPANDED", BoolText(expanded));
    w.writeTextElement("NAME", info.Name);
    w.writeTextElement("SHORTNAME", info.ShortName);
    w.writeTextElement("INFO", info.Info);
    w.writeTextElement("DESCRIPTION", info.Description);
    w.writeTextElement("LINK", info.Link);
    w.writeTextElement("TAG", QString::number(info.Tag));
    w.writeTextElement("VERSION", info.Version);
    w.writeTextElement("MIBVERSION", info.MibVersion);
    w.writeStartElement("CONTACT");
    w.writeTextElement("NAME", contact.Name);
    w.writeTextElement("EMAIL", contact.EMail);
    w.writeTextElement("PHONE", contact.Phone);
    w.writeEndElement();
}

// Writes the document that body produces to fileName through a temporary file in the same folder,
// readable by the user only. The old file stays as it was unless the new one is complete.
bool WriteDocumentFile(const QString& fileName, const std::function<bool(QXmlStreamWriter&, QString&)>& body, QString* error)
{
    if (fileName.isEmpty())
        return true;
    QString why;
    QByteArray bytes;
    {
        QXmlStreamWriter w(&bytes);
        w.setAutoFormatting(true);
        w.setAutoFormattingIndent(2);
        w.writeStartDocument();
        if (body(w, why)) {
            w.writeEndDocument();
            if (w.hasError())
                why = QStringLiteral("the document could not be built");
        }
    }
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

TAgentListFile::TAgentListFile(IAgentTreeBuilder& tree, const TSettings& settings, int instanceNo, QString cipherPassword)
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

QString TAgentListFile::ReadPassword(const QDomElement& parent, const char* name, const QString& current) const
{
    QString text;
    if (!ChildText(parent, name, text))
        return current;
    QString plain;
    // Text that is no stored-password text is a password kept in the clear (an older file); it is
    // taken as it is and enciphered by the next save.
    if (TryDecryptString(text, m_cipherPassword, plain) && !plain.isEmpty())
        return plain;
    return text;
}

QString TAgentListFile::WritePassword(const QString& plain, bool& ok) const
{
    if (plain.isEmpty())
        return QString();
    const QString stored = EncryptString(plain, m_cipherPassword);
    if (stored.isEmpty())
        ok = false; // never fall back to the clear text
    return stored;
}

void TAgentListFile::ReadNagiosServerList(const QDomElement& element)
{
    if (element.tagName() != QLatin1String(ServerListName))
        return;
    for (QDomElement e = element.firstChildElement(QStringLiteral("ServerEntry")); !e.isNull();
         e = e.nextSiblingElement(QStringLiteral("ServerEntry"))) {
        TNagiosServerRef server = NewNagiosServer(NextServerId);
        int32_t idx = 0;
        TakeIndexRead(server->Idx, idx, ReadInt(e, "iIdx", idx), NextServerId);
        ReadText(e, "sName", server->Name);
        ReadText(e, "sInfo", server->Info);
        ReadText(e, "sUrl", server->Url);
        ReadText(e, "sUser", server->User);
        server->Password = ReadPassword(e, "sPw", server->Password);
        ReadInt(e, "iTimeout", server->Timeout);
        ReadInt(e, "iInterval", server->Interval);
        ReadBool(e, "bAct", server->Active);

        const QString url = UpperAscii(server->Url);
        int32_t keptId = -1;
        bool idTaken = false;
        NagiosServerList.withLock([&](std::vector<TNagiosServerRef>& items) {
            for (const TNagiosServerRef& s : items) {
                if (!s)
                    continue;
                if (keptId < 0 && UpperAscii(s->Url) == url)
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

    // Agent lists come from outside: a document type declaration (and with it every entity
    // definition) is refused rather than resolved.
    QXmlStreamReader scan(bytes);
    while (!scan.atEnd()) {
        if (scan.readNext() == QXmlStreamReader::DTD)
            return fail(QStringLiteral("the file holds a document type declaration, which is not accepted"));
    }
    if (scan.hasError())
        return fail(QStringLiteral("the file is not well-formed XML (line %1, column %2: %3)")
                        .arg(scan.lineNumber())
                        .arg(scan.columnNumber())
                        .arg(scan.errorString()));
    QDomDocument doc;
    QString message;
    int line = 0;
    int column = 0;
    if (!doc.setContent(bytes, &message, &line, &column))
        return fail(QStringLiteral("the file is not well-formed XML (line %1, column %2: %3)").arg(line).arg(column).arg(message));
    const QDomElement root = doc.documentElement();
    if (root.tagName() != QLatin1String(RootName))
        return fail(QStringLiteral("the root element is not %1").arg(QLatin1String(RootName)));

    m_serverRemap.clear();
    m_agents = 0;
    const QDomElement first = root.firstChildElement();
    if (first.tagName() == QLatin1String(ServerListName))
        ReadNagiosServerList(first);
    m_tree.AddNetworkRoot();
    InitNetworkData(NetworkData);
    m_level = 0;
    Visit(first);
    result.Agents = m_agents;
    return result;
}

void TAgentListFile::Visit(QDomElement e)
{
    for (; !e.isNull(); e = e.nextSiblingElement()) {
        const QString tag = e.tagName();
        if (tag == QLatin1String("NETWORK")) {
            int32_t index = 0;
            bool read = false;
            int expanded = 1;
            ReadInfoBlock(e, NetworkData.Info, NetworkData.Contact, index, read, expanded);
            if (read)
                NetworkData.Index = index;
        } else if (tag == QLatin1String("REGION") || tag == QLatin1String("CLUSTER") || tag == QLatin1String("AGENT")) {
            bool ok = false;
            const int level = e.attribute(QStringLiteral("level")).trimmed().toInt(&ok);
            m_level = ok ? level : 0;
            Visit(e.firstChildElement());
        } else if (tag == QLatin1String("REGION_DATA")) {
            ReadRegion(e);
        } else if (tag == QLatin1String("CLUSTER_DATA")) {
            ReadCluster(e);
        } else if (tag == QLatin1String("AGENT_DATA")) {
            ReadAgent(e);
        }
    }
}

void TAgentListFile::ReadRegion(const QDomElement& data)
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

void TAgentListFile::ReadCluster(const QDomElement& data)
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

void TAgentListFile::ReadAgent(const QDomElement& data)
{
    TAgentData agent;
    InitAgentData(agent, m_settings, m_instanceNo, NextAgentIndex);
    int32_t index = 0;
    bool read = false;
    int expanded = 1;
    ReadInfoBlock(data, agent.Info, agent.Contact, index, read, expanded);
    TakeIndexRead(agent.Index, index, read, NextAgentIndex);

    for (QDomElement g = data.firstChildElement(); !g.isNull(); g = g.nextSiblingElement()) {
        const QString tag = g.tagName();
        if (tag == QLatin1String("AGENT_PROTOCOL")) {
            bool ok = false;
            const int value = g.text().trimmed().toInt(&ok);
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
            agent.TvPassword = ReadPassword(g, "PW", agent.TvPassword);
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
            const QDomElement s = g.firstChildElement(QStringLiteral("SERVER"));
            if (!s.isNull()) {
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
            const QDomElement list = g.firstChildElement(QStringLiteral("NAGIOS_TEMPLATE"));
            for (QDomElement t = list.firstChildElement(QStringLiteral("NAGIOS_TEMPLATE_ENTRY")); !t.isNull();
                 t = t.nextSiblingElement(QStringLiteral("NAGIOS_TEMPLATE_ENTRY"))) {
                TNagiosTemplateRef tmpl = NewNagiosTemplate(static_cast<int32_t>(agent.NagiosMon.Templates->size()));
                ReadText(t, "sName", tmpl->Name);
                ReadText(t, "sInfo", tmpl->Info);
                ReadInt(t, "monInterval", tmpl->Interval);
                ReadBool(t, "bActive", tmpl->Active);
                ReadText(t, "sId", tmpl->ShortName);
                ReadBool(t, "bListServReq", tmpl->ListRequestsInTree);
                const QDomElement requests = t.firstChildElement(QStringLiteral("RequestList"));
                for (QDomElement r = requests.firstChildElement(QStringLiteral("RequestList_ENTRY")); !r.isNull();
                     r = r.nextSiblingElement(QStringLiteral("RequestList_ENTRY"))) {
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

bool TAgentListFile::WriteNagiosServerList(QXmlStreamWriter& w) const
{
    bool ok = true;
    w.writeStartElement(ServerListName);
    NagiosServerList.withLock([&](std::vector<TNagiosServerRef>& items) {
        for (const TNagiosServerRef& s : items) {
            if (!s)
                continue;
            w.writeStartElement("ServerEntry");
            w.writeTextElement("iIdx", QString::number(s->Idx));
            w.writeTextElement("sName", s->Name);
            w.writeTextElement("sInfo", s->Info);
            w.writeTextElement("sUrl", s->Url);
            w.writeTextElement("sUser", s->User);
            w.writeTextElement("sPw", WritePassword(s->Password, ok));
            w.writeTextElement("iTimeout", QString::number(s->Timeout));
            w.writeTextElement("iInterval", QString::number(s->Interval));
            w.writeTextElement("bAct", BoolText(s->Active));
            w.writeEndElement();
        }
    });
    w.writeEndElement();
    return ok;
}

namespace {

// Writes one agent's data element.
void WriteAgentData(QXmlStreamWriter& w, const TAgentData& a, bool expanded, const QString& tvPassword)
{
    w.writeStartElement("AGENT_DATA");
    WriteInfoBlock(w, a.Info, a.Contact, a.Index, expanded);
    w.writeTextElement("AGENT_PROTOCOL", QString::number(a.Protocol));
    w.writeStartElement("AGENT_IPC");
    w.writeTextElement("SEND_IPC", BoolText(a.Ipc.SendStatus));
    w.writeTextElement("SEND_INTERVAL", QString::number(a.Ipc.SendInterval));
    w.writeEndElement();
    w.writeStartElement("AGENT_CONNECTION");
    w.writeTextElement("IP", a.Connect.IpAddress);
    w.writeTextElement("AUTOCONNECT", BoolText(a.Connect.AutoConnect));
    w.writeEndElement();
    w.writeStartElement("AGENT_MAP");
    w.writeTextElement("LAT", FloatText(a.Latitude));
    w.writeTextElement("LONG", FloatText(a.Longitude));
    w.writeEndElement();
    w.writeStartElement("AGENT_TEAMVIEWER");
    w.writeTextElement("ACTIVE", BoolText(a.TvActive));
    w.writeTextElement("ID", a.TvId);
    w.writeTextElement("PW", tvPassword);
    w.writeEndElement();
    w.writeStartElement("AGENT_RDP");
    w.writeTextElement("ACTIVE", BoolText(a.RdpActive));
    w.writeTextElement("IP_ACTIVE", BoolText(a.RdpUseIp));
    w.writeTextElement("IP", IntToIpStr(a.RdpIpAddress));
    w.writeTextElement("FILE", a.RdpFile);
    w.writeEndElement();
    w.writeStartElement("AGENT_NAGIOS_MONITORING");
    const TAgentNagiosServer& s = a.NagiosMon.Server;
    w.writeStartElement("SERVER");
    w.writeTextElement("sName", s.Name);
    w.writeTextElement("sInfo", s.Info);
    w.writeTextElement("idxServer", QString::number(s.ServerIndex));
    w.writeTextElement("sHost", s.Host);
    w.writeTextElement("iTimeout", QString::number(s.Timeout));
    w.writeTextElement("iInterval", QString::number(s.Interval));
    w.writeTextElement("bDebug", BoolText(s.Debug));
    w.writeEndElement();
    w.writeStartElement("NAGIOS_TEMPLATE");
    for (const TNagiosTemplateRef& t : *a.NagiosMon.Templates) {
        if (!t)
            continue;
        w.writeStartElement("NAGIOS_TEMPLATE_ENTRY");
        w.writeTextElement("sName", t->Name);
        w.writeTextElement("sInfo", t->Info);
        w.writeTextElement("monInterval", QString::number(t->Interval));
        w.writeTextElement("bActive", BoolText(t->Active));
        w.writeTextElement("sId", t->ShortName);
        w.writeTextElement("bListServReq", BoolText(t->ListRequestsInTree));
        w.writeStartElement("RequestList");
        for (const TNagiosRequestRef& r : *t->Requests) {
            if (!r)
                continue;
            w.writeStartElement("RequestList_ENTRY");
            w.writeTextElement("bActive", BoolText(r->Active));
            w.writeTextElement("sRequest", r->Service);
            w.writeTextElement("sName", r->Name);
            w.writeTextElement("sInfo", r->Info);
            w.writeEndElement();
        }
        w.writeEndElement();
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndElement();
}

} // namespace

bool TAgentListFile::SaveNagiosServerFile(const QString& fileName, QString* error) const
{
    return WriteDocumentFile(
        fileName,
        [&](QXmlStreamWriter& w, QString& why) {
            if (!WriteNagiosServerList(w))
                why = QStringLiteral("a password could not be enciphered");
            return why.isEmpty();
        },
        error);
}

bool TAgentListFile::SaveAgentList(const QString& fileName, QString* error) const
{
    return WriteDocumentFile(
        fileName,
        [&](QXmlStreamWriter& w, QString& why) {
            bool ok = true;
            w.writeStartElement(RootName);
            ok = WriteNagiosServerList(w);
            w.writeStartElement("NETWORK");
            w.writeAttribute("level", "0");
            WriteInfoBlock(w, NetworkData.Info, NetworkData.Contact, NetworkData.Index, true);
            w.writeEndElement();
            m_tree.ForEachNode([&](const TAgentTreeNode& node) {
                const TAgentTreeNodeData& d = node.Data;
                const bool expanded = d.Expanded != 0;
                const QString level = QString::number(d.Level);
                if (d.Kind == nkRegion && d.Region) {
                    w.writeStartElement("REGION");
                    w.writeAttribute("level", level);
                    w.writeStartElement("REGION_DATA");
                    WriteInfoBlock(w, d.Region->Info, d.Region->Contact, d.Region->Index, expanded);
                    w.writeEndElement();
                    w.writeEndElement();
                } else if (d.Kind == nkCluster && d.ClusterEntry && d.ClusterEntry->Cluster) {
                    const TClusterData& c = d.ClusterEntry->Cluster->Data;
                    w.writeStartElement("CLUSTER");
                    w.writeAttribute("level", level);
                    w.writeStartElement("CLUSTER_DATA");
                    WriteInfoBlock(w, c.Info, c.Contact, c.Index, expanded);
                    w.writeTextElement("CLUSTER_STATCOLS", QString::number(c.StatCols));
                    w.writeTextElement("CLUSTER_STATSIZE", QString::number(c.StatSize));
                    w.writeTextElement("CLUSTER_STATAUTO", BoolText(c.StatAuto));
                    w.writeTextElement("CLUSTER_SITECOLS", QString::number(c.SiteCols));
                    w.writeTextElement("CLUSTER_SITEAUTO", BoolText(c.SiteAuto));
                    w.writeEndElement();
                    w.writeEndElement();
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
                    const QString tvPassword = WritePassword(data.TvPassword, ok);
                    w.writeStartElement("AGENT");
                    w.writeAttribute("level", level);
                    WriteAgentData(w, data, expanded, tvPassword);
                    w.writeEndElement();
                }
            });
            w.writeEndElement();
            if (!ok)
                why = QStringLiteral("a password could not be enciphered");
            return why.isEmpty();
        },
        error);
}
