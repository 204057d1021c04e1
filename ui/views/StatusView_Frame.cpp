/*
 * Paints an agent's short name and LED from member values, so the setters just change those values
 * and ask for a repaint. A state goes through SetState to SetLook, which has no effect until a
 * window has set StatusForm, while clicks on the name or LED are passed to the host.
 * TStatusTileSlot puts off making the widget: it keeps the caption until a tile is asked for, then
 * makes the tile, sizes it and hands the caption over.
 */
#include "ui/views/StatusView_Frame.h"

#include "controls/Colour.h"
#include "model/AgentEntries.h"
#include "ui/views/ClusterStatus_Form.h"
#include "ui/views/ViewGlobals.h"
#include "ui/views/ViewHost.h"

#include <QFontMetrics>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include <utility>

namespace {

// One tile size: the rectangles are in the tile's own pixels, while FontSize is in points and is
// the largest size the name is drawn in.
struct TPreset {
    int Tile;
    QRect Name; // left, top, width, height
    const char* Font;
    int FontSize;
    QRect Led;
    int Border;
    int Edge;
};

// Name and LED rectangles as top, left, height, width of the window design, turned into QRects.
const TPreset Presets[3] = {
    {64, QRect(5, 7, 54, 18), "Arial", 11, QRect(5, 30, 51, 28), 2, 10},
    {96, QRect(5, 9, 86, 27), "Tahoma", 15, QRect(7, 43, 81, 44), 3, 15},
    {128, QRect(5, 7, 117, 46), "Tahoma", 25, QRect(7, 61, 113, 58), 4, 15},
};

constexpr int OutlineColour = 6447771;

} // namespace

TStatusView_Frame::TStatusView_Frame(IViewHost& host, TAgentEntry& entry, QWidget* parent)
    : QFrame(parent), AgentEntry(entry), m_host(host)
{
    setAutoFillBackground(false);
    // Qt does not erase the background before painting with this attribute, so paintEvent has to
    // cover the whole tile, which its first fill does.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_font.setBold(true);
    // An explicitly hidden child is not shown along with its parent, so a window has to show the
    // tile itself.
    hide();
}

void TStatusView_Frame::SetSize(int size)
{
    if (size >= 1 && size <= 3) {
        const TPreset& preset = Presets[size - 1];
        // The fitted font depends on the name's width and the starting size, so it is dropped only
        // when the preset really changes.
        if (size != m_size)
            m_nameFont.reset();
        m_size = size;
        resize(preset.Tile, preset.Tile);
        m_nameRect = preset.Name;
        m_ledRect = preset.Led;
        m_font.setFamily(QString::fromLatin1(preset.Font));
        m_font.setPointSize(preset.FontSize);
        m_ledBorder = preset.Border;
        m_ledEdge = preset.Edge;
    }
    SetState(4);
}

void TStatusView_Frame::SetState(int state)
{
    if (!StatusForm)
        return;
    switch (state) {
    case 1:
    case 2:
    case 3:
        SetLook(state, false, 0);
        break;
    // State 5 has the same red LED as state 3 but also turns the name red; states outside 1..3 and
    // 5 show an unlit grey LED and a light name.
    case 5:
        SetLook(3, false, 1);
        break;
    default:
        SetLook(0, true, 0);
        break;
    }
}

void TStatusView_Frame::SetLook(int colour, bool off, int nameColour)
{
    switch (colour) {
    case 0:
        m_lamp.Color = ctl::TColorLed::lcdGray;
        break;
    case 1:
        m_lamp.Color = ctl::TColorLed::lcdGreen;
        break;
    case 2:
        m_lamp.Color = ctl::TColorLed::lcdYellow;
        break;
    case 3:
        m_lamp.Color = ctl::TColorLed::lcdRed;
        break;
    default:
        break;
    }
    m_lamp.On = !off;
    if (nameColour == 0)
        m_nameColour = NameLight;
    else if (nameColour == 1)
        m_nameColour = NameRed;
    update();
}

void TStatusView_Frame::SetCaption(const QString& text)
{
    if (m_caption == text)
        return;
    m_caption = text;
    m_nameFont.reset();
    update();
}

