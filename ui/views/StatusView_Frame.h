#pragma once
// An agent's status tile: its short name over one LED in the agent's state, on a black square.
// The tile paints its name, outline and LED itself (no child widgets), so that hundreds of tiles
// stay cheap. TConsoleViews owns the tiles through their slots (one per agent, see below); a
// cluster status window parents the tiles it lays out and detaches them before it is destroyed.
// Window thread only.

#include "ui/views/TileLamp.h"

#include <QFrame>
#include <QPointer>

#include <memory>
#include <optional>

class IViewHost;
class TClusterStatus_Form;
struct TAgentEntry;

class TStatusView_Frame : public QFrame {
    Q_OBJECT
public:
    // entry is the tile's own agent, which outlives the tile (its views are released first).
    TStatusView_Frame(IViewHost& host, TAgentEntry& entry, QWidget* parent = nullptr);

    QPointer<TClusterStatus_Form> StatusForm; // the window that laid the tile out last
    int Row = 0;
    int Col = 0;
    TAgentEntry& AgentEntry;

    // The size preset 1..3 (64, 96, 128 px); other values keep the geometry. Shows grey.
    void SetSize(int size);
    // Ignored while no window has laid the tile out.
    void SetState(int state);
    // colour 0 grey, 1 green, 2 yellow, 3 red, else unchanged; nameColour 0 light, 1 red, else
    // unchanged.
    void SetLook(int colour, bool off, int nameColour);

    QString Caption() const { return m_caption; }
    void SetCaption(const QString& text);
    TTileLamp Lamp() const { return m_lamp; }
    int NameColour() const { return m_nameColour; }
    int TileSize() const { return m_size; }
    QRect NameRect() const { return m_nameRect; }
    QRect LedRect() const { return m_ledRect; }
    // The font the name is drawn in: the tile size's own, smaller where the name needs it.
    QFont NameFont() const;

    static constexpr int NameLight = 0x80FFFF;
    static constexpr int NameRed = 0x0000FF;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    // Names the tile's agent, by its index, as the one the status popup acts on.
    void PickForPopup();

    IViewHost& m_host;
    int m_size = 0;
    QString m_caption;
    TTileLamp m_lamp;
    int m_nameColour = NameLight;
    QRect m_nameRect;
    QRect m_ledRect;
    QFont m_font;
    // NameFont's answer for the caption and size it was asked for: each change of either clears it.
    mutable std::optional<QFont> m_nameFont;
    int m_ledBorder = 2;
    int m_ledEdge = 10;
};

// An agent's status tile before a window asks for it: its name and the caption it was given. The
// tile widget is made at the first ask, so that a network holds widgets only for the tiles of
// clusters whose status window was shown. TConsoleViews owns the slots (one per agent, in the
// agent entry's StatusTile); a slot owns its tile.
class TStatusTileSlot : public QObject {
    Q_OBJECT
public:
    TStatusTileSlot(IViewHost& host, TAgentEntry& entry, const QString& name);
    ~TStatusTileSlot() override;

    // The entry's tile; made (size preset 1, with the caption given so far) where make is set,
    // else none while it is not made.
    static TStatusView_Frame* TileOf(const TAgentEntry& entry, bool make);
    // The tile's caption: a tile not made yet takes it when it is made.
    static void SetCaption(const TAgentEntry& entry, const QString& text);

private:
    TStatusView_Frame* Tile(bool make);

    IViewHost& m_host;
    TAgentEntry& m_entry;
    std::optional<QString> m_caption;
    std::unique_ptr<TStatusView_Frame> m_tile;
};
