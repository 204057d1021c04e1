#include "ui/views/ConsoleViews.h"

#include "common/LogMessage.h"
#include "common/MonitorGeometry.h"
#include "common/RequiredHook.h"
#include "common/Settings.h"
#include "model/AgentEntries.h"
#include "model/AgentRegistry.h"
#include "model/AgentTree.h"
#include "ui/NamedAction.h"
#include "ui/views/ClusterSiteView_Form.h"
#include "ui/views/ClusterStatus_Form.h"
#include "ui/views/SNMPClient_Frame.h"
#include "ui/views/SiteViewPool.h"
#include "ui/views/StaticSiteView_Form.h"
#include "ui/views/StatusView_Frame.h"
#include "ui/views/TreeViewCommands.h"
#include "ui/views/ViewGlobals.h"

#include <QMenu>

#include <algorithm>
#include <utility>

namespace {

// A link left unset is a fault of the wiring, found at the start and not at the first click.
void RequireLinks(const TConsoleViewLinks& links)
{
    Required(links.UpdateSiteViewMarker, "the views' site view mark");
    Required(links.UpdateStatusViewMarker, "the views' status view mark");
    Required(links.EditAgent, "the views' agent edit");
    Required(links.RevealAgentNode, "the views' node reveal");
    Required(links.ShowError, "the views' error box");
    Required(links.ResetButton, "the views' button reset");
}

// Every cluster's agents waiting for a site window not made yet: their tiles go back all at once.
void ForgetWaitingSiteViews(const std::vector<TClusterEntryRef>& clusters)
{
    for (const TClusterEntryRef& cluster : clusters)
        if (cluster)
            cluster->WaitingSiteViews.clear();
}

// The cluster's window of one kind where it is made; else made now under its name and given by
// setUp what it would have been given since the cluster was made. None for no cluster or one
// without windows.
template <class TForm, class FSetUp>
TForm* MadeForm(IViewHost& host, TClusterEntry* cluster, QString TClusterEntry::*name, QPointer<QObject> TClusterEntry::*slot,
                std::vector<std::unique_ptr<TForm>>& forms, FSetUp&& setUp)
{
    if (!cluster || (cluster->*name).isEmpty())
        return nullptr;
    if (auto* made = qobject_cast<TForm*>((cluster->*slot).data()))
        return made;
    auto form = std::make_unique<TForm>(host);
    form->setObjectName(cluster->*name);
    setUp(*form, *cluster);
    TForm* made = form.get();
    cluster->*slot = made;
    forms.push_back(std::move(form));
    return made;
}

} // namespace

TConsoleViews::TConsoleViews(TAgentRegistry& registry, TAgentTree& tree, const TSettings& settings, QWidget* mainWindow,
                             TConsoleViewLinks links)
    : m_registry(registry), m_links(std::move(links)), m_tree(tree), m_settings(settings), m_mainWindow(mainWindow)
{
    RequireLinks(m_links);
    m_commands = std::make_unique<TTreeViewCommands>(tree, *this, m_links.ResetButton);
    m_static = std::make_unique<TStaticSiteView_Form>(*this, [this](TAgentEntry& entry) { m_commands->CloseStaticSiteView(entry); });
    m_tree.OptionalStaticViewAgent = [this]() -> TAgentEntry* { return m_static->isVisible() ? m_static->AgentEntry : nullptr; };

    CreateStatusPopup();
}

void TConsoleViews::CreateStatusPopup()
{
    // The popup's commands are actions of the views, parented to the menu's owner, which the
    // views own: the menu shows them and a test finds them by their handlers' names.
    m_menuOwner = std::make_unique<QWidget>();
    m_statusPopup = new QMenu(m_menuOwner.get());
    const auto add = [this](const char* handler, const char* text, auto slot) {
        QAction* action = MakeNamedAction(m_menuOwner.get(), QString::fromLatin1(handler), QString::fromLatin1(text),
                                          [this, slot] { (this->*slot)(); });
        m_statusPopup->addAction(action);
    };
    add("pmiGoToClick", "GoTo Agent TreeView", &TConsoleViews::pmiGoToClick);
    add("pmiConnectClick", "Connect", &TConsoleViews::pmiConnectClick);
    add("pmiDisconnectClick", "Disconnect", &TConsoleViews::pmiDisconnectClick);
    m_statusPopup->addSeparator();
    add("StaticSiteView1Click", "Static SiteView", &TConsoleViews::StaticSiteView1Click);
}

void TConsoleViews::pmiGoToClick()
{
    if (const TAgentEntryRef entry = Listed(PopupAgentIndex); entry && entry->Agent)
        GoToAgent(entry->Agent.get());
}

