#include "ui/views/ClusterView.h"

#include "common/VeskDataDefs.h"
#include "controls/CanvasPanelEx.h"
#include "controls/Colour.h"
#include "ui/views/ViewGlobals.h"
#include "ui/views/ViewHost.h"
#include "ui/views/ViewWindow.h"

#include <QCloseEvent>

TClusterView::TClusterView(IViewHost& host, TLook look, QWidget* parent)
    : QWidget(parent, Qt::Window), m_host(host), m_look(std::move(look))
{
    setWindowFlag(Qt::FramelessWindowHint, true);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ctl::toQColor(m_look.Background));
    setPalette(pal);
}

TClusterView::~TClusterView()
{
    // The tile parent is a child of this window and still alive here: Qt deletes children later.
    DetachTiles();
}

void TClusterView::SetParts(ctl::TCanvasPanelEx* titleBar, QWidget* tileParent, const QMetaObject& tileType)
{
    m_titleBar = titleBar;
    m_tileParent = tileParent;
    m_tileType = &tileType;
}

void TClusterView::SetTitle(const QString& shortName)
{
    m_titleBar->setCaption(shortName);
    TitleChanged();
}

QString TClusterView::Title() const
{
    return m_titleBar->Caption();
}

void TClusterView::UpdateWindowTitle()
{
    setWindowTitle(WindowTitle + QStringLiteral(" - ") + m_look.Kind + QStringLiteral(" - ") + Title());
}

void TClusterView::AddMember(TAgentEntry& entry)
{
    Members.append(&entry);
    Arrange();
}

void TClusterView::RemoveMember(TAgentEntry& entry, bool detachTile)
{
    if (Members.removeAll(&entry) == 0)
        return;
    if (QWidget* tile = TileWidgetOf(entry); detachTile && tile && tile->parent() == m_tileParent) {
        tile->hide();
        tile->setParent(nullptr);
    }
    if (Members.isEmpty())
        CloseView();
    else
        Arrange();
}

void TClusterView::ShowAgentTree(bool show)
{
    m_host.ShowAgentTree(show);
}

void TClusterView::CloseView()
{
    if (isVisible())
        close();
}

QString TClusterView::PlaceKey() const
{
    return m_look.PlaceKey + QString::number(ClusterIndex);
}

void TClusterView::setVisible(bool visible)
{
    if (visible && !isVisible()) {
        // Arranged and placed while still hidden, so that the native window is made and mapped
        // at its size and place at once. Moved or resized after it exists but before the window
        // manager framed it, the window sends requests that a busy window manager answers while
        // it frames the window; the window system's record of the place is then read while the
        // window still lies at the frame's first corner, the screen's (0,0), and stays there: the
        // window itself may go there at its next resize, and its stored place with it.
        Arrange();
        // A window with no tile to show closes at once: it never shows, nor stores a place it
        // never had.
        if (NothingToShow())
            return;
        m_centred = PlaceShownView(*this, PlaceKey(), m_host, m_placed);
    }
    QWidget::setVisible(visible);
}

void TClusterView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    Arrange();
}

void TClusterView::closeEvent(QCloseEvent* event)
{
    hide();
    DetachTiles();
    StoreViewPosition(*this, PlaceKey());
    m_placed = false;
    ShowAgentTree(true);
    event->accept();
}

void TClusterView::DetachTiles()
{
    if (!m_tileParent)
        return;
    // A copy: each tile taken off changes the parent's list of children.
    const QObjectList children = m_tileParent->children();
    for (QObject* child : children)
        if (child->metaObject()->inherits(m_tileType)) {
            auto* tile = static_cast<QWidget*>(child);
            tile->hide();
            tile->setParent(nullptr);
        }
}
