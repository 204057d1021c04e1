// Every stored field of every element of the agent list, set to a value other than its initial
// one, comes back from a save and a load; a reader line that is lost fails its own row.
#include "TreeTestSupport.h"

#include "model/AgentEntries.h"
#include "model/AgentListFile.h"
#include "model/VeskAgent.h"
#include "model/VeskCluster.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The saving file object and the loading ones are given this same value, so a file is read back
// with what it was written with.
const QString Cipher = "Zyxwvutsrq98";

// One stored field of a record: how to give it the n-th value of its own, and how to read it.
template <class T>
struct TField {
    const char* Name;
    // The number lets two records of one kind hold different values, so that a mix-up between them
    // shows. The setters of flags ignore it.
    std::function<void(T&, int)> Set;
    std::function<QString(const T&)> Get;
};

template <class T>
using TFields = std::vector<TField<T>>;

// Nine significant digits are enough to tell any two different float values apart, which the
// latitude and longitude need. A flag comes out as 0 or 1.
QString Num(double v)
{
    return QString::number(v, 'g', 9);
}

// Text fields get a value that names the field and the record, so that a value read into the
// wrong field shows.
#define TEXT_FIELD(T, path, name) \
    TField<T>{name, [](T& r, int n) { r.path = QString(name "-%1").arg(n); }, [](const T& r) { return QString(r.path); }}
// The base moves the value away from the one a new record holds, which SetAll checks: with base 11
// the two agents get 12 and 13.
#define INT_FIELD(T, path, name, base) \
    TField<T>{name, [](T& r, int n) { r.path = (base) + n; }, [](const T& r) { return Num(r.path); }}
// A flag has just one value besides its initial one, so it takes the opposite of what a
// default-constructed record holds and follows if that changes.
#define BOOL_FIELD(T, path, name) \
    TField<T>{name, [](T& r, int) { r.path = !T{}.path; }, [](const T& r) { return Num(r.path); }}

// Works for records that have both an Info and a Contact part. The description holds CR LF pairs
// inside and at its end, so a load that trims text or changes line breaks fails its row.
template <class T>
TFields<T> InfoFields()
{
    return {
        TEXT_FIELD(T, Info.Name, "NAME"),
        TField<T>{"SHORTNAME", [](T& r, int n) { r.Info.ShortName = QString("sn%1").arg(n); },
                  [](const T& r) { return QString(r.Info.ShortName); }},
        TEXT_FIELD(T, Info.Info, "INFO"),
        TField<T>{"DESCRIPTION", [](T& r, int n) { r.Info.Description = QString("line 1 of %1\r\nline 2\r\n").arg(n); },
                  [](const T& r) { return r.Info.Description; }},
        TEXT_FIELD(T, Info.Link, "LINK"),
        INT_FIELD(T, Info.Tag, "TAG", 40),
        TEXT_FIELD(T, Contact.Name, "CONTACT/NAME"),
        TEXT_FIELD(T, Contact.EMail, "CONTACT/EMAIL"),
        TEXT_FIELD(T, Contact.Phone, "CONTACT/PHONE"),
    };
}

// Each kind of record passes a base of its own, so the indexes never coincide: region 11, network
// 21, cluster 31, agents 51 and 52.
template <class T>
TFields<T> IndexedInfoFields(int base)
{
    TFields<T> fields = InfoFields<T>();
    // The base is captured by value because the setter is called after this function has returned.
    fields.insert(fields.begin(), TField<T>{"IDX", [base](T& r, int n) { r.Index = base + n; }, [](const T& r) { return Num(r.Index); }});
    return fields;
}

