// The clusters' status and site windows in the running console: the start makes none of them;
// S and V on a cluster's row make and show that cluster's two windows with its agents' tiles, and
// a cluster whose windows the agent list marks as shown has them made and shown at the start.
#include "console/SnmpClientMain_Form.h"

#include "model/AgentEntries.h"
#include "model/AgentTree.h"
#include "tests/console/RunningConsole.h"
#include "ui/tree/AgentTreeButtons.h"
#include "ui/tree/AgentTreeModel.h"
#include "ui/tree/AgentTreeView.h"
#include "ui/tree/AgentTree_Frame.h"
#include "controls/CanvasPanelEx.h"
#include "ui/views/ClusterSiteView_Form.h"
#include "ui/views/ClusterStatus_Form.h"
#include "ui/views/ConsoleViews.h"
#include "ui/views/SNMPClient_Frame.h"
#include "ui/views/StatusView_Frame.h"

#include <QApplication>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int ClusterCount = 3;
constexpr int AgentsPerCluster = 2;

// The pixels in which two pictures of one size differ by more than a rounding step of a
// gradient; all of them when the sizes differ.
int PixelsApart(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return a.width() * a.height() + 1;
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    int apart = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row);
            const QRgb q = y.pixel(col, row);
            apart += std::abs(qRed(p) - qRed(q)) > 2 || std::abs(qGreen(p) - qGreen(q)) > 2 || std::abs(qBlue(p) - qBlue(q)) > 2;
        }
    return apart;
}

class ClusterWindows : public TRunningConsole {
protected:
    // Clusters C0..C2 of two agents each (C<i>-a<j>, short name a<i><j>); the cluster autoShown
    // has both windows marked as shown.
    void StartWithClusters(int autoShown = -1)
    {
        QString xml = QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<Orvanta_Agent_List>
 <NETWORK level="0"><IDX>0</IDX><EXPANDED>1</EXPANDED><NAME>Net</NAME></NETWORK>
 <REGION level="1"><REGION_DATA><IDX>0</IDX><EXPANDED>1</EXPANDED><NAME>North</NAME></REGION_DATA></REGION>
)");
        for (int c = 0; c < ClusterCount; ++c) {
            const QString shown = c == autoShown ? QStringLiteral("<CLUSTER_STATAUTO>1</CLUSTER_STATAUTO><CLUSTER_SITEAUTO>1</CLUSTER_SITEAUTO>")
                                                 : QString();
            xml += QStringLiteral(R"( <CLUSTER level="2"><CLUSTER_DATA><IDX>%1</IDX><NAME>C%1</NAME><SHORTNAME>C%1</SHORTNAME>%2</CLUSTER_DATA></CLUSTER>
)")
                       .arg(c)
                       .arg(shown);
            for (int a = 0; a < AgentsPerCluster; ++a)
                xml += QStringLiteral(R"( <AGENT level="3"><AGENT_DATA><IDX>%1</IDX><NAME>C%2-a%3</NAME><SHORTNAME>a%2%3</SHORTNAME><AGENT_PROTOCOL>0</AGENT_PROTOCOL>
  <AGENT_CONNECTION><IP>127.0.0.1</IP><AUTOCONNECT>0</AUTOCONNECT></AGENT_CONNECTION></AGENT_DATA></AGENT>
)")
                           .arg(c * AgentsPerCluster + a)
                           .arg(c)
                           .arg(a);
        }
        xml += QStringLiteral("</Orvanta_Agent_List>\n");
        ASSERT_TRUE(AgentListXml::Write(paths.AgentListFile, xml));
        Start();
        ASSERT_TRUE(WindowTest::RunUntil([&] { return form->isVisible(); }));
        for (TAgentTreeNode* node : form->Tree().DisplayOrder())
            if (node->Data.Kind == nkCluster)
                clusters.push_back(node);
        ASSERT_EQ(clusters.size(), std::size_t{ClusterCount});
    }

    TClusterEntry* Entry(int c) const { return clusters.at(static_cast<std::size_t>(c))->Data.ClusterEntry; }

    // The clusters whose windows are made, as "status" and "site" lists of cluster numbers; the
    // top-level windows of both kinds are counted too, so that no window is made unregistered.
    std::pair<std::vector<int>, std::vector<int>> Made() const
    {
        std::pair<std::vector<int>, std::vector<int>> made;
        for (int c = 0; c < ClusterCount; ++c) {
            if (TConsoleViews::StatusFormOf(Entry(c)))
                made.first.push_back(c);
            if (TConsoleViews::SiteFormOf(Entry(c)))
                made.second.push_back(c);
        }
        std::size_t statusWindows = 0;
        std::size_t siteWindows = 0;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            statusWindows += qobject_cast<TClusterStatus_Form*>(w) != nullptr;
            siteWindows += qobject_cast<TClusterSiteView_Form*>(w) != nullptr;
        }
        EXPECT_EQ(statusWindows, made.first.size());
        EXPECT_EQ(siteWindows, made.second.size());
        return made;
    }

    // What the operator does: a click on the cluster's row in the tree, then on the tool button.
    void PressOnRow(int c, TTreeButton button)
    {
        QTreeView* view = form->TreeFrame().Agent_VST;
        const QRect row = view->visualRect(form->TreeFrame().Model().IndexOf(clusters.at(static_cast<std::size_t>(c))));
        ASSERT_FALSE(row.isEmpty());
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(row.left() + 20, row.center().y()));
        ASSERT_EQ(form->Tree().Focused(), clusters.at(static_cast<std::size_t>(c)));
        QTest::mouseClick(form->TreeFrame().ToolButton(static_cast<int>(button)), Qt::LeftButton);
        QCoreApplication::processEvents();
    }

    // The cluster's windows are shown under their names and titles and paint the tiles of its
    // agents, in tree order: each tile lies in the window and the window's picture shows the
    // tile's own picture where the tile is.
    void ExpectShownWithTheirTiles(int c)
    {
        TClusterStatus_Form* status = TConsoleViews::StatusFormOf(Entry(c));
        TClusterSiteView_Form* site = TConsoleViews::SiteFormOf(Entry(c));
        ASSERT_TRUE(status && site);
        ASSERT_TRUE(status->isVisible() && site->isVisible());
        const QString index = QString::number(Entry(c)->Cluster->Data.Index);
        EXPECT_EQ(status->objectName(), "ClusterForm_" + index);
        EXPECT_EQ(site->objectName(), "SiteViewForm_" + index);
        EXPECT_EQ(status->ClusterIndex, Entry(c)->Cluster->Data.Index);
        EXPECT_EQ(site->ClusterIndex, Entry(c)->Cluster->Data.Index);
        const TClusterData& data = Entry(c)->Cluster->Data;
        EXPECT_EQ(status->Columns, std::max(1, data.StatCols));
        EXPECT_EQ(status->TileSize, std::clamp(data.StatSize, 1, 3));
        EXPECT_EQ(site->MaxColumns, TClusterSiteView_Form::ClampColumns(data.SiteCols));
        EXPECT_EQ(status->Title(), QStringLiteral("C%1").arg(c));
        EXPECT_EQ(site->Title(), QStringLiteral("C%1").arg(c));

        TAgentEntryList agents;
        form->Tree().CollectAgents(clusters.at(static_cast<std::size_t>(c)), &agents, false);
        ASSERT_EQ(agents.size(), std::size_t{AgentsPerCluster});
        EXPECT_EQ(status->Agents, QList<TAgentEntry*>(agents.begin(), agents.end()));
        EXPECT_EQ(site->SiteViews, QList<TAgentEntry*>(agents.begin(), agents.end()));
        QCoreApplication::processEvents();
        const QImage statusShot = status->grab().toImage();
        const QImage siteShot = site->grab().toImage();
        for (std::size_t a = 0; a < agents.size(); ++a) {
            SCOPED_TRACE(agents[a]->Agent->Data.Info.Name.toStdString());
            TStatusView_Frame* statusTile = TConsoleViews::StatusTileOf(*agents[a]);
            TSNMPClient_Frame* siteTile = TConsoleViews::SiteTileOf(*agents[a]);
            ASSERT_TRUE(statusTile && siteTile);
            EXPECT_EQ(statusTile->window(), status);
            EXPECT_EQ(siteTile->window(), site);
            EXPECT_TRUE(statusTile->isVisible() && siteTile->isVisible());
            EXPECT_EQ(statusTile->Caption(), QStringLiteral("a%1%2").arg(c).arg(a));
            EXPECT_EQ(siteTile->Title(), agents[a]->Agent->Data.Info.Name);
            EXPECT_EQ(statusTile->Col, static_cast<int>(a));
            EXPECT_EQ(siteTile->Row, static_cast<int>(a));
            for (auto [tile, shot] : {std::pair<QWidget*, const QImage*>{statusTile, &statusShot}, {siteTile, &siteShot}}) {
                const QRect at(tile->mapTo(tile->window(), QPoint(0, 0)), tile->size());
                ASSERT_TRUE(shot->rect().contains(at));
                EXPECT_EQ(PixelsApart(shot->copy(at), tile->grab().toImage()), 0) << tile->metaObject()->className();
            }
        }
    }

    std::vector<TAgentTreeNode*> clusters;
};

