// The running console against a real Nagios 4 started by start-nagios.sh (a CTest fixture): its
// agents over real services show their states, and grey once the server no longer answers, in
// the lights the window paints.
#include "tests/console/RunningConsole.h"

#include "controls/CanvasPanelEx.h"
#include "controls/MsgDlg.h"
#include "model/AgentEntries.h"
#include "model/VeskAgent.h"
#include "tests/monitoring/nagios/PeerEnv.h"
#include "tests/support/TestClocks.h"
#include "ui/StateImages.h"
#include "ui/tree/AgentTreeButtons.h"
#include "ui/tree/AgentTreeModel.h"
#include "ui/tree/AgentTree_Frame.h"

#include <QScreen>
#include <QTest>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTreeView>
#include <QUrl>
#include <QWindow>

#include <atomic>
#include <chrono>
#include <map>

namespace {

class ConsoleNagiosPeerTest : public TRunningConsole {};

} // namespace

TEST_F(ConsoleNagiosPeerTest, AServerThatStopsAnsweringTurnsItsAgentsClusterAndRootGrey)
{
    const QMap<QString, QString> env = NagiosPeerEnv();
    ASSERT_FALSE(env.value("NAGIOS_URL").isEmpty()) << "the Nagios peer is not up (ORVANTA_NAGIOS_PEER_ENV)";
    options.BaseUrl = env["NAGIOS_URL"];
    options.User = env["NAGIOS_USER"];
    options.Password = env["NAGIOS_PASSWORD"];
    // The peer itself keeps running for other tests: the server record moves to a port where
    // nothing answers any more.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const QString deadUrl = QString("http://127.0.0.1:%1/nagios/").arg(probe.serverPort());
    probe.close();
    ExpectAServerThatStopsAnsweringTurnsGrey([&] {
        form->Session().Network().NagiosServerList.withLock([&](std::vector<TNagiosServerRef>& servers) {
            for (const TNagiosServerRef& server : servers)
                server->Url = deadUrl;
        });
    });
}

namespace {

// A door in front of the real Nagios web server that the test shuts and opens again: shut, it
// refuses new connections and drops the open ones, as a stopped web server does.
class TNagiosDoor : public QObject {
public:
    TNagiosDoor(const QString& host, quint16 port) : m_host(host), m_port(port)
    {
        connect(&m_server, &QTcpServer::newConnection, this, &TNagiosDoor::Accept);
    }
    bool Open() { return m_server.listen(QHostAddress::LocalHost, m_listenPort) && (m_listenPort = m_server.serverPort()); }
    void Shut()
    {
        m_server.close();
        for (QTcpSocket* socket : findChildren<QTcpSocket*>())
            socket->abort();
    }
    quint16 Port() const { return m_listenPort; }

private:
    void Accept()
    {
        while (QTcpSocket* client = m_server.nextPendingConnection()) {
            client->setParent(this);
            auto* upstream = new QTcpSocket(this);
            const auto pipe = [](QTcpSocket* from, QTcpSocket* to) {
                connect(from, &QTcpSocket::readyRead, to, [from, to] {
                    if (to->state() == QAbstractSocket::ConnectedState)
                        to->write(from->readAll());
                });
                connect(from, &QTcpSocket::disconnected, to, [to] { to->disconnectFromHost(); });
            };
            pipe(client, upstream);
            pipe(upstream, client);
            connect(upstream, &QTcpSocket::connected, upstream, [client, upstream] { upstream->write(client->readAll()); });
            upstream->connectToHost(m_host, m_port);
        }
    }