void TConsoleViews::pmiConnectClick()
{
    ConnectPopupAgent(true);
}

void TConsoleViews::pmiDisconnectClick()
{
    ConnectPopupAgent(false);
}

void TConsoleViews::StaticSiteView1Click()
{
    ShowSelectedStaticSiteView();
}

void TConsoleViews::ConnectPopupAgent(bool connect)
{
    // Through the site tile, which knows whether the agent's server is ready; an agent without
    // one is left as it is.
    if (const TAgentEntryRef entry = Listed(PopupAgentIndex))
        if (TSNMPClient_Frame* tile = SiteTileOf(*entry))
            tile->ConnectAgent(connect);
}

TConsoleViews::~TConsoleViews()
{
    m_tree.OptionalStaticViewAgent = nullptr;
    PopupAgentIndex = NoPopupAgent;
    // Windows detach their tiles as they go; the tiles and the pool follow.
    m_static.reset();
    m_statusForms.clear();
    m_siteForms.clear();
    m_statusTiles.clear();
    m_pool.reset();
}

void TConsoleViews::CreatePool(int maxAgentCnt, const std::function<void(int)>& progress)
{
    FreePool();
    // Every agent the console may hold can get a tile: a smaller pool would switch agents' site
    // views off during the tree build, and the next save would keep that loss.
    const int count = std::max(maxAgentCnt, TAgentRegistry::MaxAgentCount());
    m_pool = std::make_unique<TSiteViewPool>(*this, count, progress);
}

void TConsoleViews::FreePool()
{
    if (!m_pool)
        return;
    for (auto& form : m_siteForms)
        form->SiteViews.clear();
    ForgetWaitingSiteViews(m_registry.Network().ClusterList);
    m_pool->ReleaseAll();
    m_pool.reset();
}

TStatusView_Frame* TConsoleViews::StatusTileOf(const TAgentEntry& entry)
{
    return TStatusTileSlot::TileOf(entry, true);
}

TSNMPClient_Frame* TConsoleViews::SiteTileOf(const TAgentEntry& entry)
{
    return qobject_cast<TSNMPClient_Frame*>(entry.SiteTile.data());
}

TClusterStatus_Form* TConsoleViews::StatusFormOf(const TClusterEntry* cluster)
{
    return cluster ? qobject_cast<TClusterStatus_Form*>(cluster->StatusForm.data()) : nullptr;
}

TClusterSiteView_Form* TConsoleViews::SiteFormOf(const TClusterEntry* cluster)
{
    return cluster ? qobject_cast<TClusterSiteView_Form*>(cluster->SiteViewForm.data()) : nullptr;
}

QList<TAgentEntry*>& TConsoleViews::SiteViewsOf(TClusterEntry& cluster)
{
    TClusterSiteView_Form* site = SiteFormOf(&cluster);
    return site ? site->SiteViews : cluster.WaitingSiteViews;
}

TClusterStatus_Form* TConsoleViews::EnsureStatusForm(TClusterEntry* cluster)
{
    // The columns and the tile size every change writes to the cluster as well; the window holds
    // no agent before its first show.
    return MadeForm(*this, cluster, &TClusterEntry::StatusFormName, &TClusterEntry::StatusForm, m_statusForms,
                    [](TClusterStatus_Form& status, TClusterEntry& entry) {
                        if (!entry.Cluster)
                            return;
                        status.SetColumns(entry.Cluster->Data.StatCols);
                        status.SetTileSize(entry.Cluster->Data.StatSize);
                        status.ClusterIndex = entry.Cluster->Data.Index;
                    });
}

TClusterSiteView_Form* TConsoleViews::EnsureSiteForm(TClusterEntry* cluster)
{
    // The columns every change writes to the cluster as well, and the site tiles handed out for
    // the window.
    return MadeForm(*this, cluster, &TClusterEntry::SiteViewFormName, &TClusterEntry::SiteViewForm, m_siteForms,
                    [](TClusterSiteView_Form& site, TClusterEntry& entry) {
                        if (entry.Cluster) {
                            site.ClusterIndex = entry.Cluster->Data.Index;
                            site.SetMaxColumns(entry.Cluster->Data.SiteCols);
                        }
                        site.SiteViews = std::exchange(entry.WaitingSiteViews, {});
                    });
}

TAgentEntryRef TConsoleViews::Listed(int32_t index) const
{
    return index == NoPopupAgent ? nullptr : m_registry.FindAgentEntryById(index);
}

