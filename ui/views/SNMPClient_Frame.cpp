/*
 * Keeps one agent's tile as plain fields (tags, lamp states, captions) and paints them in one
 * pass; the setters change fields and ask for a repaint. UpdateState brings in new results: for a
 * Nagios agent it gathers server, host and template states and has EvaluateNagiosTile derive the
 * tags, otherwise it copies the statuses of the agent's monitor slots. SetOverallState turns the
 * outcome into the header lamp and may expand or collapse the tile through its site window. Agent
 * must be set before AttachSite or AttachStatic, since layout and reset do nothing useful without
 * it. ResetDone stops ResetDisplay from repeating its work until an attach, a completed update or
 * a disconnect clears it.
 */
#include "ui/views/SNMPClient_Frame.h"

#include "common/Settings.h"
#include "controls/ButtonLooks.h"
#include "controls/Colour.h"
#include "ui/views/ClusterSiteView_Form.h"
#include "ui/views/ViewHost.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include <utility>

namespace {

constexpr int ShapeFill = 0x2D2D48;
constexpr int CellFill = 0x1D1D1D;
constexpr int CellOutlineOn = 0x595900;
constexpr int CellOutlineOff = 0x505050;
constexpr int CellFontOn = 0xFFFF80;
constexpr int ButtonBorder = 0x404040;
constexpr int CellWidth = 36;
constexpr int CellHeight = 31;
constexpr int FirstCellX = 55;
constexpr int DataLedMs = 300;
// Where the monitor area sits in the tile; the cells' coordinates are inside it.
const QPoint MonOrigin(8, 30);
const QRect OkLedRect(8, 7, 36, 14);
const QRect TitleRect(50, 4, 224, 20);
const QRect OnLedRect(282, 9, 18, 12);
const QRect DataLedRect(304, 9, 18, 12);
// In monitor area coordinates, unlike the header rectangles above: it is drawn after the painter
// has moved to MonOrigin.
const QRect RxShapeRect(6, 3, 44, 66);

QColor C(int colour)
{
    return ctl::toQColor(colour);
}

// The narrowest a caption is condensed to fit its place; a longer one is cut short.
constexpr int MinStretch = 50;

// The font condensed just as far as the text needs to fit the width with a pixel clear on either
// side, keeping its height.
QFont CondensedToFit(QFont font, const QString& text, int place)
{
    const int width = place - 2;
    const int need = QFontMetrics(font).horizontalAdvance(text);
    // An empty text needs no width and returns here, so the division below does not see a zero.
    if (need <= width)
        return font;
    // The first guess assumes that width follows stretch in proportion: a 300 pixel name in a
    // place of 224 gives 222 * 100 / 300 = 74.
    int stretch = std::max(MinStretch, width * 100 / need);
    font.setStretch(stretch);
    // Real glyph widths do not scale exactly with the stretch, so the guess is measured and
    // lowered a step at a time. At MinStretch the loop ends even if the text is still too wide,
    // and FittedText then cuts it.
    while (stretch > MinStretch && QFontMetrics(font).horizontalAdvance(text) > width)
        font.setStretch(--stretch);
    return font;
}

// A text in the tile's typeface at a pixel size in the width of its place, condensed to fit it
// where asked: the font it is drawn in and what of it is drawn.
struct TFittedText {
    QFont Font;
    QString Shown;
};

// Holds what a fit depends on. Typeface and weight are the same for every text and so are left
// out; if they came to vary, they would have to join the key, the comparison and the hash.
struct TFitKey {
    int PixelSize = 0;
    int Width = 0;
    bool Condensed = false;
    QString Text;
    bool operator==(const TFitKey&) const = default;
};

// Must cover no field that the comparison ignores, or equal keys could land in different buckets.
// It sits in the key's own namespace so that QHash finds it by argument lookup.
size_t qHash(const TFitKey& k, size_t seed = 0)
{
    return qHashMulti(seed, k.PixelSize, k.Width, k.Condensed, k.Text);
}

// The tiles paint the same glyphs, labels and template names over and over, and each name as long
// as it stays: every text is measured and fitted once for all tiles. The bound only keeps a network
// of many names from growing it without end.
constexpr qsizetype MaxFittedTexts = 8192;

// Creates the table on first use and keeps it on the heap, so no static destructor touches fonts
// after the application object is gone. The post routine empties it while that object is being
// destroyed.
QHash<TFitKey, TFittedText>& FittedTexts()
{
    static QHash<TFitKey, TFittedText>* texts = [] {
        auto* made = new QHash<TFitKey, TFittedText>;
        // The fonts go with the application's fonts.
        qAddPostRoutine([] { FittedTexts().clear(); });
        return made;
    }();
    return *texts;
}

// Looks the text up and, on a miss, builds the bold font, condenses it if asked and cuts what
// still does not fit. The result is a copy, because a later insert or clear would invalidate a
// reference into the table.
TFittedText FittedText(int pixelSize, const QString& text, int place, bool condensed)
{
    QHash<TFitKey, TFittedText>& texts = FittedTexts();
    TFitKey key{pixelSize, place, condensed, text};
    if (const auto found = texts.constFind(key); found != texts.constEnd())
        return *found;
    QFont font(QStringLiteral("Verdana"));
    font.setBold(true);
    font.setPixelSize(pixelSize);
    if (condensed)
        font = CondensedToFit(font, text, place);
    // Cut against the full place, not the two pixels less that condensing aims at, so a text that
    // condensing made fit stays whole.
    TFittedText fitted{font, QFontMetrics(font).elidedText(text, Qt::ElideRight, place)};
    // A full table is emptied outright rather than trimmed entry by entry; texts still in use are
    // fitted again at their next paint.
    if (texts.size() >= MaxFittedTexts)
        texts.clear();
    texts.insert(std::move(key), fitted);
    return fitted;
}

} // namespace

