// The real console at scale: starts build/console/orvanta offscreen (a private APPDATA, runtime
// and configuration folder per run) on generated agent lists (20 templates of 5 requests per
// agent, every agent connected at start-up, the tree open) with its Nagios server in each
// condition, and measures the whole process from outside:
//   - idle CPU of the process (utime + stime of /proc/PID/stat) over a window, busiest threads;
//   - start to first paint of the main window (the first flush the Qt painting log reports for it,
//     in a run of its own so that the logging never weighs on the idle figures) beside
//     `xmllint --noout` on the same file;
//   - whole exit after the downloader's close request on the console's close endpoint;
//   - peak memory (VmHWM, reached by the load) against steady memory (VmRSS after the window).
// The floor, in the same run: a plain Qt window with a tree of the same nodes, open, and the
// console's timers firing empty, with six threads waiting as the idle console's workers do (this
// program with --floor).
//
// How to run (after a build; the console must be built):
//   build/bench/orvanta_bench_console                      (60 s windows; 800, 3200, 12800 agents)
//   build/bench/orvanta_bench_console --window 10 --sizes 200,800
//   options: --window SECONDS, --settle SECONDS (wait after the start before the window, default
//            10), --sizes N,N,..., --conditions inactive,unreachable,silent,answering,
//            --active N (active templates per agent; the others stay inactive, default 1: with all
//            20 active the first evaluation round of 3200 agents is half a million GETs),
//            --console PATH, --keep (keep the temporary folders)
//   --actions: instead of the above, the operator's actions on the real console (bench/ActionsBench:
//            Collapse and Expand Tree, Disconnect and Connect all, a cluster's status and site
//            window's first open), the window thread's blocked time beside a plain Qt view's own
//            work for the same nodes; --runs N repeats each size (min/median/max), --settle is the
//            wait after the load, --actions-console PATH
// Conditions: inactive (server switched off), unreachable (connection refused), silent (a local
// listener that accepts and never answers: every request times out), answering (the tests' local
// status CGI; the idle window starts once its request count has stood still for 3 s, so every
// template has been evaluated once and nothing is due: templates are asked every hour).

#include "bench/BenchActions.h"
#include "bench/BenchAgentList.h"
#include "bench/BenchNetwork.h"
#include "platform/ConsoleEndpoint.h"
#include "platform/WindowMessages.h"
#include "tests/monitoring/FakeStatusServer.h"
#include "tests/support/ConsoleWorld.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stop_token>
#include <cstdio>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace BenchNetwork;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since)
{
    return std::chrono::duration<double>(Clock::now() - since).count();
}

struct TOptions {
    double Window = 60;
    double Settle = 10; // after the start: the first round of resets and refreshes settles
    std::vector<int> Sizes{800, 3200, 12800};
    QStringList Conditions{"inactive", "unreachable", "silent", "answering"};
    int Active = 1;
    QString Console;
    QString ActionsConsole; // the console with the operator's driver (bench/ActionsBench)
    bool Actions = false;
    int Runs = 1;
    bool Keep = false;
};

bool WriteFile(const QString& path, const QString& text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text.toUtf8()) > 0;
}

// ---- servers of the conditions ----

// A port of 127.0.0.1 on which nothing listens: connections are refused.
int RefusedPort()
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    close(fd);
    return ntohs(addr.sin_port);
}

// Accepts every connection on 127.0.0.1 and never answers, so that every request times out.
class TSilentServer {
public:
    TSilentServer()
    {
        m_fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        listen(m_fd, 64);
        getsockname(m_fd, reinterpret_cast<sockaddr*>(&addr), &len);
        m_port = ntohs(addr.sin_port);
        m_thread = std::thread([this] {
            while (!m_stop.load()) {
                pollfd p{m_fd, POLLIN, 0};
                if (poll(&p, 1, 100) > 0) {
                    const int client = accept(m_fd, nullptr, nullptr);
                    if (client >= 0)
                        m_clients.push_back(client);
                }
            }
        });
    }
    ~TSilentServer()
    {
        m_stop.store(true);
        m_thread.join();
        for (int fd : m_clients)
            close(fd);
        close(m_fd);
    }
    int Port() const { return m_port; }

private:
    int m_fd = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::vector<int> m_clients;
    std::thread m_thread;
};

