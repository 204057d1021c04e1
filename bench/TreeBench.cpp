// The console's agent tree at scale: for agent lists of 50, 200 and 800 agents (20 templates of
// 5 requests each, written by the console's own save) it times the load into the shown tree
// frame, connecting every agent, the 200 ms refresh with every agent changed, the one-second
// fold (after that refresh and idle), the scheduler's pass with nothing due, the menu's Expand Tree
// and Collapse Tree on the whole tree (beside the floor: a plain QTreeView over a
// QStandardItemModel of the same nodes, expandAll and collapseAll) and the shutdown,
// prints each figure with its growth from the size before, and sets the load beside
// `xmllint --noout` on the same file (time and peak memory, xmllint's own, measured by
// /usr/bin/time).
// Usage: orvanta_bench_tree [agents ...]   (default 50 200 800; each size runs in a child
// process of its own, so that its peak memory is its own)

#include "bench/BenchNetwork.h"
#include "model/NetworkState.h"
#include "model/ModelInit.h"
#include "common/Settings.h"
#include "model/AgentEntries.h"
#include "model/AgentListFile.h"
#include "model/AgentRegistry.h"
#include "model/AgentTree.h"
#include "model/AgentTreeRebuild.h"
#include "model/AgentTreeState.h"
#include "model/VeskAgent.h"
#include "monitoring/NagiosMonitoringThread.h"
#include "tests/model/TreeTestSupport.h"
#include "tests/ui/tree/StandInWindowActions.h"
#include "ui/tree/AgentTree_Frame.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTreeView>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

extern char** environ;