TSNMPClient_Frame::TSNMPClient_Frame(IViewHost& host, QWidget* parent) : QFrame(parent), m_host(host)
{
    // Qt no longer clears the background before a paint, so paintEvent has to cover the whole tile
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The buttons show the pointer over them.
    setMouseTracking(true);
    resize(TileWidth, ExpandedHeight);
    // Starting a running timer restarts it, so data arriving faster than the interval keeps the
    // lamp lit instead of making it flicker.
    m_dataOff.setSingleShot(true);
    m_dataOff.setInterval(DataLedMs);
    connect(&m_dataOff, &QTimer::timeout, this, &TSNMPClient_Frame::DataLedOff);
    CreateMonitorCells();
    hide();
}

bool TSNMPClient_Frame::IsNagios() const
{
    // A tile without an agent counts as not Nagios, so callers need no null check of their own for
    // this.
    return Agent && Agent->Data.Protocol == apNagios;
}

QRect TSNMPClient_Frame::ButtonRect(TButton button) const
{
    // The enum's order is the order on screen. Minimize_TB is 4, so it starts at 334 + 96 = 430
    // and ends 22 pixels on at 452, inside the tile's width of 458.
    return QRect(334 + 24 * static_cast<int>(button), 6, 22, 18);
}

int TSNMPClient_Frame::ButtonAt(QPoint at) const
{
    // Hidden buttons are passed over, so they take neither hover nor clicks.
    for (int b = 0; b < ButtonCount; ++b)
        if (m_buttonVisible[static_cast<std::size_t>(b)] && ButtonRect(static_cast<TButton>(b)).contains(at))
            return b;
    return -1;
}

ctl::TBtnLook TSNMPClient_Frame::ButtonLook(int button) const
{
    // A connected tile's connect button is a toggle that is down: it keeps that look.
    if (button == Connect_TB && m_connectTag == 1)
        return ctl::TBtnLook::ToggleDown;
    // Pressed wins over hover and lasts until the release, even while the pointer is off the
    // button.
    if (button == m_pressed)
        return ctl::TBtnLook::Pressed;
    return button == m_hover ? ctl::TBtnLook::Hover : ctl::TBtnLook::Normal;
}