TFields<TClusterData> ClusterFields()
{
    TFields<TClusterData> f = IndexedInfoFields<TClusterData>(30);
    f.push_back(INT_FIELD(TClusterData, StatCols, "CLUSTER_STATCOLS", 5));
    f.push_back(INT_FIELD(TClusterData, StatSize, "CLUSTER_STATSIZE", 1));
    f.push_back(BOOL_FIELD(TClusterData, StatAuto, "CLUSTER_STATAUTO"));
    f.push_back(INT_FIELD(TClusterData, SiteCols, "CLUSTER_SITECOLS", 4));
    f.push_back(BOOL_FIELD(TClusterData, SiteAuto, "CLUSTER_SITEAUTO"));
    return f;
}

// The index of the bound server and the template list have no row here: Build sets them by hand
// and ExpectLoaded compares them apart.
TFields<TAgentData> AgentFields()
{
    TFields<TAgentData> f = IndexedInfoFields<TAgentData>(50);
    // The protocol has no counted value: both agents get apSnmp, and SetAll checks that this
    // differs from a new record. TvPassword holds the characters <, & and >, which have a meaning
    // in XML, so it comes back whole only if saving and loading keep them as text. The coordinates
    // move by whole degrees, so their fractions must survive as well.
    const TFields<TAgentData> more = {
        TField<TAgentData>{"AGENT_PROTOCOL", [](TAgentData& r, int) { r.Protocol = apSnmp; }, [](const TAgentData& r) { return Num(r.Protocol); }},
        BOOL_FIELD(TAgentData, Ipc.SendStatus, "SEND_IPC"),
        INT_FIELD(TAgentData, Ipc.SendInterval, "SEND_INTERVAL", 17),
        TField<TAgentData>{"AGENT_CONNECTION/IP", [](TAgentData& r, int n) { r.Connect.IpAddress = QString("10.9.8.%1").arg(n); },
                           [](const TAgentData& r) { return r.Connect.IpAddress; }},
        BOOL_FIELD(TAgentData, Connect.AutoConnect, "AUTOCONNECT"),
        TField<TAgentData>{"LAT", [](TAgentData& r, int n) { r.Latitude = 48.137154f + static_cast<float>(n); },
                           [](const TAgentData& r) { return Num(r.Latitude); }},
        TField<TAgentData>{"LONG", [](TAgentData& r, int n) { r.Longitude = -11.576124f - static_cast<float>(n); },
                           [](const TAgentData& r) { return Num(r.Longitude); }},
        BOOL_FIELD(TAgentData, TvActive, "AGENT_TEAMVIEWER/ACTIVE"),
        TField<TAgentData>{"AGENT_TEAMVIEWER/ID", [](TAgentData& r, int n) { r.TvId = QString("tv id %1").arg(n); },
                           [](const TAgentData& r) { return QString(r.TvId); }},
        TField<TAgentData>{"AGENT_TEAMVIEWER/PW", [](TAgentData& r, int n) { r.TvPassword = QString("tv<&>pw%1").arg(n); },
                           [](const TAgentData& r) { return QString(r.TvPassword); }},
        BOOL_FIELD(TAgentData, RdpActive, "AGENT_RDP/ACTIVE"),
        BOOL_FIELD(TAgentData, RdpUseIp, "IP_ACTIVE"),
        TField<TAgentData>{"AGENT_RDP/IP", [](TAgentData& r, int n) { r.RdpIpAddress = 0xC0A80100u + static_cast<uint32_t>(n); },
                           [](const TAgentData& r) { return Num(r.RdpIpAddress); }},
        TField<TAgentData>{"FILE", [](TAgentData& r, int n) { r.RdpFile = QString("/rdp/site%1.rdp").arg(n); },
                           [](const TAgentData& r) { return QString(r.RdpFile); }},
        TEXT_FIELD(TAgentData, NagiosMon.Server.Name, "SERVER/sName"),
        TEXT_FIELD(TAgentData, NagiosMon.Server.Info, "SERVER/sInfo"),
        TEXT_FIELD(TAgentData, NagiosMon.Server.Host, "sHost"),
        INT_FIELD(TAgentData, NagiosMon.Server.Timeout, "SERVER/iTimeout", 11),
        INT_FIELD(TAgentData, NagiosMon.Server.Interval, "SERVER/iInterval", 71),
        BOOL_FIELD(TAgentData, NagiosMon.Server.Debug, "bDebug"),
    };
    f.insert(f.end(), more.begin(), more.end());
    return f;
}

