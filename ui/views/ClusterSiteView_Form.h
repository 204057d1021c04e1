#pragma once
// A cluster's site window: the site tiles of the cluster's agents in columns 460 px wide under
// the bar TClientTop_Frame, with commands for all tiles at once. TConsoleViews owns it (one per
// cluster); the tiles stay the pool's: the window parents the ones it shows and detaches them on
// close and before it is destroyed. Window thread only.

#include "ui/views/ClusterView.h"

#include <QPointer>

#include <vector>

class QAction;
class QMenu;
class QScrollArea;
class TClientTop_Frame;
class TSNMPClient_Frame;

class TClusterSiteView_Form : public TClusterView {
    Q_OBJECT
public:
    explicit TClusterSiteView_Form(IViewHost& host, QWidget* parent = nullptr);

    QList<TAgentEntry*>& SiteViews = Members; // every entry has a site tile
    int MaxColumns = 1; // held to 1..20 by SetMaxColumns

    static constexpr int ColumnWidth = 460;
    static int ClampColumns(int columns);
    void SetMaxColumns(int columns);

    void AddSiteView(TAgentEntry& entry);
    void RemoveSiteView(TAgentEntry& entry);
    void ArrangeSiteViews();
    void SyncRowCollapse(int row, int col, bool minimized);
    void ConnectAll();
    void DisconnectAll();
    void ResetAll();
    void ExpandAll();
    void CollapseAll();

    bool VerticalBarShown() const { return m_barShown; }
    QSize ContentSize() const;

    TClientTop_Frame* ClientTop_Frame1 = nullptr;
    QScrollArea* ScrollBox1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* StayOnTop1 = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void Arrange() override { ArrangeSiteViews(); }
    QWidget* TileWidgetOf(const TAgentEntry& entry) const override;
    void TitleChanged() override;

private:
    TSNMPClient_Frame* TileOf(const TAgentEntry& entry) const;
    void ToggleTiles(bool expand);
    void AlignNewTiles(const std::vector<std::vector<TAgentEntry*>>& columns) const;

    QWidget* m_container = nullptr;
    bool m_barShown = false;
    // The tiles of the last arrangement, kept while the window is closed.
    QList<QPointer<TSNMPClient_Frame>> m_laidOut;
};
