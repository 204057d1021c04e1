#include "TreeTestSupport.h"

#include "ModelTestSupport.h"

#include "common/StoredPassword.h"
#include "common/XmlTree.h"
#include "model/AgentEntries.h"
#include "model/AgentListFile.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <tuple>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

const QString Cipher = "Abcdefghijk1";

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// A model with one server, a region, a cluster and a Nagios agent with one template and request.
void BuildSmallModel(TTreeModel& m)
{
    TNagiosServerRef server = NewNagiosServer(m.Network.NextServerId);
    server->Name = "nag1";
    server->Info = "main server";
    server->Url = "https://nagios.example/nagios/";
    server->User = "viewer";
    server->Password = "s3cret";
    m.Network.NagiosServerList.Add(server);
    m.Network.NetworkData.Info.Description = "Network\r\nsecond line\r\n";
    TAgentTreeNode* region = m.AddRegion(m.Root(), "North");
    TAgentTreeNode* cluster = m.AddCluster(region, "Plant");
    TAgentData a = m.NewAgent("Pump");
    a.Info.Info = "pump house";
    a.Info.Tag = 4;
    a.Contact.Name = "Ops";
    a.Connect.IpAddress = "10.0.0.5";
    a.Connect.AutoConnect = true;
    a.Latitude = 52.52f;
    a.Longitude = 13.405f;
    a.TvId = "123 456";
    a.TvPassword = "tv<pw>&";
    a.RdpIpAddress = 0x0A000006;
    a.NagiosMon.Server.ServerIndex = server->Idx;
    a.NagiosMon.Server.Host = "pump-host";
    a.NagiosMon.Templates->push_back(MakeTemplate(0, true, true, {{true, "disk"}}));
    m.AddAgent(cluster, a);
}

// The file with every stored password replaced by its plain text, so that two saves (each with a
// fresh salt) compare equal when they hold the same passwords.
QString Unciphered(const QByteArray& bytes)
{
    QString text = QString::fromUtf8(bytes);
    static const QRegularExpression pw("<(sPw|PW)>([^<]*)</");
    QString out;
    qsizetype last = 0;
    for (auto it = pw.globalMatch(text); it.hasNext();) {
        const auto match = it.next();
        QString plain;
        const bool ok = TryDecryptString(match.captured(2), Cipher, plain);
        out += text.mid(last, match.capturedStart(2) - last) + (ok ? "plain:" + plain : "clear:" + match.captured(2));
        last = match.capturedEnd(2);
    }
    return out + text.mid(last);
}

// A file with a region at level 1 and a cluster at level 2, followed by body.
QByteArray ListWith(const QByteArray& body, const QByteArray& servers = QByteArray())
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Orvanta_Agent_List>\n<NagiosServer_List>" + servers
        + "</NagiosServer_List>\n<NETWORK level=\"0\"><IDX>0</IDX><NAME>Net</NAME></NETWORK>\n"
          "<REGION level=\"1\"><REGION_DATA><IDX>3</IDX><NAME>R</NAME></REGION_DATA></REGION>\n"
          "<CLUSTER level=\"2\"><CLUSTER_DATA><IDX>0</IDX><NAME>C</NAME></CLUSTER_DATA></CLUSTER>\n"
        + body + "\n</Orvanta_Agent_List>\n";
}

struct TLoaded {
    TTreeModel Model;
    TAgentListLoadResult Result;

    explicit TLoaded(const QByteArray& bytes, const char* name = "tolerant")
    {
        const QString path = TestEnv::freshDir(name) + "/CurrAgentList.xml";
        WriteAll(path, bytes);
        TAgentListFile file(Model.Tree, Model.Network, Model.Settings, 1, Cipher);
        Result = file.LoadAgentList(path);
    }
    std::vector<TAgentEntryRef> Agents() { return Model.Network.AgentList.Snapshot(); }
    TAgentData& Agent(std::size_t i) { return Model.Network.AgentList.Snapshot().at(i)->Agent->Data; }
};