TEST_F(ClusterWindows, TheStartMakesNoneAndSAndVOnARowMakeThatClustersWindowsOnly)
{
    ASSERT_NO_FATAL_FAILURE(StartWithClusters());
    using V = std::vector<int>;
    EXPECT_EQ(Made(), std::pair(V{}, V{}));
    // The site tiles were handed out all the same, listed for the windows to come.
    for (int c = 0; c < ClusterCount; ++c) {
        EXPECT_EQ(Entry(c)->WaitingSiteViews.size(), AgentsPerCluster);
        for (TAgentEntry* entry : Entry(c)->WaitingSiteViews)
            EXPECT_TRUE(entry->SiteTile && entry->Agent->Data.SiteViewShow);
    }

    // Each button makes the window it shows, not the cluster's other one.
    ASSERT_NO_FATAL_FAILURE(PressOnRow(1, TTreeButton::Cluster));
    EXPECT_EQ(Made(), std::pair(V{1}, V{}));
    ASSERT_TRUE(TConsoleViews::StatusFormOf(Entry(1))->isVisible());
    ASSERT_NO_FATAL_FAILURE(PressOnRow(1, TTreeButton::SiteView));
    EXPECT_EQ(Made(), std::pair(V{1}, V{1}));
    ExpectShownWithTheirTiles(1);

    // S again closes the window it made; nothing else is made by it.
    ASSERT_NO_FATAL_FAILURE(PressOnRow(1, TTreeButton::Cluster));
    EXPECT_FALSE(TConsoleViews::StatusFormOf(Entry(1))->isVisible());
    EXPECT_EQ(Made(), std::pair(V{1}, V{1}));
    form->ShutdownConsole();
}

TEST_F(ClusterWindows, AClusterWhoseWindowsTheListMarksShownHasThemMadeAndShownAtTheStart)
{
    ASSERT_NO_FATAL_FAILURE(StartWithClusters(2));
    using V = std::vector<int>;
    EXPECT_EQ(Made(), std::pair(V{2}, V{2}));
    ExpectShownWithTheirTiles(2);
    form->ShutdownConsole();
}

} // namespace