void TSNMPClient_Frame::SetButtonVisible(TButton button, bool visible)
{
    m_buttonVisible[button] = visible;
    update();
}

void TSNMPClient_Frame::SetTitle(const QString& title)
{
    m_title = title;
    update();
}

void TSNMPClient_Frame::CreateMonitorCells()
{
    for (int i = 0; i < SiteTileCells; ++i) {
        TCell& cell = Cells[static_cast<std::size_t>(i)];
        cell.Visible = false;
        cell.Tag = 4;
        const int top = i < 10 ? 3 : 3 + CellHeight + 2;
        // Two rows of ten: cell 13 gets x = 55 + 37 * 3 = 166 and y = 3 + 31 + 2 = 36.
        // LayoutMonitorCells later moves the cells it shows.
        cell.Shape = QRect(FirstCellX + 37 * (i % 10), top, CellWidth, CellHeight);
    }
}

// Moves the cell without resizing it and leaves its Tag alone, so a new layout does not lose the
// state shown. An index outside the array is ignored.
void TSNMPClient_Frame::PlaceCell(int i, bool visible, int x, int y, const QString& caption)
{
    if (i < 0 || i >= SiteTileCells)
        return;
    TCell& cell = Cells[static_cast<std::size_t>(i)];
    cell.Visible = visible;
    cell.Active = visible;
    cell.Caption = caption;
    cell.Shape.moveTo(x, y);
    update();
}

// Packs the active templates' cells without gaps while each cell keeps its template's index, so
// tags still match by index. With templates 0 and 2 active and 1 not, cell 0 sits at x = 55, cell
// 2 at x = 93 and cell 1 is hidden.
void TSNMPClient_Frame::LayoutMonitorCells()
{
    if (!Agent) {
        update();
        return;
    }
    if (IsNagios()) {
        m_rxLabel = QStringLiteral("N-Svr");
        m_applLabel = QStringLiteral("Host");
        struct TSlot {
            bool Active;
            QString ShortName;
        };
        // Names and active flags are copied so that the agent's lock is held just for the read and
        // not while cells are placed. A null template becomes an inactive slot, which keeps the
        // later indices in step.
        std::vector<TSlot> templates;
        {
            auto lock = Agent->LockNagios();
            if (const auto& list = Agent->Data.NagiosMon.Templates)
                for (const TNagiosTemplateRef& t : *list)
                    templates.push_back(t ? TSlot{t->Active, t->ShortName.str()} : TSlot{false, QString()});
        }
        int x = FirstCellX;
        int y = 3;
        int k = 0;
        // Templates past the last cell are not shown.
        for (int i = 0; i < SiteTileCells; ++i) {
            if (i >= static_cast<int>(templates.size()) || !templates[static_cast<std::size_t>(i)].Active) {
                PlaceCell(i, false, Cells[static_cast<std::size_t>(i)].Shape.x(), Cells[static_cast<std::size_t>(i)].Shape.y(),
                          i < static_cast<int>(templates.size()) ? templates[static_cast<std::size_t>(i)].ShortName : QString());
                continue;
            }
            PlaceCell(i, true, x, y, templates[static_cast<std::size_t>(i)].ShortName);
            x += CellPitch;
            // Here k counts the cells placed, not the templates seen. After the tenth, the next
            // goes to the start of the second row at y = 36.
            if (k == 9) {
                y += 33;
                x = FirstCellX;
            }
            ++k;
        }
    } else {
        // No monitor cell shows for an SNMP agent.
        for (int i = 0; i < SiteTileCells; ++i)
            PlaceCell(i, false, Cells[static_cast<std::size_t>(i)].Shape.x(), Cells[static_cast<std::size_t>(i)].Shape.y(),
                      QString());
    }
}

