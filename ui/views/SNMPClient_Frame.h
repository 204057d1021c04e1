#pragma once
// An agent's site tile: a header with the agent's name, the overall, connection and data LEDs and
// five buttons, and below it the Nagios server and host LEDs and up to 20 monitor cells, one per
// active template. The tile paints all of it in one pass: cells and LEDs are data, not widgets,
// so that the pool's hundreds of tiles stay cheap to make and lay out. TSiteViewPool owns the
// pooled tiles, the single-agent view its own one; a site window only parents them. Window
// thread only. What the worker threads write is read as copies: the server and host states in
// one step under NagiosServerList's lock, the template states under the agent's Nagios lock,
// never both at once.

#include "model/NetworkState.h"
#include "controls/ButtonLooks.h"
#include "controls/WindowDrag.h"
#include "model/VeskAgent.h"
#include "ui/views/SiteTileState.h"
#include "ui/views/TileLamp.h"

#include <QColor>
#include <QFont>
#include <QFrame>
#include <QTimer>

#include <array>
#include <functional>
#include <vector>

class IViewHost;

class TSNMPClient_Frame : public QFrame {
    Q_OBJECT
public:
    TSNMPClient_Frame(IViewHost& host, QWidget* parent = nullptr);

    struct TCell {
        QRect Shape; // the cell's rounded box; label and LED follow it
        bool Visible = false;
        QString Caption;
        int Tag = 4;
        bool Active = false; // placed visible (template active)
    };
    enum TButton { Connect_TB, ResetErr_TB, TreeView_TB, SetServ_TB, Minimize_TB, ButtonCount };

    TVeskAgentRef Agent;
    std::array<TCell, SiteTileCells> Cells;
    bool Minimized = false;
    bool UserExpanded = false;
    bool ForceUpdate = false;
    bool ResetDone = false;
    bool IsStatic = false; // the single-agent view's own tile
    int Row = 0;
    int Col = 0;

    static constexpr int TileWidth = 458;
    static constexpr int ExpandedHeight = 110;
    static constexpr int CollapsedHeight = 31;
    static constexpr int CellPitch = 38;

    void AttachSite();
    void AttachStatic();
    void UpdateState(const TAgentStatusBlock& status);
    void ShowConnectState(bool keepCells);
    void AgentConnected();
    void AgentDisconnected(bool closing);
    void ConnectAgent(bool connect);
    void ResetErrors();
    void ResetDisplay();
    void CreateMonitorCells();
    void LayoutMonitorCells();
    void PlaceCell(int i, bool visible, int x, int y, const QString& caption);
    void ClearMonitorCells();
    void SetOverallState(int state, bool hostOrServerError);
    void ToggleMinimizedInView();
    // The heights of the collapsed or expanded tile.
    void ApplyHeights();
    void BindCellLabels();
    void LightData();

    // Button actions (also what a click on the painted button runs).
    void Connect_TBClick();
    void ResetErr_TBClick();
    void TreeView_TBClick();
    void SetServ_TBClick();
    void Minimize_TBClick();
    // The single-agent view takes over the connect button and hides the minimize button; a pooled
    // tile has no take-over and connects itself.
    std::function<void()> OptionalConnectClick;
    void SetButtonVisible(TButton button, bool visible);
    bool ButtonVisible(TButton button) const { return m_buttonVisible[button]; }
    QRect ButtonRect(TButton button) const;

    // What the tile shows, for its readers and tests.
    QString Title() const { return m_title; }
    void SetTitle(const QString& title);
    TTileLamp OkLed() const { return m_okLed; }
    bool OnLed() const { return m_onLed; }
    bool DataLed() const { return m_dataLed; }
    int ServerTag() const { return m_serverTag; }
    int HostTag() const { return m_hostTag; }
    int ConnectTag() const { return m_connectTag; }
    int HeaderFontColour() const { return m_headerFont; }
    QString ServerLabel() const { return m_rxLabel; }
    QString HostLabel() const { return m_applLabel; }
    bool MainPanelShown() const { return m_mainPanelHeight > 0; }

    // A text the tile paints, centred in its rectangle (tile coordinates) in its font; a text
    // wider than the rectangle even in the narrowest font is painted cut short with an ellipsis.
    struct TPaintedText {
        QRect Rect;
        QFont Font;
        QString Text;
        QString Shown; // what of the text is painted: all of it, or cut short
        QColor Pen;
        QColor Shadow; // drawn one pixel right and below first; none when invalid
    };
    // What the tile paints now: the name, the buttons' glyphs and, while expanded, the server and
    // host captions and the captions of the cells shown.
    std::vector<TPaintedText> PaintedTexts() const;
    // Paints the tile off screen unlit and as a connected agent's tile, so that the lamps and
    // texts every tile shows then are drawn and fitted before a window first shows one: the pool
    // does so with its first tile. The tile's state stays as it was.
    void PrepareLooks();

    static constexpr int HeaderLight = 0x80FFFF;
    static constexpr int HeaderRed = 0x0000FF;

public slots:
    // The data LED's auto-off, 300 ms after it was lit.
    void DataLedOff();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool IsNagios() const;
    // The visible button at a point of the tile, or -1.
    int ButtonAt(QPoint at) const;
    ctl::TBtnLook ButtonLook(int button) const;
    std::vector<int> TemplatePositions() const;

    IViewHost& m_host;
    QString m_title;
    TTileLamp m_okLed;
    bool m_onLed = false;
    bool m_dataLed = false;
    int m_serverTag = 4;
    int m_hostTag = 4;
    int m_connectTag = 0;
    int m_headerFont = HeaderLight;
    int m_headerShadow = 0;
    QString m_rxLabel = QStringLiteral("Data");
    QString m_applLabel = QStringLiteral("Appl");
    int m_mainPanelHeight = 78;
    int m_pressed = -1;
    int m_hover = -1;
    ctl::TWindowDrag m_titleDrag;
    std::array<bool, ButtonCount> m_buttonVisible{true, true, true, true, true};
    QTimer m_dataOff;
};