// Index has no row, because ExpectLoaded checks it against the template's place in the list. For n
// = 21, the second template of the second agent, the interval becomes 54.
TFields<TNagiosTemplate> TemplateFields()
{
    return {
        TEXT_FIELD(TNagiosTemplate, Name, "sName"),
        TEXT_FIELD(TNagiosTemplate, Info, "sInfo"),
        INT_FIELD(TNagiosTemplate, Interval, "monInterval", 33),
        BOOL_FIELD(TNagiosTemplate, Active, "bActive"),
        TField<TNagiosTemplate>{"sId", [](TNagiosTemplate& r, int n) { r.ShortName = QString("id%1").arg(n); },
                                [](const TNagiosTemplate& r) { return QString(r.ShortName); }},
        BOOL_FIELD(TNagiosTemplate, ListRequestsInTree, "bListServReq"),
    };
}

TFields<TNagiosRequest> RequestFields()
{
    return {
        BOOL_FIELD(TNagiosRequest, Active, "bActive"),
        TEXT_FIELD(TNagiosRequest, Service, "sRequest"),
        TEXT_FIELD(TNagiosRequest, Name, "sName"),
        TEXT_FIELD(TNagiosRequest, Info, "sInfo"),
    };
}

// Idx has no row: Build sets it after SetAll, and ExpectLoaded compares it by itself.
TFields<TNagiosServer> ServerFields()
{
    return {
        TEXT_FIELD(TNagiosServer, Name, "sName"),
        TEXT_FIELD(TNagiosServer, Info, "sInfo"),
        TField<TNagiosServer>{"sUrl", [](TNagiosServer& r, int n) { r.Url = QString("https://nagios%1.example/nagios/").arg(n); },
                              [](const TNagiosServer& r) { return r.Url; }},
        TEXT_FIELD(TNagiosServer, User, "sUser"),
        TEXT_FIELD(TNagiosServer, Password, "sPw"),
        INT_FIELD(TNagiosServer, Timeout, "iTimeout", 7),
        INT_FIELD(TNagiosServer, Interval, "iInterval", 91),
        BOOL_FIELD(TNagiosServer, Active, "bAct"),
    };
}

template <class T>
void SetAll(const TFields<T>& fields, T& record, int n)
{
    for (const TField<T>& f : fields) {
        f.Set(record, n);
        // Guards the test itself: if a value equalled the initial one, a field that is never read
        // back would still compare equal after the load.
        EXPECT_NE(f.Get(record), f.Get(T{})) << f.Name << ": the value must differ from the initial one";
    }
}

// Both sides go through the same getter, so only a difference between the records can fail a row.
// EXPECT lets the loop go on, so one run names each lost field.
template <class T>
void ExpectAll(const TFields<T>& fields, const T& expected, const T& loaded, const std::string& where)
{
    for (const TField<T>& f : fields)
        EXPECT_EQ(f.Get(loaded).toStdString(), f.Get(expected).toStdString()) << where << " " << f.Name;
}

// A copy that shares no template or request with the agent object made from it.
TAgentData Detached(const TAgentData& a)
{
    TAgentData copy = a;
    // The new list must be in place before the loop. The copied record still points to the list of
    // the original, and the loop would append to the list it walks.
    copy.NagiosMon.Templates = std::make_shared<TNagiosTemplateList>();
    for (const TNagiosTemplateRef& t : *a.NagiosMon.Templates) {
        auto tc = std::make_shared<TNagiosTemplate>(*t);
        // The copied template points to the original's requests until this line gives it a list of
        // its own.
        tc->Requests = std::make_shared<TNagiosRequestList>();
        for (const TNagiosRequestRef& r : *t->Requests)
            tc->Requests->push_back(std::make_shared<TNagiosRequest>(*r));
        copy.NagiosMon.Templates->push_back(tc);
    }
    return copy;
}