// Works without an agent, unlike LayoutMonitorCells, and leaves the cells' positions as they are.
void TSNMPClient_Frame::ClearMonitorCells()
{
    for (TCell& cell : Cells) {
        cell.Visible = false;
        cell.Active = false;
        cell.Caption.clear();
        cell.Tag = 4;
    }
    update();
}

void TSNMPClient_Frame::BindCellLabels()
{
    // The captions live in the cells and are read at paint time, so a repaint is all that binding
    // takes.
    update();
}

void TSNMPClient_Frame::AttachSite()
{
    CreateMonitorCells();
    ForceUpdate = true;
    ResetDone = false;
    Minimized = true;
    LayoutMonitorCells();
    ShowConnectState(false);
    ApplyHeights();
    // Has work to do for a connected agent. For a disconnected one ShowConnectState has just reset
    // the display and set ResetDone, so this returns at once.
    ResetDisplay();
}

void TSNMPClient_Frame::AttachStatic()
{
    CreateMonitorCells();
    UserExpanded = false;
    ForceUpdate = true;
    ResetDone = false;
    // ApplyHeights is not called here, so the tile keeps its present height: the constructor's
    // expanded one unless it was collapsed before.
    Minimized = false;
    LayoutMonitorCells();
    ShowConnectState(false);
    ResetDisplay();
}

void TSNMPClient_Frame::ApplyHeights()
{
    // Painting asks just whether this is zero; the tile's real height comes from the resize below.
    m_mainPanelHeight = Minimized ? 0 : 78;
    resize(width(), Minimized ? CollapsedHeight : ExpandedHeight);
    update();
}

// Returns each template's State in list order, with 0 for a null entry so that indices match the
// cells. The list may be longer than the tile has cells; ResetDisplay uses its size as a count and
// clamps it.
std::vector<int> TSNMPClient_Frame::TemplatePositions() const
{
    std::vector<int> states;
    if (!Agent)
        return states;
    auto lock = Agent->LockNagios();
    if (const auto& list = Agent->Data.NagiosMon.Templates)
        for (const TNagiosTemplateRef& t : *list)
            states.push_back(t ? static_cast<int>(t->State) : 0);
    return states;
}

void TSNMPClient_Frame::UpdateState(const TAgentStatusBlock& status)
{
    if (!Agent)
        return;
    // Refreshes the connection lamp first, because the test of m_onLed below decides whether the
    // results are shown at all.
    if (ForceUpdate)
        ShowConnectState(false);
    if (m_onLed) {
        if (IsNagios()) {
            // One step under the server list's lock: the server check may replace the host list
            // or the settings dialog remove the server meanwhile.
            const TAgentServerStatus server = Agent->ServerStatus();
            TSiteTileInput in;
            in.ServerFound = server.Found;
            in.ServerState = server.State;
            in.HostState = server.HostState;
            in.TemplateStates = TemplatePositions();
            in.ServerError = status.ServerError;
            in.HostError = status.HostError;
            // The present tags go in along with the new states, and the tags that come back
            // replace them.
            std::array<int, SiteTileCells> tags{};
            for (int i = 0; i < SiteTileCells; ++i)
                tags[static_cast<std::size_t>(i)] = Cells[static_cast<std::size_t>(i)].Tag;
            const TSiteTileResult out = EvaluateNagiosTile(in, tags);
            m_serverTag = out.ServerTag;
            m_hostTag = out.HostTag;
            for (int i = 0; i < SiteTileCells; ++i)
                Cells[static_cast<std::size_t>(i)].Tag = out.CellTags[static_cast<std::size_t>(i)];
            SetOverallState(out.Overall, out.HeaderRed);
        } else {
            if (status.SnmpError) {
                // The reset must come first, since it turns the overall lamp gray and the next
                // call turns it red. On repeated errors it returns early, because this path leaves
                // ResetDone set.
                ResetDisplay();
                SetOverallState(3, false);
                m_dataLed = false;
                m_hostTag = 4;
                // Makes the next update read the connection state again.
                ForceUpdate = true;
                update();
                return;
            }
            // Bounded by both lists, as the agent may have more or fewer slots than the tile has
            // cells.
            for (std::size_t i = 0; i < Cells.size() && i < Agent->MonitorSlots.size(); ++i)
                Cells[i].Tag = Agent->MonitorSlots[i].Status;
        }
        update();
    }
    if (Agent->Connected())
        LightData();
    // The tile may show results again, so the next ResetDisplay has to do its work.
    ResetDone = false;
}

void TSNMPClient_Frame::LightData()
{
    m_dataLed = true;
    m_dataOff.start();
    update();
}

void TSNMPClient_Frame::DataLedOff()
{
    // The slot is public, so it can be called before the timer fires; stopping it avoids a second,
    // late switch-off.
    m_dataOff.stop();
    m_dataLed = false;
    update();
}

// Takes the lamp and the connect button from the agent's actual connection. With keepCells the
// last results stay on a disconnected tile; for a connected agent the argument has no effect.
void TSNMPClient_Frame::ShowConnectState(bool keepCells)
{
    ForceUpdate = false;
    if (Agent && Agent->Connected()) {
        m_onLed = true;
        m_connectTag = 1;
    } else {
        m_onLed = false;
        m_dataLed = false;
        if (!keepCells)
            ResetDisplay();
        m_connectTag = 0;
    }
    update();
}

void TSNMPClient_Frame::AgentConnected()
{
    ShowConnectState(false);
}

void TSNMPClient_Frame::AgentDisconnected(bool closing)
{
    ShowConnectState(closing);
    // Lets the reset below run even if ShowConnectState has already done one, or skipped it
    // because the agent still reported itself connected.
    ResetDone = false;
    if (!closing)
        ResetDisplay();
}

// Returns lamps, header and tags to idle, where 4 is the idle tag, but leaves the connection lamp
// and the connect button alone.
void TSNMPClient_Frame::ResetDisplay()
{
    if (ResetDone || !Agent)
        return;
    m_serverTag = 4;
    const int positions = IsNagios() ? static_cast<int>(TemplatePositions().size())
                                     : static_cast<int>(Agent->MonitorSlots.size());
    // Resets the cells that have a template or slot behind them, at most the 20 of the tile.
    for (int i = 0; i < std::min(positions, SiteTileCells); ++i)
        Cells[static_cast<std::size_t>(i)].Tag = 4;
    m_okLed = {ctl::TColorLed::lcdGray, false};
    m_headerFont = HeaderLight;
    m_headerShadow = 0;
    m_dataLed = false;
    m_hostTag = 4;
    ResetDone = true;
    LayoutMonitorCells();
    update();
}

// Colours the header and the overall lamp, then resizes the tile if the setting asks for it: state
// 1 collapses it, state 3 expands it, and the others leave its size alone. The single-agent view's
// tile is not resized this way.
void TSNMPClient_Frame::SetOverallState(int state, bool hostOrServerError)
{
    m_headerFont = hostOrServerError ? HeaderRed : HeaderLight;
    m_headerShadow = hostOrServerError ? HeaderLight : 0;
    const bool autoMax = !IsStatic && m_host.ViewSettings().Agent.AutoMaxSv;
    switch (state) {
    case 1:
        m_okLed = {ctl::TColorLed::lcdGreen, true};
        // A tile the user opened by hand stays open when its agent recovers.
        if (autoMax && !Minimized && !UserExpanded)
            ToggleMinimizedInView();
        break;
    case 2:
        m_okLed = {ctl::TColorLed::lcdYellow, true};
        break;
    case 3:
        m_okLed = {ctl::TColorLed::lcdRed, true};
        // A server or host error shows as a red header and does not open the tile. The SNMP error
        // path passes false here and so does open it.
        if (autoMax && Minimized && !hostOrServerError)
            ToggleMinimizedInView();
        break;
    default:
        m_okLed = {ctl::TColorLed::lcdGray, false};
        break;
    }
    update();
}

// Does nothing unless a visible site window shows the agent, so callers must look at Minimized
// afterwards rather than assume it changed.
void TSNMPClient_Frame::ToggleMinimizedInView()
{
    TClusterSiteView_Form* window = Agent ? m_host.SiteWindowOf(Agent.get()) : nullptr;
    if (!window || !window->isVisible())
        return;
    Minimized = !Minimized;
    ApplyHeights();
    // The window gets this tile's new state before it arranges, so the layout can work from it.
    window->SyncRowCollapse(Row, Col, Minimized);
    window->ArrangeSiteViews();
}

void TSNMPClient_Frame::ConnectAgent(bool connect)
{
    if (connect) {
        // A Nagios agent cannot be started until its server is ready; the button then stays up,
        // since m_connectTag has not been touched.
        if (!Agent || (IsNagios() && !Agent->ServerReady()))
            return;
        ForceUpdate = true;
        m_connectTag = 1;
        // The host call is a toggle, so it is made just when the agent is not yet in the wanted
        // state; otherwise it would undo it. The same holds for the disconnect below.
        if (!Agent->Connected())
            m_host.ToggleAgentCheck(Agent.get());
    } else {
        m_connectTag = 0;
        if (Agent) {
            if (Agent->Connected())
                m_host.ToggleAgentCheck(Agent.get());
            // Pending alarms are dropped even if the agent was already disconnected.
            m_host.RemoveAgentPendingAlarms(Agent.get());
        }
    }
    update();
}

// Clears the agent's stored results and then the tile. If the host has no entry for the agent, the
// tile is still cleared and Nagios templates are still rescheduled.
void TSNMPClient_Frame::ResetErrors()
{
    if (!Agent)
        return;
    const TAgentEntryRef entry = m_host.FindAgentEntry(Agent.get());
    if (entry)
        m_host.ResetAgentResults(*entry);
    m_serverTag = 4;
    m_hostTag = 4;
    for (TCell& cell : Cells)
        cell.Tag = 4;
    SetOverallState(0, false);
    if (IsNagios())
        m_host.RescheduleAgentTemplates(Agent.get());
    update();
}

void TSNMPClient_Frame::Connect_TBClick()
{
    // Follows the button's own state, not the agent's: a button that is up connects, one that is
    // down disconnects.
    ConnectAgent(m_connectTag == 0);
}

void TSNMPClient_Frame::ResetErr_TBClick()
{
    ResetErrors();
}

void TSNMPClient_Frame::TreeView_TBClick()
{
    if (Agent)
        m_host.GoToAgent(Agent.get());
}

void TSNMPClient_Frame::SetServ_TBClick()
{
    if (Agent)
        m_host.EditAgent(*Agent);
}

void TSNMPClient_Frame::Minimize_TBClick()
{
    // Set before the toggle and checked after it. Opening a collapsed tile leaves the flag set,
    // collapsing clears it, and if the toggle was refused the tile is still collapsed and the flag
    // is taken back.
    if (Minimized)
        UserExpanded = true;
    ToggleMinimizedInView();
    if (Minimized)
        UserExpanded = false;
}

void TSNMPClient_Frame::mousePressEvent(QMouseEvent* event)
{
    m_pressed = event->button() == Qt::LeftButton ? ButtonAt(event->position().toPoint()) : -1;
    // The single-agent view has no frame of its own: its tile's title is where it is dragged.
    if (m_pressed < 0 && IsStatic && event->button() == Qt::LeftButton && TitleRect.contains(event->position().toPoint())) {
        m_titleDrag.Press(event->globalPosition().toPoint());
        event->accept();
        return;
    }
    // The base class ignores the press, which lets it travel on to the parent widget.
    if (m_pressed < 0)
        QFrame::mousePressEvent(event);
    update();
}

