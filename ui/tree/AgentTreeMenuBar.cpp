/*
 * Builds a strip of painted items and a drop-down menu for each from the static table MenuDefs.
 * The constructor makes the items, then walks the table, asks the given lookup for the action
 * behind each handler name and puts that action into the menu. A click reaches ItemClick, which
 * pops the menu up at MenuPosition. The first show starts a timer, and PrepareMenus then renders
 * the menus of the shown items off screen. Items and menus are indexed by the same TItem value, so
 * the enum, the name arrays and the table have to agree.
 */
#include "ui/tree/AgentTreeMenuBar.h"

#include <QAction>
#include <QMenu>
#include <QPixmap>
#include <QTimer>

#include <vector>

namespace {

constexpr ctl::TColor HoverBackground = 0xBEBED6;
constexpr ctl::TColor HoverCaption = 0x000000;
constexpr ctl::TColor NormalBackground = 0x39395B;
constexpr ctl::TColor NormalCaption = 0xACD0D2;

void SetItemLook(ctl::TCanvasPanelEx* item, bool hover)
{
    const ctl::TColor background = hover ? HoverBackground : NormalBackground;
    item->PanelMain().setBmBkgndColor(background);
    item->setFontColor(hover ? HoverCaption : NormalCaption);
}

// One entry of a drop-down menu: the command's action by its handler, shown with the action's
// text unless the menu names it otherwise; no handler: a separator, or with a caption an entry
// with no command behind it.
struct TEntry {
    const char* Handler;
    const char* Caption = nullptr;
};

struct TMenuDef {
    TAgentTreeMenuBar::TItem Item;
    const char* Name;
    std::vector<TEntry> Entries;
};

using M = TAgentTreeMenuBar;
const TEntry Separator{nullptr};

// The row order is free, because the constructor files each menu under its Item value. Each TItem
// does need a row: ItemClick and PrepareMenus use the m_menus pointer without testing it.
const TMenuDef MenuDefs[] = {
    {M::AgentTree_Menu, "AgentTree_PopupMenu",
     {{"Import1Click"}, {"Export1Click"}, Separator, {"ExpandTree1Click"}, {"CollapseTree1Click"}, Separator,
      {"ExpandNode1Click"}, {"CollapseNode1Click"}, Separator, {"MoveNodeUP1Click"}, {"MoveNodeDown1Click"}}},
    {M::Region_Menu, "Region_PopupMenu",
     {{"Add_TBClick"}, {"Del_TBClick"}, {"Edit_TBClick"}, {"pmiRegionAddSiteViewClick"}, {"pmiRegionRemoveSiteViewClick"},
      {"pmiRegionAddStatusViewClick"}, {"pmiRegionRemoveStatusViewClick"}, {"pmiRegionSortClick"},
      {"pmiRegionSortClusterClick"}}},
    {M::Cluster_Menu, "Cluster_PopupMenu",
     {{"Add_TBClick"}, {"Del_TBClick"}, {"Edit_TBClick"}, {"pmiClusterAddSiteViewClick"}, {"pmiClusterRemoveSiteViewClick"},
      {"pmiClusterAddStatusViewClick"}, {"pmiClusterRemoveStatusViewClick"}, {"pmiClusterSortClick"}}},
    // An agent's site view entries are the cluster's commands.
    {M::Agent_Menu, "Agent_PopupMenu",
     {{"Add_TBClick"}, {"Del_TBClick"}, {"Edit_TBClick", "Configure"}, {"pmiClusterAddSiteViewClick"},
      {"pmiClusterRemoveSiteViewClick"}, {"pmiAgentAddStatusViewClick"}, {"pmiAgentRemoveStatusViewClick"}}},
    // The console has no agent collection: no entry here has a command.
    {M::Tools_Menu, "Tools_PopupMenu",
     {{nullptr, "Agent Collection Configuration MIB"}, {nullptr, "Agent Collection Configuration"},
      {nullptr, "Monitoring Templates"}}},
};

void AddEntry(QMenu* menu, const TEntry& entry, const std::function<QAction*(const char*)>& actionOf)
{
    // Without a handler the lookup is not asked at all, so the Tools captions become plain actions
    // connected to nothing here.
    if (!entry.Handler) {
        if (entry.Caption)
            menu->addAction(QString::fromLatin1(entry.Caption));
        else
            menu->addSeparator();
        return;
    }
    // The menu shows the shared action itself and does not own it, so a change of its text or
    // enabled state appears here too, and deleting the menu leaves it alive.
    QAction* action = actionOf(entry.Handler);
    if (!entry.Caption) {
        menu->addAction(action);
        return;
    }
    // The menu's own name for the command: an entry of that caption that triggers its action.
    QAction* alias = menu->addAction(QString::fromLatin1(entry.Caption));
    // The target action is also the connection's context: when it is deleted the connection goes
    // with it, and the lambda cannot run on a dangling pointer.
    QObject::connect(alias, &QAction::triggered, action, [action] { action->trigger(); });
}

} // namespace

