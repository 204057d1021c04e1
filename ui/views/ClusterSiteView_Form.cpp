/*
 * Shows the tiles of a cluster in columns inside a scroll area and runs commands over all of them,
 * from a menu and from the bar's buttons alike. ArrangeSiteViews is the centre: it deals the
 * members into columns, lets AlignNewTiles settle their heights, sizes the window to its monitor
 * and then places the tiles. It leaves Row and Col on each tile, which SyncRowCollapse relies on,
 * and the list m_laidOut, by which the next arrangement tells known tiles from new ones. SiteViews
 * is the base class's own member list under another name.
 */
#include "ui/views/ClusterSiteView_Form.h"

#include "common/Settings.h"
#include "controls/CanvasPanelEx.h"
#include "model/AgentEntries.h"
#include "ui/views/ClientTop_Frame.h"
#include "ui/views/SNMPClient_Frame.h"
#include "ui/views/ViewGlobals.h"
#include "ui/views/ViewHost.h"
#include "ui/views/ViewWindow.h"
#include "controls/WorkAreaFit.h"

#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

namespace {
constexpr int BackgroundColour = 3487061;
constexpr int MaxSiteColumns = 20;
} // namespace

int TClusterSiteView_Form::ClampColumns(int columns)
{
    return std::clamp(columns, 1, MaxSiteColumns);
}

TClusterSiteView_Form::TClusterSiteView_Form(IViewHost& host, QWidget* parent)
    : TClusterView(host, {QStringLiteral("ClusterSiteView"), QStringLiteral("siteview_"), BackgroundColour}, parent)
{
    const QPalette pal = palette();
    // A first bound only; ArrangeSiteViews replaces it with the height of the monitor the window
    // is on.
    setMaximumHeight(m_host.WorkArea().height());

    ClientTop_Frame1 = new TClientTop_Frame(m_host.ViewSettings().Agent.SiteViewBtn, this);
    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setFrameShape(QFrame::NoFrame);
    ScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ScrollBox1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ScrollBox1->setPalette(pal);
    m_container = new QWidget;
    m_container->setAutoFillBackground(true);
    m_container->setPalette(pal);
    // The scroll area takes ownership of the container here, which is why it was made without a
    // parent.
    ScrollBox1->setWidget(m_container);
    // ArrangeSiteViews sets the container's size itself; a resizable widget would be stretched to
    // the viewport instead.
    ScrollBox1->setWidgetResizable(false);
    SetParts(ClientTop_Frame1->Top_Panel, m_container, TSNMPClient_Frame::staticMetaObject);

    PopupMenu1 = new QMenu(this);
    QAction* connectAll = PopupMenu1->addAction(QStringLiteral("Connect All"));
    QAction* disconnectAll = PopupMenu1->addAction(QStringLiteral("Disconnect All"));
    PopupMenu1->addSeparator();
    QAction* minimizeAll = PopupMenu1->addAction(QStringLiteral("Minimize All"));
    QAction* maximizeAll = PopupMenu1->addAction(QStringLiteral("Maximize All"));
    PopupMenu1->addSeparator();
    QAction* showTree = PopupMenu1->addAction(QStringLiteral("Show/Hide Agent Tree"));
    QAction* reset = PopupMenu1->addAction(QStringLiteral("Reset Status"));
    StayOnTop1 = PopupMenu1->addAction(QStringLiteral("Stay On Top"));
    StayOnTop1->setCheckable(true);
    PopupMenu1->addSeparator();
    QAction* closeItem = PopupMenu1->addAction(QStringLiteral("Close"));
    ctl::TCanvasPanelEx* bar = ClientTop_Frame1->Top_Panel;
    bar->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(bar, &QWidget::customContextMenuRequested, this, [this, bar](const QPoint& pos) { PopupMenu1->popup(bar->mapToGlobal(pos)); });

    // Menu item and button share one slot, so both ways to a command do the same.
    const auto bind = [this](QAction* item, ctl::TCanvasPanelEx* button, auto slot) {
        connect(item, &QAction::triggered, this, slot);
        connect(button, &ctl::TOwnControl::OnClick, this, slot);
    };
    bind(connectAll, ClientTop_Frame1->Connect_TB, [this] { ConnectAll(); });
    bind(disconnectAll, ClientTop_Frame1->Disconnect_TB, [this] { DisconnectAll(); });
    bind(minimizeAll, ClientTop_Frame1->MinimizeAll_TB, [this] { CollapseAll(); });
    bind(maximizeAll, ClientTop_Frame1->MaximizeAll_TB, [this] { ExpandAll(); });
    bind(showTree, ClientTop_Frame1->AgentTree_TB, [this] { ShowAgentTree(MainWindowHidden); });
    bind(reset, ClientTop_Frame1->ResetError_TB, [this] { ResetAll(); });
    bind(closeItem, ClientTop_Frame1->Exit_TB, [this] { CloseView(); });
    // Bound to toggled, not triggered, so that a setChecked from code takes effect on the window
    // too.
    connect(StayOnTop1, &QAction::toggled, this, [this](bool on) { SetStayOnTop(*this, on); });
    resize(ColumnWidth, TClientTop_Frame::BarHeight);
}