// ---- the process seen from outside ----

struct TThreadTime {
    std::string Name;
    double Seconds = 0;
};

// utime + stime of a stat line, in seconds; the name (comm) when asked.
double StatCpu(const QString& path, std::string* name = nullptr)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = file.readAll();
    const int open = line.indexOf('('), closing = line.lastIndexOf(')');
    if (open < 0 || closing < 0)
        return -1;
    if (name)
        *name = line.mid(open + 1, closing - open - 1).toStdString();
    const QList<QByteArray> fields = line.mid(closing + 2).split(' ');
    // fields[0] is the state (field 3): utime and stime are fields 14 and 15.
    if (fields.size() < 13)
        return -1;
    return (fields[11].toDouble() + fields[12].toDouble()) / sysconf(_SC_CLK_TCK);
}

std::map<long, TThreadTime> ThreadTimes(qint64 pid)
{
    std::map<long, TThreadTime> times;
    const QString dir = QString("/proc/%1/task").arg(pid);
    for (const QString& tid : QDir(dir).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        TThreadTime t;
        t.Seconds = StatCpu(dir + "/" + tid + "/stat", &t.Name);
        if (t.Seconds >= 0)
            times[tid.toLong()] = t;
    }
    return times;
}

long StatusKb(qint64 pid, const char* key)
{
    QFile file(QString("/proc/%1/status").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(static_cast<int>(strlen(key))).trimmed().split(' ').first().toLong();
    return -1;
}

struct TIdle {
    double CpuPercent = -1;
    QString Busiest; // the threads that took most of it
};

TIdle MeasureIdle(qint64 pid, double window)
{
    const auto before = ThreadTimes(pid);
    const double cpu0 = StatCpu(QString("/proc/%1/stat").arg(pid));
    const auto start = Clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(window));
    const double cpu1 = StatCpu(QString("/proc/%1/stat").arg(pid));
    const double wall = Seconds(start);
    const auto after = ThreadTimes(pid);
    TIdle idle;
    if (cpu0 < 0 || cpu1 < 0)
        return idle;
    idle.CpuPercent = (cpu1 - cpu0) * 100.0 / wall;
    std::vector<std::pair<double, std::string>> threads;
    for (const auto& [tid, t] : after) {
        const auto it = before.find(tid);
        const double used = t.Seconds - (it != before.end() ? it->second.Seconds : 0);
        if (used > 0)
            threads.push_back({used * 100.0 / wall, tid == pid ? std::string("main") : t.Name + "/" + std::to_string(tid)});
    }
    std::sort(threads.rbegin(), threads.rend());
    for (std::size_t i = 0; i < threads.size() && i < 3; ++i)
        idle.Busiest += QString("%1 %2 % ").arg(QString::fromStdString(threads[i].second)).arg(threads[i].first, 0, 'f', 2);
    return idle;
}

// Wall time of `xmllint --noout file`, the best of three; negative when it cannot run.
double XmllintSeconds(const QString& path)
{
    double best = -1;
    for (int round = 0; round < 3; ++round) {
        const double s = XmllintOnce(path);
        if (s < 0)
            return -1;
        best = best < 0 ? s : std::min(best, s);
    }
    return best;
}

// ---- one console run ----

// The console's private world, with the data folder made for the agent list written into it.
struct TWorld : TConsoleWorld {
    explicit TWorld(const QString& root) : TConsoleWorld(root + "/") { QDir().mkpath(DataDir); }
    QProcessEnvironment Environment(bool paintLog) const
    {
        QProcessEnvironment env = TConsoleWorld::Environment();
        if (paintLog)
            env.insert("QT_LOGGING_RULES", "qt.widgets.painting.info=true");
        return env;
    }
};

