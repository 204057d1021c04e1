/*
 * Checks the starting values that the Init functions give to agents, regions, clusters, the
 * network and the Nagios records, and how these records are disposed of and copied. Values come
 * from three sources: the settings, fixed defaults, and index counters passed by reference that
 * move on with each record. Records are often filled with other values first, to show that Init
 * overwrites them. The last tests cover the record types themselves: which lists a copy shares and
 * where bounded strings are cut.
 */
#include "model/NetworkState.h"
#include "model/ModelInit.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Settings whose every value differs from its default, so a test sees where a field came from.
TSettings NonDefaultSettings()
{
    TSettings s = DefaultSettings(1, "/tmp/x/");
    s.General.AgentAutoConnect = true;
    s.Agent.SignMode = false;
    // Instances 0 and 1 take PollMode from the settings, so false in a test with instance 1 can
    // only come from here.
    s.Agent.PollMode = false;
    s.Agent.ResetErr = true;
    s.Agent.StartDelay = 42;
    s.Smtp.Active = true;
    s.Sms.Active = true;
    s.Sms.Time = 17;
    s.Sms.Count = 3;
    s.Notify.Mode = 1;
    s.Notify.Time = 90;
    s.Cluster.Size_Stat = 7;
    s.Cluster.Columns_Stat = 9;
    return s;
}

} // namespace

