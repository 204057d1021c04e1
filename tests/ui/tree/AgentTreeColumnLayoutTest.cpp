// The agent tree's column layout in the registry store: the first start's defaults, every value
// written at the end, a hidden column staying hidden, any saved order given back as it was saved,
// and one missing value bringing back the defaults.

#include "ui/tree/AgentTreeColumnLayout.h"

#include "common/AppEnv.h"
#include "platform/RegistryStore.h"
#include "tests/support/TestEnv.h"
#include "tests/ui/tree/TreeFrameTestSupport.h"
#include "tests/ui/tree/TextFit.h"
#include "common/DateTime.h"
#include "model/AgentEntries.h"

#include <QAction>
#include <QCoreApplication>
#include <QDateTime>
#include <QHeaderView>
#include <QTreeView>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

class AgentTreeColumnLayoutTest : public ::testing::Test {
protected:
    void SetUp() override { Platform::SetRegistryFile(TestEnv::freshDir("columns") + "registry.ini"); }
    void TearDown() override { Platform::SetRegistryFile({}); }

    // A fresh frame as the next start makes it, with its layout loaded.
    std::unique_ptr<TTreeFrame> Start()
    {
        auto frame = std::make_unique<TTreeFrame>();
        frame->Frame.resize(1200, 400);
        frame->Frame.LoadColumnLayout();
        return frame;
    }

    static std::vector<int> VisualOrder(const TTreeFrame& frame)
    {
        const QHeaderView* header = frame.Frame.Agent_VST->header();
        std::vector<int> order;
        for (int v = 0; v < header->count(); ++v)
            order.push_back(header->logicalIndex(v));
        return order;
    }
    static QHeaderView& Header(TTreeFrame& frame) { return *frame.Frame.Agent_VST->header(); }
    static Platform::TRegistryStore Store() { return Platform::CurrentUserRegistry(); }
};

TEST_F(AgentTreeColumnLayoutTest, FirstStartShowsTheDefaultsAndTheEndWritesEveryValue)
{
    auto frame = Start();
    EXPECT_EQ(VisualOrder(*frame), (std::vector<int> { 6, 7, 0, 3, 2, 4, 5, 1, 8 }));
    QHeaderView& header = Header(*frame);
    // The default widths, wider only where this system's font needs more for the captions, the
    // names and the times (the test below).
    const std::pair<int, int> widths[] = { { 1, 100 }, { 3, 120 }, { 6, 20 }, { 7, 20 } };
    for (const auto& [column, width] : widths)
        EXPECT_EQ(header.sectionSize(column), width) << column;
    for (const auto& [column, width] : { std::pair { 0, 200 }, { 2, 20 }, { 4, 150 }, { 5, 150 } })
        EXPECT_GE(header.sectionSize(column), width) << column;
    for (int column : { 2, 6, 7 })
        EXPECT_EQ(header.sectionResizeMode(column), QHeaderView::Fixed) << column;
    for (int column = 0; column < header.count(); ++column)
        EXPECT_FALSE(header.isSectionHidden(column)) << column;

    frame->Frame.SaveColumnLayout();
    const QString key = GetRegistryKey();
    EXPECT_EQ(Store().ValueNames(key).size(), 21);
    EXPECT_EQ(Store().ReadInteger(key, "p_6_agent_tree"), 0);
    EXPECT_EQ(Store().ReadInteger(key, "p_1_agent_tree"), 7);
    EXPECT_EQ(Store().ReadInteger(key, "w_0_agent_tree"), header.sectionSize(0));
    EXPECT_EQ(Store().ReadInteger(key, "v_8_agent_tree"), 1);
}