void TClusterSiteView_Form::SetMaxColumns(int columns)
{
    // 0 becomes 1 and 25 becomes 20.
    MaxColumns = ClampColumns(columns);
}

void TClusterSiteView_Form::TitleChanged()
{
    ClientTop_Frame1->FitCaption();
}

QSize TClusterSiteView_Form::ContentSize() const
{
    return m_container->size();
}

TSNMPClient_Frame* TClusterSiteView_Form::TileOf(const TAgentEntry& entry) const
{
    // Null when the entry has no tile or the widget is of another class; callers test for it.
    return qobject_cast<TSNMPClient_Frame*>(entry.SiteTile.data());
}

QWidget* TClusterSiteView_Form::TileWidgetOf(const TAgentEntry& entry) const
{
    return TileOf(entry);
}

void TClusterSiteView_Form::AddSiteView(TAgentEntry& entry)
{
    AddMember(entry);
}

// A tile that comes from elsewhere (another cluster's window, the single-agent view, a move
// while this window was closed) keeps the height it had there; it takes the height of the tiles
// of its row that this window showed before, so that the rows of all columns stay aligned.
void TClusterSiteView_Form::AlignNewTiles(const std::vector<std::vector<TAgentEntry*>>& columns) const
{
    std::size_t rows = 0;
    for (const auto& column : columns)
        rows = std::max(rows, column.size());
    // Null below the end of a shorter column as well as for an entry without a tile, so the loops
    // can treat the columns as equally long.
    const auto tileAt = [&](const std::vector<TAgentEntry*>& column, std::size_t r) {
        return r < column.size() ? TileOf(*column[r]) : nullptr;
    };
    for (std::size_t r = 0; r < rows; ++r) {
        // The leftmost tile of the row that was in the last arrangement sets the height for the
        // newcomers. A tile deleted since then has become a null QPointer in m_laidOut and matches
        // nothing.
        const TSNMPClient_Frame* shown = nullptr;
        for (const auto& column : columns)
            if (TSNMPClient_Frame* tile = tileAt(column, r); !shown && tile && m_laidOut.contains(tile))
                shown = tile;
        // A row made up of newcomers has no model to follow, and its tiles keep their heights.
        if (!shown)
            continue;
        for (const auto& column : columns) {
            TSNMPClient_Frame* tile = tileAt(column, r);
            // Tiles already known here are never changed, even where they differ from the model.
            // With a collapsed known tile in column 0 and an expanded newcomer in column 1, the
            // newcomer alone collapses.
            if (!tile || m_laidOut.contains(tile) || tile->Minimized == shown->Minimized)
                continue;
            tile->Minimized = shown->Minimized;
            if (tile->Minimized)
                tile->UserExpanded = false;
            tile->ApplyHeights();
        }
    }
}