// Two servers with indexes other than 0 and 1, a region, a cluster and two agents, each agent
// bound to one server and holding two templates with two requests each.
struct TFullModel {
    // Holds values, not pointers, because the model they were built in is gone by the time a
    // loaded one is compared.
    std::vector<TNagiosServer> Servers;
    TNetworkData Network;
    TRegionData Region;
    TClusterData Cluster;
    std::vector<TAgentData> Agents;

    // Works from the top down, since each node is added under one made before it. The region,
    // cluster and agent records are copied into the members before the registry gets them, so the
    // expected values do not depend on what creating an entry does to a record.
    void Build(TTreeModel& m)
    {
        for (int n : {7, 9}) {
            TNagiosServerRef s = NewNagiosServer(m.Network.NextServerId);
            SetAll(ServerFields(), *s, n);
            // Must come before the copy is stored below. With 7 and 9 at places 0 and 1, a binding
            // that was saved or read as a list position would not match.
            s->Idx = n;
            m.Network.NagiosServerList.Add(s);
            Servers.push_back(*s);
        }
        SetAll(IndexedInfoFields<TNetworkData>(20), m.Network.NetworkData, 1);
        Network = m.Network.NetworkData;
        TRegionData region = m.Registry->NewRegionData();
        SetAll(IndexedInfoFields<TRegionData>(10), region, 1);
        Region = region;
        TAgentTreeNode* regionNode = m.Tree.AddRegionNode(m.Root(), m.Registry->CreateRegion(region), 0);
        TClusterData cluster = m.Registry->NewClusterData();
        SetAll(ClusterFields(), cluster, 1);
        Cluster = cluster;
        TAgentTreeNode* clusterNode = m.Tree.AddClusterNode(regionNode, m.Registry->CreateCluster(cluster), 0);
        for (int n : {1, 2}) {
            TAgentData a = m.Registry->NewAgentData();
            SetAll(AgentFields(), a, n);
            // Agent 1 is bound to index 7 and agent 2 to index 9.
            a.NagiosMon.Server.ServerIndex = Servers[static_cast<size_t>(n - 1)].Idx;
            for (int t = 0; t < 2; ++t) {
                TNagiosTemplateRef tmpl = NewNagiosTemplate(t);
                // Gives 10 and 11 for the first agent, 20 and 21 for the second, so no two
                // templates share their texts.
                SetAll(TemplateFields(), *tmpl, 10 * n + t);
                for (int r = 0; r < 2; ++r) {
                    TNagiosRequestRef req = NewNagiosRequest(tmpl.get());
                    // Owner and place can be read from the number: 211 is agent 2, template 1,
                    // request 1, the last two counted from 0. All eight numbers differ, so a
                    // request that ends up in another template shows.
                    SetAll(RequestFields(), *req, 100 * n + 10 * t + r);
                    tmpl->Requests->push_back(req);
                }
                a.NagiosMon.Templates->push_back(tmpl);
            }
            // Has to be taken before CreateAgent, which takes the templates over and leaves the
            // record's list empty.
            Agents.push_back(Detached(a));
            m.Tree.AddAgentNode(clusterNode, m.Registry->CreateAgent(a, clusterNode->Data.ClusterEntry), 0);
        }
    }

