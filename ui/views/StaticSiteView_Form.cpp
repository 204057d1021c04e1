/*
 * Shows one agent in a frameless window that is built once and shown again for later agents. The
 * constructor makes all child widgets, and each show lays them out and fills them from AgentEntry,
 * which therefore has to be set before the window is shown. While it is shown, a one-second timer
 * keeps the up-time going, and a single-shot timer marks the agent as changed half a second after
 * the show. Closing stops both timers, stores the position, hands the agent to the close action
 * and only then forgets it.
 */
#include "ui/views/StaticSiteView_Form.h"

#include "common/DateTime.h"
#include "common/Settings.h"
#include "controls/BevelLabel.h"
#include "controls/CanvasPanelEx.h"
#include "controls/Colour.h"
#include "model/AgentEntries.h"
#include "model/NetworkState.h"
#include "platform/WallClock.h"
#include "ui/views/SNMPClient_Frame.h"
#include "ui/views/ViewHost.h"
#include "ui/views/ViewWindow.h"

#include <QCloseEvent>
#include <QLabel>

#include <cmath>
#include <optional>

namespace {

// Used both to place the window and to store its position on closing, so the two calls must keep
// the same key.
const QString PositionKey = QStringLiteral("staticview");
constexpr int NagiosPanelHeight = 77;
constexpr int ContactPanelHeight = 63;

QWidget* MakePanel(QWidget* parent)
{
    auto* panel = new QWidget(parent);
    // A plain child widget does not fill its own background by default, so without this the black
    // palette colour would not show.
    panel->setAutoFillBackground(true);
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, Qt::black);
    panel->setPalette(pal);
    return panel;
}

// The window's places are laid out for an 11 pixel font: captions and values keep to it, so
// that a caption never runs into the field beside it.
constexpr int FieldFontPixels = 11;

QFont FieldFont(QFont font)
{
    font.setPixelSize(FieldFontPixels);
    return font;
}

QLabel* MakeCaption(QWidget* parent, const QString& text, int x, int y)
{
    auto* label = new QLabel(text, parent);
    label->setFont(FieldFont(label->font()));
    // The font has to be set before this, or the label would be sized for the default font instead
    // of the 11 pixel one.
    label->adjustSize();
    label->move(x, y);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, ctl::toQColor(16777088));
    label->setPalette(pal);
    return label;
}

ctl::TBevelLabel* MakeValue(QWidget* parent, int x, int y, int w)
{
    auto* label = new ctl::TBevelLabel(parent);
    label->setGeometry(x, y, w, 16);
    label->setFontColor(15792895);
    label->setFont(FieldFont(label->font()));
    label->setCaption(QStringLiteral("000:00:00"));
    return label;
}