QObject* TConsoleViews::CreateStatusTile(TAgentEntry& entry, const QString& name)
{
    auto slot = std::make_unique<TStatusTileSlot>(*this, entry, name);
    QObject* result = slot.get();
    m_statusTiles[&entry] = std::move(slot);
    return result;
}

void TConsoleViews::PrepareClusterWindows(TClusterEntry& entry, const QString& statusName, const QString& siteName)
{
    entry.StatusFormName = statusName;
    entry.SiteViewFormName = siteName;
}

void TConsoleViews::SetStatusTileState(TAgentEntry& entry, int state)
{
    // A tile not made yet has had no window: it would ignore the state.
    if (TStatusView_Frame* tile = TStatusTileSlot::TileOf(entry, false))
        tile->SetState(state);
}

void TConsoleViews::RefreshStatusTileCaption(TAgentEntry& entry)
{
    // The caption is the tile's own, also while the cluster's window is not made.
    if (entry.ClusterEntry && !entry.ClusterEntry->StatusFormName.isEmpty() && entry.Agent)
        TClusterStatus_Form::SetTileCaption(*this, entry.Agent->Data.Index);
}

void TConsoleViews::AddToShownViews(TAgentEntry& entry, TClusterEntry& cluster)
{
    TClusterStatus_Form* status = StatusFormOf(&cluster);
    if (status && status->isVisible() && !status->Agents.contains(&entry))
        status->AddAgent(entry);
    TClusterSiteView_Form* site = SiteFormOf(&cluster);
    if (site && site->isVisible() && SiteTileOf(entry) && !site->SiteViews.contains(&entry))
        site->AddSiteView(entry);
}

void TConsoleViews::RemoveFromShownViews(TAgentEntry& entry, TClusterEntry& cluster)
{
    // A hidden window only forgets the entry: laying it out would take tiles that other windows
    // show.
    if (TClusterStatus_Form* status = StatusFormOf(&cluster)) {
        if (status->isVisible())
            status->RemoveAgent(entry);
        else
            status->Agents.removeAll(&entry);
    }
    if (TClusterSiteView_Form* site = SiteFormOf(&cluster); site && site->isVisible())
        site->RemoveSiteView(entry);
    else
        SiteViewsOf(cluster).removeAll(&entry);
}

void TConsoleViews::ReleaseAgentViews(TAgentEntry& entry)
{
    if (m_static->AgentEntry == &entry)
        m_static->CloseView();
    if (m_static->AgentEntry == &entry)
        m_commands->CloseStaticSiteView(entry);
    RemoveSiteView(entry);
    if (entry.ClusterEntry)
        entry.ClusterEntry->WaitingSiteViews.removeAll(&entry);
    // A shown window left without agents closes like one emptied by hand.
    for (auto& form : m_statusForms)
        if (form->Agents.removeAll(&entry) > 0 && form->Agents.isEmpty())
            form->CloseView();
    for (auto& form : m_siteForms)
        if (form->SiteViews.removeAll(&entry) > 0 && form->SiteViews.isEmpty())
            form->CloseView();
    ReleaseOwnViews(entry);
}

void TConsoleViews::ReleaseAllAgentViews(const std::vector<std::shared_ptr<TAgentEntry>>& entries)
{
    for (const auto& entry : entries)
        if (entry && m_static->AgentEntry == entry.get()) {
            m_static->CloseView();
            if (m_static->AgentEntry == entry.get())
                m_commands->CloseStaticSiteView(*entry);
        }
    // Every window is left without agents and closes as one emptied by hand.
    for (auto& form : m_statusForms)
        if (!form->Agents.isEmpty()) {
            form->Agents.clear();
            form->CloseView();
        }
    for (auto& form : m_siteForms)
        if (!form->SiteViews.isEmpty()) {
            form->SiteViews.clear();
            form->CloseView();
        }
    ForgetWaitingSiteViews(m_registry.Network().ClusterList);
    for (const auto& entry : entries) {
        if (!entry)
            continue;
        if (TSNMPClient_Frame* tile = SiteTileOf(*entry); tile && tile != m_static->SNMPClient_Frame1) {
            ReturnSiteTile(*entry, tile);
            UpdateSiteViewMarker(*entry);
        }
        ReleaseOwnViews(*entry);
    }
}

void TConsoleViews::ReleaseOwnViews(TAgentEntry& entry)
{
    // The indices start again with the next network: the popup must not find a newcomer.
    if (entry.Agent && PopupAgentIndex == entry.Agent->Data.Index)
        PopupAgentIndex = NoPopupAgent;
    entry.StatusTile = nullptr;
    m_statusTiles.erase(&entry);
}

