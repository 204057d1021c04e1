#include "ui/tree/AgentTreeMenuBar.h"

#include <QAction>
#include <QMenu>

#include <optional>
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

// One entry of a drop-down menu: a null caption is a separator, an empty command does nothing.
struct TEntry {
    const char* Caption;
    std::optional<TTreeMenuCommand> Command;
};

struct TMenuDef {
    TAgentTreeMenuBar::TItem Item;
    const char* Name;
    std::vector<TEntry> Entries;
};

using C = TTreeMenuCommand;
using M = TAgentTreeMenuBar;

const TMenuDef MenuDefs[] = {
    {M::AgentTree_Menu, "AgentTree_PopupMenu",
     {{"Import Agent List", C::ImportAgentList}, {"Export Agent Listt", C::ExportAgentList}, {nullptr, {}},
      {"Expand Tree", C::ExpandTree}, {"Collapse Tree", C::CollapseTree}, {nullptr, {}},
      {"Expand Node", C::ExpandNode}, {"Collapse Node", C::CollapseNode}, {nullptr, {}},
      {"Move Node Up", C::MoveNodeUp}, {"Move Node Down", C::MoveNodeDown}}},
    {M::Region_Menu, "Region_PopupMenu",
     {{"Add", C::RegionAdd}, {"Delete", C::RegionDelete}, {"Edit", C::RegionEdit},
      {"Add SiteView", C::RegionAddSiteView}, {"Remove SiteView", C::RegionRemoveSiteView},
      {"Add StatusView", C::RegionAddStatusView}, {"Remove StatusView", C::RegionRemoveStatusView},
      {"Sort", C::RegionSort}, {"Sort Agents", C::RegionSortAgents}}},
    {M::Cluster_Menu, "Cluster_PopupMenu",
     {{"Add", C::ClusterAdd}, {"Delete", C::ClusterDelete}, {"Edit", C::ClusterEdit},
      {"Add SiteView", C::ClusterAddSiteView}, {"Remove SiteView", C::ClusterRemoveSiteView},
      {"Add StatusView", C::ClusterAddStatusView}, {"Remove StatusView", C::ClusterRemoveStatusView},
      {"Sort Agents", C::ClusterSortAgents}}},
    {M::Agent_Menu, "Agent_PopupMenu",
     {{"Add", C::AgentAdd}, {"Delete", C::AgentDelete}, {"Configure", C::AgentConfigure},
      {"Add SiteView", C::AgentAddSiteView}, {"Remove SiteView", C::AgentRemoveSiteView},
      {"Add StatusView", C::AgentAddStatusView}, {"Remove StatusView", C::AgentRemoveStatusView}}},
    {M::Tools_Menu, "Tools_PopupMenu",
     {{"Agent Collection Configuration MIB", C::AgentCollectionMib}, {"Agent Collection Configuration", {}},
      {"Monitoring Templates", {}}}},
};

} // namespace

TAgentTreeMenuBar::TAgentTreeMenuBar(std::function<void(TTreeMenuCommand)> command, QWidget* parent)
    : ctl::TCanvasPanelEx(parent), m_command(std::move(command))
{
    setObjectName(QStringLiteral("Menu_Panel"));
    setFixedHeight(BarHeight);
    PanelMain().setBmBkgndColor(NormalBackground);
    const char* const names[ItemCount] = {"AgentTree_Menu", "Region_Menu", "Cluster_Menu", "Agent_Menu", "Tools_Menu"};
    const char* const captions[ItemCount] = {"Tree", "Region", "Cluster", "Agent", "Tools"};
    for (int i = 0; i < ItemCount; ++i) {
        auto* item = new ctl::TCanvasPanelEx(this);
        item->setObjectName(QString::fromLatin1(names[i]));
        item->setCaption(QString::fromLatin1(captions[i]));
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
        QMenu* menu = BuildMenu(def.Item, QString::fromLatin1(def.Name));
        for (const TEntry& entry : def.Entries) {
            if (!entry.Caption)
                menu->addSeparator();
            else if (entry.Command)
                AddEntry(menu, QString::fromLatin1(entry.Caption), *entry.Command);
            else
                menu->addAction(QString::fromLatin1(entry.Caption)); // no command behind it
        }
    }
    // The shortcuts act anywhere in the main window: the actions belong to the bar, which is
    // always on it, as well as to the menu, which is shown only while open.
    using C = TTreeMenuCommand;
    for (C command : {C::MoveNodeUp, C::MoveNodeDown}) {
        QAction* action = m_actions.at(command);
        action->setShortcut(command == C::MoveNodeUp ? QKeySequence(Qt::CTRL | Qt::Key_U) : QKeySequence(Qt::CTRL | Qt::Key_D));
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
    }
}

QMenu* TAgentTreeMenuBar::BuildMenu(TItem item, const QString& name)
{
    auto* menu = new QMenu(this);
    menu->setObjectName(name);
    m_menus[item] = menu;
    return menu;
}

void TAgentTreeMenuBar::AddEntry(QMenu* menu, const QString& caption, TTreeMenuCommand command)
{
    QAction* action = menu->addAction(caption);
    connect(action, &QAction::triggered, this, [this, command] { m_command(command); });
    m_actions[command] = action;
}

QAction* TAgentTreeMenuBar::Action(TTreeMenuCommand command) const
{
    const auto it = m_actions.find(command);
    return it == m_actions.end() ? nullptr : it->second;
}

QPoint TAgentTreeMenuBar::MenuPosition(TItem item) const
{
    return QPoint(m_items[item]->mapToGlobal(QPoint(0, 0)).x(), mapToGlobal(QPoint(0, height())).y());
}

void TAgentTreeMenuBar::ItemClick(TItem item)
{
    m_menus[item]->popup(MenuPosition(item));
}