    QString m_host;
    quint16 m_port;
    quint16 m_listenPort = 0;
    QTcpServer m_server;
};

struct TPeerAgent {
    const char* Name;
    int Server;
    const char* Host;
    const char* Service;
};

// Four agents of one cluster under the real Nagios (ok, warning, critical, and one whose host is
// down), and one under a server that accepts and never answers.
const TPeerAgent kPeerAgents[] = {
    {"ok-agent", 0, "web 01", "HTTP"},
    {"warn-agent", 0, "mail01", "Mail Queue"},
    {"crit-agent", 0, "db01.example.org", "PostgreSQL"},
    {"down-agent", 0, "router-edge", "PING"},
    {"silent-agent", 1, "web 01", "HTTP"},
};

QString PeerAgentList(const QMap<QString, QString>& env, const QString& nagiosUrl, const QString& silentUrl)
{
    QString agents;
    int index = 0;
    for (const TPeerAgent& a : kPeerAgents) {
        agents += QString(R"( <AGENT level="3"><AGENT_DATA><IDX>%1</IDX><NAME>%2</NAME><AGENT_PROTOCOL>0</AGENT_PROTOCOL>
  <AGENT_CONNECTION><IP>127.0.0.1</IP><AUTOCONNECT>1</AUTOCONNECT></AGENT_CONNECTION>
  <AGENT_NAGIOS_MONITORING>
   <SERVER><sName>s%3</sName><idxServer>%3</idxServer><sHost>%4</sHost><iTimeout>5</iTimeout><iInterval>60</iInterval><bDebug>0</bDebug></SERVER>
   <NAGIOS_TEMPLATE><NAGIOS_TEMPLATE_ENTRY><sName>tmpl-%2</sName><monInterval>600</monInterval><bActive>1</bActive><sId>t</sId><bListServReq>1</bListServReq>
    <RequestList><RequestList_ENTRY><bActive>1</bActive><sRequest>%5</sRequest><sName>req-%2</sName></RequestList_ENTRY></RequestList>
   </NAGIOS_TEMPLATE_ENTRY></NAGIOS_TEMPLATE>
  </AGENT_NAGIOS_MONITORING></AGENT_DATA></AGENT>
)")
                      .arg(index++)
                      .arg(a.Name)
                      .arg(a.Server)
                      .arg(a.Host, a.Service);
    }
    const auto server = [&](int idx, const QString& url, int timeout) {
        return QString("  <ServerEntry><iIdx>%1</iIdx><sName>s%1</sName><sInfo/><sUrl>%2</sUrl><sUser>%3</sUser><sPw>%4</sPw>"
                       "<iTimeout>%5</iTimeout><iInterval>20</iInterval><bAct>1</bAct></ServerEntry>\n")
            .arg(idx)
            .arg(url, env["NAGIOS_USER"], env["NAGIOS_PASSWORD"])
            .arg(timeout);
    };
    return QString("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Orvanta_Agent_List>\n <NagiosServer_List>\n")
        + server(0, nagiosUrl, 5) + server(1, silentUrl, 1)
        + " </NagiosServer_List>\n <NETWORK level=\"0\"><IDX>0</IDX><EXPANDED>1</EXPANDED><NAME>Plant Network</NAME></NETWORK>\n"
          " <REGION level=\"1\"><REGION_DATA><IDX>0</IDX><EXPANDED>1</EXPANDED><NAME>North</NAME></REGION_DATA></REGION>\n"
          " <CLUSTER level=\"2\"><CLUSTER_DATA><IDX>0</IDX><EXPANDED>1</EXPANDED><NAME>Plant</NAME></CLUSTER_DATA></CLUSTER>\n"
        + agents + "</Orvanta_Agent_List>\n";
}

// The monotonic clock of the whole console: real time until the test freezes it, then moved on
// only by the test, so that the server check's 20 s and the templates' 600 s pass when the test
// says and not before.
class TSteppedTicks {
public:
    TSteppedTicks()
        : m_ticks([this] {
              const std::uint64_t frozen = m_frozen.load();
              return frozen ? frozen : Real();
          })
    {
    }
    void Freeze() { m_frozen.store(Real()); }
    void Set(std::uint64_t ms) { m_frozen.store(ms); }
    void Advance(std::uint64_t ms) { m_frozen.store(m_frozen.load() + ms); }

private:
    static std::uint64_t Real()
    {
        return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                              std::chrono::steady_clock::now().time_since_epoch())
                                              .count());
    }
    std::atomic<std::uint64_t> m_frozen{0};
    TTestTicks m_ticks;
};

enum class EStopOrder { CheckNoticesFirst, TemplateRunsFirst };

using TLights = std::map<QString, int>;