void TConsoleViews::SiteTileConnected(TAgentEntry& entry, bool connected)
{
    TSNMPClient_Frame* tile = SiteTileOf(entry);
    if (!tile)
        return;
    if (connected)
        tile->AgentConnected();
    else
        tile->AgentDisconnected(AppClosing.load());
}

void TConsoleViews::RelayoutSiteTile(TAgentEntry& entry)
{
    if (TSNMPClient_Frame* tile = SiteTileOf(entry))
        tile->LayoutMonitorCells();
}

void TConsoleViews::LightSiteTileData(TAgentEntry& entry)
{
    if (TSNMPClient_Frame* tile = SiteTileOf(entry))
        tile->LightData();
}

int TConsoleViews::CloseClusterViews(TClusterEntry& cluster)
{
    int shown = 0;
    if (TClusterStatus_Form* status = StatusFormOf(&cluster); status && status->isVisible()) {
        shown |= 1;
        status->CloseView();
    }
    if (TClusterSiteView_Form* site = SiteFormOf(&cluster); site && site->isVisible()) {
        shown |= 2;
        site->CloseView();
    }
    return shown;
}

void TConsoleViews::ReleaseClusterViews(TClusterEntry& cluster)
{
    CloseClusterViews(cluster);
    TClusterStatus_Form* status = StatusFormOf(&cluster);
    TClusterSiteView_Form* site = SiteFormOf(&cluster);
    cluster.StatusForm = nullptr;
    cluster.SiteViewForm = nullptr;
    cluster.StatusFormName.clear();
    cluster.SiteViewFormName.clear();
    cluster.WaitingSiteViews.clear();
    std::erase_if(m_statusForms, [status](const auto& form) { return form.get() == status; });
    std::erase_if(m_siteForms, [site](const auto& form) { return form.get() == site; });
}

void TConsoleViews::ShowClusterViews(TClusterEntry& cluster, int shown)
{
    if (shown & 1)
        m_commands->ToggleClusterStatusView(&cluster);
    if (shown & 2)
        m_commands->ToggleClusterSiteView(&cluster);
}

bool TConsoleViews::AddSiteView(TAgentEntry& entry, bool showError, int position)
{
    // The site window need not be made: a hidden one only lists the agent.
    TClusterEntry* cluster = entry.ClusterEntry;
    if (!entry.Agent || entry.SiteTile || !cluster || cluster->SiteViewFormName.isEmpty())
        return false;
    TSNMPClient_Frame* tile = m_pool ? m_pool->Acquire() : nullptr;
    if (tile) {
        QList<TAgentEntry*>& views = SiteViewsOf(*cluster);
        if (position < 0 || position > views.size())
            views.append(&entry);
        else
            views.insert(position, &entry);
        entry.SiteTile = tile;
        tile->Agent = entry.Agent;
        entry.Agent->Data.SiteViewShow = true;
        tile->AttachSite();
        if (TClusterSiteView_Form* window = SiteFormOf(cluster); window && window->isVisible())
            window->ArrangeSiteViews();
    } else {
        entry.Agent->Data.SiteViewShow = false;
        LogMessage(QStringLiteral("SiteView could not be added: no free site tile for agent ") +
                       QString::number(entry.Agent->Data.Index),
                   LOG_WARNING);
        if (showError)
            m_links.ShowError(QStringLiteral("Error"), QStringLiteral("SiteView could not be added!"));
    }
    UpdateSiteViewMarker(entry);
    return tile != nullptr;
}

int TConsoleViews::RemoveSiteView(TAgentEntry& entry)
{
    TSNMPClient_Frame* tile = SiteTileOf(entry);
    TClusterEntry* cluster = entry.ClusterEntry;
    TClusterSiteView_Form* window = SiteFormOf(cluster);
    if (!tile || tile == m_static->SNMPClient_Frame1)
        return -1;
    const int position = cluster ? static_cast<int>(SiteViewsOf(*cluster).indexOf(&entry)) : -1;
    ReturnSiteTile(entry, tile);
    // Every window forgets the entry, also one it was left in after a move; of the lists of
    // windows not made, only its own cluster's can hold it.
    for (auto& form : m_siteForms)
        form->SiteViews.removeAll(&entry);
    if (cluster)
        cluster->WaitingSiteViews.removeAll(&entry);
    if (window && window->isVisible()) {
        if (window->SiteViews.isEmpty())
            window->CloseView();
        else
            window->ArrangeSiteViews();
    }
    UpdateSiteViewMarker(entry);
    return position;
}