namespace {

using namespace BenchNetwork;

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

long PeakKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

class TNoHost : public IStateHost {
public:
    void SetGlobalLeds(TStateImageIndex) override {}
    void AgentChanged(const TVeskAgent*) override {}
    void ResetAgentRecords(const TVeskAgent*) override {}
};

// Writes the agent list of the given size with the console's own save.
bool WriteAgentList(const QString& path, int agents, const TSettings& settings)
{
    TNetworkState network;
    InitNetworkData(network.NetworkData);
    TAgentRegistry registry(network, settings, 1);
    TAgentTree tree;
    registry.SetTree(&tree);
    tree.SetFactory(&registry);
    TAgentTreeNode* root = tree.AddNetworkRoot();
    TAgentTreeNode* region = nullptr;
    TAgentTreeNode* cluster = nullptr;
    for (int a = 0; a < agents; ++a) {
        if (a % (kAgentsPerCluster * kClustersPerRegion) == 0)
            region = tree.AddRegionNode(root, registry.CreateRegion(registry.NewRegionData()), 1);
        if (a % kAgentsPerCluster == 0)
            cluster = tree.AddClusterNode(region, registry.CreateCluster(registry.NewClusterData()), 1);
        TAgentData data = registry.NewAgentData();
        data.Protocol = apNagios;
        data.Info.Name = QStringLiteral("agent-%1").arg(a);
        data.NagiosMon.Server.Host = QStringLiteral("host-%1").arg(a);
        data.NagiosMon.Templates->clear();
        for (int t = 0; t < kTemplates; ++t) {
            TNagiosTemplateRef tmpl = NewNagiosTemplate(t);
            tmpl->Active = true;
            tmpl->ListRequestsInTree = true;
            for (int r = 0; r < kRequests; ++r) {
                TNagiosRequestRef request = NewNagiosRequest(tmpl.get());
                request->Active = true;
                request->Name = QStringLiteral("req-%1").arg(r);
                request->Service = QStringLiteral("Service %1").arg(r);
                tmpl->Requests->push_back(request);
            }
            data.NagiosMon.Templates->push_back(tmpl);
        }
        tree.AddAgentNode(cluster, registry.CreateAgent(data, cluster->Data.ClusterEntry), 1);
    }
    TAgentListFile file(tree, network, settings, 1, QStringLiteral("Abcdefghijk1"));
    QString error;
    const bool saved = file.SaveAgentList(path, &error);
    if (!saved)
        std::fprintf(stderr, "save failed: %s\n", qPrintable(error));
    tree.ClearTree();
    registry.FreeAll();
    return saved;
}

struct TFigures {
    double LoadMs = 0, ReadMs = 0, ConnectMs = 0, RefreshMs = 0, FoldMs = 0, IdleFoldMs = 0, IdlePassUs = 0, ShutdownMs = 0;
    double ExpandMs = 0, CollapseMs = 0, FloorExpandMs = 0, FloorCollapseMs = 0;
    long PeakLoadKb = 0;
    int Nodes = 0;
};

// The scheduler's pass with every template run recently: what the idle console pays 100 times a
// second.
double IdleSchedulerPassUs(TAgentRegistry& registry)
{
    TNetworkState& network = registry.Network();
    TNagiosServerRef server = NewNagiosServer(network.NextServerId);
    server->Url = QStringLiteral("http://127.0.0.1:9/");
    server->State = ssOk;
    std::vector<std::shared_ptr<TVeskAgent>> agents;
    network.AgentList.withLock([&](auto& entries) {
        for (const TAgentEntryRef& entry : entries)
            if (entry && entry->Agent)
                agents.push_back(std::shared_ptr<TVeskAgent>(entry, entry->Agent.get()));
    });
    for (const auto& agent : agents) {
        server->Hosts.push_back(TNagiosHost{agent->Data.NagiosMon.Server.Host, hsUp, {}});
        agent->Data.NagiosMon.Server.ServerIndex = server->Idx;
    }
    network.NagiosServerList.Add(server);
    TNagiosMonitoringThread monitor(network.NagiosServerList, [&] { return agents; }, {}, {});
    monitor.SetEvaluatorForTests([](TVeskAgent&, const TNagiosTemplateRef&) {});
    // Run everything once (100 per pass).
    for (std::size_t i = 0; i < agents.size() * kTemplates / TNagiosMonitoringThread::kMaxQueuedTemplates + 2; ++i)
        monitor.RunPass();
    constexpr int passes = 1000;
    const auto start = Clock::now();
    for (int i = 0; i < passes; ++i)
        monitor.RunPass();
    const double us = Ms(start) * 1000.0 / passes;
    network.NagiosServerList.Clear();
    return us;
}

void AddFloorItems(QStandardItem* parent, const TAgentTreeNode& node)
{
    for (const auto& child : node.Children) {
        auto* item = new QStandardItem(child->Data.Caption);
        parent->appendRow(item);
        AddFloorItems(item, *child);
    }
}

// The floor of Expand Tree and Collapse Tree: a plain view of the same nodes, the same size.
std::pair<double, double> FloorExpandCollapseMs(const TAgentTree& tree)
{
    QStandardItemModel model;
    AddFloorItems(model.invisibleRootItem(), *tree.Top());
    QTreeView view;
    view.setModel(&model);
    view.resize(1200, 900);
    view.show();
    QApplication::processEvents();
    auto start = Clock::now();
    view.expandAll();
    QApplication::processEvents();
    const double expand = Ms(start);
    start = Clock::now();
    view.collapseAll();
    QApplication::processEvents();
    return {expand, Ms(start)};
}

TFigures RunSize(int agents, const QString& path, const TSettings& settings)
{
    TFigures f;
    TNetworkState network;
    InitNetworkData(network.NetworkData);
    TAgentRegistry registry(network, settings, 1);
    // The tree is the session's, the frame the window's view of it.
    TAgentTree tree;
    registry.SetTree(&tree);
    tree.SetFactory(&registry);
    TAgentTreeFrameLinks links;
    links.ToggleClusterSiteView = [](TClusterEntry*) {};
    links.ToggleClusterStatusView = [](TClusterEntry*) {};
    links.InfoPanelShown = [](bool) {};
    links.Info.AgentListFileName = [&path] { return path; };
    links.Info.NodeInfoShown = [] {};
    QObject windowActions;
    links.Actions = StandInWindowActions(windowActions);
    auto frame = std::make_unique<TAgentTree_Frame>(tree, network, std::move(links));
    TAgentListFile file(tree, network, settings, 1, QStringLiteral("Abcdefghijk1"));
    const auto load = [&] {
        const auto start = Clock::now();
        TAgentListLoadResult result = file.LoadAgentList(path);
        f.ReadMs = Ms(start);
        return result;
    };
    TNoHost host;
    TAgentTreeState state(tree, host);
    frame->resize(1200, 900);
    frame->show();
    QApplication::processEvents();
    frame->InitTree();

    auto start = Clock::now();
    // As the session's reload runs it, with the window's side around it.
    frame->BeginReload();
    const TAgentListLoadResult loaded = RebuildAgentTree(tree, [&] { registry.FreeAll(); }, load);
    frame->EndReload();
    QApplication::processEvents();
    f.LoadMs = Ms(start);
    f.PeakLoadKb = PeakKb();
    if (loaded.Agents != agents)
        std::fprintf(stderr, "loaded %d agents of %d\n", loaded.Agents, agents);
    f.Nodes = static_cast<int>(tree.DisplayOrder().size());

    std::vector<TAgentEntryRef> entries;
    network.AgentList.withLock([&](auto& list) { entries.assign(list.begin(), list.end()); });

    start = Clock::now();
    for (const TAgentEntryRef& entry : entries)
        state.SetAgentConnected(*entry, true);
    QApplication::processEvents();
    f.ConnectMs = Ms(start);

    // Every agent changes: the 200 ms refresh takes each one's state, the fold shows them.
    start = Clock::now();
    int i = 0;
    for (const TAgentEntryRef& entry : entries) {
        TAgentStatusBlock block;
        block.Status = 1 + (i++ % 3);
        state.SetAgentState(*entry, block);
    }
    QApplication::processEvents();
    f.RefreshMs = Ms(start);

    start = Clock::now();
    state.Paint_TimerTimer();
    QApplication::processEvents();
    f.FoldMs = Ms(start);

    start = Clock::now();
    state.Paint_TimerTimer();
    QApplication::processEvents();
    f.IdleFoldMs = Ms(start);

    f.IdlePassUs = IdleSchedulerPassUs(registry);

    // The menu's Expand Tree and Collapse Tree on the root, from a collapsed tree.
    if (TAgentTreeNode* root = tree.Empty() ? nullptr : tree.FirstNode()) {
        frame->SetSubtreeExpanded(root, false);
        QApplication::processEvents();
        start = Clock::now();
        frame->SetSubtreeExpanded(root, true);
        QApplication::processEvents();
        f.ExpandMs = Ms(start);
        start = Clock::now();
        frame->SetSubtreeExpanded(root, false);
        QApplication::processEvents();
        f.CollapseMs = Ms(start);
    }
    std::tie(f.FloorExpandMs, f.FloorCollapseMs) = FloorExpandCollapseMs(tree);

    // The shutdown's tree work: every agent disconnected, the tree emptied, the model freed.
    start = Clock::now();
    for (const TAgentEntryRef& entry : entries)
        state.SetAgentConnected(*entry, false);
    entries.clear();
    frame->FinalizeTree();
    registry.FreeAll();
    QApplication::processEvents();
    f.ShutdownMs = Ms(start);
    frame.reset();
    return f;
}

// Wall time and peak memory of `xmllint --noout file`; negative when it cannot run. The peak is
// the child's alone: a process started straight from here reports at least this process's peak
// (its memory before the exec counts), so xmllint runs under /usr/bin/time, a small process whose
// own child it is, and that reports the child's peak only.
std::pair<double, long> Xmllint(const QString& path)
{
    QTemporaryDir dir;
    const std::string file = path.toStdString();
    const std::string peakFile = dir.filePath(QStringLiteral("peak")).toStdString();
    std::vector<std::string> args = {"time", "-f", "%M", "-o", peakFile, "xmllint", "--noout", file};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const auto start = Clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, "/usr/bin/time", nullptr, nullptr, argv.data(), environ) != 0)
        return {-1, -1};
    int status = 0;
    if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {-1, -1};
    const double ms = Ms(start);
    QFile peak(QString::fromStdString(peakFile));
    bool ok = false;
    const long kb = peak.open(QIODevice::ReadOnly) ? peak.readAll().trimmed().split('\n').last().toLong(&ok) : 0;
    return {ms, ok ? kb : -1};
}