TAgentTreeMenuBar::TAgentTreeMenuBar(const std::function<QAction*(const char* handler)>& action, QWidget* parent)
    : ctl::TCanvasPanelEx(parent)
{
    setObjectName(QStringLiteral("Menu_Panel"));
    setFixedHeight(BarHeight);
    PanelMain().setBmBkgndColor(NormalBackground);
    // Both arrays follow the order of TItem, since the index is cast to a TItem below and is also
    // the place in m_items.
    const char* const names[ItemCount] = {"AgentTree_Menu", "Region_Menu", "Cluster_Menu", "Agent_Menu", "Tools_Menu"};
    const char* const captions[ItemCount] = {"Tree", "Region", "Cluster", "Agent", "Tools"};
    for (int i = 0; i < ItemCount; ++i) {
        auto* item = new ctl::TCanvasPanelEx(this);
        item->setObjectName(QString::fromLatin1(names[i]));
        item->setCaption(QString::fromLatin1(captions[i]));
        // The items stand edge to edge: Region starts at 97 and Agent at 291, and the last one,
        // Tools, at 388, so hiding it leaves no gap.
        item->setGeometry(i * ItemWidth, 0, ItemWidth, BarHeight);
        SetItemLook(item, false);
        connect(item, &ctl::TOwnControl::OnMouseEnter, item, [item] { SetItemLook(item, true); });
        connect(item, &ctl::TOwnControl::OnMouseLeave, item, [item] { SetItemLook(item, false); });
        const auto id = static_cast<TItem>(i);
        connect(item, &ctl::TOwnControl::OnClick, this, [this, id] { ItemClick(id); });
        m_items[i] = item;
    }
    m_items[Tools_Menu]->hide();

    for (const TMenuDef& def : MenuDefs) {
        auto* menu = new QMenu(this);
        menu->setObjectName(QString::fromLatin1(def.Name));
        m_menus[def.Item] = menu;
        for (const TEntry& entry : def.Entries)
            AddEntry(menu, entry, action);
    }
}

QPoint TAgentTreeMenuBar::MenuPosition(TItem item) const
{
    // The x comes from the item and the y from the bar's lower edge. With the bar at screen
    // position (100, 50), Region's menu opens at (197, 70).
    return QPoint(m_items[item]->mapToGlobal(QPoint(0, 0)).x(), mapToGlobal(QPoint(0, height())).y());
}

void TAgentTreeMenuBar::ItemClick(TItem item)
{
    m_menus[item]->popup(MenuPosition(item));
}

void TAgentTreeMenuBar::showEvent(QShowEvent* event)
{
    ctl::TCanvasPanelEx::showEvent(event);
    // A show event comes again after each hide, so the flag keeps the preparation to one timer.
    if (m_prepareStarted)
        return;
    m_prepareStarted = true;
    // With the bar as context, the call is dropped if the bar is destroyed within the second.
    QTimer::singleShot(1000, this, [this] { PrepareMenus(); });
}

void TAgentTreeMenuBar::PrepareMenus()
{
    for (int i = 0; i < ItemCount; ++i) {
        QMenu* menu = m_menus[i];
        // isHidden looks at the item's own hide, not at whether its window is on screen, so only
        // Tools is left out on that count. An open menu has been painted already and must not be
        // resized under the operator.
        if (m_items[i]->isHidden() || menu->isVisible())
            continue;
        // The menu has not been popped up yet, so it gets its proper size here, before the pixmap
        // is made to that size.
        menu->adjustSize();
        QPixmap unseen(menu->size());
        menu->render(&unseen);
    }
    m_menusPrepared = true;
}
