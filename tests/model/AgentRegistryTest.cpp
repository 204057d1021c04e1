/*
 * Exercises the agent registry on a small tree: creating, connecting, duplicating, moving and
 * deleting agents, finding entries, and the ticks of a cluster. TRegistryModel builds a region
 * with one cluster and installs TFakeViews as the registry's views, window and states, so that
 * what the registry asks of them is recorded. The tests call the registry, or change agents and
 * lists directly, and then compare the network's lists, the agents' data and those records. Within
 * one model the records keep growing, so a test clears them first or looks only at their end. A
 * reset that is handed to the window thread reaches the fake only when the test processes events.
 */
#include "TreeTestSupport.h"

#include "model/AgentEntries.h"

#include <QCoreApplication>
#include <QObject>

#include <functional>
#include <map>
#include <optional>
#include <tuple>
#include <type_traits>

#include <gtest/gtest.h>

namespace {

// Records what the registry asks of the window layer; status tiles are plain objects; the rest
// goes unanswered.
class TFakeViews : public TNoRegistryViews, public TNoRegistryWindow, public TNoRegistryStates {
public:
    // Owns the tiles that CreateStatusTile hands out as raw pointers. Each tile is allocated by
    // itself and none is removed, so those pointers stay valid while the fake lives, even when the
    // vector grows.
    std::vector<std::unique_ptr<QObject>> Tiles;
    // One value for each call in the order made, whichever agent it was for.
    std::vector<int> TileStates;
    // One common log in call order, so a test can also see what came last, such as "wait" followed
    // by "done".
    QStringList Calls;
    int TreeResets = 0;
    // SetAgentConnected reads through this pointer, so it must be set before the first agent
    // connects.
    TNetworkState* Network = nullptr; // the registry's

    QObject* CreateStatusTile(TAgentEntry& entry, const QString& name) override
    {
        entry.StatusTileMade = true; // a plain object: shown at once
        Tiles.push_back(std::make_unique<QObject>());
        Tiles.back()->setObjectName(name);
        return Tiles.back().get();
    }
    void SetStatusTileState(TAgentEntry&, int state) override { TileStates.push_back(state); }
    void AddToShownViews(TAgentEntry&, TClusterEntry&) override { Calls << "add"; }
    void RemoveFromShownViews(TAgentEntry&, TClusterEntry&) override { Calls << "remove"; }
    // The entry carries the agent count read from inside the call: "checked:2" means that two
    // agents were listed and that the list could be read at that moment.
    void SetAgentConnected(TAgentEntry& entry, bool connected, const TAgentNodeFound&) override
    {
        // A handler that looks the registry up again, as the tree does.
        Calls << QString(connected ? "checked:" : "unchecked:") + QString::number(Network->AgentList.Count());
        (void)entry;
    }
    void ResetAgentTreeState(TAgentEntry&) override { ++TreeResets; }
    void QueueAgentUpdate(TAgentEntry& entry) override { Queued << entry.Agent->Data.Info.Name; }
    // Agent names in the order the repaint asked for them, which lets a test check order as well
    // as membership.
    QStringList Queued;
    void ShowWaitForm() override { Calls << "wait"; }
    void HideWaitForm() override { Calls << "done"; }
};

struct TRegistryModel : TTreeModel {
    TFakeViews Views;
    TAgentTreeNode* Cluster = nullptr;

