// The scheduler's plan against the registry's own writers: whatever makes a template due before
// its interval has passed (the result reset, a reconnect, a dialog's edit, a template switched on)
// has it evaluated at the next pass, without the clock moving; without such a write the template
// waits for its interval.
#include "model/VeskAgent.h"
#include "monitoring/NagiosMonitoringThread.h"
#include "tests/model/ModelTestSupport.h"
#include "tests/model/TreeTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

struct TPlanModel : TTreeModel {
    TFakeTicks Ticks;
    TAgentEntry* Entry = nullptr;
    TNagiosTemplateRef Polled;   // active, asked every 300 s
    TNagiosTemplateRef Switched; // has a request but starts switched off
    std::vector<const TNagiosTemplate*> Evaluated;
    // The console's source: the agents of NagiosAgentList.
    TNagiosMonitoringThread Monitor{Network.NagiosServerList,
                                    [this] {
                                        std::vector<std::shared_ptr<TVeskAgent>> agents;
                                        for (const TAgentEntryRef& e : Network.NagiosAgentList.Snapshot())
                                            agents.push_back(e->Agent);
                                        return agents;
                                    },
                                    {}, {}};

    TPlanModel()
    {
        TNagiosServerRef server = NewNagiosServer(Network.NextServerId);
        server->State = ssOk;
        server->Hosts.push_back(TNagiosHost{"web 01", hsUp, {}});
        Network.NagiosServerList.Add(server);
        TAgentData a = NewAgent("A");
        a.NagiosMon.Server.ServerIndex = server->Idx;
        a.NagiosMon.Server.Host = "web 01";
        a.NagiosMon.Templates->push_back(MakeTemplate(0, true, true, {{true, "Current Load"}}));
        a.NagiosMon.Templates->push_back(MakeTemplate(1, false, true, {{true, "Disk /var"}}));
        Polled = (*a.NagiosMon.Templates)[0];
        Switched = (*a.NagiosMon.Templates)[1];
        Polled->Interval = 300;
        Switched->Interval = 300;
        Entry = AddAgent(AddCluster(AddRegion(Root(), "R"), "C"), a)->Data.AgentEntry;
        Registry->ConnectAgentById(Entry->Agent->Data.Index, false);
        Monitor.SetEvaluatorForTests([this](TVeskAgent&, const TNagiosTemplateRef& t) { Evaluated.push_back(t.get()); });
    }
};

struct WriterCase {
    const char* name;
    std::function<void(TPlanModel&)> write;
    bool switchedOn; // the switched-off template is the one made due
};

void PrintTo(const WriterCase& c, std::ostream* os)
{
    *os << c.name;
}

class PlanWriters : public ::testing::TestWithParam<WriterCase> {};

TEST_P(PlanWriters, MakeATemplateDueAtTheNextPass)
{
    TPlanModel m;
    m.Monitor.RunPass();
    ASSERT_EQ(m.Evaluated, std::vector<const TNagiosTemplate*>{m.Polled.get()});
    m.Ticks.AdvanceMs(20'000);
    for (int i = 0; i < 10; ++i)
        m.Monitor.RunPass();
    ASSERT_EQ(m.Evaluated.size(), 1u) << "nothing is due 20 s after the run";

    GetParam().write(m);
    m.Monitor.RunPass();
    ASSERT_EQ(m.Evaluated.size(), 2u);
    EXPECT_EQ(m.Evaluated.back(), GetParam().switchedOn ? m.Switched.get() : m.Polled.get());
    for (int i = 0; i < 10; ++i)
        m.Monitor.RunPass();
    EXPECT_EQ(m.Evaluated.size(), 2u) << "each write makes it due once";
}

INSTANTIATE_TEST_SUITE_P(Table, PlanWriters,
    ::testing::Values(
        WriterCase{"result_reset", [](TPlanModel& m) { m.Registry->RescheduleAgentTemplates(m.Entry->Agent.get()); }, false},
        WriterCase{"reconnect",
                   [](TPlanModel& m) {
                       const int32_t index = m.Entry->Agent->Data.Index;
                       m.Registry->DisconnectAgentById(index, 0, false);
                       m.Registry->ConnectAgentById(index, false);
                   },
                   false},
        // The agent dialog's OK: the record with a shorter interval replaces the agent's.
        WriterCase{"dialog_edit",
                   [](TPlanModel& m) {
                       TVeskAgent& agent = *m.Entry->Agent;
                       TAgentData data;
                       {
                           auto lock = agent.LockNagios();
                           m.Polled->Interval = 10;
                           data = agent.Data;
                       }
                       agent.SetData(data);
                   },
                   false},
        // A check box of the agent dialog or the template dialog's OK.
        WriterCase{"template_switched_on",
                   [](TPlanModel& m) {
                       {
                           auto lock = m.Entry->Agent->LockNagios();
                           m.Switched->Active = true;
                       }
                       NagiosPlanChanged();
                   },
                   true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