// The tile stays in the window until it closes: the main window takes it back to the pool.
void TClusterSiteView_Form::RemoveSiteView(TAgentEntry& entry)
{
    RemoveMember(entry, false);
}

void TClusterSiteView_Form::ArrangeSiteViews()
{
    // Painting is held back until every tile is in place; each way out of the method has to turn
    // it on again.
    ScrollBox1->setUpdatesEnabled(false);
    const int n = static_cast<int>(SiteViews.size());
    // Without members cols would be 0 and the division below would fail. The window keeps its
    // size.
    if (n == 0) {
        ScrollBox1->setUpdatesEnabled(true);
        return;
    }
    ClientTop_Frame1->SetButtonsShown(m_host.ViewSettings().Agent.SiteViewBtn);
    // No more columns than tiles, so none is empty: 2 tiles with MaxColumns 5 give 2 columns.
    const int cols = std::min(n, ClampColumns(MaxColumns));
    int clientWidth = cols * ColumnWidth;

    // Dealt column by column; the first n mod cols columns take one more.
    std::vector<std::vector<TAgentEntry*>> columns(static_cast<std::size_t>(cols));
    // 7 tiles in 3 columns are dealt as 3, 2 and 2: members 0 to 2, then 3 and 4, then 5 and 6.
    int next = 0;
    for (int c = 0; c < cols; ++c) {
        const int count = n / cols + (c < n % cols ? 1 : 0);
        for (int k = 0; k < count; ++k)
            columns[static_cast<std::size_t>(c)].push_back(SiteViews[next++]);
    }
    // Has to come before the heights are summed, because it may collapse or expand tiles.
    AlignNewTiles(columns);
    int maxH = 0;
    for (const auto& column : columns) {
        int h = 0;
        for (TAgentEntry* entry : column)
            if (TSNMPClient_Frame* tile = TileOf(*entry))
                h += tile->Minimized ? TSNMPClient_Frame::CollapsedHeight : TSNMPClient_Frame::ExpandedHeight;
        maxH = std::max(maxH, h);
    }
    // The window's monitor sets the bounds: more columns than fit its width scroll sideways, a
    // column taller than its height (below the button bar) scrolls down.
    const QRect area = m_host.WorkAreaAt(isVisible() ? pos() : m_host.WorkArea().topLeft());
    const int barExtent = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // Three columns need 1380 px, so an area 1280 px wide gets the sideways bar.
    const bool tooWide = clientWidth > area.width();
    // The horizontal bar takes its height from the tiles, so it is counted before the test for the
    // vertical one and can itself make that bar necessary.
    const int clientHeight = ClientTop_Frame1->height() + maxH + (tooWide ? barExtent : 0);
    m_barShown = clientHeight > area.height();
    ScrollBox1->setVerticalScrollBarPolicy(m_barShown ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    ScrollBox1->setHorizontalScrollBarPolicy(tooWide ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    if (m_barShown)
        clientWidth += barExtent;
    // Set before the resize below, since Qt holds a widget to its maximum height and the old bound
    // may belong to another monitor.
    setMaximumHeight(area.height());
    // The full extent of the tiles without the bars; the scroll ranges follow from it.
    m_container->resize(cols * ColumnWidth, maxH);

    for (int c = 0; c < cols; ++c) {
        int top = 0;
        int r = 0;
        for (TAgentEntry* entry : columns[static_cast<std::size_t>(c)]) {
            TSNMPClient_Frame* tile = TileOf(*entry);
            if (!tile)
                continue;
            // Reparenting hides a widget, so it is done only when needed, and show() follows once
            // the tile has its place.
            if (tile->parentWidget() != m_container)
                tile->setParent(m_container);
            tile->LayoutMonitorCells();
            tile->setGeometry(c * ColumnWidth, top, ColumnWidth, tile->Minimized ? TSNMPClient_Frame::CollapsedHeight
                                                                               : TSNMPClient_Frame::ExpandedHeight);
            tile->show();
            top += tile->height();
            if (entry->Agent) {
                tile->SetTitle(entry->Agent->Data.Info.Name);
                entry->Agent->Changed.store(true);
            }
            // Counts placed tiles from 0 within the column. SyncRowCollapse finds the neighbours
            // of a tile by this number.
            tile->Row = r++;
            tile->Col = c;
            tile->ForceUpdate = true;
        }
    }
    // Renewed only now, after AlignNewTiles has compared against the previous arrangement.
    m_laidOut.clear();
    for (TAgentEntry* entry : SiteViews)
        m_laidOut.append(TileOf(*entry));
    // Held to the work area; what does not fit is reached by scrolling.
    ctl::ResizeInPlace(*this, QSize(std::min(clientWidth, area.width()), std::min(clientHeight, area.height())));
    // A window that is hidden or has no place yet is not moved.
    if (isVisible() && m_placed)
        KeepViewInWorkArea(*this, m_host);
    // Every arrangement returns the view to its top left corner.
    ScrollBox1->verticalScrollBar()->setValue(0);
    ScrollBox1->horizontalScrollBar()->setValue(0);
    UpdateWindowTitle();
    ScrollBox1->setUpdatesEnabled(true);
}

void TClusterSiteView_Form::SyncRowCollapse(int row, int col, bool minimized)
{
    // Brings the rest of a row to the state of the tile at col, which is skipped as the one that
    // changed already. If row 1, column 0 collapses, the tiles of row 1 in the other columns
    // follow and row 0 stays. Row and Col date from the last arrangement, and the tiles are not
    // dealt anew here.
    for (TAgentEntry* entry : SiteViews) {
        TSNMPClient_Frame* tile = TileOf(*entry);
        if (!tile || tile->Col == col || tile->Row != row || tile->Minimized == minimized)
            continue;
        tile->Minimized = !tile->Minimized;
        tile->ApplyHeights();
    }
}

void TClusterSiteView_Form::ConnectAll()
{
    for (TAgentEntry* entry : SiteViews)
        if (TSNMPClient_Frame* tile = TileOf(*entry))
            tile->ConnectAgent(true);
}

void TClusterSiteView_Form::DisconnectAll()
{
    for (TAgentEntry* entry : SiteViews)
        if (TSNMPClient_Frame* tile = TileOf(*entry))
            tile->ConnectAgent(false);
}

void TClusterSiteView_Form::ResetAll()
{
    for (TAgentEntry* entry : SiteViews) {
        // Results are reset for every member, with or without a tile.
        m_host.ResetAgentResults(*entry);
        if (TSNMPClient_Frame* tile = TileOf(*entry))
            tile->ResetErrors();
    }
}

void TClusterSiteView_Form::ToggleTiles(bool expand)
{
    ScrollBox1->setUpdatesEnabled(false);
    for (TAgentEntry* entry : SiteViews) {
        TSNMPClient_Frame* tile = TileOf(*entry);
        // Minimized equal to expand means the tile is in the opposite state: when expanding, the
        // collapsed ones match. Tiles already as wanted are left alone.
        if (tile && tile->Minimized == expand) {
            tile->Minimized = !expand;
            tile->ApplyHeights();
        }
    }
    // Once, after all tiles have changed, because the column heights and the window size depend on
    // every one of them.
    ArrangeSiteViews();
    ScrollBox1->setUpdatesEnabled(true);
}

void TClusterSiteView_Form::ExpandAll()
{
    ToggleTiles(true);
}

void TClusterSiteView_Form::CollapseAll()
{
    ToggleTiles(false);
}

void TClusterSiteView_Form::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    ClientTop_Frame1->setGeometry(0, 0, width(), TClientTop_Frame::BarHeight);
    // The scroll area gets all the height below the bar.
    ScrollBox1->setGeometry(0, TClientTop_Frame::BarHeight, width(), height() - TClientTop_Frame::BarHeight);
}