TEST(ModelInit, NewAgentTakesItsValuesFromTheSettings)
{
    const TSettings s = NonDefaultSettings();
    // The agent takes 5 as its index and leaves 6 for the next one.
    int32_t next = 5;
    TAgentData a;
    InitAgentData(a, s, 1, next);

    // The conditions are lambdas in a table so that a failure names the field and the remaining
    // fields are still checked.
    struct Case {
        const char* field;
        std::function<bool()> holds;
    };
    const Case cases[] = {
        {"Index", [&] { return a.Index == 5 && next == 6; }},
        {"AutoConnect", [&] { return a.Connect.AutoConnect; }},
        {"SignMode", [&] { return !a.SignMode; }},
        {"PollMode", [&] { return !a.PollMode; }},
        {"ResetErrManually", [&] { return a.ResetErrManually; }},
        {"StartDelay", [&] { return a.StartDelay == 42; }},
        {"MailActive", [&] { return a.MailActive; }},
        {"SmsActive", [&] { return a.SmsActive; }},
        {"SmsTime", [&] { return a.SmsTime == 17; }},
        {"SmsCount", [&] { return a.SmsCount == 3; }},
        {"NotifyMode", [&] { return a.NotifyMode == 1; }},
        {"NotifyTime", [&] { return a.NotifyTime == 90; }},
        {"IpcName", [&] { return a.Ipc.IpcName == "orvanta_1"; }},
        {"SendInterval", [&] { return a.Ipc.SendInterval == 5 && !a.Ipc.SendStatus; }},
        {"Status", [&] { return a.Status.Status == asUnknown && !a.Status.NagiosError; }},
        {"IpAddress", [&] { return a.Connect.IpAddress == "0.0.0.0" && !a.Connect.Connected; }},
        {"DisconnectReason", [&] { return a.Connect.DisconnectReason == 0; }},
        {"Coordinates", [&] { return a.Latitude == 1000.0f && a.Longitude == 1000.0f; }},
        {"ServerIndex", [&] { return a.NagiosMon.Server.ServerIndex == -1; }},
        {"ServerBinding", [&] { return a.NagiosMon.Server.Interval == 300 && a.NagiosMon.Server.Timeout == 5
                                    && a.NagiosMon.Server.State == 4; }},
        {"Templates", [&] { return a.NagiosMon.Templates && a.NagiosMon.Templates->empty(); }},
        {"Receivers", [&] { return a.MailReceivers && a.MailReceivers->empty() && a.SmsReceivers
                                && a.SmsReceivers->empty() && a.MailReceivers != a.SmsReceivers; }},
        {"ViewFlags", [&] { return a.SiteViewShow && a.StatViewShow; }},
        {"Rdp", [&] { return !a.RdpActive && a.RdpUseIp && a.RdpIpAddress == 0 && a.RdpFile.isEmpty(); }},
        {"Tv", [&] { return !a.TvActive && a.TvId.isEmpty(); }},
        {"Tag", [&] { return a.Info.Tag == -1 && a.Info.Name.isEmpty(); }},
        {"Protocol", [&] { return a.Protocol == apNagios; }},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(c.holds()) << c.field;
}

// The counterpart of the test above: with untouched settings the same fields take the opposite or
// usual values, so neither result can be a constant.
TEST(ModelInit, DefaultSettingsGiveTheDefaultAgentFlags)
{
    int32_t next = 0;
    TAgentData a;
    InitAgentData(a, DefaultSettings(1, {}), 1, next);
    EXPECT_TRUE(a.SignMode);
    EXPECT_TRUE(a.PollMode);
    EXPECT_FALSE(a.MailActive);
    EXPECT_EQ(a.SmsTime, 15);
    EXPECT_EQ(a.NotifyTime, 60);
}

// The instance number overrules the setting: PollMode is true in the settings, yet from instance 2
// on the agent gets false. The IPC name carries the same number, such as orvanta_15.
TEST(ModelInit, PollModeOnlyBelowInstanceTwo)
{
    const TSettings s = DefaultSettings(1, {}); // PollMode true
    const struct {
        int instance;
        bool pollMode;
    } cases[] = {{0, true}, {1, true}, {2, false}, {3, false}, {15, false}};
    for (const auto& c : cases) {
        int32_t next = 0;
        TAgentData a;
        InitAgentData(a, s, c.instance, next);
        EXPECT_EQ(a.PollMode, c.pollMode) << c.instance;
        EXPECT_EQ(a.Ipc.IpcName, QString("orvanta_%1").arg(c.instance));
    }
}

// The index is used up by Init, not by adding the record to a list. Three agents take 0, 1 and 2,
// so the third has index 2 although the second is gone, and gaps in the indexes are normal.
TEST(ModelInit, IndicesAreConsumedEvenForRecordsThrownAway)
{
    const TSettings s = DefaultSettings(1, {});
    // Different starting points show that each kind counts on its own counter.
    int32_t agents = 0, regions = 10, clusters = 20;
    TAgentData first, third;
    InitAgentData(first, s, 1, agents);
    {
        TAgentData thrownAway;
        InitAgentData(thrownAway, s, 1, agents);
    }
    InitAgentData(third, s, 1, agents);
    EXPECT_EQ(first.Index, 0);
    EXPECT_EQ(third.Index, 2);
    EXPECT_EQ(agents, 3);

    TRegionData r1, r2;
    InitRegionData(r1, regions);
    InitRegionData(r2, regions);
    EXPECT_EQ(r1.Index, 10);
    EXPECT_EQ(r2.Index, 11);

    TClusterData c;
    InitClusterData(c, NonDefaultSettings(), clusters);
    EXPECT_EQ(c.Index, 20);
    EXPECT_EQ(clusters, 21);
    EXPECT_EQ(c.StatSize, 7);
    EXPECT_EQ(c.StatCols, 9);
    EXPECT_EQ(c.SiteCols, 1);
    EXPECT_FALSE(c.StatAuto);
    EXPECT_FALSE(c.SiteAuto);
}

// The root takes no counter: its index is 0 whatever it held before.
TEST(ModelInit, NetworkRoot)
{
    TNetworkData n;
    n.Index = 9;
    n.Info.Info = "old";
    InitNetworkData(n);
    EXPECT_EQ(n.Index, 0);
    EXPECT_EQ(n.Info.Name, "Monitoring Network");
    EXPECT_EQ(n.Info.ShortName, "m_netw");
    EXPECT_EQ(n.Info.Description, "Network Description");
    EXPECT_TRUE(n.Info.Info.isEmpty());
    EXPECT_EQ(n.Info.Tag, -1);
}

// Two digits are a minimum, not a limit: 7 becomes 07 and 100 stays whole. Only the short name is
// bounded, so T_12345 with seven characters loses its last digit and short names of large indexes
// can coincide.
TEST(ModelInit, TemplateNamesCarryTheIndexAsTwoDigits)
{
    const struct {
        int32_t index;
        const char* name;
        const char* shortName;
    } cases[] = {
        {0, "template_00", "T_00"},
        {7, "template_07", "T_07"},
        {19, "template_19", "T_19"},
        {100, "template_100", "T_100"},
        {12345, "template_12345", "T_1234"}, // short name cut to 6 characters
    };
    for (const auto& c : cases) {
        TNagiosTemplate t;
        t.Active = true;
        t.ResultText = "old";
        InitNagiosTemplate(&t, c.index);
        EXPECT_EQ(t.Name, c.name);
        EXPECT_EQ(t.ShortName, c.shortName);
        EXPECT_EQ(t.Index, c.index);
        EXPECT_EQ(t.Interval, 300);
        EXPECT_EQ(t.State, 4);
        EXPECT_EQ(t.PrevState, 4);
        EXPECT_TRUE(t.ListRequestsInTree);
        EXPECT_FALSE(t.Active);
        EXPECT_TRUE(t.ResultText.isEmpty());
        EXPECT_EQ(t.LastRun, 0.0);
        // Init must leave an empty list, not a null reference, because callers add to it directly.
        ASSERT_TRUE(t.Requests);
        EXPECT_TRUE(t.Requests->empty());
        EXPECT_EQ(t.Agent, nullptr);
    }
}

// The id goes into both Idx and the name, here without padding. Interval 60 and timeout 3 are the
// server's own; an agent's server binding starts with 300 and 5.
TEST(ModelInit, NagiosServerInitialValues)
{
    int32_t ids = 3;
    TNagiosServer s;
    s.Hosts.push_back(TNagiosHost{});
    s.Password = "secret";
    InitNagiosServer(&s, ids);
    EXPECT_EQ(s.Idx, 3);
    EXPECT_EQ(ids, 4);
    EXPECT_EQ(s.Name, "Nagios-Server_3");
    EXPECT_EQ(s.State, 4);
    EXPECT_EQ(s.Interval, 60);
    EXPECT_EQ(s.Timeout, 3);
    EXPECT_TRUE(s.Active);
    EXPECT_TRUE(s.Hosts.empty());
    EXPECT_TRUE(s.Password.isEmpty());
    EXPECT_EQ(s.LastCheck, 0.0);
}

TEST(ModelInit, HostAndRequestInitialValues)
{
    TNagiosHost h{"web", 1, {"http"}};
    InitNagiosHost(&h);
    EXPECT_TRUE(h.Name.isEmpty());
    // A host starts in state 8, while servers, templates and requests start in 4.
    EXPECT_EQ(h.State, 8);
    EXPECT_TRUE(h.Services.isEmpty());

    TNagiosTemplate owner;
    TNagiosRequest r;
    r.State = 1;
    r.Service = "ping";
    // The owner is stored as a plain pointer, so it must outlive the request.
    InitNagiosRequest(&r, &owner);
    EXPECT_EQ(r.Template, &owner);
    EXPECT_EQ(r.State, 4);
    EXPECT_EQ(r.PrevState, 4);
    EXPECT_FALSE(r.Active);
    EXPECT_TRUE(r.Service.isEmpty());

    auto made = NewNagiosRequest(&owner);
    EXPECT_EQ(made->Template, &owner);
}

// Most calls here have no expectation of their own: returning without a crash is the result. A
// null server must not use up an id either, so the counter stays 0.
TEST(ModelInit, NullReferencesAndEmptyListsAreIgnored)
{
    int32_t ids = 0;
    InitNagiosServer(nullptr, ids);
    EXPECT_EQ(ids, 0);
    TNagiosServerRef noServer;
    DisposeNagiosServer(noServer);
    InitNagiosHost(nullptr);
    DisposeNagiosHost(nullptr);
    ClearNagiosHostList(nullptr);
    TNagiosHostList empty;
    ClearNagiosHostList(&empty);
    EXPECT_TRUE(empty.empty());
    InitNagiosTemplate(nullptr, 1);
    InitNagiosRequest(nullptr, nullptr);
    TNagiosRequestRef noRequest;
    DisposeNagiosRequest(noRequest);
}

TEST(ModelInit, DisposeReleasesTheRecordAndEmptiesIt)
{
    int32_t ids = 0;
    TNagiosServerRef server = NewNagiosServer(ids);
    server->Password = "secret";
    server->Hosts.resize(3);
    TNagiosServerRef other = server; // a reader still holding the server
    // Dispose empties the record before it lets go of the reference. Resetting the reference alone
    // would leave the password and hosts readable through the other holder.
    DisposeNagiosServer(server);
    EXPECT_EQ(server, nullptr);
    EXPECT_TRUE(other->Password.isEmpty());
    EXPECT_TRUE(other->Hosts.empty());

    TNagiosHostList hosts(4);
    hosts[0].Name = "a";
    ClearNagiosHostList(&hosts);
    EXPECT_TRUE(hosts.empty());

    // A request may be made without an owning template.
    TNagiosRequestRef request = NewNagiosRequest(nullptr);
    request->PluginOutput = "OK";
    DisposeNagiosRequest(request);
    EXPECT_EQ(request, nullptr);
}

// Copying an agent copies references to its lists, so an entry added through the copy appears in
// the original too. Hosts are held by value, so a copied server is a true snapshot.
TEST(ModelRecords, CopiesShareTemplateAndReceiverListsButNotHosts)
{
    int32_t next = 0;
    TAgentData a;
    InitAgentData(a, DefaultSettings(1, {}), 1, next);
    TAgentData copy = a;
    copy.MailReceivers->push_back({"ops@example.org", "Ops"});
    copy.NagiosMon.Templates->push_back(NewNagiosTemplate(0));
    EXPECT_EQ(a.MailReceivers->size(), 1u);
    EXPECT_EQ(a.NagiosMon.Templates->size(), 1u);

    TAgentData fresh;
    // Init gives a record lists of its own; that is how to get an agent that shares nothing with
    // another.
    InitAgentData(fresh, DefaultSettings(1, {}), 1, next);
    EXPECT_NE(fresh.MailReceivers, a.MailReceivers);

    TNagiosServer server;
    server.Hosts.push_back({"h", 1, {"svc"}});
    TNagiosServer snapshot = server;
    server.Hosts.clear();
    EXPECT_EQ(snapshot.Hosts.size(), 1u);
}

// Assigning too long a text cuts it without an error: 20 characters become 15, 300 become 255 and
// 31 become 30. Shorter text is kept as it is, also after an earlier cut.
TEST(ModelRecords, BoundedFieldsAreCut)
{
    TAgentData a;
    a.Info.ShortName = QString(20, 'x');
    a.MailCaption = QString(300, 'c');
    a.Info.Version = QString(31, 'v');
    EXPECT_EQ(a.Info.ShortName.str().size(), 15);
    EXPECT_EQ(a.MailCaption.str().size(), 255);
    EXPECT_EQ(a.Info.Version.str().size(), 30);
    a.Info.ShortName = "short";
    EXPECT_EQ(a.Info.ShortName, "short");
}