QLabel* MakeContactValue(QWidget* parent, int y)
{
    auto* label = new QLabel(QStringLiteral("Sys-Name"), parent);
    label->setFont(FieldFont(label->font()));
    // Clear of the widest caption ("E-Mail", "Phone") by a few pixels.
    label->setGeometry(48, y, 400, 13);
    label->setAutoFillBackground(true);
    QPalette pal = label->palette();
    pal.setColor(QPalette::Window, ctl::toQColor(1188643));
    pal.setColor(QPalette::WindowText, ctl::toQColor(8454143));
    label->setPalette(pal);
    // Contact texts come from the agent list file: shown as plain text, never as markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

// The Qt::Window flag makes this a top-level window even when a parent is given. The child widgets
// are parented to it, so Qt frees them with it.
TStaticSiteView_Form::TStaticSiteView_Form(IViewHost& host, std::function<void(TAgentEntry&)> closeAction, QWidget* parent)
    : QWidget(parent, Qt::Window), m_host(host), m_closeAction(std::move(closeAction))
{
    setWindowFlag(Qt::FramelessWindowHint, true);
    setWindowTitle(QStringLiteral("StaticSiteView_Form"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ctl::toQColor(6447771));
    setPalette(pal);
    SetStayOnTop(*this, m_host.ViewSettings().StaticSiteView.StayOnTop);

    SNMPClient_Frame1 = new TSNMPClient_Frame(m_host, this);
    SNMPClient_Frame1->IsStatic = true;
    SNMPClient_Frame1->setObjectName(QStringLiteral("SNMPClient_Frame1"));
    // The connect click goes through the form first, which clears the start time before it passes
    // the click on to the tile.
    SNMPClient_Frame1->OptionalConnectClick = [this] { Connect_TBClick(); };
    Exit_TB = MakeViewButton(this, QStringLiteral("Exit"), 22, 18);
    Exit_TB->setCaption(QStringLiteral("X"));
    connect(Exit_TB, &ctl::TOwnControl::OnClick, this, &TStaticSiteView_Form::CloseView);

    NagiosSys_Panel = MakePanel(this);
    MakeCaption(NagiosSys_Panel, QStringLiteral("Server"), 5, 5);
    MakeCaption(NagiosSys_Panel, QStringLiteral("Host"), 294, 5);
    MakeCaption(NagiosSys_Panel, QStringLiteral("Sys-Up Time"), 5, 38);
    MakeCaption(NagiosSys_Panel, QStringLiteral("Start"), 82, 38);
    Server_Label = MakeValue(NagiosSys_Panel, 5, 20, 280);
    Host_Label = MakeValue(NagiosSys_Panel, 294, 20, 139);
    SysUpTime_Label = MakeValue(NagiosSys_Panel, 5, 52, 70);
    Start_Label = MakeValue(NagiosSys_Panel, 82, 52, 123);

    Contact_Panel = MakePanel(this);
    MakeCaption(Contact_Panel, QStringLiteral("Name"), 5, 6);
    MakeCaption(Contact_Panel, QStringLiteral("E-Mail"), 5, 24);
    MakeCaption(Contact_Panel, QStringLiteral("Phone"), 5, 42);
    Name_Label = MakeContactValue(Contact_Panel, 6);
    Mail_Label = MakeContactValue(Contact_Panel, 24);
    Phone_Label = MakeContactValue(Contact_Panel, 42);

    Show_Timer.setSingleShot(true);
    Show_Timer.setInterval(500);
    Sys_Timer.setInterval(1000);
    connect(&Show_Timer, &QTimer::timeout, this, &TStaticSiteView_Form::Show_TimerTimer);
    connect(&Sys_Timer, &QTimer::timeout, this, &TStaticSiteView_Form::Sys_TimerTimer);
    // A first size only: UpdateView replaces it with one taken from the tile at each show.
    resize(535, 456);
}

TStaticSiteView_Form::~TStaticSiteView_Form() = default;

QDateTime TStaticSiteView_Form::Now() const
{
    return Platform::WallClockNow();
}

void TStaticSiteView_Form::SetTitle(const QString& name)
{
    SNMPClient_Frame1->SetTitle(name);
}

void TStaticSiteView_Form::showEvent(QShowEvent* event)
{
    SNMPClient_Frame1->AttachStatic();
    SNMPClient_Frame1->SetButtonVisible(TSNMPClient_Frame::Minimize_TB, false);
    SNMPClient_Frame1->show();
    Exit_TB->move(430, 6);
    // The button and the tile are siblings, so it is raised to stay on top wherever the two
    // overlap.
    Exit_TB->raise();
    UpdateView();
    // Placed after the layout, so that a centred window is centred with the size it shows.
    PlaceShownView(*this, PositionKey, m_host, m_placed);
    QWidget::showEvent(event);
    Show_Timer.start();
    Sys_Timer.start();
}

void TStaticSiteView_Form::UpdateView()
{
    const TVeskAgent* agent = AgentEntry && AgentEntry->Agent ? AgentEntry->Agent.get() : nullptr;
    // With no agent the Nagios panel is laid out as well, but the texts are left as they were.
    const bool nagios = !agent || agent->Data.Protocol == apNagios;
    const int h = nagios ? NagiosPanelHeight : 0;
    TSNMPClient_Frame* tile = SNMPClient_Frame1;
    tile->move(0, 0);
    NagiosSys_Panel->setGeometry(0, tile->height() + 2, tile->width(), h);
    NagiosSys_Panel->setVisible(h > 0);
    Contact_Panel->setGeometry(0, NagiosSys_Panel->y() + h + 2, tile->width(), ContactPanelHeight);
    // The 6 is three gaps of 2 pixels. With a tile 300 high and the Nagios panel shown, that panel
    // starts at 302 and the contact panel at 381, which ends at 444 in a window 446 high. Without
    // the panel, the contact panel moves up to 304 and the window is 369 high.
    resize(tile->width(), tile->height() + h + ContactPanelHeight + 6);
    tile->ForceUpdate = true;
    if (agent) {
        Name_Label->setText(agent->Data.Contact.Name);
        Mail_Label->setText(agent->Data.Contact.EMail);
        Phone_Label->setText(agent->Data.Contact.Phone);
        if (nagios) {
            const TAgentNagiosServer binding = agent->NagiosBinding();
            // Cleared first, so that a missing list or an index with no server leaves the field
            // empty instead of showing the previous agent's server.
            Server_Label->setCaption(QString());
            // Name and Url are copied under the server list's lock: the server may go meanwhile.
            TNagiosServerList* list = agent->NagiosServers();
            const std::optional<QString> line = !list ? std::nullopt : list->withLock([&](auto& servers) -> std::optional<QString> {
                for (const auto& server : servers)
                    if (server && server->Idx == binding.ServerIndex)
                        return server->Name + QStringLiteral(" [") + server->Url + QStringLiteral("]");
                return std::nullopt;
            });
            if (line)
                Server_Label->setCaption(*line);
            Host_Label->setCaption(binding.Host);
            SysUpTime_Label->setCaption(QStringLiteral("000:00:00"));
            // An empty start caption is what tells Sys_TimerTimer to write the start time again,
            // so the new agent does not keep the old one's.
            Start_Label->setCaption(QString());
        }
    }
    tile->BindCellLabels();
}

QString TStaticSiteView_Form::FormatUpTime(const QDateTime& start) const
{
    // The absolute value makes a start that lies ahead of the clock count as well. An invalid
    // start gives a difference of 0 and so the zero text.
    const double ms = std::fabs(static_cast<double>(start.msecsTo(Now())));
    // Whole seconds, rounded down: 1999 ms gives 1, and 3661000 ms gives 3661, shown as 001:01:01.
    // The hours are padded to three digits but grow beyond them from 1000 hours on.
    const qint64 seconds = static_cast<qint64>(std::floor((ms + 0.5) / 1000.0));
    if (seconds <= 0)
        return QStringLiteral("000:00:00");
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 3, 10, QLatin1Char('0'))
        .arg((seconds % 3600) / 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

void TStaticSiteView_Form::Sys_TimerTimer()
{
    TVeskAgent* agent = AgentEntry && AgentEntry->Agent ? AgentEntry->Agent.get() : nullptr;
    if (!agent)
        return;
    const bool connected = agent->Connected();
    TDateTime since = DateTimeNever;
    {
        // The lock is held just for copying the time; the conversion and the label updates below
        // work on the copy.
        auto lock = agent->LockNagios();
        since = agent->Data.Status.StatusTime;
    }
    const QDateTime start = QDateTimeFromDateTime(since);
    SysUpTime_Label->setCaption(connected ? FormatUpTime(start) : QStringLiteral("000:00:00"));
    if (!connected) {
        // Emptying the caption while disconnected makes the next connection write a new start.
        // While connected it is written once and then kept, whereas the up-time is worked out
        // afresh from StatusTime at each tick.
        Start_Label->setCaption(QString());
    } else if (Start_Label->Caption().isEmpty()) {
        // A start at exactly midnight is shown as a date alone, any other with its time.
        const bool midnight = start.time() == QTime(0, 0);
        Start_Label->setCaption(start.toString(midnight ? QStringLiteral("yyyy-MM-dd") : QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    }
}

void TStaticSiteView_Form::Show_TimerTimer()
{
    Show_Timer.stop();
    // The setting is read again after each show, so a change made since the window was built is
    // picked up.
    SetStayOnTop(*this, m_host.ViewSettings().StaticSiteView.StayOnTop);
    if (AgentEntry && AgentEntry->Agent)
        AgentEntry->Agent->Changed.store(true);
}

void TStaticSiteView_Form::Connect_TBClick()
{
    // Cleared so that the next timer tick that finds the agent connected fills in the start time
    // anew.
    Start_Label->setCaption(QString());
    SNMPClient_Frame1->Connect_TBClick();
}

void TStaticSiteView_Form::CloseView()
{
    if (isVisible())
        close();
}

void TStaticSiteView_Form::closeEvent(QCloseEvent* event)
{
    Sys_Timer.stop();
    Show_Timer.stop();
    StoreViewPosition(*this, PositionKey);
    // Lets the next show place the window again, since PlaceShownView is given this mark.
    m_placed = false;
    // The action runs before AgentEntry is cleared and gets the entry through a local pointer, so
    // it does not depend on the member staying set meanwhile. After a close with no agent shown,
    // it is skipped.
    if (TAgentEntry* entry = AgentEntry)
        m_closeAction(*entry);
    AgentEntry = nullptr;
    SavedSiteViewShow = false;
    hide();
    event->accept();
}
