// The info panel below the agent tree: what each focused node shows, the page buttons, the
// Nagios page from the server list, and the panel's visibility as a setting.

#include "tests/ui/tree/TreeFrameTestSupport.h"

#include "model/NetworkState.h"
#include "controls/CanvasPanelEx.h"
#include "controls/MyColorButton.h"
#include "model/AgentEntries.h"
#include "ui/tree/AgentTreeButtons.h"
#include "ui/tree/AgentTreeInfo_Panel.h"
#include "ui/tree/AgentTreeModel.h"
#include "ui/tree/AgentTree_Frame.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include <gtest/gtest.h>

namespace {

// Each test loads the default tree into a real frame, moves the focus through the tree view, and
// then reads the labels, memos and buttons of the info panel. The fixture sets the tree up before
// loading it, so a test starts with a network, region, cluster and agent and the focus on the
// network. Changes to the network, agent or server records are made directly, and a later focus
// change brings them into the panel. Tests that list a Nagios server empty the shared list before
// they end.
struct TInfoFixture : TTreeFrame {
    TInfoFixture()
    {
        Frame.InitTree();
        Reload();
    }
    // The index counts rows in display order. In the default tree 0 is the network, 1 the region,
    // 2 the cluster and 3 the agent. There is no range check.
    TAgentTreeNode* Node(int displayIndex) { return Frame.Tree().DisplayOrder()[static_cast<size_t>(displayIndex)]; }
    // Goes through the view's current index, so the panel is reached by the same signals as in
    // use, and the frame need not be shown.
    void Focus(TAgentTreeNode* node)
    {
        Frame.Agent_VST->setCurrentIndex(Frame.Model().IndexOf(node));
    }
    TAgentTreeInfo_Panel& Panel() { return *Frame.Info_Panel; }
};

TEST(AgentTreeInfoPanelTest, EachNodeKindShowsItsOwnTexts)
{
    TInfoFixture f;
    f.Network.NetworkData.Info.Description = "the <b>whole</b> network";
    f.Network.NetworkData.Info.Link = "https://example.org";
    f.Network.NetworkData.Contact = { "Ops", "ops@example.org", "+1" };
    const int shown = f.NodeInfoShown;
    // The network already has the focus after the load, and Qt reports no change when the current
    // index is set to itself. Going to the region and back makes the panel read the texts set
    // above, and gives the two notifications counted below.
    f.Focus(f.Node(1));
    f.Focus(f.Node(0));
    EXPECT_EQ(f.NodeInfoShown, shown + 2) << "each node shown tells the window (its network label)";
    // Had the memo taken the text as HTML, the tags would be gone and this would read "the whole
    // network".
    EXPECT_EQ(f.Panel().Descr_DisplayMemo->toPlainText(), "the <b>whole</b> network");
    EXPECT_EQ(f.Panel().Link_Edit->text(), "https://example.org");
    EXPECT_EQ(f.Panel().Mail_Label->text(), "ops@example.org");
    EXPECT_EQ(f.Panel().Mail_Label->textFormat(), Qt::PlainText);
    EXPECT_EQ(f.Panel().MibName_Label->text(), " ");
    // The page chosen here stays chosen when the focus moves to the agent further down, where the
    // same memo must then show the agent's own text.
    QTest::mouseClick(f.Panel().TreeInfo_CB, Qt::LeftButton);
    EXPECT_EQ(f.Panel().TreeInfo_DisplayMemo->toPlainText(), "/data/CurrAgentList.xml");

    // The agent: its own texts and, as a Nagios agent, its server's page.
    TAgentTreeNode* agentNode = f.Node(3);
    ASSERT_EQ(agentNode->Data.Kind, nkAgent);
    TVeskAgent* agent = agentNode->Data.AgentEntry->Agent.get();
    agent->Data.Info.Description = "depot";
    agent->Data.Info.Info = "gate 4";
    // This number is matched with a server's Idx, not with its place in the list: the server added
    // below has Idx 9 although the list is far shorter.
    agent->Data.NagiosMon.Server.ServerIndex = 9;
    auto server = std::make_shared<TNagiosServer>();
    server->Idx = 9;
    server->Url = "http://127.0.0.1:8080/nagios/";
    server->Name = "north";
    server->Version = "4.4.6";
    // Three default-made entries are enough, as the label shows just their count.
    server->Hosts.resize(3);
    f.Network.NagiosServerList.withLock([&](auto& list) { list.push_back(server); });
    f.Focus(agentNode);
    // Visibility is asked relative to the panel, because isVisible() would be false for any child
    // while the frame itself is not shown.
    EXPECT_TRUE(f.Panel().MibInfo_CB->isVisibleTo(&f.Panel()));
    EXPECT_EQ(f.Panel().MibInfo_CB->Caption(), "Nagios Info");
    EXPECT_EQ(f.Panel().Descr_DisplayMemo->toPlainText(), "depot");
    EXPECT_EQ(f.Panel().TreeInfo_DisplayMemo->toPlainText(), "gate 4") << "the selected page follows the focus";
    EXPECT_EQ(f.Panel().SelectedPage(), f.Panel().TreeInfo_Panel);
    QTest::mouseClick(f.Panel().MibInfo_CB, Qt::LeftButton);
    EXPECT_EQ(f.Panel().SelectedPage(), f.Panel().NagiosInfo_Panel);
    EXPECT_TRUE(f.Panel().MibInfo_CB->ButtonSub().bpDown());
    EXPECT_FALSE(f.Panel().TreeInfo_CB->ButtonSub().bpDown());
    EXPECT_EQ(f.Panel().SvrName_Label->text(), "north");
    EXPECT_EQ(f.Panel().Hosts_Label->text(), "3");
    EXPECT_EQ(f.Panel().SrvVer_Label->text(), "4.4.6");
    EXPECT_TRUE(f.Panel().Nagios_TB->isHidden());

    f.Network.NagiosServerList.withLock([](auto& list) { list.clear(); });
}

// The agent's page button belongs to agents: the operator clicks an agent, opens its Nagios page
// with the button, then clicks the cluster, the region and the network in turn: the button goes
// with the agent, the description takes the place of the Nagios page, and the Nagios labels are
// empty. Back on the agent the button is there again.
TEST(AgentTreeInfoPanelTest, TheAgentsPageButtonShowsOnlyForAnAgent)
{
    TInfoFixture f;
    // ClickRow and the isVisible() checks need a shown frame, and the agent's row can be clicked
    // only with its parents expanded.
    f.Frame.resize(1000, 500);
    f.Frame.show();
    f.Frame.Agent_VST->expandAll();
    TAgentTreeNode* agentNode = f.Node(3);
    ASSERT_EQ(agentNode->Data.Kind, nkAgent);
    agentNode->Data.AgentEntry->Agent->Data.NagiosMon.Server.ServerIndex = 9;
    auto server = std::make_shared<TNagiosServer>();
    server->Idx = 9;
    server->Name = "north";
    f.Network.NagiosServerList.withLock([&](auto& list) { list.push_back(server); });
    ctl::TMyColorButton* button = f.Panel().MibInfo_CB;
    // Every pass starts by clicking the agent again, so the passes for 1 and 0 also check that the
    // button comes back after the cluster and after the region.
    for (int node : {2, 1, 0}) {
        SCOPED_TRACE(node);
        f.ClickRow(agentNode);
        ASSERT_EQ(f.Frame.Tree().Focused(), agentNode);
        ASSERT_TRUE(button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        ASSERT_EQ(f.Panel().SelectedPage(), f.Panel().NagiosInfo_Panel);
        EXPECT_EQ(f.Panel().SvrName_Label->text(), "north");
        f.ClickRow(f.Node(node));
        ASSERT_EQ(f.Frame.Tree().Focused(), f.Node(node));
        EXPECT_FALSE(button->isVisible());
        // Unlike the tree info page, the Nagios page cannot stay selected on these nodes, so the
        // panel falls back to the description and presses that button.
        EXPECT_EQ(f.Panel().SelectedPage(), f.Panel().Descr_Panel);
        EXPECT_TRUE(f.Panel().Descr_CB->ButtonSub().bpDown());
        EXPECT_EQ(f.Panel().SvrName_Label->text(), "");
    }
    f.Network.NagiosServerList.withLock([](auto& list) { list.clear(); });
}

TEST(AgentTreeInfoPanelTest, ARequestShowsItsAgentsDescriptionAndItsOwnResult)
{
    TInfoFixture f;
    TAgentTreeNode* agentNode = f.Node(3);
    TVeskAgent* agent = agentNode->Data.AgentEntry->Agent.get();
    agent->Data.Info.Description = "depot";
    (*agent->Data.NagiosMon.Templates)[0] = MakeTemplate(0, true, true, { { true, "disk" } });
    // The template has to be in its slot before this call, which builds the template node and its
    // request node below the agent.
    f.Frame.Tree().AddTemplateNodes(agentNode, agent);
    TNagiosTemplate& tmpl = *(*agent->Data.NagiosMon.Templates)[0];
    // The results are set after the nodes were built, on the same template and request objects, so
    // the panel must read them when a node gets the focus.
    tmpl.ResultText = "OK - 1 of 1";
    (*tmpl.Requests)[0]->PluginOutput = "DISK OK - free space: / 10 GB";

    TAgentTreeNode* templateNode = agentNode->Children[0].get();
    TAgentTreeNode* requestNode = templateNode->Children[0].get();
    ASSERT_EQ(requestNode->Data.Kind, nkRequest);
    // Selecting the status page first means that each focus change below has to refill a page
    // already on view.
    QTest::mouseClick(f.Panel().StatusInfo_CB, Qt::LeftButton);
    f.Focus(requestNode);
    EXPECT_EQ(f.Panel().Descr_DisplayMemo->toPlainText(), "depot");
    EXPECT_EQ(f.Panel().StatusInfo_DisplayMemo->toPlainText(), "DISK OK - free space: / 10 GB");
    f.Focus(templateNode);
    EXPECT_EQ(f.Panel().StatusInfo_DisplayMemo->toPlainText(), "OK - 1 of 1");
    f.Focus(agentNode);
    // The agent gives an empty text here, which shows that the template's result does not linger
    // from the node before.
    EXPECT_EQ(f.Panel().StatusInfo_DisplayMemo->toPlainText(), "");
}

TEST(AgentTreeInfoPanelTest, TogglingThePanelTwiceStoresTheSettingEachTime)
{
    TInfoFixture f;
    f.Frame.show();
    // This call is stored as well, so the expected list starts with true. The two clicks then add
    // false and true.
    f.Frame.SetInfoPanelVisible(true);
    ctl::TCanvasPanelEx* button = f.Frame.ToolButton(static_cast<int>(TTreeButton::ShowInfo));
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_FALSE(f.Frame.InfoPanelVisible());
    EXPECT_FALSE(f.Frame.Info_Panel->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(f.Frame.InfoPanelVisible());
    EXPECT_TRUE(f.Frame.Info_Panel->isVisible());
    EXPECT_EQ(f.InfoStored, (std::vector<bool> { true, false, true }));
}

} // namespace
