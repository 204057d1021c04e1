// The console as it runs against a local status CGI that answers recorded replies of a real
// Nagios 4.
#include "common/LogMessage.h"
#include "model/NetworkState.h"
#include "console/SnmpClientMain_Form.h"
#include "console/Status_Frame.h"
#include "controls/DialogSeam.h"
#include "model/AgentEntries.h"
#include "model/AgentRegistry.h"
#include "model/AgentTree.h"
#include "platform/ConsoleEndpoint.h"
#include "tests/console/RunningConsole.h"
#include "tests/monitoring/FakeStatusServer.h"
#include "tests/support/TestEnv.h"
#include "ui/tree/AgentTree_Frame.h"
#include "ui/tree/AgentTreeModel.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDomDocument>
#include <QTcpServer>
#include <QTreeView>

#include <gtest/gtest.h>

#include "tests/console/WindowTestSupport.h"

using WindowTest::RunUntil;
using WindowTest::ShownDialogs;

namespace {

// A dialog that, while it is open, lets the event loop run as a real modal dialog does, deleted
// objects included, before it gives its answer.
ctl::DialogSeam::Handler AnswerAfterEvents(int answer)
{
    // The answer is captured by value, because the handler runs only when a dialog opens, long
    // after this function has returned.
    return [answer](QDialog&) {
        // Each round handles events for at most about 5 ms, so the dialog stays open for several
        // passes of the loop and not just one.
        for (int i = 0; i < 20; ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            // processEvents alone does not reliably deliver deleteLater requests made at an outer
            // loop level, so they are flushed here; without this, an object released during the
            // dialog would outlive it and the test would miss that case.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        return answer;
    };
}

class ConsoleSessionTest : public TRunningConsole {
protected:
    void SetUp() override
    {
        TRunningConsole::SetUp();
        server.LoadFixtures();
        // The address has to be in the options before a test calls WriteAgentList, since the tests
        // set their options first and then write the list.
        options.BaseUrl = server.BaseUrl();
    }
    TFakeStatusServer server;
};

} // namespace

TEST_F(ConsoleSessionTest, AServerThatStopsAnsweringTurnsItsAgentsClusterAndRootGrey)
{
    // The mode change is handed over as a callback, so the helper decides when the server begins
    // to fail.
    ExpectAServerThatStopsAnsweringTurnsGrey([this] { server.SetMode(TFakeStatusServer::Mode::Status500); });
}

TEST_F(ConsoleSessionTest, TheTreeFromAFileShowsItsNamesCountsAndExpansionAndSavesThemBack)
{
    // Only the region is collapsed; root and cluster stay expanded, so a load or save that treated
    // all nodes alike would fail the checks below.
    options.RegionExpanded = false;
    WriteAgentList();
    Start();

    TAgentTreeNode* root = NodeOfKind(nkNetwork);
    TAgentTreeNode* region = NodeOfKind(nkRegion);
    TAgentTreeNode* cluster = NodeOfKind(nkCluster);
    ASSERT_TRUE(root && region && cluster);
    TAgentTree_Frame& frame = form->TreeFrame();
    const QModelIndex rootIndex = frame.Model().IndexOf(root);
    EXPECT_EQ(rootIndex.data().toString().toStdString(), "Plant Network");
    EXPECT_EQ(frame.Model().IndexOf(region).siblingAtColumn(3).data().toString().toStdString(), "[1 Agents]");
    // The root repeats the region's count because the list's single agent lies below both.
    EXPECT_EQ(rootIndex.siblingAtColumn(3).data().toString().toStdString(), "[1 Agents]");
    EXPECT_TRUE(frame.Agent_VST->isExpanded(rootIndex));
    EXPECT_FALSE(frame.Agent_VST->isExpanded(frame.Model().IndexOf(region)));
    EXPECT_EQ(region->Data.Expanded, 0);
    EXPECT_EQ(frame.Agent_VST->currentIndex(), rootIndex);

    // The shutdown writes the agent list, so the file is parsed only afterwards; the node pointers
    // taken above are not used again.
    form->ShutdownConsole();
    QDomDocument doc;
    QFile file(paths.AgentListFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    ASSERT_TRUE(doc.setContent(&file));
    const QDomElement top = doc.documentElement();
    EXPECT_EQ(top.firstChildElement("NETWORK").firstChildElement("NAME").text(), "Plant Network");
    EXPECT_EQ(top.firstChildElement("REGION").firstChildElement("REGION_DATA").firstChildElement("EXPANDED").text(), "0");
    EXPECT_EQ(top.firstChildElement("CLUSTER").firstChildElement("CLUSTER_DATA").firstChildElement("EXPANDED").text(), "1");
}

TEST_F(ConsoleSessionTest, AFirstStartNamesTheDefaultRootAndSavesTheName)
{
    // No agent list was written beforehand, so the root seen here comes from the defaults.
    Start();
    TAgentTreeNode* root = NodeOfKind(nkNetwork);
    ASSERT_TRUE(root);
    EXPECT_EQ(form->TreeFrame().Model().IndexOf(root).data().toString().toStdString(), "Monitoring Network");
    form->ShutdownConsole();
    QDomDocument doc;
    QFile file(paths.AgentListFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    ASSERT_TRUE(doc.setContent(&file));
    EXPECT_EQ(doc.documentElement().firstChildElement("NETWORK").firstChildElement("NAME").text(), "Monitoring Network");
}

TEST_F(ConsoleSessionTest, TheClusterTimersTickInTheRunningConsole)
{
    WriteAgentList();
    Start();
    // This must be an assertion that stops the test, because front() on an empty list is
    // undefined.
    ASSERT_EQ(form->Session().Network().ClusterList.size(), 1u);
    TVeskCluster& cluster = *form->Session().Network().ClusterList.front()->Cluster;
    EXPECT_TRUE(cluster.NotifyTimerActive());
    EXPECT_TRUE(cluster.RepaintTimerActive());

    // The repaint tick (event 791 by the cluster's index) takes the agent's change mark.
    const TAgentEntryRef entry = form->Registry().FindAgentEntryById(0);
    ASSERT_TRUE(entry && entry->Agent);
    // The mark is set by hand, and the wait succeeds only once the running console has cleared it.
    entry->Agent->Changed.store(true);
    ASSERT_TRUE(RunUntil([&] { return !entry->Agent->Changed.load(); }));

    form->ShutdownConsole();
    EXPECT_TRUE(form->Session().Network().ClusterList.empty());
}

// Closing through the local socket, with the closing question on: the dialog runs its own event
// loop, in which the socket that carried the message goes away.
struct CloseCase {
    // It becomes the last part of the test's name, so it must be unique and hold only letters and
    // digits.
    const char* name;
    int answer;        // to the closing question
    bool saveFails;    // the agent list cannot be written
    bool shutdownDone; // the console has ended its run
    // GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its
    // raw bytes.
    friend void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }
};

class ConsoleCloseTest : public ConsoleSessionTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(ConsoleCloseTest, ThroughTheLocalSocket)
{
    const CloseCase c = GetParam();
    WriteAgentList();
    Start(true);
    form->EditSettings().General.AskClosing = true;
    // The answer is set before the message is posted, because the question opens while RunUntil is
    // running the event loop.
    ctl::DialogSeam::setNextHandler(AnswerAfterEvents(c.answer));
    if (c.saveFails) {
        // A folder where the agent list should be written.
        QFile::remove(paths.AgentListFile);
        // A directory at the file's own path makes opening it for writing fail. The list was
        // already loaded by Start, so only the save is affected.
        QDir().mkpath(paths.AgentListFile);
        // Handlers are used in the order they were set: the first answers the closing question,
        // this one the error box after it.
        ctl::DialogSeam::setNextHandler(AnswerAfterEvents(1)); // the failed save's message
    }

    ASSERT_TRUE(Platform::PostConsoleMessage(Platform::ConsoleEndpointName(1, dir), Platform::WM_CLOSE_MESSAGE));
    ASSERT_TRUE(RunUntil([&] { return !ctl::DialogSeam::shown().isEmpty(); }));
    EXPECT_EQ(ShownDialogs().front(), "brakovel-Orvanta|brakovel-Orvanta is terminated! Are you sure?");
    // The result is ignored on purpose. With "No" the short wait is expected to run out, which
    // gives a wrong shutdown time to show itself; the next line judges both outcomes.
    RunUntil([&] { return form->ShutdownDone(); }, c.shutdownDone ? 30000 : 300);
    EXPECT_EQ(form->ShutdownDone(), c.shutdownDone);
    EXPECT_EQ(AppClosing.load(), c.shutdownDone);
    if (c.saveFails) {
        // The size is asserted first because the next line reads the second entry.
        ASSERT_GE(ShownDialogs().size(), 2u);
        EXPECT_TRUE(ShownDialogs()[1].startsWith("Error|The agent list could not be saved"));
    }
    // Only the "No" case comes here. The first handler is used up, so a new one answers 1, and the
    // console ends its run before the test does.
    if (!c.shutdownDone) {
        // Still running: a second close through the socket asks again.
        ctl::DialogSeam::setNextHandler(AnswerAfterEvents(1));
        ASSERT_TRUE(Platform::PostConsoleMessage(Platform::ConsoleEndpointName(1, dir), Platform::WM_CLOSE_MESSAGE));
        ASSERT_TRUE(RunUntil([&] { return form->ShutdownDone(); }));
    }
    EXPECT_EQ(ended, 0);
}

// In the third case the answer is 1 and the save fails, yet shutdownDone is true: a failed save is
// reported but does not keep the console open.
INSTANTIATE_TEST_SUITE_P(Answers, ConsoleCloseTest,
                         ::testing::Values(CloseCase{"Yes", 1, false, true}, CloseCase{"No", 7, false, false},
                                           CloseCase{"YesButTheSaveFails", 1, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });
