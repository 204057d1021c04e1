/*
 * Lays out small status tiles in a grid under a title bar and sizes the window to the grid.
 * UpdateLayout does the work: it counts the agents to show, closes the window if there are none,
 * and otherwise places their tiles row by row. The tiles are direct children of the window, so the
 * grid starts below the title bar. Changes to Columns or TileSize show only after the next
 * UpdateLayout, while PlaceButtons follows each resize.
 */
#include "ui/views/ClusterStatus_Form.h"

#include "common/Settings.h"
#include "controls/CanvasPanelEx.h"
#include "model/AgentEntries.h"
#include "ui/views/StatusView_Frame.h"
#include "ui/views/ViewGlobals.h"
#include "ui/views/ViewHost.h"
#include "ui/views/ViewWindow.h"
#include "controls/WorkAreaFit.h"

#include <QMenu>

#include <algorithm>

namespace {
constexpr int TopPanelHeightPx = 28;
constexpr int BackgroundColour = 3552858;
} // namespace

TClusterStatus_Form::TClusterStatus_Form(IViewHost& host, QWidget* parent)
    : TClusterView(host, {QStringLiteral("ClusterStatusView"), QStringLiteral("client_"), BackgroundColour}, parent)
{
    setMinimumWidth(200);

    StatusViewTop_Panel = MakeViewTitleBar(this, TopPanelHeightPx, 0x303030);
    AgentTree_TB = MakeViewButton(StatusViewTop_Panel, QStringLiteral("Show/Hide Agent Tree"), 22, 20);
    ResetError_TB = MakeViewButton(StatusViewTop_Panel, QStringLiteral("Reset States"), 22, 20);
    Exit_TB = MakeViewButton(StatusViewTop_Panel, QStringLiteral("Exit"), 22, 20);
    AgentTree_TB->setCaption(QStringLiteral("T"));
    ResetError_TB->setCaption(QStringLiteral("R"));
    Exit_TB->setCaption(QStringLiteral("X"));
    SetParts(StatusViewTop_Panel, this, TStatusView_Frame::staticMetaObject);

    PopupMenu1 = new QMenu(this);
    QAction* showTree = PopupMenu1->addAction(QStringLiteral("Show/Hide Agent Tree"));
    QAction* reset = PopupMenu1->addAction(QStringLiteral("Reset Status"));
    StayOnTop1 = PopupMenu1->addAction(QStringLiteral("Stay On Top"));
    StayOnTop1->setCheckable(true);
    PopupMenu1->addSeparator();
    QAction* closeItem = PopupMenu1->addAction(QStringLiteral("Close"));
    StatusViewTop_Panel->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(StatusViewTop_Panel, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu1->popup(StatusViewTop_Panel->mapToGlobal(pos)); });

    // The flag is read at the click, so one command serves for both showing and hiding.
    const auto toggleTree = [this] { ShowAgentTree(MainWindowHidden); };
    connect(showTree, &QAction::triggered, this, toggleTree);
    connect(AgentTree_TB, &ctl::TOwnControl::OnClick, this, toggleTree);
    connect(reset, &QAction::triggered, this, &TClusterStatus_Form::ResetStates);
    connect(ResetError_TB, &ctl::TOwnControl::OnClick, this, &TClusterStatus_Form::ResetStates);
    connect(closeItem, &QAction::triggered, this, &TClusterStatus_Form::CloseView);
    connect(Exit_TB, &ctl::TOwnControl::OnClick, this, &TClusterStatus_Form::CloseView);
    connect(StayOnTop1, &QAction::toggled, this, [this](bool on) { SetStayOnTop(*this, on); });
    resize(200, TopPanelHeightPx);
}

void TClusterStatus_Form::SetColumns(int columns)
{
    // UpdateLayout divides by this number, so 0 and negative values become 1.
    Columns = std::max(1, columns);
}

void TClusterStatus_Form::SetTileSize(int size)
{
    TileSize = std::clamp(size, 1, 3);
}

int TClusterStatus_Form::TopPanelHeight() const
{
    return StatusViewTop_Panel->height();
}

TStatusView_Frame* TClusterStatus_Form::TileOf(const TAgentEntry& entry)
{
    // TileWidgetOf passes false here, so that a mere lookup does not make a tile.
    return TStatusTileSlot::TileOf(entry, true);
}

QWidget* TClusterStatus_Form::TileWidgetOf(const TAgentEntry& entry) const
{
    // A tile not made was never laid out here.
    return TStatusTileSlot::TileOf(entry, false);
}

void TClusterStatus_Form::AddAgent(TAgentEntry& entry)
{
    AddMember(entry);
}

void TClusterStatus_Form::RemoveAgent(TAgentEntry& entry)
{
    RemoveMember(entry, true);
}

int TClusterStatus_Form::CountShownTiles() const
{
    int n = 0;
    // The same condition decides in UpdateLayout which tiles take a cell; the two have to agree or
    // the window size will not match the grid.
    for (const TAgentEntry* entry : Agents)
        if (entry && entry->Agent && entry->Agent->Data.StatViewShow)
            ++n;
    return n;
}

void TClusterStatus_Form::UpdateLayout()
{
    const int n = CountShownTiles();
    if (n == 0) {
        CloseView();
        return;
    }
    // Held here too: the fields are public, and a count below 1 must never divide.
    SetColumns(Columns);
    SetTileSize(TileSize);
    // Sizes 1, 2 and 3 give square cells of 64, 96 and 128 px.
    const int pitch = TileSize * 32 + 32;
    const int top = TopPanelHeight();
    // Never narrower than the cluster's name in its smallest size beside the buttons.
    const int buttons = m_host.ViewSettings().Agent.StatViewBtn ? Exit_TB->width() * 3 + 4 : 0;
    // Three buttons of 22 px and 4 px for the gaps that PlaceButtons leaves (2, 1 and 1) make 70;
    // hidden buttons need nothing.
    const int least = MinTitleCaptionWidth(StatusViewTop_Panel) + buttons;
    if (Columns < n) {
        // Rounded up: 7 tiles in 3 columns take 2 + 1 = 3 rows, at size 1 a height of 3 * 64 + 28
        // = 220.
        const int rows = n / Columns + (n % Columns ? 1 : 0);
        ctl::ResizeInPlace(*this, QSize(std::max(Columns * pitch, least), rows * pitch + top));
    } else {
        // All tiles fit in one row, and the width follows their number, not the larger Columns.
        ctl::ResizeInPlace(*this, QSize(std::max(n * pitch, least), top + pitch));
    }
    int y = top;
    int column = 0;
    int row = 0;
    for (TAgentEntry* entry : Agents) {
        TStatusView_Frame* tile = TileOf(*entry);
        if (!tile || !entry->Agent)
            continue;
        tile->StatusForm = this;
        // Reparenting hides the tile; show() below brings it back.
        if (tile->parentWidget() != this)
            tile->setParent(this);
        tile->SetSize(TileSize);
        // Skipped before the column is advanced, so a hidden agent leaves no hole in the grid.
        if (!entry->Agent->Data.StatViewShow) {
            tile->hide();
            continue;
        }
        tile->setGeometry(column * pitch, y, pitch, pitch);
        tile->SetCaption(entry->Agent->Data.Info.ShortName.str());
        tile->Row = row;
        tile->Col = column;
        tile->show();
        // With 3 columns of size 1 the fourth shown tile starts row 1 at column 0, y = 28 + 64 =
        // 92.
        if (++column == Columns) {
            y += pitch;
            column = 0;
            ++row;
        }
        entry->Agent->Changed.store(true);
    }
    UpdateWindowTitle();
    // The new size may reach past the screen edge; a window without a place yet is left where it
    // is.
    if (isVisible() && m_placed)
        KeepViewInWorkArea(*this, m_host);
}

void TClusterStatus_Form::SetTileState(TStatusView_Frame* tile, int colour, bool off, int nameColour)
{
    if (tile)
        tile->SetLook(colour, off, nameColour);
}

void TClusterStatus_Form::ResetStates()
{
    for (TAgentEntry* entry : Agents) {
        m_host.ResetAgentResults(*entry);
        // Each tile gets the same look again: colour 0, off, and -1 as the name colour.
        if (TStatusView_Frame* tile = TileOf(*entry))
            SetTileState(tile, 0, true, -1);
    }
}

void TClusterStatus_Form::SetTileCaption(IViewHost& host, int agentIndex)
{
    // Static, so it works without a window of this class. An unknown index or an entry without an
    // agent changes nothing; a name such as "Server" is cut to "Serv".
    const TAgentEntryRef entry = host.FindAgentEntryById(agentIndex);
    if (!entry || !entry->Agent)
        return;
    TStatusTileSlot::SetCaption(*entry, entry->Agent->Data.Info.Name.left(4));
}

void TClusterStatus_Form::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The panel needs its new width first, as PlaceButtons measures from it.
    StatusViewTop_Panel->setGeometry(0, 0, width(), TopPanelHeightPx);
    PlaceButtons();
}

void TClusterStatus_Form::PlaceButtons()
{
    const int w = StatusViewTop_Panel->width();
    // Read anew on each resize, so a changed setting shows at the next one.
    const bool shown = m_host.ViewSettings().Agent.StatViewBtn;
    // Placed from the right edge inwards: at a width of 200 the buttons of 22 px start at 176, 153
    // and 130, which leaves the caption 0 to 130.
    Exit_TB->move(w - Exit_TB->width() - 2, 4);
    ResetError_TB->move(Exit_TB->x() - ResetError_TB->width() - 1, 4);
    AgentTree_TB->move(ResetError_TB->x() - AgentTree_TB->width() - 1, 4);
    for (ctl::TCanvasPanelEx* button : {AgentTree_TB, ResetError_TB, Exit_TB})
        button->setVisible(shown);
    FitTitleCaption(StatusViewTop_Panel, 0, shown ? AgentTree_TB->x() : w);
}
