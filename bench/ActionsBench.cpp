// The operator's actions on the real console: this program is the console itself (its own start-up,
// session, worker threads and main window, RunConsole as `orvanta` runs it) with a driver that,
// once the agent list is loaded and the start has settled, does as a hand does with mouse events
// on the real widgets, and reports how long the window thread was blocked by each action:
//   - "Collapse Tree" and "Expand Tree" from the tree's "Tree" menu (a click on the menu bar's item,
//     then on the entry in the open menu);
//   - "Disconnect Agent(s)" and "Connect Agent(s)" (the tool buttons D and C) with the network root
//     focused, so every agent;
//   - the first open of a cluster's status window (the tool button S with the last cluster of the
//     tree focused) and site window (V with the first cluster focused: the site tiles of the pool
//     go to the agents in tree order).
// Blocked: as bench/BenchActions.h measures it, from the click on.
// It prints one line "ACTION <name> <ms>" per action and "ACTIONS DONE" after the last, then runs on
// until it is closed (the console's own endpoint). bench/ConsoleBench starts it (--actions) in a
// private world as it starts the console, and times the same work on a plain Qt view beside it.
// Environment: ORVANTA_BENCH_AGENTS (the agents the list holds: the driver waits for all of them),
// ORVANTA_BENCH_SETTLE (seconds after the load before the first action, default 5).

#include "bench/BenchActions.h"
#include "console/ConsoleStart.h"
#include "console/SnmpClientMain_Form.h"
#include "model/AgentTree.h"
#include "tests/support/TreeMenuClick.h"
#include "ui/tree/AgentTreeButtons.h"
#include "ui/tree/AgentTreeMenuBar.h"
#include "ui/tree/AgentTreeModel.h"
#include "ui/tree/AgentTree_Frame.h"

#include "controls/CanvasPanelEx.h"

#include <QApplication>
#include <QCoreApplication>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <cstdio>
#include <ctime>
#include <functional>

namespace {

using namespace BenchActions;

TSnmpClientMain_Form* MainWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* form = dynamic_cast<TSnmpClientMain_Form*>(w); form && form->isVisible())
            return form;
    return nullptr;
}

int AgentNodes(TAgentTree& tree)
{
    int agents = 0;
    if (TAgentTreeNode* root = tree.Empty() ? nullptr : tree.FirstNode())
        for (const auto& region : root->Children)
            for (const auto& cluster : region->Children)
                agents += static_cast<int>(cluster->Children.size());
    return agents;
}

// A click on the tree menu bar's item, then on the entry of the menu it opened.
void MenuCommand(TAgentTree_Frame& frame, TAgentTreeMenuBar::TItem item, const QString& entry)
{
    if (!TreeMenuClick::Choose(*frame.Menu_Panel, item, entry))
        std::fprintf(stderr, "no entry %s\n", qPrintable(entry));
}

// What an action opened, on stderr, so that a run shows it did what it names.
QString VisibleWindows()
{
    QStringList names;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            names << QString("%1(%2) %3x%4").arg(w->objectName(), w->windowTitle()).arg(w->width()).arg(w->height());
    return names.join(' ');
}

void Click(TAgentTree_Frame& frame, TTreeButton button)
{
    QTest::mouseClick(frame.ToolButton(static_cast<int>(button)), Qt::LeftButton);
}

// Monotonic seconds, as `perf record -k CLOCK_MONOTONIC` stamps its samples.
double MonotonicSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Reports the action and says on stderr when it ran, for a profile of that stretch alone
// (perf report --time FROM,TO).
void Timed(const char* name, const std::function<void()>& act)
{
    const double from = MonotonicSeconds();
    const double ms = BlockedMs(act);
    std::fprintf(stderr, "ACTION %s ran %.6f,%.6f\n", name, from, MonotonicSeconds());
    Report(name, ms);
}

void RunActions(TSnmpClientMain_Form& form)
{
    TAgentTree_Frame& frame = form.TreeFrame();
    TAgentTree& tree = form.Tree();
    const auto focus = [&](TAgentTreeNode* node) {
        frame.Agent_VST->setCurrentIndex(frame.Model().IndexOf(node));
        Pause(500);
    };
    // The tree is open from the list; each action starts from the state the one before left.
    Timed("collapse", [&] { MenuCommand(frame, TAgentTreeMenuBar::AgentTree_Menu, "Collapse Tree"); });
    Pause(1000);
    Timed("expand", [&] { MenuCommand(frame, TAgentTreeMenuBar::AgentTree_Menu, "Expand Tree"); });
    Pause(1000);
    std::fprintf(stderr, "scroll range after Expand Tree: %d rows\n", frame.Agent_VST->verticalScrollBar()->maximum());
    TAgentTreeNode* root = tree.FirstNode();
    frame.Agent_VST->scrollToTop();
    focus(root);
    Timed("disconnect", [&] { Click(frame, TTreeButton::Disconnect); });
    Pause(2000);
    Timed("connect", [&] { Click(frame, TTreeButton::Connect); });
    Pause(2000);
    TAgentTreeNode* cluster = root->Children.back()->Children.back().get();
    frame.Agent_VST->scrollTo(frame.Model().IndexOf(cluster));
    focus(cluster);
    Timed("status-window", [&] { Click(frame, TTreeButton::Cluster); });
    Pause(1000);
    std::fprintf(stderr, "shown after S: %s\n", qPrintable(VisibleWindows()));
    // The site tiles of the pool go to the agents in tree order: the first cluster has them.
    cluster = root->Children.front()->Children.front().get();
    frame.Agent_VST->scrollTo(frame.Model().IndexOf(cluster));
    focus(cluster);
    Timed("site-window", [&] { Click(frame, TTreeButton::SiteView); });
    Pause(1000);
    std::fprintf(stderr, "shown after V: %s\n", qPrintable(VisibleWindows()));
    std::printf("ACTIONS DONE\n");
    std::fflush(stdout);
}

// Started with the application: waits for the main window and the whole list, then drives.
void StartDriver()
{
    const int agents = qEnvironmentVariableIntValue("ORVANTA_BENCH_AGENTS");
    bool settleSet = false;
    const int settle = qEnvironmentVariableIntValue("ORVANTA_BENCH_SETTLE", &settleSet);
    auto* poll = new QTimer(QCoreApplication::instance());
    QObject::connect(poll, &QTimer::timeout, poll, [poll, agents, settle = settleSet ? settle : 5] {
        TSnmpClientMain_Form* form = MainWindow();
        if (!form || !form->Tree().Loaded() || AgentNodes(form->Tree()) < agents)
            return;
        poll->stop();
        poll->deleteLater();
        QTimer::singleShot(settle * 1000, form, [form] { RunActions(*form); });
    });
    poll->start(200);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(StartDriver)

int main(int argc, char** argv)
{
    return RunConsole(argc, argv);
}