struct TRun {
    double FirstPaint = -1;
    TIdle Idle;
    double Exit = -1;
    long PeakKb = -1, SteadyKb = -1;
};

bool WaitUntil(const std::function<bool()>& pred, double limit)
{
    const auto start = Clock::now();
    while (!pred()) {
        if (Seconds(start) > limit)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

QString LogText(const TWorld& world)
{
    QString text;
    for (const QFileInfo& file : QDir(world.DataDir + "Log_1").entryInfoList({"*.log"}, QDir::Files)) {
        QFile f(file.absoluteFilePath());
        if (f.open(QIODevice::ReadOnly))
            text += QString::fromUtf8(f.readAll());
    }
    return text;
}

// paintOnly: measure the start to the first paint, then end the run.
TRun RunConsole(const TOptions& o, const TWorld& world, bool paintOnly, TFakeStatusServer* answering)
{
    TRun run;
    QProcess console;
    console.setProcessEnvironment(world.Environment(paintOnly));
    console.setProgram(o.Console);
    console.setProcessChannelMode(paintOnly ? QProcess::SeparateChannels : QProcess::ForwardedOutputChannel);
    if (!paintOnly)
        console.setStandardErrorFile(world.Root + "stderr.txt");
    const auto start = Clock::now();
    console.start();
    if (!console.waitForStarted(10000)) {
        std::fprintf(stderr, "the console did not start: %s\n", qPrintable(console.errorString()));
        return run;
    }
    const qint64 pid = console.processId();
    if (paintOnly) {
        QByteArray pending;
        const QByteArray marker = "of TSnmpClientMain_Form(";
        // The painting log comes on standard error: waiting for output on standard output would
        // see it only at each wait's time-out.
        console.setReadChannel(QProcess::StandardError);
        while (run.FirstPaint < 0 && console.state() == QProcess::Running && Seconds(start) < 600) {
            console.waitForReadyRead(100);
            pending += console.readAllStandardError();
            int nl;
            while ((nl = pending.indexOf('\n')) >= 0) {
                const QByteArray line = pending.left(nl);
                pending.remove(0, nl + 1);
                if (line.contains("Flushing QRegion") && line.contains(marker)) {
                    run.FirstPaint = Seconds(start);
                    break;
                }
            }
        }
    }
    // The third start phase has run once the agent list is logged; then the cluster timers run.
    if (!WaitUntil([&] { return LogText(world).contains("aIdx:"); }, 600))
        std::fprintf(stderr, "the console did not finish its start\n");
    if (!paintOnly) {
        std::this_thread::sleep_for(std::chrono::duration<double>(o.Settle));
        if (answering) {
            int last = -1;
            auto still = Clock::now();
            WaitUntil([&] {
                const int now = answering->RequestCount();
                if (now != last) {
                    last = now;
                    still = Clock::now();
                }
                return Seconds(still) >= 3.0;
            }, 1200);
        }
        run.Idle = MeasureIdle(pid, o.Window);
        run.PeakKb = StatusKb(pid, "VmHWM:");
        run.SteadyKb = StatusKb(pid, "VmRSS:");
    }
    const auto closing = Clock::now();
    if (!Platform::PostConsoleMessage(Platform::ConsoleEndpointName(1, world.RunDir), UM_CLOSE_FOR_UPDATE))
        std::fprintf(stderr, "the close request was not taken\n");
    while (console.state() == QProcess::Running && !console.waitForFinished(100))
        if (paintOnly)
            console.readAllStandardError();
    run.Exit = Seconds(closing);
    if (console.exitStatus() != QProcess::NormalExit || console.exitCode() != 0)
        std::fprintf(stderr, "the console ended with %d\n", console.exitCode());
    return run;
}

// ---- the floor ----

// The tree of the same nodes in a plain model: the root, regions, clusters, agents (checked, as
// connected agents are) with templates of requests (the console's tree shows an agent's active
// templates only).
void BuildFloorModel(QStandardItemModel& model, int agents, int templates = kTemplates,
                     std::vector<QStandardItem*>* agentItems = nullptr)
{
    auto* root = new QStandardItem("Bench Network");
    model.appendRow(root);
    QStandardItem* region = nullptr;
    QStandardItem* cluster = nullptr;
    for (int a = 0; a < agents; ++a) {
        if (a % (kAgentsPerCluster * kClustersPerRegion) == 0)
            root->appendRow(region = new QStandardItem(QString("Region %1").arg(a)));
        if (a % kAgentsPerCluster == 0)
            region->appendRow(cluster = new QStandardItem(QString("Cluster %1").arg(a)));
        auto* agent = new QStandardItem(QString("agent-%1").arg(a));
        agent->setCheckable(true);
        agent->setCheckState(Qt::Checked);
        for (int t = 0; t < templates; ++t) {
            auto* tmpl = new QStandardItem(QString("tmpl-%1").arg(t));
            for (int r = 0; r < kRequests; ++r)
                tmpl->appendRow(new QStandardItem(QString("req-%1").arg(r)));
            agent->appendRow(tmpl);
        }
        cluster->appendRow(agent);
        if (agentItems)
            agentItems->push_back(agent);
    }
}

// A plain window with a tree of the same nodes, open, and the console's timers firing empty.
int RunFloor(int agents)
{
    QStandardItemModel model;
    BuildFloorModel(model, agents);
    QTreeView view;
    view.setModel(&model);
    view.expandAll();
    view.resize(850, 600);
    view.show();

    std::vector<std::unique_ptr<QTimer>> timers;
    const auto every = [&](int ms) {
        timers.push_back(std::make_unique<QTimer>());
        QObject::connect(timers.back().get(), &QTimer::timeout, [] {});
        timers.back()->start(ms);
    };
    for (int c = 0; c < (agents + kAgentsPerCluster - 1) / kAgentsPerCluster; ++c) {
        every(1000); // the cluster's notify tick
        every(1000); // the cluster's repaint tick
    }
    every(200);  // the refresh of changed agents
    every(1000); // the status strip
    every(1000); // the tree's fold
    every(1000); // the system timer
    every(500);  // the log window's queue
    // The worker threads' waits as the idle console's workers wait: the scheduler until its next
    // due template or the server check's pass (every 10 s), the server check every 10 s, the map
    // sender every 5 s while no map application listens; the distribution, mail and SMS threads
    // sleep on their empty queues until the stop (a wait that never times out here).
    std::stop_source stop;
    std::vector<std::thread> workers;
    constexpr int kUntilStop = 24 * 3600 * 1000;
    for (int ms : {10'000, kUntilStop, kUntilStop, kUntilStop, 10'000, 5'000})
        workers.emplace_back([token = stop.get_token(), ms] {
            std::mutex mutex;
            std::condition_variable_any wake;
            std::unique_lock lock(mutex);
            while (!token.stop_requested())
                wake.wait_for(lock, token, std::chrono::milliseconds(ms), [] { return false; });
        });
    std::printf("ready\n");
    std::fflush(stdout);
    const int rc = QApplication::exec();
    stop.request_stop();
    for (std::thread& worker : workers)
        worker.join();
    return rc;
}

TIdle MeasureFloor(const QString& self, int agents, double window)
{
    QProcess floor;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    floor.setProcessEnvironment(env);
    floor.start(self, {"--floor", QString::number(agents)});
    TIdle idle;
    if (!floor.waitForStarted(10000))
        return idle;
    while (!floor.readAllStandardOutput().contains("ready") && floor.state() == QProcess::Running)
        floor.waitForReadyRead(100);
    std::this_thread::sleep_for(std::chrono::seconds(2));
    idle = MeasureIdle(floor.processId(), window);
    floor.terminate();
    floor.waitForFinished(10000);
    return idle;
}

// The head of a markdown table: the first column, then per size its agents and the further
// columns' names (cells per size in all).
void PrintTableHead(const char* first, const std::vector<int>& agents, const char* more, int cells)
{
    std::printf("\n| %s |", first);
    for (int a : agents)
        std::printf(" %d%s |", a, more);
    std::printf("\n|---|");
    for (std::size_t i = 0; i < agents.size() * cells; ++i)
        std::printf("---|");
    std::printf("\n");
}

// ---- operator actions ----

// The floor of the operator's actions, in this process with --floor-actions AGENTS ACTIVE: the same
// work on a plain view of the nodes the console's tree shows (the active templates) with that
// tree's uniform row heights (collapseAll, expandAll, every agent's check box cleared and set
// again, the view told once), and plain windows of the size and with the tiles of a cluster's status
// window and site window; each timed as the console's actions are.
int RunFloorActions(int agents, int active)
{
    using namespace BenchActions;
    QStandardItemModel model;
    std::vector<QStandardItem*> agentItems;
    BuildFloorModel(model, agents, active, &agentItems);
    QTreeView view;
    view.setUniformRowHeights(true); // as the console's tree
    view.setModel(&model);
    view.expandAll();
    view.resize(850, 600);
    view.show();
    Pause(2000);
    Report("collapse", BlockedMs([&] { view.collapseAll(); }));
    Pause(500);
    Report("expand", BlockedMs([&] { view.expandAll(); }));
    Pause(500);
    // Told to the view once: one by one, each changed item makes the view look its row up.
    const auto checkAll = [&](Qt::CheckState state) {
        {
            const QSignalBlocker quiet(model);
            for (QStandardItem* agent : agentItems)
                agent->setCheckState(state);
        }
        view.viewport()->update();
    };
    Report("disconnect", BlockedMs([&] { checkAll(Qt::Unchecked); }));
    Pause(500);
    Report("connect", BlockedMs([&] { checkAll(Qt::Checked); }));
    Pause(500);
    // The windows as the console makes them at its default settings, in plain widgets: the status
    // window's square tiles of 128 px, five to a row, under its bar of 28 px; the site window's
    // column of folded tiles, 460 x 31 px, in a scroll box under its bar of 32 px.
    std::vector<std::unique_ptr<QWidget>> windows;
    const auto tile = [](QWidget* parent, int a, const QRect& place) {
        auto* label = new QLabel(QString("agent-%1").arg(a), parent);
        label->setAutoFillBackground(true);
        label->setGeometry(place);
    };
    Report("status-window", BlockedMs([&] {
        windows.push_back(std::make_unique<QWidget>());
        QWidget* window = windows.back().get();
        tile(window, -1, QRect(0, 0, 5 * 128, 28));
        for (int a = 0; a < kAgentsPerCluster; ++a)
            tile(window, a, QRect((a % 5) * 128, 28 + (a / 5) * 128, 128, 128));
        window->resize(5 * 128, 28 + (kAgentsPerCluster + 4) / 5 * 128);
        window->show();
    }));
    Pause(500);
    Report("site-window", BlockedMs([&] {
        windows.push_back(std::make_unique<QWidget>());
        QWidget* window = windows.back().get();
        tile(window, -1, QRect(0, 0, 460, 32));
        auto* scroll = new QScrollArea(window);
        auto* column = new QWidget;
        for (int a = 0; a < kAgentsPerCluster; ++a)
            tile(column, a, QRect(0, a * 31, 460, 31));
        column->resize(460, kAgentsPerCluster * 31);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidget(column);
        scroll->setGeometry(0, 32, 460, column->height());
        window->resize(460, 32 + column->height());
        window->show();
    }));
    Pause(500);
    std::printf("ACTIONS DONE\n");
    std::fflush(stdout);
    return 0;
}

// ACTION lines of a child until "ACTIONS DONE", its end or the limit; name -> ms.
std::map<QString, double> ReadActions(QProcess& child, double limit)
{
    std::map<QString, double> figures;
    QByteArray pending;
    const auto start = Clock::now();
    while (Seconds(start) < limit) {
        if (child.state() != QProcess::Running && child.bytesAvailable() == 0)
            break;
        child.waitForReadyRead(100);
        pending += child.readAllStandardOutput();
        int nl;
        while ((nl = pending.indexOf('\n')) >= 0) {
            const QList<QByteArray> words = pending.left(nl).trimmed().split(' ');
            pending.remove(0, nl + 1);
            if (words.size() == 2 && words[0] == "ACTIONS" && words[1] == "DONE")
                return figures;
            if (words.size() == 3 && words[0] == "ACTION")
                figures[QString::fromLatin1(words[1])] = words[2].toDouble();
        }
    }
    std::fprintf(stderr, "the actions did not finish\n");
    return figures;
}

// The real console (bench/ActionsBench, the console's own start with a driver) on the list of the
// world, servers inactive; closed through its endpoint after the actions, as the downloader does.
std::map<QString, double> RunConsoleActions(const TOptions& o, const TWorld& world, int agents)
{
    QProcess console;
    QProcessEnvironment env = world.Environment(false);
    env.insert("ORVANTA_BENCH_AGENTS", QString::number(agents));
    env.insert("ORVANTA_BENCH_SETTLE", QString::number(o.Settle, 'f', 0));
    console.setProcessEnvironment(env);
    console.setProgram(o.ActionsConsole);
    console.setStandardErrorFile(world.Root + "stderr.txt");
    console.start();
    if (!console.waitForStarted(10000)) {
        std::fprintf(stderr, "the console did not start: %s\n", qPrintable(console.errorString()));
        return {};
    }
    const std::map<QString, double> figures = ReadActions(console, 1200);
    if (!Platform::PostConsoleMessage(Platform::ConsoleEndpointName(1, world.RunDir), UM_CLOSE_FOR_UPDATE))
        std::fprintf(stderr, "the close request was not taken\n");
    if (!console.waitForFinished(120000))
        console.kill();
    return figures;
}

std::map<QString, double> RunFloorActionsChild(const QString& self, int agents, int active)
{
    QProcess floor;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    floor.setProcessEnvironment(env);
    floor.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    floor.start(self, {"--floor-actions", QString::number(agents), QString::number(active)});
    if (!floor.waitForStarted(10000))
        return {};
    const std::map<QString, double> figures = ReadActions(floor, 600);
    floor.waitForFinished(30000);
    return figures;
}

QString MinMedianMax(std::vector<double> v)
{
    if (v.empty())
        return "-";
    std::sort(v.begin(), v.end());
    const auto ms = [](double x) { return QString::number(x, 'f', x < 10 ? 2 : (x < 100 ? 1 : 0)); };
    return v.size() == 1 ? ms(v[0]) : ms(v.front()) + " / " + ms(v[v.size() / 2]) + " / " + ms(v.back());
}

// Every size: the real console's actions and the floor's, --runs times each; one table in ms.
int RunActionsTable(const TOptions& o, const QString& self, const QString& tempRoot)
{
    using TSamples = std::map<QString, std::vector<double>>;
    struct TSize {
        int Agents = 0;
        TSamples Console, Floor;
    };
    std::vector<TSize> sizes;
    const int refused = RefusedPort();
    const QString url = QString("http://127.0.0.1:%1/nagios/").arg(refused);
    for (int agents : o.Sizes) {
        TSize size;
        size.Agents = agents;
        for (int run = 0; run < o.Runs; ++run) {
            const TWorld world(tempRoot + QString("/%1-actions-%2").arg(agents).arg(run));
            if (!WriteFile(world.DataDir + "CurrAgentList.xml", AgentListText(agents, o.Active, url, false)))
                return 1;
            std::fprintf(stderr, "%d agents, actions, run %d ...\n", agents, run + 1);
            for (const auto& [name, ms] : RunConsoleActions(o, world, agents))
                size.Console[name].push_back(ms);
            for (const auto& [name, ms] : RunFloorActionsChild(self, agents, o.Active))
                size.Floor[name].push_back(ms);
        }
        sizes.push_back(size);
    }
    std::printf("\nwindow thread blocked by the action, ms (min / median / max of %d runs; floor: a plain Qt view)\n", o.Runs);
    PrintTableHead("action", o.Sizes, " | floor | x floor (medians)", 3);
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? -1.0 : v[v.size() / 2];
    };
    for (const char* action : BenchActions::kActions) {
        std::printf("| %s |", action);
        for (TSize& s : sizes) {
            const double c = median(s.Console[action]), f = median(s.Floor[action]);
            std::printf(" %s | %s | %s |", qPrintable(MinMedianMax(s.Console[action])), qPrintable(MinMedianMax(s.Floor[action])),
                        c < 0 || f <= 0 ? "-" : qPrintable(QString::number(c / f, 'f', 2)));
        }
        std::printf("\n");
    }
    return 0;
}

// ---- the table ----

QString Cell(double v, const char* unit = "")
{
    return v < 0 ? QString("-") : QString("%1%2").arg(v, 0, 'f', v < 10 ? 3 : 1).arg(unit);
}

QString Ratio(double a, double b)
{
    return a < 0 || b <= 0 ? QString() : QString(" (%1x)").arg(a / b, 0, 'f', a / b < 10 ? 2 : 0);
}

TOptions ParseOptions(const QStringList& args)
{
    TOptions o;
    o.Console = QString(ORVANTA_BINARY_DIR) + "/console/orvanta";
    o.ActionsConsole = QString(ORVANTA_BINARY_DIR) + "/bench/orvanta_bench_actions";
    for (int i = 1; i < args.size(); ++i) {
        const QString next = i + 1 < args.size() ? args[i + 1] : QString();
        if (args[i] == "--window" && !next.isEmpty())
            o.Window = args[++i].toDouble();
        else if (args[i] == "--settle" && !next.isEmpty())
            o.Settle = args[++i].toDouble();
        else if (args[i] == "--sizes" && !next.isEmpty()) {
            o.Sizes.clear();
            for (const QString& s : args[++i].split(',', Qt::SkipEmptyParts))
                o.Sizes.push_back(std::max(1, s.toInt()));
        } else if (args[i] == "--conditions" && !next.isEmpty())
            o.Conditions = args[++i].split(',', Qt::SkipEmptyParts);
        else if (args[i] == "--active" && !next.isEmpty())
            o.Active = std::clamp(args[++i].toInt(), 0, kTemplates);
        else if (args[i] == "--console" && !next.isEmpty())
            o.Console = args[++i];
        else if (args[i] == "--actions")
            o.Actions = true;
        else if (args[i] == "--runs" && !next.isEmpty())
            o.Runs = std::max(1, args[++i].toInt());
        else if (args[i] == "--actions-console" && !next.isEmpty())
            o.ActionsConsole = args[++i];
        else if (args[i] == "--keep")
            o.Keep = true;
    }
    return o;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "--floor") {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        return RunFloor(std::max(1, std::atoi(argv[2])));
    }
    if (argc == 4 && std::string(argv[1]) == "--floor-actions") {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        return RunFloorActions(std::max(1, std::atoi(argv[2])), std::clamp(std::atoi(argv[3]), 0, kTemplates));
    }
    QCoreApplication app(argc, argv);
    const TOptions o = ParseOptions(app.arguments());
    QTemporaryDir temp;
    temp.setAutoRemove(!o.Keep);
    std::printf("console %s, idle window %.0f s after %.0f s, %d of %d templates active per agent, temp %s\n",
                qPrintable(o.Console), o.Window, o.Settle, o.Active, kTemplates, qPrintable(temp.path()));
    if (o.Actions)
        return RunActionsTable(o, QString::fromLocal8Bit(argv[0]), temp.path());

    struct TSize {
        int Agents = 0;
        std::map<QString, TRun> Runs;
        TRun Paint;
        double Lint = -1;
        TIdle Floor;
        qint64 Bytes = 0;
    };
    std::vector<TSize> sizes;
    const int refused = RefusedPort();
    for (int agents : o.Sizes) {
        TSize size;
        size.Agents = agents;
        for (const QString& condition : o.Conditions) {
            std::unique_ptr<TFakeStatusServer> cgi;
            std::unique_ptr<TSilentServer> silent;
            QString url = QString("http://127.0.0.1:%1/nagios/").arg(refused);
            if (condition == "answering") {
                cgi = std::make_unique<TFakeStatusServer>();
                cgi->LoadFixtures();
                url = cgi->BaseUrl();
            } else if (condition == "silent") {
                silent = std::make_unique<TSilentServer>();
                url = QString("http://127.0.0.1:%1/nagios/").arg(silent->Port());
            }
            const TWorld world(temp.path() + QString("/%1-%2").arg(agents).arg(condition));
            const QString list = world.DataDir + "CurrAgentList.xml";
            if (!WriteFile(list, AgentListText(agents, o.Active, url, condition != "inactive")))
                return 1;
            if (condition == o.Conditions.first()) {
                size.Bytes = QFileInfo(list).size();
                size.Lint = XmllintSeconds(list);
                size.Paint = RunConsole(o, world, true, nullptr);
                // The next run starts from the same file, as the first did.
                WriteFile(list, AgentListText(agents, o.Active, url, condition != "inactive"));
            }
            std::fprintf(stderr, "%d agents, %s ...\n", agents, qPrintable(condition));
            size.Runs[condition] = RunConsole(o, world, false, cgi.get());
            std::fprintf(stderr, "  idle %.3f %%  %s\n", size.Runs[condition].Idle.CpuPercent,
                         qPrintable(size.Runs[condition].Idle.Busiest));
        }
        size.Floor = MeasureFloor(QString::fromLocal8Bit(argv[0]), agents, o.Window);
        sizes.push_back(size);
    }

    PrintTableHead("figure", o.Sizes, "", 1);
    const auto row = [&](const QString& name, const std::function<QString(const TSize&)>& cell) {
        std::printf("| %s |", qPrintable(name));
        for (const TSize& s : sizes)
            std::printf(" %s |", qPrintable(cell(s)));
        std::printf("\n");
    };
    for (const QString& c : o.Conditions)
        row("idle CPU %, servers " + c + " (x floor)", [&](const TSize& s) {
            const double v = s.Runs.at(c).Idle.CpuPercent;
            return Cell(v) + Ratio(v, s.Floor.CpuPercent);
        });
    row("idle CPU %, floor", [](const TSize& s) { return Cell(s.Floor.CpuPercent); });
    row("start to first paint s (x xmllint)", [](const TSize& s) { return Cell(s.Paint.FirstPaint) + Ratio(s.Paint.FirstPaint, s.Lint); });
    row("xmllint --noout s", [](const TSize& s) { return Cell(s.Lint); });
    row("first paint growth from the size before", [&](const TSize& s) {
        const std::size_t i = &s - sizes.data();
        return i == 0 ? QString() : Ratio(s.Paint.FirstPaint, sizes[i - 1].Paint.FirstPaint).trimmed();
    });
    for (const QString& c : o.Conditions)
        row("whole exit after the close s, " + c, [&](const TSize& s) { return Cell(s.Runs.at(c).Exit); });
    for (const QString& c : o.Conditions)
        row("peak / steady memory MB, " + c, [&](const TSize& s) {
            const TRun& r = s.Runs.at(c);
            return Cell(r.PeakKb / 1024.0) + " / " + Cell(r.SteadyKb / 1024.0) + Ratio(r.PeakKb, r.SteadyKb);
        });
    row("agent list MB", [](const TSize& s) { return Cell(s.Bytes / 1048576.0); });
    std::printf("\nbusiest threads in the idle window:\n");
    for (const TSize& s : sizes)
        for (const QString& c : o.Conditions)
            std::printf("  %d %s: %s\n", s.Agents, qPrintable(c), qPrintable(s.Runs.at(c).Idle.Busiest));
    return 0;
}