void TSNMPClient_Frame::mouseMoveEvent(QMouseEvent* event)
{
    if (m_titleDrag.Pressed() && (event->buttons() & Qt::LeftButton)) {
        m_titleDrag.MoveTo(event->globalPosition().toPoint(), [this] { return window(); });
        return;
    }
    const int hover = ButtonAt(event->position().toPoint());
    // Mouse tracking delivers every movement, so a repaint is asked for just when the button under
    // the pointer changes.
    if (hover != m_hover) {
        m_hover = hover;
        update();
    }
    QFrame::mouseMoveEvent(event);
}

void TSNMPClient_Frame::leaveEvent(QEvent* event)
{
    // No more moves arrive once the pointer is outside, so without this the last button would keep
    // its hover look.
    if (m_hover >= 0) {
        m_hover = -1;
        update();
    }
    QFrame::leaveEvent(event);
}

void TSNMPClient_Frame::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_titleDrag.Pressed() && event->button() == Qt::LeftButton) {
        m_titleDrag.Release();
        return;
    }
    const int pressed = m_pressed;
    // Cleared before the action runs, so a repaint during it already shows the button up.
    m_pressed = -1;
    update();
    // A click counts if the release falls on the button that was pressed; sliding off before
    // letting go cancels it.
    if (pressed < 0 || !ButtonRect(static_cast<TButton>(pressed)).contains(event->position().toPoint())) {
        QFrame::mouseReleaseEvent(event);
        return;
    }
    switch (pressed) {
    case Connect_TB:
        if (OptionalConnectClick)
            OptionalConnectClick();
        else
            Connect_TBClick();
        break;
    case ResetErr_TB:
        ResetErr_TBClick();
        break;
    case TreeView_TB:
        TreeView_TBClick();
        break;
    case SetServ_TB:
        SetServ_TBClick();
        break;
    case Minimize_TB:
        Minimize_TBClick();
        break;
    default:
        break;
    }
}

// Lists the texts in tile coordinates for paintEvent and for outside readers alike, so both see
// the same fitting and cutting.
std::vector<TSNMPClient_Frame::TPaintedText> TSNMPClient_Frame::PaintedTexts() const
{
    std::vector<TPaintedText> texts;
    // The name and the cells' captions are condensed to fit; the glyphs and labels fit as they are.
    const auto add = [&texts](const QRect& rect, int pixelSize, bool condensed, const QString& text, const QColor& pen,
                              const QColor& shadow) {
        TFittedText fitted = FittedText(pixelSize, text, rect.width(), condensed);
        texts.push_back({rect, std::move(fitted.Font), text, std::move(fitted.Shown), pen, shadow});
    };
    add(TitleRect, 12, true, m_title, C(m_headerFont), C(m_headerShadow));
    // In the order of TButton, which indexes it.
    static const char* const glyphs[ButtonCount] = {"C", "R", "T", "S", "M"};
    for (int b = 0; b < ButtonCount; ++b)
        if (m_buttonVisible[static_cast<std::size_t>(b)])
            add(ButtonRect(static_cast<TButton>(b)), 10, false, QString::fromLatin1(glyphs[b]),
                C(ctl::BtnLookColours(ButtonLook(b)).caption), QColor());
    if (m_mainPanelHeight == 0)
        return texts;
    const QColor pen = C(CellFontOn);
    // Given in monitor area coordinates and moved by MonOrigin, because texts are drawn after the
    // painter's own shift has been undone.
    add(QRect(8, 5, 40, 12).translated(MonOrigin), 9, false, m_rxLabel, pen, QColor());
    add(QRect(8, 37, 40, 12).translated(MonOrigin), 9, false, m_applLabel, pen, QColor());
    for (const TCell& cell : Cells)
        if (cell.Visible)
            add(QRect(cell.Shape.x() + 1, cell.Shape.y() + 2, cell.Shape.width() - 2, 12).translated(MonOrigin), 9,
                true, cell.Caption, pen, QColor());
    return texts;
}

