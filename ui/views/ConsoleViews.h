#pragma once
// The console's status and site views: it owns every status tile, both windows of every cluster
// (made when first needed: most windows of a large network are never opened), the site tile pool
// and the single-agent view, answers the registry's calls about them (IRegistryViews: the
// start-up hands it to the registry), carries the main window's site-view add and remove and the
// 200 ms refresh of an agent's tiles and the status tiles' popup with its commands' actions, and
// answers the tiles' and windows' requests (IViewHost).
// The main window owns it. Window thread only. Destroyed before the registry's lists are
// released: windows go first and hand their tiles back, then the tiles, then the pool.

#include "model/NetworkState.h"
#include "model/RegistryViews.h"
#include "ui/views/ViewHost.h"

#include <QList>
#include <QPointer>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class QMenu;
class QWidget;
class TAgentRegistry;
class TAgentTree;
class TClusterSiteView_Form;
class TClusterStatus_Form;
class TSNMPClient_Frame;
class TSiteViewPool;
class TStaticSiteView_Form;
class TStatusTileSlot;
class TStatusView_Frame;
class TTreeViewCommands;
struct TAgentEntry;
struct TClusterEntry;

// What the views ask of the main window, given once at construction. Every link but the one
// named Optional must be set: a missing one fails the construction, naming it.
struct TConsoleViewLinks {
    // The tree's site-view and status-view marks of the entry.
    std::function<void(TAgentEntry&)> UpdateSiteViewMarker;
    std::function<void(TAgentEntry&)> UpdateStatusViewMarker;
    // A site tile's configuration button: the agent edited in the tree.
    std::function<void(TVeskAgent&)> EditAgent;
    // The agent's node made current and scrolled to.
    std::function<void(TAgentEntry&)> RevealAgentNode;
    // The error box of AddSiteView.
    std::function<void(const QString& caption, const QString& text)> ShowError;
    // A view command's tool button back to normal (0 status views, 1 site views).
    std::function<void(int button)> ResetButton;
    // The work area; none: the primary screen's (a test gives one).
    std::function<QRect()> OptionalWorkArea;
};

class TConsoleViews : public IViewHost, public IRegistryViews {
public:
    // mainWindow: the window the views hide and bring back (borrowed; may be none in tests).
    TConsoleViews(TAgentRegistry& registry, TAgentTree& tree, const TSettings& settings, QWidget* mainWindow,
                  TConsoleViewLinks links);
    ~TConsoleViews() override;
    TConsoleViews(const TConsoleViews&) = delete;
    TConsoleViews& operator=(const TConsoleViews&) = delete;

    // The pool: at least one tile per agent the console may hold; progress as the pool reports it.
    void CreatePool(int maxAgentCnt, const std::function<void(int)>& progress);
    void FreePool();
    TSiteViewPool* Pool() const { return m_pool.get(); }
    TStaticSiteView_Form& StaticView() const { return *m_static; }
    TTreeViewCommands& Commands() const { return *m_commands; }
    QMenu* Status_PopupMenu() const { return m_statusPopup; }

    // IRegistryViews
    QObject* CreateStatusTile(TAgentEntry& entry, const QString& name) override;
    void PrepareClusterWindows(TClusterEntry& entry, const QString& statusName, const QString& siteName) override;
    void SetStatusTileState(TAgentEntry& entry, int state) override;
    void RefreshStatusTileCaption(TAgentEntry& entry) override;
    void AddToShownViews(TAgentEntry& entry, TClusterEntry& cluster) override;
    void RemoveFromShownViews(TAgentEntry& entry, TClusterEntry& cluster) override;
    void ReleaseAgentViews(TAgentEntry& entry) override;
    void ReleaseAllAgentViews(const std::vector<std::shared_ptr<TAgentEntry>>& entries) override;
    void SiteTileConnected(TAgentEntry& entry, bool connected) override;
    void RelayoutSiteTile(TAgentEntry& entry) override;
    int CloseClusterViews(TClusterEntry& cluster) override;
    // Closes and ends both windows of a cluster that is being deleted.
    void ReleaseClusterViews(TClusterEntry& cluster) override;
    void ShowClusterViews(TClusterEntry& cluster, int shown) override;
    // Lights the data LED of the agent's site tile.
    void LightSiteTileData(TAgentEntry& entry);