void TConsoleViews::ReturnSiteTile(TAgentEntry& entry, TSNMPClient_Frame* tile)
{
    tile->ClearMonitorCells();
    tile->Agent = nullptr;
    tile->hide();
    tile->setParent(nullptr);
    if (m_pool)
        m_pool->Release(tile);
    entry.SiteTile = nullptr;
    if (entry.Agent)
        entry.Agent->Data.SiteViewShow = false;
}

void TConsoleViews::RefreshAgentViews(TAgentEntry& entry, const TAgentStatusBlock& status, bool forceRepaint)
{
    TVeskAgent* agent = entry.Agent.get();
    if (!agent)
        return;
    TClusterStatus_Form* statusForm = StatusFormOf(entry.ClusterEntry);
    if (statusForm && statusForm->isVisible() && agent->Data.StatViewShow) {
        m_registry.UpdateAgentStatusView(agent, status);
        if (forceRepaint)
            statusForm->repaint();
    }
    TSNMPClient_Frame* tile = SiteTileOf(entry);
    TClusterSiteView_Form* siteForm = SiteFormOf(entry.ClusterEntry);
    if (tile && tile != m_static->SNMPClient_Frame1 && siteForm && siteForm->isVisible() && agent->Data.SiteViewShow) {
        tile->UpdateState(status);
        if (forceRepaint)
            siteForm->repaint();
    }
    if (m_static->isVisible() && m_static->AgentEntry == &entry && tile) {
        tile->UpdateState(status);
        if (forceRepaint)
            m_static->repaint();
    }
}

QRect TConsoleViews::WorkArea() const
{
    if (m_links.OptionalWorkArea)
        return m_links.OptionalWorkArea();
    // The primary monitor is listed first.
    const TMonitorRect w = GetMonitorRects(1).Work;
    const QRect primary(w.Left, w.Top, w.Right - w.Left, w.Bottom - w.Top);
    return primary.isEmpty() ? QRect(0, 0, 1024, 768) : primary;
}

QRect TConsoleViews::WorkAreaAt(const QPoint& point) const
{
    if (m_links.OptionalWorkArea)
        return m_links.OptionalWorkArea();
    const QRect area = WorkAreaNearest(point.x(), point.y());
    return area.isEmpty() ? WorkArea() : area;
}

void TConsoleViews::ShowAgentTree(bool show)
{
    if (show) {
        // Windows closing during the shutdown leave the closing main window alone.
        if (m_mainWindow && !AppClosing.load()) {
            m_mainWindow->showNormal();
            m_mainWindow->raise();
        }
        MainWindowHidden = false;
    } else {
        if (m_mainWindow)
            m_mainWindow->hide();
        MainWindowHidden = true;
    }
}

TAgentEntryRef TConsoleViews::FindAgentEntry(const TVeskAgent* agent)
{
    return m_registry.FindAgentEntry(agent);
}

TAgentEntryRef TConsoleViews::FindAgentEntryById(int index)
{
    return m_registry.FindAgentEntryById(index);
}

TClusterSiteView_Form* TConsoleViews::SiteWindowOf(const TVeskAgent* agent)
{
    const TAgentEntryRef entry = m_registry.FindAgentEntry(agent);
    return entry ? SiteFormOf(entry->ClusterEntry) : nullptr;
}

void TConsoleViews::ResetAgentResults(TAgentEntry& entry)
{
    m_registry.ResetAgentResults(entry);
}

void TConsoleViews::RescheduleAgentTemplates(TVeskAgent* agent)
{
    m_registry.RescheduleAgentTemplates(agent);
}

void TConsoleViews::ToggleAgentCheck(TVeskAgent* agent)
{
    // Through the tree's check handler, so that the tile's button and the node's box are one
    // command.
    if (agent)
        m_registry.ToggleAgentCheck(agent, 0, 0);
}

void TConsoleViews::RemoveAgentPendingAlarms(TVeskAgent* agent)
{
    m_registry.RemoveAgentPendingAlarms(agent);
}

void TConsoleViews::GoToAgent(TVeskAgent* agent)
{
    if (!agent)
        return;
    ShowAgentTree(true);
    m_commands->GoToAgent(agent);
    if (m_mainWindow)
        m_mainWindow->activateWindow();
}

void TConsoleViews::EditAgent(TVeskAgent& agent)
{
    m_links.EditAgent(agent);
}

void TConsoleViews::ShowSelectedStaticSiteView()
{
    if (const TAgentEntryRef entry = Listed(PopupAgentIndex))
        m_commands->ShowStaticSiteView(*entry);
}
