#pragma once
// A cluster's site window: the site tiles of the cluster's agents in columns 460 px wide under
// the bar TClientTop_Frame, with commands for all tiles at once. TConsoleViews owns it (one per
// cluster); the tiles stay the pool's: the window parents the ones it shows and detaches them on
// close and before it is destroyed. Window thread only.

#include <QList>
#include <QWidget>

class IViewHost;
class QAction;
class QMenu;
class QScrollArea;
class TClientTop_Frame;
class TSNMPClient_Frame;
struct TAgentEntry;

class TClusterSiteView_Form : public QWidget {
    Q_OBJECT
public:
    explicit TClusterSiteView_Form(IViewHost& host, QWidget* parent = nullptr);
    ~TClusterSiteView_Form() override;

    int ClusterIndex = 0;
    QList<TAgentEntry*> SiteViews; // not owned; every entry has a site tile
    int MaxColumns = 1;            // held to 1..20 by SetMaxColumns

    static constexpr int ColumnWidth = 460;
    static int ClampColumns(int columns);
    void SetMaxColumns(int columns);
    void SetTitle(const QString& shortName);
    QString Title() const;

    void AddSiteView(TAgentEntry* entry);
    void RemoveSiteView(TAgentEntry* entry);
    void ArrangeSiteViews();
    void SyncRowCollapse(int row, int col, bool minimized);
    void ConnectAll();
    void DisconnectAll();
    void ResetAll();
    void ExpandAll();
    void CollapseAll();
    void ShowAgentTree(bool show);
    // Closes the window with its close actions when it is shown.
    void CloseView();

    bool VerticalBarShown() const { return m_barShown; }
    QSize ContentSize() const;

    TClientTop_Frame* ClientTop_Frame1 = nullptr;
    QScrollArea* ScrollBox1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* StayOnTop1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool m_placed = false; // has its place since it was last closed
    TSNMPClient_Frame* TileOf(const TAgentEntry* entry) const;
    void DetachTiles();
    void ToggleTiles(bool expand);

    IViewHost& m_host;
    QWidget* m_container = nullptr;
    bool m_barShown = false;
};