void TSNMPClient_Frame::PrepareLooks()
{
    // Sized in device pixels, so the tile is prepared at the resolution it will have on screen.
    // The picture is thrown away, and its unset pixels do not matter because the tile paints its
    // whole rectangle.
    QImage picture(size() * devicePixelRatio(), QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(devicePixelRatio());
    render(&picture);
    // As a connected agent's tile shows, with its data lamp lit at the data that came in.
    const bool on = std::exchange(m_onLed, true);
    const bool data = std::exchange(m_dataLed, true);
    render(&picture);
    m_onLed = on;
    m_dataLed = data;
}

void TSNMPClient_Frame::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), C(ShapeFill));

    // Header.
    PaintTileLamp(p, OkLedRect, m_okLed, 0, 1);
    QLinearGradient fill(TitleRect.topLeft(), TitleRect.bottomLeft());
    fill.setColorAt(0, C(0x222620));
    fill.setColorAt(1, C(0x59598E));
    p.fillRect(TitleRect, fill);
    PaintTileLamp(p, OnLedRect, {ctl::TColorLed::lcdGreen, m_onLed}, 3, 1);
    PaintTileLamp(p, DataLedRect, {ctl::TColorLed::lcdYellow, m_dataLed}, 3, 1);
    for (int b = 0; b < ButtonCount; ++b) {
        if (!m_buttonVisible[static_cast<std::size_t>(b)])
            continue;
        const QRect r = ButtonRect(static_cast<TButton>(b));
        const ctl::TBtnLookColours look = ctl::BtnLookColours(ButtonLook(b));
        QLinearGradient face(r.topLeft(), r.bottomLeft());
        face.setColorAt(0, C(look.top));
        face.setColorAt(1, C(look.bottom));
        p.fillRect(r, face);
        p.setPen(C(ButtonBorder));
        // A one pixel outline extends a pixel past the rectangle's right and bottom, so it is
        // shrunk to stay on the button face.
        p.drawRect(r.adjusted(0, 0, -1, -1));
    }

    // Monitor area.
    if (m_mainPanelHeight > 0) {
        p.save();
        p.translate(MonOrigin);
        // The width is 55 + 333 + 36 + 15 = 439, enough for the last cell of a packed row, which
        // ends at 55 + 38 * 9 + 36 = 433.
        p.fillRect(QRect(0, 0, FirstCellX + 37 * 9 + CellWidth + 15, 72), Qt::black);
        p.setPen(C(0x595900));
        p.drawRoundedRect(RxShapeRect, 4, 4);
        PaintTileLamp(p, QRect(14, 18, 28, 12), LampOfTag(m_serverTag), 3, 1);
        PaintTileLamp(p, QRect(14, 50, 28, 12), LampOfTag(m_hostTag), 3, 1);
        for (const TCell& cell : Cells) {
            if (!cell.Visible)
                continue;
            p.fillRect(cell.Shape.adjusted(1, 1, -1, -1), C(CellFill));
            p.setPen(C(cell.Active ? CellOutlineOn : CellOutlineOff));
            p.drawRoundedRect(cell.Shape.adjusted(0, 0, -1, -1), 4, 4);
            // Centred across the cell, 11 + 14 + 11 = 36, and low enough to leave the caption its
            // place above.
            PaintTileLamp(p, QRect(cell.Shape.x() + 11, cell.Shape.y() + 15, 14, 12), LampOfTag(cell.Tag), 3, 1);
        }
        p.restore();
    }

    // The texts over all of it.
    for (const TPaintedText& text : PaintedTexts()) {
        p.setFont(text.Font);
        // The shadow goes first so that the text covers it where they overlap.
        if (text.Shadow.isValid()) {
            p.setPen(text.Shadow);
            p.drawText(text.Rect.translated(1, 1), Qt::AlignCenter, text.Shown);
        }
        p.setPen(text.Pen);
        p.drawText(text.Rect, Qt::AlignCenter, text.Shown);
    }
}