TEST(AgentListFileTest, SmallListRoundTripGivesTheSameFile)
{
    const QString dir = TestEnv::freshDir("roundtrip");
    const QString first = dir + "/first.xml";
    const QString second = dir + "/second.xml";
    {
        TTreeModel m;
        BuildSmallModel(m);
        TAgentListFile file(m.Tree, m.Network, m.Settings, 1, Cipher);
        ASSERT_TRUE(file.SaveAgentList(first));
    }
    {
        TTreeModel m;
        TAgentListFile file(m.Tree, m.Network, m.Settings, 1, Cipher);
        const TAgentListLoadResult r = file.LoadAgentList(first);
        ASSERT_EQ(r.Status, TAgentListLoadStatus::Loaded) << r.Error.toStdString();
        EXPECT_EQ(r.Agents, 1);
        ASSERT_EQ(m.Network.AgentList.Count(), 1u);
        const TAgentData& a = m.Network.AgentList.Snapshot()[0]->Agent->Data;
        EXPECT_EQ(a.TvPassword, "tv<pw>&");
        EXPECT_EQ(a.Latitude, 52.52f);
        EXPECT_EQ(a.Connect.DisconnectReason, 1) << "AUTOCONNECT marks the agent for the start-up connect";
        ASSERT_EQ(a.NagiosMon.Templates->size(), 1u);
        EXPECT_EQ(a.NagiosMon.Templates->at(0)->Requests->at(0)->Service, "disk");
        ASSERT_EQ(m.Network.NagiosServerList.Count(), 1u);
        EXPECT_EQ(m.Network.NagiosServerList.Snapshot()[0]->Password, "s3cret");
        ASSERT_TRUE(file.SaveAgentList(second));
    }
    const QByteArray firstBytes = ReadAll(first);
    EXPECT_FALSE(firstBytes.contains("s3cret")) << "passwords are never stored in the clear";
    EXPECT_TRUE(firstBytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    EXPECT_EQ(firstBytes, ReadAll(second)) << "a list read and saved again is the same file, stored passwords included";
    EXPECT_TRUE(Unciphered(firstBytes).contains("<sPw>plain:s3cret</sPw>"));
    struct stat st {};
    ASSERT_EQ(stat(first.toLocal8Bit().constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "readable by the user only";
}

// The file's identity: a save that writes replaces it by a new file (a new inode).
std::pair<ino_t, long long> FileIdentity(const QString& path)
{
    struct stat st {};
    if (stat(QFile::encodeName(path).constData(), &st) != 0)
        return {0, -1};
    return {st.st_ino, static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec};
}

TEST(AgentListFileTest, AnUnchangedListIsNotWrittenAgainAndEveryChangeIs)
{
    const QString path = TestEnv::freshDir("unchanged") + "/CurrAgentList.xml";
    {
        TTreeModel m;
        BuildSmallModel(m);
        TAgentListFile file(m.Tree, m.Network, m.Settings, 1, Cipher);
        ASSERT_TRUE(file.SaveAgentList(path));
        const auto saved = FileIdentity(path);
        ASSERT_TRUE(file.SaveAgentList(path));
        EXPECT_EQ(FileIdentity(path), saved) << "unchanged since it was saved";
    }
    TTreeModel m;
    TAgentListFile file(m.Tree, m.Network, m.Settings, 1, Cipher);
    ASSERT_EQ(file.LoadAgentList(path).Status, TAgentListLoadStatus::Loaded);
    auto identity = FileIdentity(path);
    ASSERT_TRUE(file.SaveAgentList(path));
    EXPECT_EQ(FileIdentity(path), identity) << "unchanged since it was read";

    auto agent = [&] { return m.Network.AgentList.Snapshot().at(0)->Agent; };
    auto server = [&] { return m.Network.NagiosServerList.Snapshot().at(0); };
    auto node = [&m](TAgentTreeNodeKind kind) {
        for (TAgentTreeNode* n : m.Tree.DisplayOrder())
            if (n->Data.Kind == kind)
                return n;
        return static_cast<TAgentTreeNode*>(nullptr);
    };
    const std::vector<std::pair<const char*, std::function<void()>>> edits = {
        {"agent name", [&] { agent()->Data.Info.Name = "Pump 2"; }},
        {"agent address", [&] { agent()->Data.Connect.IpAddress = "10.0.0.9"; }},
        {"agent TeamViewer password", [&] { agent()->Data.TvPassword = "new tv"; }},
        {"template", [&] { agent()->Data.NagiosMon.Templates->at(0)->Interval = 77; }},
        {"request", [&] { agent()->Data.NagiosMon.Templates->at(0)->Requests->at(0)->Service = "load"; }},
        {"template added", [&] { agent()->Data.NagiosMon.Templates->push_back(MakeTemplate(1, false, false, {})); }},
        {"server password", [&] { server()->Password = "n3w"; }},
        {"server interval", [&] { server()->Interval = 33; }},
        {"server added", [&] { m.Network.NagiosServerList.Add(NewNagiosServer(m.Network.NextServerId)); }},
        {"network name", [&] { m.Network.NetworkData.Info.Name = "Net 2"; }},
        {"cluster columns", [&] { node(nkCluster)->Data.ClusterEntry->Cluster->Data.StatCols = 6; }},
        {"node folded", [&] { node(nkRegion)->Data.Expanded = 0; }},
        {"region added", [&] { m.AddRegion(m.Root(), "South"); }},
        {"region renamed", [&] { node(nkRegion)->Data.Region->Info.Name = "North 2"; }},
        {"agent added", [&] { m.AddAgent(node(nkCluster), m.NewAgent("Valve")); }},
        {"agent moved", [&] {
             TAgentTreeNode* valve = nullptr;
             for (TAgentTreeNode* n : m.Tree.DisplayOrder())
                 if (n->Data.Kind == nkAgent)
                     valve = n;
             ASSERT_TRUE(m.Tree.MoveNode(valve, node(nkCluster), 0));
         }},
    };
    for (const auto& [name, edit] : edits) {
        SCOPED_TRACE(name);
        edit();
        ASSERT_TRUE(file.SaveAgentList(path));
        EXPECT_NE(FileIdentity(path), identity) << "a change is written";
        identity = FileIdentity(path);
        EXPECT_EQ(QFileInfo(path).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
        ASSERT_TRUE(file.SaveAgentList(path));
        EXPECT_EQ(FileIdentity(path), identity) << "and the same list saved again is not";
    }
    // What another program changed in the file is put right by the next save, as before: a
    // changed value, bytes added at the end, the file cut short, an empty file.
    const QByteArray saved = ReadAll(path);
    const std::vector<std::pair<const char*, QByteArray>> foreign = {
        {"a value", QByteArray(saved).replace("Pump 2", "Pump 3")},
        {"bytes at the end", saved + "\n"},
        {"cut short", saved.left(saved.size() - 1)},
        {"the first half", saved.left(saved.size() / 2)},
        {"empty", QByteArray()},
    };
    for (const auto& [name, bytes] : foreign) {
        SCOPED_TRACE(name);
        WriteAll(path, bytes);
        ::chmod(QFile::encodeName(path).constData(), 0600);
        identity = FileIdentity(path);
        ASSERT_TRUE(file.SaveAgentList(path));
        EXPECT_NE(FileIdentity(path), identity);
        EXPECT_EQ(ReadAll(path), saved);
    }
    // A file that others may read is written anew (readable by the user only) even when its bytes are the same.
    ::chmod(QFile::encodeName(path).constData(), 0644);
    identity = FileIdentity(path);
    ASSERT_TRUE(file.SaveAgentList(path));
    EXPECT_NE(FileIdentity(path), identity);
    EXPECT_EQ(QFileInfo(path).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
}

// A change far into a long list: the part before it, which matched the old file, is copied from
// there, and the result is the same file as one written afresh.
TEST(AgentListFileTest, AChangeFarIntoALongListGivesTheFileWrittenAfresh)
{
    const QString dir = TestEnv::freshDir("long-change");
    TTreeModel m;
    TAgentTreeNode* cluster = m.AddCluster(m.AddRegion(m.Root(), "R"), "C");
    for (int i = 0; i < 40; ++i)
        m.AddAgent(cluster, m.NewAgent(QString("agent-%1").arg(i)));
    TAgentListFile file(m.Tree, m.Network, m.Settings, 1, Cipher);
    ASSERT_TRUE(file.SaveAgentList(dir + "/list.xml"));
    ASSERT_GT(QFileInfo(dir + "/list.xml").size(), 4 << 16) << "several chunks";
    m.Network.AgentList.Snapshot().back()->Agent->Data.NagiosMon.Templates->back()->Name = "changed near the end";
    ASSERT_TRUE(file.SaveAgentList(dir + "/list.xml"));
    ASSERT_TRUE(file.SaveAgentList(dir + "/fresh.xml"));
    EXPECT_EQ(ReadAll(dir + "/list.xml"), ReadAll(dir + "/fresh.xml"));
    EXPECT_TRUE(ReadAll(dir + "/list.xml").contains("changed near the end"));
}

TEST(AgentListFileTest, LongTextsAreCutOnReadingAndLogged)
{
    TLogRecorder log;
    const QByteArray huge = QByteArray("n").repeated(MaxXmlText * 4);
    TLoaded l(ListWith("<AGENT level=\"3\"><AGENT_DATA><NAME>" + huge + "</NAME><SHORTNAME>0123456789abcdefghij</SHORTNAME>"
                       "<DESCRIPTION>" + huge + "</DESCRIPTION><AGENT_TEAMVIEWER><ID>" + QByteArray("7").repeated(300) +
                       "</ID></AGENT_TEAMVIEWER></AGENT_DATA></AGENT>"),
        "long-texts");
    ASSERT_EQ(l.Result.Status, TAgentListLoadStatus::Loaded);
    EXPECT_EQ(l.Agent(0).Info.Name.size(), MaxXmlText);
    EXPECT_EQ(l.Agent(0).Info.ShortName, "0123456789abcde") << "a field of bounded length keeps its length";
    EXPECT_EQ(l.Agent(0).Info.Description.size(), MaxXmlText + 2) << "cut, then ended with CR LF";
    EXPECT_EQ(l.Agent(0).TvId.str().size(), 255);
    EXPECT_EQ(log.Count("Load Agentlist CurrAgentList.xml: 2 texts were longer than their fields hold and cut to fit "
                        "(SHORTNAME to 15 characters, ID to 255 characters)"),
        1)
        << log.Lines().join('\n').left(2000).toStdString();
    // The texts that no field bounds are the operator's own: the caller is told, to keep the file.
    EXPECT_EQ(log.Count("Load Agentlist CurrAgentList.xml: 2 texts were longer than 65536 characters and cut to that "
                        "length (NAME, DESCRIPTION); the next save writes them so"),
        1);
    EXPECT_EQ(l.Result.LongTexts, 2);
    EXPECT_EQ(l.Result.LongTextsIn, QStringList({"NAME", "DESCRIPTION"}));
}

TEST(AgentListFileTest, TextsOfBlanksAloneAreKept)
{
    const QString path = TestEnv::freshDir("blanks") + "/CurrAgentList.xml";
    {
        TTreeModel m;
        BuildSmallModel(m);
        m.Network.AgentList.Snapshot().at(0)->Agent->Data.Info.Info = " ";
        m.Network.AgentList.Snapshot().at(0)->Agent->Data.NagiosMon.Templates->at(0)->Requests->at(0)->Name = "  ";
        TAgentListFile file(m.Tree, m.Network, m.Settings, 1, Cipher);
        ASSERT_TRUE(file.SaveAgentList(path));
    }
    TTreeModel m;
    TAgentListFile file(m.Tree, m.Network, m.Settings, 1, Cipher);
    ASSERT_EQ(file.LoadAgentList(path).Status, TAgentListLoadStatus::Loaded);
    EXPECT_EQ(m.Network.AgentList.Snapshot().at(0)->Agent->Data.Info.Info, " ");
    EXPECT_EQ(m.Network.AgentList.Snapshot().at(0)->Agent->Data.NagiosMon.Templates->at(0)->Requests->at(0)->Name, "  ");
}

TEST(AgentListFileTest, VersionsComeBackEmptyAndEmptiedTextsAsInitialValues)
{
    TLoaded l(ListWith("<AGENT level=\"3\"><AGENT_DATA><NAME>A</NAME><VERSION>9.1</VERSION><MIBVERSION>m</MIBVERSION>"
                       "<AGENT_NAGIOS_MONITORING><NAGIOS_TEMPLATE><NAGIOS_TEMPLATE_ENTRY><sName></sName>"
                       "</NAGIOS_TEMPLATE_ENTRY></NAGIOS_TEMPLATE></AGENT_NAGIOS_MONITORING></AGENT_DATA></AGENT>"));
    ASSERT_EQ(l.Result.Status, TAgentListLoadStatus::Loaded);
    EXPECT_EQ(l.Agent(0).Info.Version, "");
    EXPECT_EQ(l.Agent(0).Info.MibVersion, "");
    EXPECT_EQ(l.Agent(0).NagiosMon.Templates->at(0)->Name, "template_00");
    EXPECT_EQ(l.Model.Network.NetworkData.Info.Description, "Network Description");
}

struct TTolerance {
    const char* Name;
    QByteArray Agent; // the AGENT_DATA children after NAME
    std::function<void(TLoaded&)> Check;
};

class ToleranceTest : public testing::TestWithParam<TTolerance> {};

TEST_P(ToleranceTest, ReadsWhatItCanAndGoesOn)
{
    TLoaded l(ListWith("<AGENT level=\"3\"><AGENT_DATA><NAME>A</NAME>" + GetParam().Agent
        + "</AGENT_DATA></AGENT>\n<AGENT level=\"3\"><AGENT_DATA><NAME>B</NAME></AGENT_DATA></AGENT>"));
    ASSERT_EQ(l.Result.Status, TAgentListLoadStatus::Loaded) << l.Result.Error.toStdString();
    ASSERT_EQ(l.Agents().size(), 2u) << "the rest of the file is still read";
    GetParam().Check(l);
}

INSTANTIATE_TEST_SUITE_P(Values, ToleranceTest,
    testing::Values(
        TTolerance{"lat_not_a_number", "<AGENT_MAP><LAT>abc</LAT><LONG>7.5</LONG></AGENT_MAP>",
            [](TLoaded& l) {
                EXPECT_EQ(l.Agent(0).Latitude, UndefinedCoordinate) << "undefined, not the real place 0.0";
                EXPECT_EQ(l.Agent(0).Longitude, 7.5f);
            }},
        TTolerance{"tag_not_a_number", "<TAG>abc</TAG>", [](TLoaded& l) { EXPECT_EQ(l.Agent(0).Info.Tag, -1); }},
        TTolerance{"send_interval_not_a_number", "<AGENT_IPC><SEND_IPC>1</SEND_IPC><SEND_INTERVAL>x</SEND_INTERVAL></AGENT_IPC>",
            [](TLoaded& l) {
                EXPECT_EQ(l.Agent(0).Ipc.SendInterval, 5);
                EXPECT_TRUE(l.Agent(0).Ipc.SendStatus);
            }},
        TTolerance{"monitoring_before_rdp",
            "<AGENT_NAGIOS_MONITORING><SERVER><sHost>h</sHost></SERVER></AGENT_NAGIOS_MONITORING>"
            "<AGENT_RDP><ACTIVE>1</ACTIVE><IP>10.1.2.3</IP></AGENT_RDP>",
            [](TLoaded& l) {
                EXPECT_EQ(l.Agent(0).NagiosMon.Server.Host, "h");
                EXPECT_TRUE(l.Agent(0).RdpActive);
                EXPECT_EQ(l.Agent(0).RdpIpAddress, 0x0A010203u);
            }},
        TTolerance{"plain_password", "<AGENT_TEAMVIEWER><PW>clear-text</PW></AGENT_TEAMVIEWER>",
            [](TLoaded& l) { EXPECT_EQ(l.Agent(0).TvPassword, "clear-text"); }},
        TTolerance{"no_templates_gives_twenty", "",
            [](TLoaded& l) { EXPECT_EQ(l.Agent(0).NagiosMon.Templates->size(), 20u); }},
        TTolerance{"bad_bool_keeps_value", "<AGENT_CONNECTION><AUTOCONNECT>yes</AUTOCONNECT><IP>1.2.3.4</IP></AGENT_CONNECTION>",
            [](TLoaded& l) {
                EXPECT_FALSE(l.Agent(0).Connect.AutoConnect);
                EXPECT_EQ(l.Agent(0).Connect.IpAddress, "1.2.3.4");
            }}),
    [](const testing::TestParamInfo<TTolerance>& info) { return std::string(info.param.Name); });

TEST(AgentListFileTest, ClusterCountsOfZeroOrLessReadAsDefaults)
{
    TLoaded l(ListWith("<CLUSTER level=\"2\"><CLUSTER_DATA><NAME>Z</NAME><CLUSTER_STATCOLS>0</CLUSTER_STATCOLS>"
                       "<CLUSTER_STATSIZE>-2</CLUSTER_STATSIZE><CLUSTER_SITECOLS>0</CLUSTER_SITECOLS></CLUSTER_DATA></CLUSTER>"));
    ASSERT_EQ(l.Model.Network.ClusterList.size(), 2u);
    const TClusterData& c = l.Model.Network.ClusterList[1]->Cluster->Data;
    EXPECT_EQ(c.StatCols, 3);
    EXPECT_EQ(c.StatSize, 3);
    EXPECT_EQ(c.SiteCols, 1);
}

TEST(AgentListFileTest, NestedLayoutReadsLikeTheFlatOne)
{
    const QByteArray nested = "<?xml version=\"1.0\"?><Orvanta_Agent_List><NagiosServer_List/>"
                              "<NETWORK level=\"0\"><NAME>Net</NAME></NETWORK>"
                              "<REGION level=\"1\"><REGION_DATA><NAME>R</NAME></REGION_DATA>"
                              "  <CLUSTER level=\"2\"><CLUSTER_DATA><NAME>C</NAME></CLUSTER_DATA>"
                              "    <AGENT level=\"3\"><AGENT_DATA><NAME>A</NAME></AGENT_DATA></AGENT>"
                              "    <AGENT level=\"3\"><AGENT_DATA><NAME>B</NAME></AGENT_DATA></AGENT>"
                              "  </CLUSTER>"
                              "  <CLUSTER level=\"2\"><CLUSTER_DATA><NAME>D</NAME></CLUSTER_DATA></CLUSTER>"
                              "</REGION></Orvanta_Agent_List>";
    TLoaded l(nested, "nested");
    QStringList shape;
    for (const TAgentTreeNode* n : l.Model.Tree.DisplayOrder())
        shape << QString::number(n->Data.Level) + n->Data.Caption;
    EXPECT_EQ(shape.join(' '), "0Monitoring Network 1R 2C 3A 3B 2D");
    EXPECT_EQ(l.Model.Network.NetworkData.Info.Name, "Net");
}

TEST(AgentListFileTest, OrphansAndStrayLevels)
{
    const QByteArray body = "<AGENT level=\"5\"><AGENT_DATA><NAME>orphan</NAME></AGENT_DATA></AGENT>"
                            "<CLUSTER level=\"0\"><CLUSTER_DATA><NAME>zero</NAME></CLUSTER_DATA></CLUSTER>"
                            "<REGION level=\"x\"><REGION_DATA><NAME>nonumber</NAME></REGION_DATA></REGION>"
                            "<REGION level=\"-1\"><REGION_DATA><NAME>negative</NAME></REGION_DATA></REGION>"
                            "<AGENT><AGENT_DATA><NAME>nolevel</NAME></AGENT_DATA></AGENT>"
                            "<REGION level=\"1\"><REGION_DATA><NAME>R2</NAME></REGION_DATA></REGION>"
                            "<AGENT level=\"3\"><AGENT_DATA><NAME>late</NAME></AGENT_DATA></AGENT>";
    TLogRecorder log;
    TLoaded l(ListWith(body), "orphans");
    QStringList shape;
    for (const TAgentTreeNode* n : l.Model.Tree.DisplayOrder())
        shape << QString::number(n->Data.Level) + n->Data.Caption;
    // The agent at level 3 after a new region goes under the last cluster read before it.
    EXPECT_EQ(shape.join(' '), "0Monitoring Network 1R 2C 3late 1R2");
    EXPECT_EQ(l.Model.Network.ClusterList.size(), 1u) << "no model object for skipped elements";
    EXPECT_EQ(l.Model.Network.RegionList.size(), 2u);
    EXPECT_EQ(l.Model.Network.NextRegionIndex, 7) << "above the index read (3); the skipped regions and R2 drew 4 to 6";
    // Every element left out says so, whatever its level.
    EXPECT_EQ(log.Count("AGENT \"orphan\" at level 5 skipped: no node one level up"), 1);
    EXPECT_EQ(log.Count("CLUSTER \"zero\" at level 0 skipped: only the network stands at level 0"), 1);
    EXPECT_EQ(log.Count("REGION \"negative\" at level -1 skipped: only the network stands at level 0"), 1);
    EXPECT_EQ(log.Count("REGION \"nonumber\" at level \"x\" skipped: the level is no number"), 1);
    EXPECT_EQ(log.Count("AGENT \"nolevel\" at level \"\" skipped: the level is no number"), 1);
}

TEST(AgentListFileTest, DuplicateServersHandTheirAgentsToTheKeptOne)
{
    const QByteArray servers = "<ServerEntry><iIdx>5</iIdx><sUrl>http://N/nagios</sUrl></ServerEntry>"
                               "<ServerEntry><iIdx>6</iIdx><sUrl>http://n/NAGIOS</sUrl></ServerEntry>"
                               "<ServerEntry><iIdx>7</iIdx><sUrl>http://n/nagios/</sUrl><sPw>plain</sPw></ServerEntry>";
    TLoaded l(ListWith("<AGENT level=\"3\"><AGENT_DATA><NAME>A</NAME><AGENT_NAGIOS_MONITORING><SERVER><idxServer>6</idxServer>"
                       "</SERVER></AGENT_NAGIOS_MONITORING></AGENT_DATA></AGENT>",
                  servers),
        "servers");
    const auto list = l.Model.Network.NagiosServerList.Snapshot();
    ASSERT_EQ(list.size(), 2u) << "a URL differing only in case is dropped, a trailing slash is kept";
    EXPECT_EQ(list[0]->Idx, 5);
    EXPECT_EQ(list[1]->Idx, 7);
    EXPECT_EQ(list[1]->Password, "plain");
    EXPECT_EQ(list[0]->Name, "Nagios-Server_0") << "named after its temporary id";
    EXPECT_EQ(l.Model.Network.NextServerId, 8);
    EXPECT_EQ(l.Agent(0).NagiosMon.Server.ServerIndex, 5);
}

TEST(AgentListFileTest, ServerListNotFirstIsIgnored)
{
    const QByteArray bytes = "<Orvanta_Agent_List><NETWORK level=\"0\"/><NagiosServer_List><ServerEntry><sUrl>u</sUrl>"
                             "</ServerEntry></NagiosServer_List></Orvanta_Agent_List>";
    TLoaded l(bytes, "late-servers");
    EXPECT_EQ(l.Result.Status, TAgentListLoadStatus::Loaded);
    EXPECT_EQ(l.Model.Network.NagiosServerList.Count(), 0u);
}

TEST(AgentListFileTest, RefusedFilesCreateNothingAndStayOnDisk)
{
    const QByteArray good = ListWith("<AGENT level=\"3\"><AGENT_DATA><NAME>A</NAME></AGENT_DATA></AGENT>",
                                     "<ServerEntry><iIdx>4</iIdx><sUrl>http://n/nagios/</sUrl></ServerEntry>");
    const std::vector<std::pair<const char*, QByteArray>> cases = {
        {"truncated", good.left(good.size() / 2)},
        // Everything is read before the end turns out wrong: still nothing may be created.
        {"broken at the end", good + "<after/>"},
        {"cut before the root ends", good.left(good.lastIndexOf("</Orvanta_Agent_List>"))},
        {"wrong-root", "<Other_List><NETWORK level=\"0\"/></Other_List>"},
        {"doctype", "<?xml version=\"1.0\"?><!DOCTYPE Orvanta_Agent_List [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
                    "<Orvanta_Agent_List><NETWORK level=\"0\"><NAME>&x;</NAME></NETWORK></Orvanta_Agent_List>"},
        {"empty", ""},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        const QString path = TestEnv::freshDir(name) + "/CurrAgentList.xml";
        WriteAll(path, bytes);
        TTreeModel m;
        TAgentListFile file(m.Tree, m.Network, m.Settings, 1, Cipher);
        const TAgentListLoadResult r = file.LoadAgentList(path);
        EXPECT_EQ(r.Status, TAgentListLoadStatus::ReadFailed);
        EXPECT_FALSE(r.Error.isEmpty());
        EXPECT_TRUE(m.Tree.Empty());
        EXPECT_EQ(m.Network.AgentList.Count(), 0u);
        EXPECT_EQ(m.Network.NagiosServerList.Count(), 0u);
        EXPECT_EQ(m.Network.NextRegionIndex, 0) << "a refused file moves no counter";
        EXPECT_EQ(m.Network.NextAgentIndex, 0);
        EXPECT_EQ(m.Network.NextServerId, 0);
        EXPECT_EQ(ReadAll(path), bytes);
    }
    TTreeModel m;
    TAgentListFile file(m.Tree, m.Network, m.Settings, 1, Cipher);
    EXPECT_EQ(file.LoadAgentList(TestEnv::freshDir("missing") + "/none.xml").Status, TAgentListLoadStatus::Missing);
}

TEST(AgentListFileTest, TheImportCheckAcceptsWhatTheLoadAccepts)
{
    const QByteArray good = ListWith("<AGENT level=\"3\"><AGENT_DATA><NAME>A</NAME></AGENT_DATA></AGENT>");
    const std::vector<std::tuple<const char*, QByteArray, const char*>> cases = {
        {"an agent list", good, ""},
        {"truncated", good.left(good.size() / 2), "not well-formed"},
        {"wrong root", "<Other_List><NETWORK level=\"0\"/></Other_List>", "the root element is not Orvanta_Agent_List"},
        {"wrong root, not well-formed", "<Other_List>", "not well-formed"},
        {"doctype", "<!DOCTYPE Orvanta_Agent_List [<!ENTITY x \"y\">]><Orvanta_Agent_List/>", "document type declaration"},
        {"too deep", "<Orvanta_Agent_List>" + QByteArray("<a>").repeated(MaxXmlDepth) + QByteArray("</a>").repeated(MaxXmlDepth) +
                         "</Orvanta_Agent_List>",
         "deeper than"},
        {"empty", "", "not well-formed"},
    };
    for (const auto& [name, bytes, reason] : cases) {
        SCOPED_TRACE(name);
        QString why;
        EXPECT_EQ(TAgentListFile::CheckAgentListText(bytes, &why), QByteArray(reason).isEmpty());
        EXPECT_TRUE(why.contains(reason)) << why.toStdString();
    }
}

TEST(AgentListFileTest, FailedSavesAreReportedAndKeepThePreviousFile)
{
    TTreeModel m;
    BuildSmallModel(m);
    TAgentListFile file(m.Tree, m.Network, m.Settings, 1, Cipher);
    const QString dir = TestEnv::freshDir("failsave");

    // A folder that cannot exist: its parent is a regular file (root cannot get around that).
    WriteAll(dir + "/plainfile", "x");
    QString error;
    EXPECT_FALSE(file.SaveAgentList(dir + "/plainfile/CurrAgentList.xml", &error));
    EXPECT_FALSE(error.isEmpty());

    // A write that fails midway (file size limit, which binds root too) leaves the old file.
    const QString path = dir + "/CurrAgentList.xml";
    const QByteArray previous = "<previous/>\n";
    WriteAll(path, previous);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 512;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool saved512 = file.SaveAgentList(path, &error);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(saved512);
    EXPECT_EQ(ReadAll(path), previous);
    EXPECT_EQ(QDir(dir).entryList(QDir::Files), QStringList({"CurrAgentList.xml", "plainfile"})) << "no temporary file left";

    EXPECT_TRUE(file.SaveAgentList(QString())) << "an empty name writes nothing";
}

// A disk that fills up during a save (it takes the first page of the list, not the rest): the
// save fails with the system's reason, and the file there before stays as it was, with no
// temporary file beside it. The file is written while the document is still being built: a
// small list fails once it is built, a large one (megabytes) while it is.
TEST(AgentListFileTest, ASaveOntoADiskThatFillsUpSaysWhyAndKeepsThePreviousFile)
{
    if (!SmallDisk::Inside())
        return SmallDisk::RunInside();
    for (const qsizetype description : {qsizetype(20000), qsizetype(6) << 20}) {
        SCOPED_TRACE(description);
        TTreeModel m;
        BuildSmallModel(m);
        m.Network.NetworkData.Info.Description = QString(description, 'd') + "\r\n";
        TAgentListFile file(m.Tree, m.Network, m.Settings, 1, Cipher);
        const QString dir = SmallDisk::Folder("full");
        QFile::remove(dir + "filler");
        const QByteArray previous = "<previous/>\n";
        WriteAll(dir + "CurrAgentList.xml", previous);
        SmallDisk::Fill(dir, 4096);
        TLogRecorder log;
        QString error;
        EXPECT_FALSE(file.SaveAgentList(dir + "CurrAgentList.xml", &error));
        EXPECT_EQ(error, "the file could not be written completely (no space left on device)");
        EXPECT_EQ(log.Count("Save CurrAgentList.xml failed: " + error), 1) << log.Lines().join('\n').toStdString();
        EXPECT_EQ(ReadAll(dir + "CurrAgentList.xml"), previous);
        EXPECT_EQ(QDir(dir).entryList(QDir::Files), QStringList({"CurrAgentList.xml", "filler"})) << "no temporary file left";
    }
}

TEST(AgentListFileTest, ServerFileHoldsTheServerList)
{
    TTreeModel m;
    BuildSmallModel(m);
    TAgentListFile file(m.Tree, m.Network, m.Settings, 1, Cipher);
    const QString path = TestEnv::freshDir("srvfile") + "/nagios_srv.xml";
    ASSERT_TRUE(file.SaveNagiosServerFile(path));
    const QString text = Unciphered(ReadAll(path));
    EXPECT_TRUE(text.contains("<NagiosServer_List>\n  <ServerEntry>\n    <iIdx>0</iIdx>"));
    EXPECT_TRUE(text.contains("<sPw>plain:s3cret</sPw>"));
    EXPECT_EQ(QFileInfo(path).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
}

// Passwords enciphered under another key (a replaced cipher password file, another user's list)
// are kept byte for byte through a load and a save, so that the right key still reads them.
TEST(AgentListFileTest, ForeignKeyPasswordsAreKeptByteForByte)
{
    const QString foreign = "Other-key-12";
    const QString serverText = EncryptString("srv-secret", foreign);
    const QString agentText = EncryptString("tv-secret", foreign);
    ASSERT_TRUE(IsStoredPasswordText(serverText));
    const QString dir = TestEnv::freshDir("foreign-key");
    const QString path = dir + "/CurrAgentList.xml";
    TLogRecorder log;
    {
        TLoaded l(ListWith("<AGENT level=\"3\"><AGENT_DATA><NAME>Pump</NAME><AGENT_TEAMVIEWER><PW>" + agentText.toUtf8()
                               + "</PW></AGENT_TEAMVIEWER></AGENT_DATA></AGENT>",
                           "<ServerEntry><iIdx>4</iIdx><sName>main</sName><sUrl>http://n/</sUrl><sPw>" + serverText.toUtf8()
                               + "</sPw></ServerEntry>"),
                  "foreign-load");
        ASSERT_EQ(l.Result.Status, TAgentListLoadStatus::Loaded);
        EXPECT_EQ(l.Result.PasswordsKept, 2);
        EXPECT_EQ(l.Agent(0).TvPassword, "") << "not taken for a plain password";
        EXPECT_EQ(l.Model.Network.NagiosServerList.Snapshot()[0]->Password, "");
        const QStringList warnings = log.Lines().filter("cannot be deciphered");
        ASSERT_EQ(warnings.size(), 1) << log.Lines().join("\n").toStdString();
        EXPECT_TRUE(warnings[0].startsWith(QString::number(LOG_WARNING) + " "));
        EXPECT_TRUE(warnings[0].contains("Nagios server main") && warnings[0].contains("agent Pump"));
        EXPECT_FALSE(warnings[0].contains(serverText.left(20)));
        TAgentListFile file(l.Model.Tree, l.Model.Network, l.Model.Settings, 1, Cipher);
        ASSERT_TRUE(file.SaveAgentList(path));
    }
    const QByteArray saved = ReadAll(path);
    EXPECT_TRUE(saved.contains("<sPw>" + serverText.toUtf8() + "</sPw>"));
    EXPECT_TRUE(saved.contains("<PW>" + agentText.toUtf8() + "</PW>"));
    // The right key reads them back.
    TTreeModel m;
    TAgentListFile file(m.Tree, m.Network, m.Settings, 1, foreign);
    ASSERT_EQ(file.LoadAgentList(path).Status, TAgentListLoadStatus::Loaded);
    EXPECT_EQ(m.Network.NagiosServerList.Snapshot()[0]->Password, "srv-secret");
    EXPECT_EQ(m.Network.AgentList.Snapshot()[0]->Agent->Data.TvPassword, "tv-secret");
}

// Without a cipher password (its file unreadable) nothing is deciphered, nothing is enciphered
// under an empty key, and the file's texts go back as they were; a new password is not saved.
TEST(AgentListFileTest, WithoutCipherPasswordTheStoredTextsStayAsTheyAre)
{
    const QString stored = EncryptString("srv-secret", Cipher);
    const QString path = TestEnv::freshDir("no-cipher") + "/CurrAgentList.xml";
    WriteAll(path, ListWith("<AGENT level=\"3\"><AGENT_DATA><NAME>Pump</NAME><AGENT_TEAMVIEWER><PW>clear-tv</PW>"
                            "</AGENT_TEAMVIEWER></AGENT_DATA></AGENT>",
                            "<ServerEntry><sName>a</sName><sUrl>http://a/</sUrl><sPw>" + stored.toUtf8() + "</sPw></ServerEntry>"
                            "<ServerEntry><sName>b</sName><sUrl>http://b/</sUrl></ServerEntry>"));
    TLogRecorder log;
    TTreeModel m;
    TAgentListFile file(m.Tree, m.Network, m.Settings, 1, std::nullopt);
    ASSERT_EQ(file.LoadAgentList(path).Status, TAgentListLoadStatus::Loaded);
    const auto servers = m.Network.NagiosServerList.Snapshot();
    ASSERT_EQ(servers.size(), 2u);
    EXPECT_EQ(servers[0]->Password, "");
    EXPECT_EQ(m.Network.AgentList.Snapshot()[0]->Agent->Data.TvPassword, "clear-tv") << "a plain password is still a password";
    servers[1]->Password = "new-one"; // set in a dialog: cannot be enciphered now
    ASSERT_TRUE(file.SaveAgentList(path)) << "the rest of the list is saved";
    const QByteArray saved = ReadAll(path);
    EXPECT_TRUE(saved.contains("<sPw>" + stored.toUtf8() + "</sPw>"));
    EXPECT_TRUE(saved.contains("<PW>clear-tv</PW>"));
    EXPECT_FALSE(saved.contains("new-one"));
    EXPECT_EQ(log.Count("Nagios server b"), 1) << log.Lines().join("\n").toStdString();
}

// A character that XML 1.0 cannot hold is left out of the value, the drop is logged and the
// save goes through.
TEST(AgentListFileTest, CharactersXmlCannotHoldAreDroppedAndTheSaveGoesOn)
{
    const QString dir = TestEnv::freshDir("odd-chars");
    TLogRecorder log;
    {
        TTreeModel m;
        BuildSmallModel(m);
        TAgentData& a = m.Network.AgentList.Snapshot()[0]->Agent->Data;
        a.Info.Name = QString("Pu\vmp\f") + QChar(0x0001) + QChar(0xFFFE) + QChar(0xD800) + "!";
        a.Info.Info = QString::fromUtf8("keeps \t tab and \xF0\x9F\x98\x80");
        m.Network.NagiosServerList.Snapshot()[0]->Info = QString("x") + QChar(0x001B);
        TAgentListFile file(m.Tree, m.Network, m.Settings, 1, Cipher);
        ASSERT_TRUE(file.SaveAgentList(dir + "/CurrAgentList.xml"));
    }
    const QStringList lines = log.Lines().filter("characters that XML cannot hold");
    ASSERT_EQ(lines.size(), 1) << log.Lines().join("\n").toStdString();
    EXPECT_TRUE(lines[0].contains(" 6 ") && lines[0].contains("NAME") && lines[0].contains("sInfo")) << lines[0].toStdString();
    TTreeModel m;
    TAgentListFile file(m.Tree, m.Network, m.Settings, 1, Cipher);
    ASSERT_EQ(file.LoadAgentList(dir + "/CurrAgentList.xml").Status, TAgentListLoadStatus::Loaded);
    EXPECT_EQ(m.Network.AgentList.Snapshot()[0]->Agent->Data.Info.Name, "Pump!");
    EXPECT_EQ(m.Network.AgentList.Snapshot()[0]->Agent->Data.Info.Info, QString::fromUtf8("keeps \t tab and \xF0\x9F\x98\x80"));
    EXPECT_EQ(m.Network.NagiosServerList.Snapshot()[0]->Info, "x");
}

// A file nested deeper than the limit is refused like an unreadable one: no crash, nothing made.
TEST(AgentListFileTest, DeepNestingIsRefusedWithoutACrash)
{
    auto nested = [](int depth) {
        QByteArray open, close;
        for (int i = 0; i < depth; ++i) {
            open += "<AGENT level=\"3\">";
            close += "</AGENT>";
        }
        return ListWith(open + "<AGENT_DATA><NAME>deep</NAME></AGENT_DATA>" + close);
    };
    {
        TLoaded l(nested(40000), "deep-refused");
        EXPECT_EQ(l.Result.Status, TAgentListLoadStatus::ReadFailed);
        EXPECT_TRUE(l.Result.Error.contains("deeper than")) << l.Result.Error.toStdString();
        EXPECT_TRUE(l.Model.Tree.Empty());
        EXPECT_EQ(l.Model.Network.NagiosServerList.Count(), 0u);
    }
    TLoaded l(nested(MaxXmlDepth - 4), "deep-accepted"); // root, AGENT_DATA, NAME and the limit
    ASSERT_EQ(l.Result.Status, TAgentListLoadStatus::Loaded) << l.Result.Error.toStdString();
    EXPECT_EQ(l.Agents().size(), 1u);
}

TEST(AgentListFileTest, ServerIndexesAndTheirBindingsSurviveASave)
{
    const QByteArray servers = "<ServerEntry><iIdx>7</iIdx><sUrl>http://a/</sUrl></ServerEntry>"
                               "<ServerEntry><iIdx>9</iIdx><sUrl>http://b/</sUrl></ServerEntry>";
    auto agent = [](const char* name, const char* idx) {
        return QByteArray("<AGENT level=\"3\"><AGENT_DATA><NAME>") + name + "</NAME><AGENT_NAGIOS_MONITORING><SERVER><idxServer>" +
               idx + "</idxServer></SERVER></AGENT_NAGIOS_MONITORING></AGENT_DATA></AGENT>";
    };
    TLoaded l(ListWith(agent("A", "7") + agent("B", "9"), servers), "server-indexes");
    const auto list = l.Model.Network.NagiosServerList.Snapshot();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->Idx, 7);
    EXPECT_EQ(list[1]->Idx, 9);
    EXPECT_EQ(l.Model.Network.NextServerId, 10);
    const QString path = TestEnv::freshDir("server-indexes-saved") + "/CurrAgentList.xml";
    TAgentListFile file(l.Model.Tree, l.Model.Network, l.Model.Settings, 1, Cipher);
    ASSERT_TRUE(file.SaveAgentList(path));
    const QByteArray saved = ReadAll(path);
    EXPECT_TRUE(saved.contains("<iIdx>7</iIdx>") && saved.contains("<iIdx>9</iIdx>"));
    EXPECT_TRUE(saved.contains("<idxServer>7</idxServer>") && saved.contains("<idxServer>9</idxServer>"));
}

TEST(AgentListFileTest, TheHighestIndexStopsTheCountersInsteadOfWrapping)
{
    TLogRecorder log;
    TLoaded l(ListWith("<REGION level=\"1\"><REGION_DATA><IDX>2147483647</IDX><NAME>top</NAME></REGION_DATA></REGION>",
                       "<ServerEntry><iIdx>2147483647</iIdx><sUrl>http://a/</sUrl></ServerEntry>"
                       "<ServerEntry><sUrl>http://b/</sUrl></ServerEntry>"),
              "index-overflow");
    ASSERT_EQ(l.Result.Status, TAgentListLoadStatus::Loaded);
    EXPECT_EQ(l.Model.Network.NextRegionIndex, 2147483647);
    EXPECT_EQ(l.Model.Network.NextServerId, 2147483647);
    for (const TNagiosServerRef& s : l.Model.Network.NagiosServerList.Snapshot())
        EXPECT_GE(s->Idx, 0);
    EXPECT_EQ(l.Model.Registry->NewRegionData().Index, 2147483647) << "never negative";
    EXPECT_GE(log.Count("highest possible"), 2);
}

TEST(AgentListFileTest, AUrlWithAUserPartIsLoggedOnceWithoutItsPassword)
{
    TLogRecorder log;
    TLoaded l(ListWith("", "<ServerEntry><sName>main</sName><sUrl>http://viewer:T0pSecret@nagios.example/nagios/</sUrl>"
                           "</ServerEntry><ServerEntry><sName>other</sName><sUrl>http://nagios2.example/</sUrl></ServerEntry>"),
              "url-user");
    ASSERT_EQ(l.Result.Status, TAgentListLoadStatus::Loaded);
    const QStringList lines = log.Lines().filter("user part");
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith(QString::number(LOG_WARNING) + " Nagios server main"));
    EXPECT_FALSE(log.Lines().join("\n").contains("T0pSecret"));
}

} // namespace