QFont TStatusView_Frame::NameFont() const
{
    // A short name of up to 15 characters is shown whole, in a smaller size where need be.
    constexpr int SmallestPointSize = 5;
    if (m_nameFont)
        return *m_nameFont;
    QFont font = m_font;
    // The size drops a point at a time until the name fits or 5 points is reached. The smallest
    // tile starts at 11 points with 54 pixels for the name, so it takes six steps at most; a name
    // still too wide at 5 points is left at that size.
    while (font.pointSize() > SmallestPointSize
           && QFontMetrics(font).horizontalAdvance(m_caption) > m_nameRect.width())
        font.setPointSize(font.pointSize() - 1);
    m_nameFont = font;
    return font;
}

void TStatusView_Frame::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(ctl::toQColor(OutlineColour), 1));
    p.setBrush(Qt::NoBrush);
    // The half pixels centre the one-pixel line on whole pixels: on a 64 pixel tile it runs from
    // 2.5 to 61.5.
    p.drawRoundedRect(QRectF(2.5, 2.5, width() - 5, height() - 5), 6, 6);
    p.setRenderHint(QPainter::Antialiasing, false);
    // Until a size preset is set, the name and LED rectangles are empty, so just the square and
    // its outline are drawn.
    if (m_size == 0)
        return;
    PaintTileLamp(p, m_ledRect, m_lamp, m_ledEdge, m_ledBorder);
    p.setFont(NameFont());
    p.setPen(ctl::toQColor(m_nameColour));
    p.drawText(m_nameRect, Qt::AlignCenter, m_caption);
}

void TStatusView_Frame::PickForPopup()
{
    PopupAgentIndex = AgentEntry.Agent ? AgentEntry.Agent->Data.Index : NoPopupAgent;
}

void TStatusView_Frame::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::RightButton && m_nameRect.contains(pos)) {
        // The agent is picked before the menu opens because the menu acts on the picked index. The
        // press is accepted even when the host has no menu.
        PickForPopup();
        if (QMenu* menu = m_host.StatusPopupMenu())
            menu->popup(event->globalPosition().toPoint());
        event->accept();
        return;
    }
    QFrame::mousePressEvent(event);
}

void TStatusView_Frame::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (event->button() != Qt::LeftButton) {
        QFrame::mouseDoubleClickEvent(event);
        return;
    }
    if (m_nameRect.contains(pos)) {
        // The host call takes no agent, so the pick has to come before it.
        PickForPopup();
        m_host.ShowSelectedStaticSiteView();
    } else if (m_ledRect.contains(pos)) {
        m_host.ResetAgentResults(AgentEntry);
        if (StatusForm)
            StatusForm->SetTileState(this, 0, true, -1);
    }
    event->accept();
}

TStatusTileSlot::TStatusTileSlot(IViewHost& host, TAgentEntry& entry, const QString& name) : m_host(host), m_entry(entry)
{
    setObjectName(name);
}

TStatusTileSlot::~TStatusTileSlot() = default;

TStatusView_Frame* TStatusTileSlot::Tile(bool make)
{
    // Later calls return the same tile, whatever make is.
    if (!m_tile && make) {
        m_tile = std::make_unique<TStatusView_Frame>(m_host, m_entry);
        m_entry.StatusTileMade = true;
        m_tile->setObjectName(objectName());
        m_tile->SetSize(1);
        // The waiting caption is taken out as it is handed over; from then on SetCaption goes
        // straight to the tile.
        if (m_caption)
            m_tile->SetCaption(*std::exchange(m_caption, std::nullopt));
    }
    return m_tile.get();
}

TStatusView_Frame* TStatusTileSlot::TileOf(const TAgentEntry& entry, bool make)
{
    // The cast gives null for an empty StatusTile or an object of another type, so the caller gets
    // no tile.
    auto* slot = qobject_cast<TStatusTileSlot*>(entry.StatusTile.data());
    return slot ? slot->Tile(make) : nullptr;
}

void TStatusTileSlot::SetCaption(const TAgentEntry& entry, const QString& text)
{
    auto* slot = qobject_cast<TStatusTileSlot*>(entry.StatusTile.data());
    if (!slot)
        return;
    // Asks without making, so that naming an agent does not create its widget; a later text simply
    // replaces the waiting one.
    if (TStatusView_Frame* tile = slot->Tile(false))
        tile->SetCaption(text);
    else
        slot->m_caption = text;
}
