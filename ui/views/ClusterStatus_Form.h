#pragma once
// A cluster's status window: a borderless grid of its agents' status tiles with a fixed number
// of columns and one of three tile sizes, under a top bar with the cluster's name. TConsoleViews
// owns it (one per cluster) and owns the tiles; the window parents the tiles it lays out and
// detaches them before it goes, so Qt never deletes a tile with it. Window thread only.

#include "ui/views/ClusterView.h"

class QAction;
class QMenu;
class TStatusView_Frame;

class TClusterStatus_Form : public TClusterView {
    Q_OBJECT
public:
    explicit TClusterStatus_Form(IViewHost& host, QWidget* parent = nullptr);

    QList<TAgentEntry*>& Agents = Members;
    int Columns = 3;  // held to 1 or more by SetColumns
    int TileSize = 1; // held to 1..3 by SetTileSize
    bool HiddenByTree = false;

    void SetColumns(int columns);
    void SetTileSize(int size);

    void AddAgent(TAgentEntry& entry);
    void RemoveAgent(TAgentEntry& entry);
    void UpdateLayout();
    void SetTileState(TStatusView_Frame* tile, int colour, bool off, int nameColour);
    void ResetStates();
    int CountShownTiles() const;
    // The caption of the agent's status tile from its name: the tile's own, so that a window
    // not made yet need not be there for it.
    static void SetTileCaption(IViewHost& host, int agentIndex);
    void SetTileCaption(int agentIndex) { SetTileCaption(m_host, agentIndex); }

    int TopPanelHeight() const;
    ctl::TCanvasPanelEx* StatusViewTop_Panel = nullptr;
    ctl::TCanvasPanelEx* AgentTree_TB = nullptr;
    ctl::TCanvasPanelEx* ResetError_TB = nullptr;
    ctl::TCanvasPanelEx* Exit_TB = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* StayOnTop1 = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void Arrange() override { UpdateLayout(); }
    QWidget* TileWidgetOf(const TAgentEntry& entry) const override;
    void TitleChanged() override { PlaceButtons(); }
    bool NothingToShow() const override { return CountShownTiles() == 0; }

private:
    void PlaceButtons();
    static TStatusView_Frame* TileOf(const TAgentEntry& entry);
};
