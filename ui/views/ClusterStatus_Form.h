#pragma once
// A cluster's status window: a borderless grid of its agents' status tiles with a fixed number
// of columns and one of three tile sizes, under a top bar with the cluster's name. TConsoleViews
// owns it (one per cluster) and owns the tiles; the window parents the tiles it lays out and
// detaches them before it goes, so Qt never deletes a tile with it. Window thread only.

#include <QList>
#include <QWidget>

class IViewHost;
class QAction;
class QMenu;
class TStatusView_Frame;
struct TAgentEntry;
namespace ctl {
class TCanvasPanelEx;
}

class TClusterStatus_Form : public QWidget {
    Q_OBJECT
public:
    explicit TClusterStatus_Form(IViewHost& host, QWidget* parent = nullptr);
    ~TClusterStatus_Form() override;

    int ClusterIndex = 0;
    QList<TAgentEntry*> Agents; // not owned, in display order
    int Columns = 3;            // held to 1 or more by SetColumns
    int TileSize = 1;           // held to 1..3 by SetTileSize
    bool HiddenByTree = false;

    void SetColumns(int columns);
    void SetTileSize(int size);
    void SetTitle(const QString& shortName);
    QString Title() const;

    void AddAgent(TAgentEntry* entry);
    void RemoveAgent(TAgentEntry* entry);
    void UpdateLayout();
    void SetTileState(TStatusView_Frame* tile, int colour, bool off, int nameColour);
    void ResetStates();
    int CountShownTiles() const;
    void SetTileCaption(int agentIndex);
    void ShowAgentTree(bool show);
    // Hides the window with the close actions when it is shown; a hidden window is left alone.
    void CloseView();

    int TopPanelHeight() const;
    ctl::TCanvasPanelEx* StatusViewTop_Panel = nullptr;
    ctl::TCanvasPanelEx* AgentTree_TB = nullptr;
    ctl::TCanvasPanelEx* ResetError_TB = nullptr;
    ctl::TCanvasPanelEx* Exit_TB = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* StayOnTop1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool m_placed = false; // has its place since it was last closed
    void FormClose();
    void DetachTiles();
    void PlaceButtons();
    TStatusView_Frame* TileOf(const TAgentEntry* entry) const;

    IViewHost& m_host;
};