    // The fake gets its network and is installed before any region or cluster is made, so the
    // registry has its listeners from the first entry on.
    TRegistryModel()
    {
        Views.Network = &Network;
        Registry->SetViews(&Views);
        Registry->SetWindow(&Views);
        Registry->SetStates(&Views);
        Cluster = AddCluster(AddRegion(Root(), "R"), "C");
    }
    // Views belongs to this struct and is destroyed before the TTreeModel base that holds the
    // registry. Without these calls the registry would be left with pointers to a destroyed object
    // while the base is torn down.
    ~TRegistryModel()
    {
        Registry->SetViews(nullptr);
        Registry->SetWindow(nullptr);
        Registry->SetStates(nullptr);
    }
    // Returns a plain pointer that the caller does not own; a test that deletes the agent and
    // still needs the entry must hold a TAgentEntryRef.
    TAgentEntry* Add(TAgentData a) { return AddAgent(Cluster, std::move(a))->Data.AgentEntry; }
    // A duplicate, made as the tree frame makes it: the record's agent, its node, the announcement.
    TAgentEntry* Duplicate(TAgentTreeNode* clusterNode, TVeskAgent* source)
    {
        // The registry makes the record and calls back for the agent and its node. The callback
        // hands the entry out through its reference parameter and the node as its result, so both
        // have to be set.
        return Registry->DuplicateAgent(clusterNode, source, 3, [this](TAgentTreeNode* node, TAgentData& record, TAgentEntry*& entry) {
            entry = &Registry->CreateAgent(record, node->Data.ClusterEntry);
            return Tree.AddAgentNode(node, *entry, 1);
        });
    }
};

// The record comes without templates, so creation fills the list by itself. Each default template
// is off and already points back to its agent.
TEST(AgentRegistryTest, CreateAgentGivesTwentyDefaultTemplates)
{
    TRegistryModel m;
    TAgentEntry* e = m.Add(m.NewAgent("A"));
    const auto& templates = *e->Agent->Data.NagiosMon.Templates;
    // Asserted first, because front and back of an empty list would be undefined.
    ASSERT_EQ(templates.size(), 20u);
    EXPECT_EQ(templates.front()->Name, "template_00");
    EXPECT_EQ(templates.back()->Name, "template_19");
    for (const auto& t : templates) {
        EXPECT_FALSE(t->Active);
        EXPECT_EQ(t->Agent, e->Agent.get());
    }
    EXPECT_EQ(e->StatusTile->objectName(), "StatusViewFrame_" + QString::number(e->Agent->Data.Index));
    EXPECT_EQ(e->ClusterEntry, m.Cluster->Data.ClusterEntry);
    EXPECT_EQ(e->Agent->Data.Connect.DisconnectReason, 0);
}

TEST(AgentRegistryTest, CreateAgentTakesOverTheRecordsTemplates)
{
    TRegistryModel m;
    TAgentData a = m.NewAgent("A");
    for (int i = 0; i < 3; ++i)
        a.NagiosMon.Templates->push_back(MakeTemplate(i, false, true, {}));
    // Copies the list of pointers, not the templates. The comparison below is therefore one of
    // identity: the agent must hold the very same three objects, with no defaults added, and the
    // record's own list is left empty.
    const auto given = *a.NagiosMon.Templates;
    TAgentEntry* e = &m.Registry->CreateAgent(a, nullptr);
    EXPECT_EQ(*e->Agent->Data.NagiosMon.Templates, given);
    EXPECT_TRUE(a.NagiosMon.Templates->empty());
    for (const auto& t : given)
        EXPECT_EQ(t->Agent, e->Agent.get());
}

TEST(AgentRegistryTest, AutoConnectSettingMarksEveryNewAgent)
{
    TRegistryModel m;
    // Has to be set before the agent is created, because creation makes the mark. The record
    // itself says false, so the general setting alone leads to DisconnectReason 1, which
    // ConnectMarkedAgents then acts on.
    m.Settings.General.AgentAutoConnect = true;
    TAgentData a = m.NewAgent("A");
    a.Connect.AutoConnect = false;
    TAgentEntry* e = m.Add(a);
    EXPECT_EQ(e->Agent->Data.Connect.DisconnectReason, 1);
    m.Registry->ConnectMarkedAgents();
    EXPECT_TRUE(e->Agent->Connected());
}

TEST(AgentRegistryTest, NagiosAgentListFollowsConnections)
{
    TRegistryModel m;
    TAgentData a = m.NewAgent("N");
    // Both templates are on, but the first has a request with an empty service. The connect
    // switches that one off and leaves the second, with "disk", on.
    a.NagiosMon.Templates->push_back(MakeTemplate(0, true, true, {{true, ""}}));
    a.NagiosMon.Templates->push_back(MakeTemplate(1, true, true, {{true, "disk"}}));
    TAgentEntry* nagios = m.Add(a);
    TAgentEntry* snmp = m.Add(m.NewAgent("S", apSnmp));

    const int32_t index = nagios->Agent->Data.Index;
    m.Registry->ConnectAgentById(index, true);
    // The agent is already listed here, so a registry that simply appended would make the count 2.
    m.Registry->OnAgentConnected(nagios->Agent.get()); // a second connect event
    EXPECT_EQ(m.Network.NagiosAgentList.Count(), 1u);
    EXPECT_TRUE(m.Registry->IsNagiosAgent(*nagios));
    const auto& templates = *nagios->Agent->Data.NagiosMon.Templates;
    EXPECT_FALSE(templates[0]->Active) << "its only request has no service";
    EXPECT_TRUE(templates[1]->Active);
    EXPECT_TRUE(m.Views.Calls.contains("checked:2")) << "the connect handler could look the list up";

    // An SNMP agent connects as well but stays out of the Nagios list, so the count does not move.
    m.Registry->ConnectAgentById(snmp->Agent->Data.Index, false);
    EXPECT_EQ(m.Network.NagiosAgentList.Count(), 1u);
    EXPECT_FALSE(m.Registry->IsNagiosAgent(*snmp));

    m.Registry->DisconnectAgentById(index, 0, false);
    EXPECT_FALSE(nagios->Agent->Connected());
    EXPECT_EQ(m.Network.NagiosAgentList.Count(), 0u);
    EXPECT_FALSE(m.Registry->IsNagiosAgent(*nagios));
    m.Registry->ConnectAgentById(index, false);
    EXPECT_TRUE(m.Registry->IsNagiosAgent(*nagios)) << "listed again on the next connect";
    EXPECT_EQ(m.Network.NagiosAgentList.Count(), 1u);
    m.Registry->DisconnectAgentById(index, 0, false);
    // Even with an index that matches nothing, the wait form that was shown must be hidden again.
    // The last two log entries can only be checked as a pair because the call before passes false.
    m.Registry->DisconnectAgentById(999, 0, true); // no such agent
    EXPECT_EQ(m.Views.Calls.mid(m.Views.Calls.size() - 2), QStringList({"wait", "done"}));
}

// Each connect readies the records of the templates that are on, and only those: also after
// templates were switched off and on again between connects, or replaced by copies.
TEST(AgentRegistryTest, EveryConnectReadiesTheTemplatesThatAreOnNow)
{
    TRegistryModel m;
    TAgentData a = m.NewAgent("N");
    a.NagiosMon.Templates->clear();
    a.NagiosMon.Templates->push_back(MakeTemplate(0, true, true, {{true, "load"}}));
    a.NagiosMon.Templates->push_back(MakeTemplate(1, true, true, {{true, ""}}));
    a.NagiosMon.Templates->push_back(MakeTemplate(2, false, true, {{true, "disk"}}));
    TAgentEntry* entry = m.Add(a);
    const int32_t index = entry->Agent->Data.Index;
    // A reference to the agent's live list, so the helpers below also see templates that are
    // switched or replaced later in the test.
    TNagiosTemplateList& templates = *entry->Agent->Data.NagiosMon.Templates;
    // Every template as if it had run; a connect shows which ones it readied.
    const auto ran = [&] {
        for (const TNagiosTemplateRef& t : templates) {
            t->LastRun = 45000.0;
            t->Requests->at(0)->LastOk = 45000.0;
        }
    };
    // Connects, disconnects and reports for each place whether the template was readied, which
    // shows as LastRun being back at DateTimeNever. A template and its first request must be reset
    // together or not at all.
    const auto readied = [&] {
        m.Registry->ConnectAgentById(index, false);
        m.Registry->DisconnectAgentById(index, 0, false);
        std::vector<bool> result;
        for (const TNagiosTemplateRef& t : templates) {
            const bool anew = t->LastRun == DateTimeNever;
            EXPECT_EQ(anew, t->Requests->at(0)->LastOk == DateTimeNever) << "template " << t->Index;
            result.push_back(anew);
        }
        return result;
    };
    ran();
    // Template 0 is on with a service. Template 1 is on without one, so the connect switches it
    // off, and template 2 was off from the start.
    EXPECT_EQ(readied(), std::vector<bool>({true, false, false})) << "the one without a service is put off";
    EXPECT_FALSE(templates[1]->Active);
    // Agents loaded meanwhile with templates on leave the note of which of this one's are on.
    TAgentData other = m.NewAgent("O");
    other.NagiosMon.Templates->push_back(MakeTemplate(0, true, true, {{true, "load"}}));
    m.Add(other);
    {
        // The note is read under the agent's Nagios lock. Only the lowest bit is set, since of the
        // three templates just the one at place 0 is still on.
        auto lock = entry->Agent->LockNagios();
        EXPECT_EQ(entry->Agent->TemplatesLeftOn(), 0b001u);
    }
    ran();
    EXPECT_EQ(readied(), std::vector<bool>({true, false, false})) << "the same again";

    ran();
    // The flags are changed straight on the templates, without telling the registry. What the last
    // connect noted (only place 0 on) is now out of date, and the next connect must go by the
    // flags.
    templates[0]->Active = false;
    templates[2]->Active = true;
    EXPECT_EQ(readied(), std::vector<bool>({false, false, true})) << "switched over between connects";

    ran();
    // The service is given before the template is switched on; with an empty one the connect would
    // put it off again, as it did the first time.
    templates[1]->Requests->at(0)->Service = "swap";
    templates[1]->Active = true;
    EXPECT_EQ(readied(), std::vector<bool>({false, true, true}));

    // A copy of a template that is on, put in place of one that is off.
    ran();
    templates[1]->Active = false;
    EXPECT_EQ(readied(), std::vector<bool>({false, false, true}));
    TNagiosTemplateRef copy = std::make_shared<TNagiosTemplate>(*templates[2]);
    // Copying a template copies the pointer to its requests. Without a list of its own the copy
    // would share the request with template 2, and readying one would reset the other's request
    // too.
    copy->Requests = std::make_shared<TNagiosRequestList>(1, std::make_shared<TNagiosRequest>(*templates[2]->Requests->at(0)));
    // Place 0 was off at the last connect, and only the pointer in the list changes here. The copy
    // is on, so the next connect must find it at its new place, giving places 0 and 2.
    templates[0] = copy;
    ran();
    EXPECT_EQ(readied(), std::vector<bool>({true, false, true}));
}

TEST(AgentRegistryTest, FocusedConnectAndDisconnectDoNotLockTwice)
{
    TRegistryModel m;
    TAgentEntry* a = m.Add(m.NewAgent("A"));
    TAgentEntry* b = m.Add(m.NewAgent("B"));
    // The cluster node is the focus, so one call is meant for both of its agents.
    m.Tree.SetFocused(m.Cluster);
    m.Registry->ConnectFocusedAgents(true);
    EXPECT_TRUE(a->Agent->Connected());
    EXPECT_TRUE(b->Agent->Connected());
    m.Registry->ConnectFocusedAgents(false);
    EXPECT_FALSE(a->Agent->Connected());
    EXPECT_FALSE(b->Agent->Connected());
    // Over the whole connect and disconnect there is exactly one tile state for each agent, and
    // both are unknown.
    EXPECT_EQ(m.Views.TileStates, std::vector<int>({asUnknown, asUnknown}));
}

// A cluster's connect walks its agents while it asks for the memory of those ahead: every agent,
// however its list looks (a template on at another place, none on, an empty slot, the default list
// an agent without templates is given), is readied as alone, and the ones switched over between
// two connects as they are then.
TEST(AgentRegistryTest, AClusterConnectReadiesEachAgentsTemplatesAsTheyAreOn)
{
    TRegistryModel m;
    // Enough agents for the remainders by 3, 4, 5 and 7 to meet in many combinations.
    constexpr int agents = 41;
    std::vector<TAgentEntry*> entries;
    for (int i = 0; i < agents; ++i) {
        TAgentData a = m.NewAgent(QString("A%1").arg(i));
        a.NagiosMon.Templates->clear();
        // The index decides the shape of the list. Agent 6 stays empty and gets the defaults;
        // agent 3 has four templates and none on; agent 10 has an empty slot at place 1 and its
        // template on at place 2; for agent 5 the place that would be on is the empty slot, so
        // nothing is on.
        if (i % 7 != 6)
            for (int t = 0; t < 4; ++t)
                a.NagiosMon.Templates->push_back(t == 1 && i % 5 == 0 ? nullptr
                                                                      : MakeTemplate(t, t == i % 4 && i % 3 != 0, false, {{true, "load"}}));
        entries.push_back(m.Add(a));
    }
    // Marks all templates as having run, so that a later DateTimeNever can only come from a
    // connect. Empty slots and templates without requests have to be stepped over.
    const auto ran = [&] {
        for (TAgentEntry* e : entries)
            for (const TNagiosTemplateRef& t : *e->Agent->Data.NagiosMon.Templates)
                if (t) {
                    t->LastRun = 45000.0;
                    if (!t->Requests->empty())
                        t->Requests->front()->LastOk = 45000.0;
                }
    };
    // For each agent, the places it readied; they must be the places on.
    const auto connectAll = [&](const char* pass) {
        // Collected before the connect, because connecting switches off templates that have no
        // requests and the flags would no longer show the starting point.
        std::vector<std::vector<int>> on;
        for (TAgentEntry* e : entries) {
            on.emplace_back();
            for (const TNagiosTemplateRef& t : *e->Agent->Data.NagiosMon.Templates)
                if (t && t->Active && !t->Requests->empty()) // a template without requests goes off
                    on.back().push_back(t->Index);
        }
        m.Tree.SetFocused(m.Cluster);
        m.Registry->ConnectFocusedAgents(true);
        for (int i = 0; i < agents; ++i) {
            std::vector<int> readied;
            for (const TNagiosTemplateRef& t : *entries[i]->Agent->Data.NagiosMon.Templates)
                if (t && t->LastRun == DateTimeNever) {
                    if (!t->Requests->empty()) {
                        EXPECT_EQ(t->Requests->front()->LastOk, DateTimeNever) << pass << " agent " << i;
                    }
                    readied.push_back(t->Index);
                }
            EXPECT_TRUE(entries[i]->Agent->Connected()) << pass << " agent " << i;
            EXPECT_EQ(readied, on[i]) << pass << " agent " << i;
        }
        // Leaves the agents disconnected, so that the next pass makes real connects again.
        m.Registry->ConnectFocusedAgents(false);
    };
    ran();
    connectAll("first");
    ran();
    connectAll("again, with the notes of the first");
    // Flips the last template of every fourth agent directly. Agent 4, for example, had only place
    // 0 on and now has 0 and 3, which the notes of the earlier connects do not contain.
    for (int i = 0; i < agents; i += 4)
        if (!entries[i]->Agent->Data.NagiosMon.Templates->empty())
            if (const TNagiosTemplateRef& last = entries[i]->Agent->Data.NagiosMon.Templates->back())
                last->Active = !last->Active;
    ran();
    connectAll("switched over");
}

struct TTileCase {
    uint8_t Protocol;
    bool Connected;
    TAgentStatusBlock Block;
    int Expected;
};

TEST(AgentRegistryTest, StatusTileStates)
{
    // The arguments follow the order status, server error, host error, SNMP error; the rows below
    // are read by that order.
    auto block = [](int status, bool server, bool host, bool snmp) {
        TAgentStatusBlock b;
        b.Status = status;
        b.ServerError = server;
        b.HostError = host;
        b.SnmpError = snmp;
        return b;
    };
    // A disconnected agent shows unknown even when its status is fine. With Nagios a host error
    // gives the link error and an SNMP error is ignored. With SNMP it is the other way round: the
    // SNMP error counts, while server and host errors leave the plain status in place.
    const std::vector<TTileCase> cases = {
        {apNagios, false, block(asOk, false, false, false), asUnknown},
        {apNagios, true, block(asOk, false, true, false), asLinkError},
        {apNagios, true, block(asWarning, false, false, true), asWarning},
        {apSnmp, true, block(asOk, true, false, true), asLinkError},
        {apSnmp, true, block(asError, true, true, false), asError},
    };
    for (const TTileCase& c : cases) {
        TRegistryModel m;
        TAgentEntry* e = m.Add(m.NewAgent("A", c.Protocol));
        if (c.Connected)
            e->Agent->Connect();
        // Adding and connecting the agent may already have set tile states, so only those of the
        // update are kept.
        m.Views.TileStates.clear();
        m.Registry->UpdateAgentStatusView(e->Agent.get(), c.Block);
        EXPECT_EQ(m.Views.TileStates, std::vector<int>({c.Expected}));
    }
}

TEST(AgentRegistryTest, DuplicateCopiesDeeplyAndKeepsExtraTemplates)
{
    TRegistryModel m;
    TAgentData a = m.NewAgent("Source");
    a.Info.Info = "info";
    a.MailReceivers->push_back({"ops@example", "Ops"});
    // More templates than the 20 a new agent gets, with only the first one on.
    for (int i = 0; i < 25; ++i)
        a.NagiosMon.Templates->push_back(MakeTemplate(i, i == 0, true, {{true, "disk"}}));
    TAgentEntry* source = m.Add(a);

    TAgentEntry* copy = m.Duplicate(m.Cluster, source->Agent.get());
    ASSERT_NE(copy, nullptr);
    const TAgentData& d = copy->Agent->Data;
    // The name is made from the copy's own index; only the other texts come from the source.
    EXPECT_EQ(d.Info.Name, "Agent_" + QString::number(d.Index));
    EXPECT_EQ(d.Info.Info, "info");
    EXPECT_EQ(d.Connect.IpAddress, "127.0.0.1");
    ASSERT_EQ(d.NagiosMon.Templates->size(), 25u) << "the templates beyond the copy's 20 are appended";
    EXPECT_TRUE(d.NagiosMon.Templates->at(0)->Active);
    EXPECT_EQ(d.NagiosMon.Templates->at(24)->Agent, copy->Agent.get());

    // The copy's lists are changed in place. If copy and source shared a request or a receiver
    // list, the source would change with them.
    d.NagiosMon.Templates->at(0)->Requests->at(0)->Service = "changed";
    d.MailReceivers->at(0).Name = "changed";
    EXPECT_EQ(source->Agent->Data.NagiosMon.Templates->at(0)->Requests->at(0)->Service, "disk");
    EXPECT_EQ(source->Agent->Data.MailReceivers->at(0).Name, "Ops");
    EXPECT_EQ(m.Tree.FindAgentNode(copy)->Children.size(), 1u) << "template nodes rebuilt";
    // Without a cluster node to put the copy under, duplication gives a null entry.
    EXPECT_EQ(m.Duplicate(nullptr, source->Agent.get()), nullptr);
}

// A field of the agent record: set on a duplicate's source, read back as text.
struct TFieldCase {
    const char* Field;
    std::function<void(TAgentData&)> Set;
    std::function<QString(const TAgentData&)> Read;
};

// The constraint keeps this template to numbers and flags, so strings and lists go to the
// overloads below.
template <class T>
    requires std::is_arithmetic_v<T>
QString Text(T value)
{
    // Flags get words rather than 1 and 0, which is why the table of own values below spells
    // "false" and "true".
    if constexpr (std::is_same_v<T, bool>)
        return value ? "true" : "false";
    else
        return QString::number(value);
}
QString Text(const QString& value) { return value; }
template <int N>
QString Text(const TBoundedString<N>& value) { return value.str(); }
// Joins the contents, for example "555/Bob". Comparing the shared pointers would only tell whether
// it is the same list, not whether the receivers are equal.
QString Text(const std::shared_ptr<TAddrList>& list)
{
    QStringList lines;
    for (const TAddrEntry& e : *list)
        lines << e.Address + "/" + e.Name;
    return lines.join(',');
}

// The member path is used three times: as the name in messages, as the target of the setter and as
// the source of the reader. The lambdas capture nothing, so the value must not refer to a local
// variable.
#define AGENT_FIELD(path, value) \
    TFieldCase { #path, [](TAgentData& a) { a.path = value; }, [](const TAgentData& a) { return Text(a.path); } }

TEST(AgentRegistryTest, DuplicateTakesTheWholeRecordButWhatANewAgentHasOfItsOwn)
{
    TRegistryModel m;
    m.Settings.General.AgentAutoConnect = true; // a new agent is marked to connect; this source is not
    // Each set to what a new agent does not have, so that a copy shows it was carried.
    const std::vector<TFieldCase> carried = {
        AGENT_FIELD(Info.ShortName, "SN"), AGENT_FIELD(Info.Description, "two\nlines"),
        AGENT_FIELD(Info.Info, "info"), AGENT_FIELD(Info.Tag, 7), AGENT_FIELD(Info.Link, "http://site"),
        AGENT_FIELD(Contact.Name, "Ann"), AGENT_FIELD(Contact.EMail, "ann@site"),
        AGENT_FIELD(Contact.Phone, "123"), AGENT_FIELD(Connect.AutoConnect, false),
        AGENT_FIELD(SignMode, false), AGENT_FIELD(PollMode, false), AGENT_FIELD(ResetErrManually, true),
        AGENT_FIELD(StartDelay, 9), AGENT_FIELD(Latitude, 48.5f), AGENT_FIELD(Longitude, 9.25f),
        AGENT_FIELD(RdpActive, true), AGENT_FIELD(RdpFile, "a.rdp"), AGENT_FIELD(RdpUseIp, false),
        AGENT_FIELD(RdpIpAddress, 0x0A000001u), AGENT_FIELD(MailActive, true),
        AGENT_FIELD(MailCaption, "mail"), AGENT_FIELD(SmsActive, true), AGENT_FIELD(SmsTime, 11),
        AGENT_FIELD(SmsCount, 3), AGENT_FIELD(SmsCaption, "sms"), AGENT_FIELD(NotifyMode, 2),
        AGENT_FIELD(NotifyTime, 30), AGENT_FIELD(TvActive, true), AGENT_FIELD(TvId, "tv-id"),
        AGENT_FIELD(TvPassword, "tv-pw"), AGENT_FIELD(Protocol, apSnmp), AGENT_FIELD(Ipc.SendStatus, true),
        AGENT_FIELD(Ipc.IpcName, "map_9"), AGENT_FIELD(Ipc.SendInterval, 17),
        AGENT_FIELD(NagiosMon.Server.ServerIndex, 4), AGENT_FIELD(NagiosMon.Server.State, nsCritical),
        AGENT_FIELD(NagiosMon.Server.Interval, 120), AGENT_FIELD(NagiosMon.Server.Timeout, 8),
        AGENT_FIELD(NagiosMon.Server.Debug, true), AGENT_FIELD(NagiosMon.Server.Name, "srv"),
        AGENT_FIELD(NagiosMon.Server.Info, "srv info"), AGENT_FIELD(NagiosMon.Server.Host, "host-1"),
        {"SmsReceivers", [](TAgentData& a) { a.SmsReceivers->push_back({"555", "Bob"}); },
         [](const TAgentData& a) { return Text(a.SmsReceivers); }},
    };
    // What the new agent keeps of its own, and its value there.
    struct TOwnCase {
        // The inner case sets the source to something else than Own, and Own is the text the
        // duplicate must show in spite of that.
        TFieldCase Field;
        QString Own;
    };
    const std::vector<TOwnCase> own = {
        {AGENT_FIELD(Info.Version, "7"), ""},
        {AGENT_FIELD(Info.MibVersion, "0"), ""},
        {AGENT_FIELD(Status.Status, asError), "4"},
        {AGENT_FIELD(Status.HostError, true), "false"},
        {AGENT_FIELD(Connect.IpAddress, "10.0.0.1"), "127.0.0.1"},
        {AGENT_FIELD(Connect.DisconnectReason, 2), "0"},
        {AGENT_FIELD(SiteViewShow, false), "true"},
        {AGENT_FIELD(StatViewShow, false), "true"},
        {AGENT_FIELD(TvPasswordKept, "stored text"), ""}, // an undecipherable stored text stays with its source
        {AGENT_FIELD(Mib.Oid, "1.3.6"), ""},
        {AGENT_FIELD(Mib.FileName, "a.mib"), ""},
        {AGENT_FIELD(Ipc.LastSendTime, 45000.5), "0"},
    };

    TAgentData a = m.NewAgent("Source");
    // Index 7 is given although the template will stand at place 0: the copy must carry the index
    // as it is and not number it anew.
    TNagiosTemplateRef tmpl = MakeTemplate(7, true, false, {{true, "disk"}});
    tmpl->Interval = 60;
    tmpl->Name = "checks";
    tmpl->Info = "template info";
    tmpl->ShortName = "CHK";
    // From here on come run-time values that differ from those of a new template, so that one
    // carried over by mistake shows in the copy.
    tmpl->State = tmpl->PrevState = nsCritical;
    tmpl->LastOk = tmpl->LastRun = 45000.0;
    tmpl->ResultText = "result";
    tmpl->DispatchTick = 99;
    tmpl->AddLogged = true;
    TNagiosRequest& request = *tmpl->Requests->at(0);
    request.Info = "request info";
    request.State = request.PrevState = nsWarning;
    request.LastOk = 45000.0;
    request.PluginOutput = "output";
    a.NagiosMon.Templates->push_back(tmpl);
    TAgentEntry* source = m.Add(a);
    // Set on the agent itself: its creation starts the run-time parts anew.
    TAgentData set = source->Agent->Data;
    for (const TFieldCase& c : carried)
        c.Set(set);
    for (const TOwnCase& c : own)
        c.Field.Set(set);
    // The record goes in through SetData after creation, so values that creating an agent resets,
    // such as DisconnectReason 2, really are in the source when it is duplicated.
    source->Agent->SetData(set);
    TMonitorSlot& slot = source->Agent->MonitorSlots[0];
    // Filled by position, so a member added to or moved within TMonitorSlot changes what these
    // numbers mean. The copy must have 5, 6 and 2 as interval, configured value and template
    // index, and must not have the 4, 99 and 3.
    slot = {true, {}, 5, 4, 6, asError, 2, true, true, 99, 3};
    // A copy of a new agent's record, made under the same settings, as the measure for what a
    // field holds without being carried.
    const TAgentData fresh = m.Add(m.NewAgent("Fresh"))->Agent->Data;

    TAgentEntry* copy = m.Duplicate(m.Cluster, source->Agent.get());
    ASSERT_NE(copy, nullptr);
    const TAgentData& d = copy->Agent->Data;
    for (const TFieldCase& c : carried) {
        // Checks the table itself: if the source's value equalled the fresh one, the next line
        // would pass without anything having been copied.
        EXPECT_NE(c.Read(set), c.Read(fresh)) << c.Field << ": the case shows nothing";
        EXPECT_EQ(c.Read(d), c.Read(set)) << c.Field;
    }
    for (const TOwnCase& c : own) {
        EXPECT_NE(c.Field.Read(set), c.Own) << c.Field.Field << ": the case shows nothing";
        EXPECT_EQ(c.Field.Read(d), c.Own) << c.Field.Field;
    }
    EXPECT_NE(d.Index, source->Agent->Data.Index);
    EXPECT_EQ(d.Info.Name, "Agent_" + QString::number(d.Index));
    EXPECT_FALSE(d.Connect.Connected);

    // The template: its settings carried, its run-time state anew, its own requests.
    const TNagiosTemplate& t = *d.NagiosMon.Templates->at(0);
    EXPECT_NE(&t, tmpl.get());
    EXPECT_EQ(std::tuple(t.Active, t.Index, t.Interval, t.Name, t.Info, t.ShortName.str(), t.ListRequestsInTree),
              std::tuple(true, 7, 60, QString("checks"), QString("template info"), QString("CHK"), false));
    // The source was critical and had run; the copy starts unknown, never run, without a result
    // and with no dispatch tick at all.
    EXPECT_EQ(std::tuple(t.State, t.PrevState, t.LastOk, t.LastRun, t.ResultText, t.DispatchTick, t.AddLogged),
              std::tuple(nsUnknown, nsUnknown, DateTimeNever, DateTimeNever, QString(), std::optional<std::uint64_t>(), false));
    EXPECT_EQ(t.Agent, copy->Agent.get());
    ASSERT_EQ(t.Requests->size(), 1u);
    const TNagiosRequest& r = *t.Requests->at(0);
    EXPECT_EQ(std::tuple(r.Active, r.Service, r.Name, r.Info), std::tuple(true, QString("disk"), QString("disk"), QString("request info")));
    // The request must also point to the copied template and not back to the source's.
    EXPECT_EQ(std::tuple(r.State, r.PrevState, r.LastOk, r.PluginOutput, r.Template),
              std::tuple(nsUnknown, nsUnknown, DateTimeNever, QString(), &t));
    // The source has a single template, which replaces the content at place 0. From place 1 on the
    // defaults that the copy was created with remain.
    EXPECT_EQ(d.NagiosMon.Templates->at(1)->Name, "template_01") << "the copy's own template beyond the source's";

    // A monitoring slot: its settings carried, the rest the copy's own.
    const TMonitorSlot& s = copy->Agent->MonitorSlots[0];
    EXPECT_EQ(std::tuple(s.Active, s.Interval, s.ConfigValue, s.TemplateIndex), std::tuple(true, 5, 6, 2));
    EXPECT_EQ(std::tuple(s.TickCount, s.Status, s.NotifyMail, s.NotifySms, s.Threshold, s.GlobalState),
              std::tuple(0, asUnknown, false, false, 15, 1));
}

#undef AGENT_FIELD

TEST(AgentRegistryTest, TheRepaintTickFindsTheClustersAgentsAfterEveryAddMoveAndDelete)
{
    TRegistryModel m;
    TClusterEntry* cluster = m.Cluster->Data.ClusterEntry;
    TAgentTreeNode* otherNode = m.AddCluster(m.Cluster->Parent, "D");
    TAgentTreeNode* aNode = m.AddAgent(m.Cluster, m.NewAgent("A"));
    TAgentTreeNode* bNode = m.AddAgent(otherNode, m.NewAgent("B"));
    // Connects every listed agent that is not connected and marks them all as changed, in both
    // clusters, and then ticks only the first cluster. What is queued therefore shows which agents
    // the registry counts as belonging to it, and in which order.
    const auto repaint = [&] {
        m.Views.Queued.clear();
        for (const TAgentEntryRef& entry : m.Network.AgentList.Snapshot()) {
            if (!entry->Agent->Connected())
                entry->Agent->Connect();
            entry->Agent->Changed.store(true);
        }
        m.Registry->ClusterRepaintTick(cluster->Cluster.get());
        return m.Views.Queued;
    };
    EXPECT_EQ(repaint(), QStringList{"A"});
    EXPECT_EQ(repaint(), QStringList{"A"}) << "the same again with nothing changed";

    // No call tells the registry about a change here: adding the agent has to be enough for the
    // next tick to include it.
    m.AddAgent(m.Cluster, m.NewAgent("C"));
    EXPECT_EQ(repaint(), (QStringList{"A", "C"}));

    // The node is moved to place 0 of the cluster first and the registry is told afterwards. The
    // queue then follows the tree, B before A and C, and not the order in which the agents were
    // made.
    ASSERT_TRUE(m.Tree.MoveNode(bNode, m.Cluster, 0));
    m.Registry->OnAgentMoved(*bNode->Data.AgentEntry, otherNode->Data.ClusterEntry, cluster);
    EXPECT_EQ(repaint(), (QStringList{"B", "A", "C"}));

    // As the tree's deletion does it: the agent is given up and its node goes before the next tick.
    m.Registry->OnAgentDeleted(*aNode->Data.AgentEntry, cluster);
    m.Tree.ClearNodes(aNode, false);
    EXPECT_EQ(repaint(), (QStringList{"B", "C"}));
}

TEST(AgentRegistryTest, MovesDeletesAndStaleClusters)
{
    TRegistryModel m;
    TAgentEntry* e = m.Add(m.NewAgent("A"));
    TClusterEntry* cluster = m.Cluster->Data.ClusterEntry;
    m.Registry->OnAgentMoved(*e, cluster, cluster);
    EXPECT_TRUE(m.Views.Calls.isEmpty()) << "moving to the same cluster changes nothing";

    // This object never was in the cluster list, so both ticks must find no entry for it and
    // return without doing anything.
    TVeskCluster stale(99);
    m.Registry->ClusterRepaintTick(&stale); // a cluster that is no longer there
    m.Registry->ClusterTick(&stale);
    EXPECT_EQ(m.Registry->FindClusterEntry(&stale), nullptr);

    // Connecting puts the agent into the Nagios list too, so that the deletion has two lists to
    // clear.
    e->Agent->Connect();
    ASSERT_EQ(m.Network.NagiosAgentList.Count(), 1u);
    m.Registry->OnAgentDeleted(*e, cluster);
    EXPECT_EQ(m.Network.AgentList.Count(), 0u);
    EXPECT_EQ(m.Network.NagiosAgentList.Count(), 0u);
    EXPECT_EQ(TAgentRegistry::MaxAgentCount(), 200);
}

TEST(AgentRegistryTest, ResetAgentStateIsHandedToTheWindowThreadOnce)
{
    TRegistryModel m;
    TAgentEntry* e = m.Add(m.NewAgent("A"));
    m.Registry->ResetAgentState(e->Agent.get());
    // The second request finds the first one still pending and must not lead to a second reset.
    m.Registry->ResetAgentState(e->Agent.get());
    // Nothing has run yet: the reset waits in the event queue until processEvents. After that the
    // pending flag has to be clear, or later requests would be taken for repeats.
    EXPECT_EQ(m.Views.TreeResets, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(m.Views.TreeResets, 1);
    EXPECT_FALSE(e->Agent->ResetPending());
}

} // namespace

namespace {

TEST(AgentRegistryTest, AResetMarkedByTheMonitoringThreadReachesTheWindowThreadUnlessTheServerIsReadyAgain)
{
    TRegistryModel m;
    TAgentEntry* e = m.Add(m.NewAgent("A"));
    // The monitoring thread marks the agent itself, then hands it over.
    ASSERT_TRUE(e->Agent->MarkResetPending());
    // The mark is already set here, so this call must hand the reset over without treating the
    // mark as a sign that somebody else has done so.
    m.Registry->HandOverPendingReset(e->Agent.get());
    QCoreApplication::processEvents();
    EXPECT_EQ(m.Views.TreeResets, 1);
    EXPECT_FALSE(e->Agent->ResetPending());

    // The server became ready while the request waited: the fresh results stay.
    auto server = std::make_shared<TNagiosServer>();
    server->Idx = 7;
    server->Active = true;
    server->State = ssOk;
    server->Hosts.push_back(TNagiosHost{});
    m.Network.NagiosServerList.Add(server);
    {
        auto lock = e->Agent->LockNagios();
        e->Agent->Data.NagiosMon.Server.ServerIndex = 7;
    }
    ASSERT_TRUE(e->Agent->MarkResetPending());
    m.Registry->HandOverPendingReset(e->Agent.get());
    QCoreApplication::processEvents();
    // Still 1 from the first part: this reset was dropped on arrival. The flag is cleared all the
    // same, so a later reset can be marked.
    EXPECT_EQ(m.Views.TreeResets, 1);
    EXPECT_FALSE(e->Agent->ResetPending());
    m.Network.NagiosServerList.Remove(server);
}

} // namespace

namespace {

// The lookups by agent object, by index and by entry find what a walk of AgentList finds, also
// after agents were deleted from the middle of the list, added, or the list was changed directly.
TEST(AgentRegistryTest, LookupsFollowTheListAsItChanges)
{
    TRegistryModel m;
    std::vector<TAgentEntry*> entries;
    for (int i = 0; i < 5; ++i)
        entries.push_back(m.Add(m.NewAgent(QString("A%1").arg(i))));
    // Checks all three lookups for the listed entries. Those that are gone are looked up only by
    // entry, and the caller keeps them alive meanwhile.
    const auto expectListed = [&](const std::vector<TAgentEntry*>& listed, const std::vector<TAgentEntry*>& gone) {
        for (TAgentEntry* e : listed) {
            EXPECT_EQ(m.Registry->FindAgentEntry(e->Agent.get()).get(), e);
            EXPECT_EQ(m.Registry->FindAgentEntryById(e->Agent->Data.Index).get(), e);
            EXPECT_EQ(m.Registry->FindListedEntry(e).get(), e);
        }
        for (TAgentEntry* e : gone)
            EXPECT_EQ(m.Registry->FindListedEntry(e), nullptr);
    };
    expectListed(entries, {});

    // Also keeps the address in use. If the entry were freed, the agent added next could be placed
    // at the same address, and the lookup by entry would find that one.
    TAgentEntryRef keep = m.Registry->FindListedEntry(entries[1]); // outlives its deletion
    const int32_t deletedIndex = keep->Agent->Data.Index;
    m.Registry->OnAgentDeleted(*entries[1], m.Cluster->Data.ClusterEntry);
    EXPECT_EQ(m.Registry->FindAgentEntry(keep->Agent.get()), nullptr);
    EXPECT_EQ(m.Registry->FindAgentEntryById(deletedIndex), nullptr);
    TAgentEntry* added = m.Add(m.NewAgent("B"));
    expectListed({entries[0], entries[2], entries[3], entries[4], added}, {keep.get()});

    const TAgentEntryRef first = m.Registry->FindListedEntry(entries[0]);
    // Takes the entry out of the list without a call to the registry, so a lookup that relied only
    // on the registry's own notifications would still return it.
    m.Network.AgentList.Remove(first); // changed behind the registry's back
    EXPECT_EQ(m.Registry->FindAgentEntry(first->Agent.get()), nullptr);
    expectListed({entries[2], entries[3], entries[4], added}, {first.get()});
}

// The cluster lookups, which every cluster's ticks make each second, find what a walk of
// ClusterList finds, also after a cluster was deleted or the list was changed directly.
TEST(AgentRegistryTest, ClusterLookupsFollowTheListAsItChanges)
{
    TRegistryModel m;
    TAgentTreeNode* region = m.AddRegion(m.Root(), "R2");
    std::vector<TClusterEntry*> clusters{m.Cluster->Data.ClusterEntry};
    for (int i = 0; i < 3; ++i)
        clusters.push_back(m.AddCluster(region, QString("C%1").arg(i))->Data.ClusterEntry);
    const auto expectFound = [&](const std::vector<TClusterEntry*>& found) {
        for (TClusterEntry* c : found) {
            EXPECT_EQ(m.Registry->FindClusterEntry(c->Cluster.get()), c);
            EXPECT_EQ(m.Registry->FindClusterEntryById(c->Cluster->Data.Index), c);
        }
    };
    expectFound(clusters);

    const int32_t deletedIndex = clusters[1]->Cluster->Data.Index;
    // The test's own vector holds plain pointers, so the shared reference is fetched from the
    // list. It keeps the cluster object valid for the lookup after the deletion.
    const TClusterEntryRef kept = *std::find_if(m.Network.ClusterList.begin(), m.Network.ClusterList.end(),
                                                [&](const TClusterEntryRef& r) { return r.get() == clusters[1]; });
    m.Registry->OnClusterDeleted(clusters[1]);
    EXPECT_EQ(m.Registry->FindClusterEntry(kept->Cluster.get()), nullptr);
    EXPECT_EQ(m.Registry->FindClusterEntryById(deletedIndex), nullptr);
    expectFound({clusters[0], clusters[2], clusters[3]});

    const TClusterEntryRef first = m.Network.ClusterList.front();
    m.Network.ClusterList.erase(m.Network.ClusterList.begin()); // changed behind the registry's back
    EXPECT_EQ(m.Registry->FindClusterEntry(first->Cluster.get()), nullptr);
    expectFound({clusters[2], clusters[3]});
    // The entry returns at the end instead of the front, so a remembered position would lead to
    // another cluster.
    m.Network.ClusterList.push_back(first); // and back, at another place
    expectFound({clusters[0], clusters[2], clusters[3]});
}

} // namespace

// Agents disconnected together leave the Nagios list in one pass at the end, as one by one they
// would: what is reconnected meanwhile is listed once, at the end, where its connect put it.
TEST(AgentRegistryTest, AgentsDisconnectedTogetherLeaveTheNagiosListAsOneByOne)
{
    TRegistryModel m;
    std::vector<TAgentEntry*> agents;
    for (const char* name : {"A", "B", "C", "D"}) {
        TAgentData a = m.NewAgent(name);
        a.NagiosMon.Templates->push_back(MakeTemplate(0, true, true, {{true, "disk"}}));
        agents.push_back(m.Add(a));
        // Each connect appends its agent, which gives the list A, B, C, D before the batch starts.
        m.Registry->ConnectAgentById(agents.back()->Agent->Data.Index, false);
    }
    ASSERT_EQ(m.Network.NagiosAgentList.Count(), 4u);
    const auto index = [&](int i) { return agents[i]->Agent->Data.Index; };
    // Runs the calls as one batch. A and C are disconnected, A is connected again, then D goes. A
    // must count as not listed right after its disconnect, even though the list itself is cleaned
    // up only at the end.
    m.Registry->DisconnectMany([&] {
        m.Registry->DisconnectAgentById(index(0), 0, false);
        m.Registry->DisconnectAgentById(index(2), 0, false);
        EXPECT_FALSE(m.Registry->IsNagiosAgent(*agents[0]));
        m.Registry->ConnectAgentById(index(0), false);
        m.Registry->DisconnectAgentById(index(3), 0, false);
    });
    std::vector<TAgentEntry*> listed;
    for (const TAgentEntryRef& entry : m.Network.NagiosAgentList.Snapshot())
        listed.push_back(entry.get());
    // B never left and keeps its place; A is listed once, behind it, because its new connect came
    // later. A clean-up that dropped every agent disconnected during the batch would lose A.
    EXPECT_EQ(listed, (std::vector<TAgentEntry*>{agents[1], agents[0]}));
    EXPECT_TRUE(m.Registry->IsNagiosAgent(*agents[0]));
    EXPECT_FALSE(m.Registry->IsNagiosAgent(*agents[2]));
    EXPECT_FALSE(m.Registry->IsNagiosAgent(*agents[3]));

    // Outside such a batch each disconnect leaves the list at once.
    m.Registry->DisconnectAgentById(index(1), 0, false);
    EXPECT_EQ(m.Network.NagiosAgentList.Count(), 1u);
}

// A cluster whose agents were all at rest at its last tick skips its ticks (and posts no repaint)
// until some agent has work again: every kind of work is seen at the very next tick, for the
// agent it concerns and no other.
TEST(AgentRegistryTest, AClusterAtRestTicksAgainAtTheNextTickForEveryKindOfWork)
{
    TRegistryModel m;
    TClusterEntry* cluster = m.Cluster->Data.ClusterEntry;
    TVeskCluster& object = *cluster->Cluster;
    std::map<QString, TVeskAgent*> agents;
    for (const QString name : {"A", "B", "C"}) {
        TAgentData data = m.NewAgent(name);
        // Set explicitly because one of the cases below takes poll mode away and gives it back.
        data.PollMode = true;
        TVeskAgent* agent = m.Add(data)->Agent.get();
        agent->Connect();
        agents[name] = agent;
    }
    // One second of the cluster's life. Whether a repaint is due is asked before the monitor tick
    // and the repaint run, so the answer reflects what was changed before this tick.
    const auto tick = [&] {
        m.Views.Queued.clear();
        const bool due = object.RepaintDue(&object);
        object.NotifyTimerTick();
        m.Registry->ClusterRepaintTick(*cluster);
        return std::pair{due, m.Views.Queued};
    };
    // Connected agents warm up for five ticks; the first repaint queues the three.
    EXPECT_EQ(tick(), std::pair(true, QStringList({"A", "B", "C"})));
    // With the tick above this makes six; the seventh is the first one at which the cluster has to
    // be at rest.
    for (int i = 0; i < 5; ++i)
        tick();
    ASSERT_EQ(tick(), std::pair(false, QStringList())) << "at rest";

    // The rows run in sequence on the same agents and build on each other, so none can be moved or
    // dropped alone. A row with an empty change looks at what the row before it causes one tick
    // later.
    struct TCase {
        const char* What;
        std::function<void()> Change;
        bool Due; // the repaint tick posts
        QStringList Queued; // at the first tick after the change
        std::function<bool()> Seen; // after that tick
    };
    TMonitorSlot& slot = agents["A"]->MonitorSlots[0];
    // The error count of C goes 1, 2 and back to 0. The tick count of A's slot goes 1, 2, stays at
    // 2 while the record has no poll mode, and then reaches 3. A slot is written directly, which
    // nothing notices, so that row calls NoteWork itself; the error state and SetData need no such
    // call.
    const std::vector<TCase> cases = {
        {"a display to refresh", [&] { agents["B"]->Changed.store(true); }, true, {"B"}, [] { return true; }},
        {"an active error state is counted each second",
         [&] { agents["C"]->SetErrorState(true, agents["C"]->SnmpErr); }, true, {},
         [&] { return agents["C"]->SnmpErr.Count == 1; }},
        {"the error state's second count", [] {}, true, {}, [&] { return agents["C"]->SnmpErr.Count == 2; }},
        {"the error state cleared", [&] { agents["C"]->SetErrorState(false, agents["C"]->SnmpErr); }, true, {},
         [&] { return agents["C"]->SnmpErr.Count == 0; }},
        {"a slot made active",
         [&] {
             slot.Active = true;
             slot.Interval = 10;
             TVeskAgent::NoteWork();
         },
         true, {}, [&] { return slot.TickCount == 1; }},
        {"the active slot counts on", [] {}, false, {}, [&] { return slot.TickCount == 2; }},
        {"the record replaced without poll mode",
         [&] {
             TAgentData data = agents["A"]->Data;
             data.PollMode = false;
             agents["A"]->SetData(data);
         },
         true, {}, [&] { return slot.TickCount == 2; }},
        {"poll mode back", [&] {
             TAgentData data = agents["A"]->Data;
             data.PollMode = true;
             agents["A"]->SetData(data);
         }, true, {}, [&] { return slot.TickCount == 3; }},
    };
    for (const TCase& c : cases) {
        c.Change();
        EXPECT_EQ(tick(), std::pair(c.Due, c.Queued)) << c.What;
        EXPECT_TRUE(c.Seen()) << c.What;
    }
    // With the slot active the monitor tick has work every second; the repaint has none.
    EXPECT_EQ(tick(), std::pair(false, QStringList()));
    EXPECT_EQ(slot.TickCount, 4);
    slot.Active = false;
    // Switching the slot off is again a direct write and has to be announced. The next tick is let
    // through without a check, and only the one after it must be at rest.
    TVeskAgent::NoteWork();
    tick();
    ASSERT_EQ(tick(), std::pair(false, QStringList())) << "at rest again";

    // A reconnect warms the agent up again: its slot counts from the fourth tick on.
    agents["B"]->Disconnect(0, false);
    // The slot is prepared while the agent is disconnected and without NoteWork; the connect that
    // follows has to wake the resting cluster.
    agents["B"]->MonitorSlots[1].Active = true;
    agents["B"]->MonitorSlots[1].Interval = 10;
    agents["B"]->Connect();
    std::vector<int> counts;
    for (int i = 0; i < 5; ++i) {
        tick();
        counts.push_back(agents["B"]->MonitorSlots[1].TickCount);
    }
    // Three ticks pass without counting, then the slot gets 1 and 2.
    EXPECT_EQ(counts, (std::vector<int>{0, 0, 0, 1, 2}));

    // A new agent in the cluster is seen at once.
    TAgentData data = m.NewAgent("D");
    m.Add(data)->Agent->Connect();
    // Only D is queued: the new agent wakes the cluster, but A, B and C have nothing new to show.
    EXPECT_EQ(tick(), std::pair(true, QStringList{"D"}));
}