    // The main window's site-view add (position -1 appends) and remove (returns the former
    // position, -1 when the agent had none).
    bool AddSiteView(TAgentEntry& entry, bool showError, int position);
    int RemoveSiteView(TAgentEntry& entry);

    // The status popup's commands on PopupAgentIndex, the slots of its actions (named after
    // them); nothing when the index is unset or its agent gone.
    void pmiGoToClick();
    void pmiConnectClick();
    void pmiDisconnectClick();
    void StaticSiteView1Click();

    // The 200 ms refresh of one changed agent's tiles with its status block just computed.
    void RefreshAgentViews(TAgentEntry& entry, const TAgentStatusBlock& status, bool forceRepaint);

    // The agent's status tile, made at the first ask.
    static TStatusView_Frame* StatusTileOf(const TAgentEntry& entry);
    static TSNMPClient_Frame* SiteTileOf(const TAgentEntry& entry);
    // The cluster's windows where they are made; these make nothing, for the paths that only ask
    // after a window (is it shown, does it hold the agent).
    static TClusterStatus_Form* StatusFormOf(const TClusterEntry* cluster);
    static TClusterSiteView_Form* SiteFormOf(const TClusterEntry* cluster);
    // The cluster's window, made first where it is not yet, with everything it would have held
    // since the cluster was made: for every path that shows the window or lays tiles into it; the
    // cluster's other window is made when it is asked for. None for no cluster or one without
    // windows.
    TClusterStatus_Form* EnsureStatusForm(TClusterEntry* cluster);
    TClusterSiteView_Form* EnsureSiteForm(TClusterEntry* cluster);
    // The site window's list of the cluster; while that window is not made, the one its agents
    // wait in.
    static QList<TAgentEntry*>& SiteViewsOf(TClusterEntry& cluster);

    // The main window's side (TConsoleViewLinks).
    void UpdateSiteViewMarker(TAgentEntry& entry) const { m_links.UpdateSiteViewMarker(entry); }
    void UpdateStatusViewMarker(TAgentEntry& entry) const { m_links.UpdateStatusViewMarker(entry); }
    void RevealAgentNode(TAgentEntry& entry) const { m_links.RevealAgentNode(entry); }

    // IViewHost
    const TSettings& ViewSettings() const override { return m_settings; }
    QRect WorkArea() const override;
    QRect WorkAreaAt(const QPoint& point) const override;
    QMenu* StatusPopupMenu() override { return m_statusPopup; }
    void ShowAgentTree(bool show) override;
    TAgentEntryRef FindAgentEntry(const TVeskAgent* agent) override;
    TAgentEntryRef FindAgentEntryById(int index) override;
    TClusterSiteView_Form* SiteWindowOf(const TVeskAgent* agent) override;
    void ResetAgentResults(TAgentEntry& entry) override;
    void RescheduleAgentTemplates(TVeskAgent* agent) override;
    void ToggleAgentCheck(TVeskAgent* agent) override;
    void RemoveAgentPendingAlarms(TVeskAgent* agent) override;
    void GoToAgent(TVeskAgent* agent) override;
    void EditAgent(TVeskAgent& agent) override;
    void ShowSelectedStaticSiteView() override;

private:
    void CreateStatusPopup();
    void ConnectPopupAgent(bool connect);
    // The views of the agent itself: the single-agent view, its site tile back to the pool, its
    // status tile; what the cluster windows hold of it is the caller's.
    void ReleaseOwnViews(TAgentEntry& entry);
    // The site tile back to the pool; the windows' lists are the caller's.
    void ReturnSiteTile(TAgentEntry& entry, TSNMPClient_Frame* tile);
    TAgentEntryRef Listed(int32_t index) const;

    TAgentRegistry& m_registry;
    TConsoleViewLinks m_links;
    TAgentTree& m_tree;
    const TSettings& m_settings;
    QPointer<QWidget> m_mainWindow;
    std::unique_ptr<TStaticSiteView_Form> m_static;
    std::vector<std::unique_ptr<TClusterStatus_Form>> m_statusForms;
    std::vector<std::unique_ptr<TClusterSiteView_Form>> m_siteForms;
    std::map<const TAgentEntry*, std::unique_ptr<TStatusTileSlot>> m_statusTiles;
    std::unique_ptr<TSiteViewPool> m_pool;
    std::unique_ptr<TTreeViewCommands> m_commands;
    QMenu* m_statusPopup = nullptr; // owned by the menu parent below, as are its actions
    std::unique_ptr<QWidget> m_menuOwner;
};