    // Compares the network's lists of a loaded model with what was built.
    void ExpectLoaded(TTreeModel& m, const std::string& pass) const
    {
        const auto servers = m.Network.NagiosServerList.Snapshot();
        // The sizes are asserted before anything is indexed. A failed ASSERT leaves only this
        // function; the test that called it goes on.
        ASSERT_EQ(servers.size(), Servers.size()) << pass;
        for (size_t i = 0; i < servers.size(); ++i) {
            EXPECT_EQ(servers[i]->Idx, Servers[i].Idx) << pass << " server " << i << " iIdx";
            ExpectAll(ServerFields(), Servers[i], *servers[i], pass + " server");
        }
        ExpectAll(IndexedInfoFields<TNetworkData>(20), Network, m.Network.NetworkData, pass + " network");
        ASSERT_EQ(m.Network.RegionList.size(), 1u) << pass;
        ExpectAll(IndexedInfoFields<TRegionData>(10), Region, *m.Network.RegionList[0], pass + " region");
        ASSERT_EQ(m.Network.ClusterList.size(), 1u) << pass;
        ExpectAll(ClusterFields(), Cluster, m.Network.ClusterList[0]->Cluster->Data, pass + " cluster");
        const auto agents = m.Network.AgentList.Snapshot();
        ASSERT_EQ(agents.size(), Agents.size()) << pass;
        // Agent i is also compared with server i: Build bound them in that order, so the order of
        // both lists must survive the load.
        for (size_t i = 0; i < agents.size(); ++i) {
            const TAgentData& loaded = agents[i]->Agent->Data;
            const TAgentData& built = Agents[i];
            const std::string where = pass + " agent " + std::to_string(i);
            ExpectAll(AgentFields(), built, loaded, where);
            // The binding still names the server it named before, by that server's own index.
            EXPECT_EQ(loaded.NagiosMon.Server.ServerIndex, servers.at(i)->Idx) << where << " idxServer";
            ASSERT_EQ(loaded.NagiosMon.Templates->size(), built.NagiosMon.Templates->size()) << where;
            for (size_t t = 0; t < built.NagiosMon.Templates->size(); ++t) {
                const TNagiosTemplate& lt = *loaded.NagiosMon.Templates->at(t);
                const TNagiosTemplate& bt = *built.NagiosMon.Templates->at(t);
                ExpectAll(TemplateFields(), bt, lt, where + " template");
                EXPECT_EQ(lt.Index, static_cast<int32_t>(t)) << where;
                ASSERT_EQ(lt.Requests->size(), bt.Requests->size()) << where;
                for (size_t r = 0; r < bt.Requests->size(); ++r)
                    ExpectAll(RequestFields(), *bt.Requests->at(r), *lt.Requests->at(r), where + " request");
            }
        }
        // Build itself never sets Expanded, so these nodes must come back with 0. Nodes of other
        // kinds are passed over.
        for (const TAgentTreeNode* node : m.Tree.DisplayOrder())
            if (node->Data.Kind == nkRegion || node->Data.Kind == nkCluster || node->Data.Kind == nkAgent) {
                EXPECT_EQ(node->Data.Expanded, 0) << pass << " EXPANDED of " << node->Data.Caption.toStdString();
            }
    }
};

TEST(AgentListRoundTrip, EveryStoredFieldComesBackAfterSaveAndLoad)
{
    const QString dir = TestEnv::freshDir("roundtrip-all");
    TFullModel built;
    {
        // The block ends the first model's life before a load starts, so nothing but the file can
        // carry values into the loaded model.
        TTreeModel m;
        built.Build(m);
        TAgentListFile file(m.Tree, m.Network, m.Settings, 1, Cipher);
        ASSERT_TRUE(file.SaveAgentList(dir + "/first.xml"));
    }
    // Twice: what a load gives must also survive its own save (the indexes and bindings above all).
    for (const char* pass : {"first.xml", "second.xml"}) {
        TTreeModel m;
        TAgentListFile file(m.Tree, m.Network, m.Settings, 1, Cipher);
        const TAgentListLoadResult r = file.LoadAgentList(dir + "/" + pass);
        ASSERT_EQ(r.Status, TAgentListLoadStatus::Loaded) << r.Error.toStdString();
        built.ExpectLoaded(m, pass);
        // The first pass writes the file that the second pass reads. The second pass writes over
        // it, and that result is not read again.
        ASSERT_TRUE(file.SaveAgentList(dir + "/second.xml"));
    }
}

} // namespace