// The five agents' console, started with the real server behind a door the test can shut.
class ConsoleNagiosLightsTest : public TRunningConsole {
protected:
    void StartPeerConsole()
    {
        const QMap<QString, QString> env = NagiosPeerEnv();
        ASSERT_FALSE(env.value("NAGIOS_URL").isEmpty()) << "the Nagios peer is not up (ORVANTA_NAGIOS_PEER_ENV)";
        const QUrl real(env["NAGIOS_URL"]);
        door = std::make_unique<TNagiosDoor>(real.host(), static_cast<quint16>(real.port()));
        ASSERT_TRUE(door->Open());
        ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
        QObject::connect(&silent, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* s = silent.nextPendingConnection())
                held.emplace_back(s);
        });
        ASSERT_TRUE(AgentListXml::Write(
            paths.AgentListFile,
            PeerAgentList(env, QString("http://127.0.0.1:%1%2").arg(door->Port()).arg(real.path()),
                          QString("http://127.0.0.1:%1/nagios/").arg(silent.serverPort()))));
        Start();
        form->resize(1000, 700);
        ASSERT_TRUE(ShowsInTime(live, "peer-live"));
    }

    // The lights while the server answers.
    const TLights live{{"ok-agent", 3},     {"warn-agent", 2}, {"crit-agent", 1}, {"down-agent", 1},
                       {"silent-agent", 0}, {"Plant", 1},      {"North", 1},      {"Plant Network", 1}};
    std::unique_ptr<TNagiosDoor> door;
    QTcpServer silent;
    std::vector<std::unique_ptr<QTcpSocket>> held;

    QTreeView* View() { return form->TreeFrame().Agent_VST; }

    TAgentTreeNode* Row(const QString& caption)
    {
        for (TAgentTreeNode* node : form->Tree().DisplayOrder())
            if (form->Tree().CellText(node, 0) == caption)
                return node;
        return nullptr;
    }

    // Read under the list's lock, as the server check writes it.
    uint8_t ServerState()
    {
        return form->Session().Network().NagiosServerList.withLock([](std::vector<TNagiosServerRef>& s) { return s.at(0)->State; });
    }

    // What the window shows: its backing store as last flushed to the screen, not a fresh
    // rendering of the model.
    QImage Shown()
    {
        QWidget* top = View()->window();
        const QPoint at = View()->viewport()->mapTo(top, QPoint(0, 0));
        const QSize size = View()->viewport()->size();
        return top->screen()->grabWindow(top->winId(), at.x(), at.y(), size.width(), size.height()).toImage();
    }

    // The light painted at the front of a row: 0 grey, 1 red, 2 yellow, 3 green, -1 none of them.
    int PaintedLight(const QImage& shown, const QString& caption)
    {
        TAgentTreeNode* node = Row(caption);
        if (!node)
            return -2;
        const QRect cell = View()->visualRect(form->TreeFrame().Model().IndexOf(node));
        const QRect front = QRect(cell.left(), cell.top(), 60, cell.height()) & shown.rect();
        int best = -1;
        int bestCount = 0;
        for (int image = 0; image <= 3; ++image) {
            // A selected row draws its icons in the selected look.
            const auto face = [&](QIcon::Mode mode) {
                return AmpelImages()[image].pixmap(QSize(16, 16), mode).toImage().pixelColor(8, 8);
            };
            const QColor faces[] = {face(QIcon::Normal), face(QIcon::Selected)};
            int count = 0;
            for (int y = front.top(); y <= front.bottom(); ++y)
                for (int x = front.left(); x <= front.right(); ++x) {
                    const QColor c = shown.pixelColor(x, y);
                    for (const QColor& f : faces)
                        if (std::abs(c.red() - f.red()) <= 6 && std::abs(c.green() - f.green()) <= 6
                            && std::abs(c.blue() - f.blue()) <= 6) {
                            ++count;
                            break;
                        }
                }
            if (count > bestCount) {
                best = image;
                bestCount = count;
            }
        }
        return bestCount >= 12 ? best : -1;
    }

    TLights PaintedLights(const QImage& shown)
    {
        TLights lights;
        for (const TPeerAgent& a : kPeerAgents)
            lights[a.Name] = PaintedLight(shown, a.Name);
        for (const char* caption : {"Plant", "North", "Plant Network"})
            lights[caption] = PaintedLight(shown, caption);
        return lights;
    }
    static std::string Text(const TLights& lights)
    {
        std::string text;
        for (const auto& [name, light] : lights)
            text += name.toStdString() + "=" + std::to_string(light) + " ";
        return text;
    }
    bool ShowsInTime(const TLights& want, const QString& shot)
    {
        TLights seen;
        QImage shown;
        const bool ok = WindowTest::RunUntil([&] { return (seen = PaintedLights(shown = Shown())) == want; }, 20000);
        shown.save(TestEnv::outputDir() + shot + ".png");
        if (!ok)
            ADD_FAILURE() << "shown " << Text(seen) << " wanted " << Text(want);
        return ok;
    }
    // Runs until the real server's next check has answered and been taken in: its version,
    // emptied here, comes back with the check's result.
    void WaitForAnsweredCheck(const std::function<void()>& makeItDue)
    {
        form->Session().Network().NagiosServerList.withLock([](std::vector<TNagiosServerRef>& s) { s.at(0)->Version.clear(); });
        makeItDue();
        ASSERT_TRUE(WindowTest::RunUntil([this] {
            return form->Session().Network().NagiosServerList.withLock([](std::vector<TNagiosServerRef>& s) { return !s.at(0)->Version.isEmpty(); });
        }, 40000));
        ASSERT_EQ(ServerState(), ssOk);
    }
    std::uint64_t LatestDispatch()
    {
        std::uint64_t latest = 0;
        for (const TAgentEntryRef& entry : form->Session().Network().AgentList.Snapshot()) {
            auto lock = entry->Agent->LockNagios();
            for (const TNagiosTemplateRef& tmpl : *entry->Agent->Data.NagiosMon.Templates)
                if (tmpl && tmpl->DispatchTick)
                    latest = std::max(latest, *tmpl->DispatchTick);
        }
        return latest;
    }
};