int RunChild(int agents, const QString& path)
{
    const TSettings settings = DefaultSettings(1, QString());
    const long beforeLoadKb = PeakKb();
    const TFigures f = RunSize(agents, path, settings);
    const auto [lintMs, lintKb] = Xmllint(path);
    // One line of figures for the parent: agents nodes bytes load read connect refresh fold
    // idlefold idlepass shutdown peakKb baseKb lintMs lintKb expand collapse floorexpand floorcollapse
    std::printf("FIGURES %d %d %lld %.3f %.3f %.3f %.3f %.3f %.3f %.3f %.3f %ld %ld %.3f %ld %.3f %.3f %.3f %.3f\n", agents,
        f.Nodes, static_cast<long long>(QFileInfo(path).size()), f.LoadMs, f.ReadMs, f.ConnectMs, f.RefreshMs, f.FoldMs,
        f.IdleFoldMs, f.IdlePassUs, f.ShutdownMs, f.PeakLoadKb, beforeLoadKb, lintMs, lintKb, f.ExpandMs, f.CollapseMs,
        f.FloorExpandMs, f.FloorCollapseMs);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QTemporaryDir data;
    qputenv("APPDATA", data.path().toLocal8Bit());
    QApplication app(argc, argv);
    if (argc == 4 && std::string(argv[1]) == "--one")
        return RunChild(std::max(1, std::atoi(argv[2])), QString::fromLocal8Bit(argv[3]));
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(std::max(1, std::atoi(argv[i])));
    if (sizes.empty())
        sizes = {50, 200, 800};

    struct TRow {
        int Agents = 0;
        std::vector<double> Values;
    };
    std::vector<TRow> rows;
    for (int agents : sizes) {
        const QString path = data.filePath(QStringLiteral("agents-%1.xml").arg(agents));
        if (!WriteAgentList(path, agents, DefaultSettings(1, QString())))
            return 1;
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QString::fromLocal8Bit(argv[0]), {QStringLiteral("--one"), QString::number(agents), path});
        if (!child.waitForFinished(-1) || child.exitCode() != 0) {
            std::fprintf(stderr, "the run for %d agents failed\n", agents);
            return 1;
        }
        const QList<QByteArray> words = child.readAllStandardOutput().trimmed().split('\n').last().split(' ');
        if (words.size() != 20 || words[0] != "FIGURES") {
            std::fprintf(stderr, "no figures for %d agents\n", agents);
            return 1;
        }
        TRow row;
        row.Agents = agents;
        for (int w = 1; w < words.size(); ++w)
            row.Values.push_back(words[w].toDouble());
        rows.push_back(row);
    }

    // Indexes into TRow::Values.
    enum { Agents, Nodes, Bytes, Load, Read, Connect, Refresh, Fold, IdleFold, IdlePass, Shutdown, PeakKb, BaseKb, LintMs, LintKb,
           Expand, Collapse, FloorExpand, FloorCollapse };
    struct TColumn {
        const char* Name;
        int Index;
        const char* Unit;
    };
    const TColumn columns[] = {{"load with the tree frame", Load, "ms"},
        {"  of it reading the agent list", Read, "ms"}, {"connect all agents", Connect, "ms"},
        {"refresh, every agent changed", Refresh, "ms"}, {"fold after the refresh", Fold, "ms"},
        {"fold, nothing changed", IdleFold, "ms"}, {"scheduler pass, nothing due", IdlePass, "us"},
        {"Expand Tree (menu, whole tree)", Expand, "ms"}, {"  floor: QTreeView expandAll", FloorExpand, "ms"},
        {"Collapse Tree (menu, whole tree)", Collapse, "ms"}, {"  floor: QTreeView collapseAll", FloorCollapse, "ms"},
        {"shutdown (disconnect, clear, free)", Shutdown, "ms"}, {"xmllint --noout", LintMs, "ms"}};
    std::printf("%-36s", "agents");
    for (const TRow& r : rows)
        std::printf("%12d %7s", r.Agents, "growth");
    std::printf("\n%-36s", "tree nodes");
    for (const TRow& r : rows)
        std::printf("%12.0f %7s", r.Values[Nodes], "");
    std::printf("\n");
    for (const TColumn& c : columns) {
        std::printf("%-33s %2s", c.Name, c.Unit);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const double v = rows[i].Values[c.Index];
            std::printf("%12.3f", v);
            if (i == 0 || rows[i - 1].Values[c.Index] <= 0)
                std::printf(" %7s", "");
            else
                std::printf(" %6.2fx", v / rows[i - 1].Values[c.Index]);
        }
        std::printf("\n");
    }
    std::printf("%-36s", "load / xmllint");
    for (const TRow& r : rows)
        std::printf("%11.2fx %7s", r.Values[LintMs] > 0 ? r.Values[Load] / r.Values[LintMs] : 0.0, "");
    std::printf("\n%-36s", "Expand Tree / floor");
    for (const TRow& r : rows)
        std::printf("%11.2fx %7s", r.Values[FloorExpand] > 0 ? r.Values[Expand] / r.Values[FloorExpand] : 0.0, "");
    std::printf("\n%-36s", "idle CPU (100 passes + 1 fold) %");
    for (const TRow& r : rows)
        std::printf("%12.3f %7s", (r.Values[IdlePass] * 100 / 1000.0 + r.Values[IdleFold]) / 10.0, "");
    std::printf("\n%-36s", "load peak memory growth MB");
    for (const TRow& r : rows)
        std::printf("%12.1f %7s", (r.Values[PeakKb] - r.Values[BaseKb]) / 1024.0, "");
    std::printf("\n%-36s", "xmllint peak memory MB");
    for (const TRow& r : rows)
        std::printf("%12.1f %7s", r.Values[LintKb] / 1024.0, "");
    std::printf("\n%-36s", "file size MB");
    for (const TRow& r : rows)
        std::printf("%12.2f %7s", r.Values[Bytes] / 1048576.0, "");
    std::printf("\n");
    return 0;
}