// The layout a newcomer first sees: the agents' names of twenty characters whole at cluster depth
// beside their check box, light and icon, the times of the last check and the last OK whole with
// their seconds, and every column caption ("Stat" too) whole. A width the operator stored stays.
TEST_F(AgentTreeColumnLayoutTest, TheDefaultLayoutShowsTwentyCharacterNamesWholeTimesAndCaptions)
{
    {
        auto frame = Start();
        frame->Frame.InitTree();
        frame->Reload();
        frame->Frame.show();
        frame->Frame.Agent_VST->expandAll();
        TAgentTreeNode* agentNode = frame->Tree.DisplayOrder()[3];
        ASSERT_EQ(agentNode->Data.Kind, nkAgent);
        TVeskAgent* agent = agentNode->Data.AgentEntry->Agent.get();
        (*agent->Data.NagiosMon.Templates)[0] = MakeTemplate(0, true, true, { { true, "disk" } });
        frame->Frame.Tree().AddTemplateNodes(agentNode, agent);
        TNagiosTemplate& tmpl = *(*agent->Data.NagiosMon.Templates)[0];
        tmpl.LastRun = tmpl.LastOk = DateTimeFromQDateTime(QDateTime(QDate(2026, 12, 28), QTime(23, 58, 58)));
        frame->Frame.Agent_VST->expandAll();
        for (const char* name : { "Web frontend north 1", "Database cluster 042", "App delivery gateway" }) {
            SCOPED_TRACE(name);
            agentNode->Data.Caption = QString::fromLatin1(name);
            frame->Frame.Agent_VST->viewport()->update();
            QCoreApplication::processEvents();
            const QStringList cut = TextFit::CutHeaderTexts(frame->Frame.Agent_VST->header(), "tree")
                + TextFit::CutCellTexts(frame->Frame.Agent_VST, "tree");
            EXPECT_TRUE(cut.isEmpty()) << cut.join('\n').toStdString();
        }
        frame->Frame.Agent_VST->grab().save(TestEnv::outputDir() + "tree_default_layout.png");
        Header(*frame).resizeSection(0, 150);
        frame->Frame.SaveColumnLayout();
    }
    EXPECT_EQ(Header(*Start()).sectionSize(0), 150);
}

TEST_F(AgentTreeColumnLayoutTest, AColumnHiddenThroughTheMenuStaysHiddenWithItsWidth)
{
    {
        auto frame = Start();
        Header(*frame).resizeSection(4, 177);
        QAction* statusInfo = frame->Frame.ColumnLayout().Item(7);
        ASSERT_EQ(statusInfo->text(), "Status Info");
        statusInfo->trigger();
        QAction* lastCheck = frame->Frame.ColumnLayout().Item(4);
        ASSERT_EQ(lastCheck->text(), "last Check");
        lastCheck->trigger();
        EXPECT_TRUE(Header(*frame).isSectionHidden(8));
        EXPECT_TRUE(Header(*frame).isSectionHidden(4));
        frame->Frame.FinalizeTree(); // saves the layout as the shutdown does
    }
    auto frame = Start();
    EXPECT_TRUE(Header(*frame).isSectionHidden(8));
    EXPECT_FALSE(frame->Frame.ColumnLayout().Item(7)->isChecked());
    EXPECT_TRUE(Header(*frame).isSectionHidden(4));
    frame->Frame.ColumnLayout().Item(4)->trigger();
    EXPECT_EQ(Header(*frame).sectionSize(4), 177);
}

TEST_F(AgentTreeColumnLayoutTest, AnySavedOrderComesBackAsItWasSaved)
{
    const std::vector<std::vector<int>> orders = {
        { 8, 1, 5, 4, 2, 3, 0, 7, 6 },
        { 0, 1, 2, 3, 4, 5, 6, 7, 8 },
        { 3, 8, 6, 0, 7, 1, 2, 5, 4 },
    };
    for (const std::vector<int>& order : orders) {
        {
            auto frame = Start();
            QHeaderView& header = Header(*frame);
            for (int v = 0; v < static_cast<int>(order.size()); ++v)
                header.moveSection(header.visualIndex(order[static_cast<size_t>(v)]), v);
            ASSERT_EQ(VisualOrder(*frame), order);
            frame->Frame.SaveColumnLayout();
        }
        EXPECT_EQ(VisualOrder(*Start()), order);
    }
}

TEST_F(AgentTreeColumnLayoutTest, OneMissingValueBringsBackTheDefaults)
{
    {
        auto frame = Start();
        Header(*frame).moveSection(0, 8);
        frame->Frame.ColumnLayout().Item(0)->trigger();
        frame->Frame.SaveColumnLayout();
    }
    ASSERT_TRUE(Store().DeleteValue(GetRegistryKey(), "w_4_agent_tree"));
    auto frame = Start();
    EXPECT_EQ(VisualOrder(*frame), (std::vector<int> { 6, 7, 0, 3, 2, 4, 5, 1, 8 }));
    EXPECT_FALSE(Header(*frame).isSectionHidden(6));
    EXPECT_TRUE(frame->Frame.ColumnLayout().Item(0)->isChecked());
}

} // namespace