class ConsoleNagiosStopTest : public ConsoleNagiosLightsTest, public ::testing::WithParamInterface<EStopOrder> {};

} // namespace

TEST_P(ConsoleNagiosStopTest, AStoppedServerTurnsEveryPaintedLightOfItsAgentsGreyAndBackWhenItReturns)
{
    TSteppedTicks ticks;
    StartPeerConsole();
    TLights grey;
    for (const auto& [name, light] : live)
        grey[name] = 0;
    ticks.Freeze();
    const std::uint64_t dispatched = LatestDispatch();
    ASSERT_GT(dispatched, 0u);

    if (GetParam() == EStopOrder::TemplateRunsFirst) {
        // The server is checked (and answers) shortly before the templates are due; it stops,
        // the templates run against it before its next check is due and fail.
        WaitForAnsweredCheck([&] { ticks.Set(dispatched + 590'000); });
        door->Shut();
        ticks.Set(dispatched + 600'000);
        ASSERT_TRUE(WindowTest::RunUntil([&] { return LatestDispatch() > dispatched; }, 40000));
        ASSERT_EQ(ServerState(), ssOk) << "the server check noticed the stop before the templates ran";
    } else {
        door->Shut();
    }
    // The server check's interval passes: it notices that the server is gone.
    ticks.Advance(25'000);
    ASSERT_TRUE(WindowTest::RunUntil([&] { return ServerState() == ssError; }, 40000));
    EXPECT_TRUE(ShowsInTime(grey, "peer-stopped"));

    // Back again: the lights stay grey until the templates have fresh results, then show them.
    ASSERT_TRUE(door->Open());
    WaitForAnsweredCheck([&] { ticks.Advance(25'000); });
    EXPECT_TRUE(ShowsInTime(grey, "peer-back"));
    ticks.Advance(600'000);
    EXPECT_TRUE(ShowsInTime(live, "peer-live-again"));
    form->ShutdownConsole();
}

INSTANTIATE_TEST_SUITE_P(Orders, ConsoleNagiosStopTest,
                         ::testing::Values(EStopOrder::CheckNoticesFirst, EStopOrder::TemplateRunsFirst),
                         [](const auto& info) {
                             return std::string(info.param == EStopOrder::CheckNoticesFirst ? "CheckNoticesFirst"
                                                                                            : "TemplateRunsFirst");
                         });

// An agent whose only template is deleted has no result left: its light goes grey, and the
// operator's reset of its states does not bring the old colour back.
TEST_F(ConsoleNagiosLightsTest, DeletingAnAgentsOnlyTemplateTurnsItsPaintedLightGrey)
{
    StartPeerConsole();
    const auto click = [&](TAgentTreeNode* node) {
        const QRect row = View()->visualRect(form->TreeFrame().Model().IndexOf(node));
        QTest::mouseClick(View()->viewport(), Qt::LeftButton, {}, row.center());
    };
    TAgentTreeNode* agent = Row("ok-agent");
    ASSERT_TRUE(agent);
    ASSERT_EQ(agent->Children.size(), 1u);
    click(agent->Children.front().get());
    ctl::DialogSeam::setNextAnswer(ctl::mrOk);
    QTest::mouseClick(form->TreeFrame().ToolButton(static_cast<int>(TTreeButton::Del)), Qt::LeftButton);
    ASSERT_TRUE(agent->Children.empty());

    TLights shown = live;
    shown["ok-agent"] = 0;
    EXPECT_TRUE(ShowsInTime(shown, "peer-template-deleted"));
    click(agent);
    QTest::mouseClick(form->TreeFrame().ToolButton(static_cast<int>(TTreeButton::ResetError)), Qt::LeftButton);
    EXPECT_TRUE(ShowsInTime(shown, "peer-template-deleted-reset"));
    form->ShutdownConsole();
}
