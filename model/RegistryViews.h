#pragma once
// What the agent registry asks of the window layer, in three parts by who answers: the tiles and
// windows of agents and clusters (IRegistryViews, the object that owns the tiles), the main
// window's tree repaint, check marks and wait window (IRegistryWindow) and the tree's state
// lights with the refresh queue (IRegistryStates, the session that folds them). Every call comes
// from the window thread. Every implementer answers every call; a registry without windows, as
// the engine and its tests run, uses the TNo... classes, which say in their names that nothing
// answers.

#include <QString>

#include <memory>
#include <vector>

class QObject;
class TVeskAgent;
struct TAgentEntry;
struct TAgentNodeFound;
struct TClusterEntry;

class IRegistryViews {
public:
    virtual ~IRegistryViews() = default;

    // The agent's status tile, named name; the implementer owns it.
    virtual QObject* CreateStatusTile(TAgentEntry& entry, const QString& name) = 0;
    // The cluster's status view and site view windows are to be named statusName and siteName;
    // the implementer may make them only when they are first needed.
    virtual void PrepareClusterWindows(TClusterEntry& entry, const QString& statusName, const QString& siteName) = 0;
    // Asked for only after the implementer set the entry's StatusTileMade (its tile shows a state).
    virtual void SetStatusTileState(TAgentEntry& entry, int state) = 0;
    // The caption of the agent's status tile from the agent's name again.
    virtual void RefreshStatusTileCaption(TAgentEntry& entry) = 0;

    // The agent joins or leaves its cluster's status view and site view where they are shown.
    virtual void AddToShownViews(TAgentEntry& entry, TClusterEntry& cluster) = 0;
    virtual void RemoveFromShownViews(TAgentEntry& entry, TClusterEntry& cluster) = 0;
    // Closes the single-agent view when it shows this agent and gives the site tile back.
    virtual void ReleaseAgentViews(TAgentEntry& entry) = 0;
    // The same for every agent of the list being freed whole: the cluster windows are emptied and
    // closed once, not searched for each agent.
    virtual void ReleaseAllAgentViews(const std::vector<std::shared_ptr<TAgentEntry>>& entries) = 0;
    virtual void SiteTileConnected(TAgentEntry& entry, bool connected) = 0;
    virtual void RelayoutSiteTile(TAgentEntry& entry) = 0;

    // Ends the cluster's status and site windows (the cluster is being deleted).
    virtual void ReleaseClusterViews(TClusterEntry& cluster) = 0;
    // Closes the shown cluster windows; the result says which were shown (bit 0 status, bit 1 site).
    virtual int CloseClusterViews(TClusterEntry& cluster) = 0;
    virtual void ShowClusterViews(TClusterEntry& cluster, int shown) = 0;
};

// The main window's side: the agent tree as it is shown, and the wait window.
class IRegistryWindow {
public:
    virtual ~IRegistryWindow() = default;
    virtual void ToggleAgentCheck(TAgentEntry& entry, int a, int b) = 0;
    virtual void RepaintTree() = 0;
    virtual void RefreshNetworkLabel() = 0;
    virtual void ShowWaitForm() = 0;
    virtual void HideWaitForm() = 0;
};

// The tree's state lights and the 200 ms refresh queue.
class IRegistryStates {
public:
    virtual ~IRegistryStates() = default;
    // found: the agent's node as the walk of a command over many agents came to it, or none.
    virtual void SetAgentConnected(TAgentEntry& entry, bool connected, const TAgentNodeFound& found) = 0;
    virtual void ResetAgentTreeState(TAgentEntry& entry) = 0;
    virtual void QueueAgentUpdate(TAgentEntry& entry) = 0;
};

// The registry's views while no window layer is there: every call does nothing, no tile or
// window is made. Owned by whoever runs the registry without windows.
class TNoRegistryViews : public IRegistryViews {
public:
    QObject* CreateStatusTile(TAgentEntry&, const QString&) override { return nullptr; }
    void PrepareClusterWindows(TClusterEntry&, const QString&, const QString&) override {}
    void SetStatusTileState(TAgentEntry&, int) override {}
    void RefreshStatusTileCaption(TAgentEntry&) override {}
    void AddToShownViews(TAgentEntry&, TClusterEntry&) override {}
    void RemoveFromShownViews(TAgentEntry&, TClusterEntry&) override {}
    void ReleaseAgentViews(TAgentEntry&) override {}
    void ReleaseAllAgentViews(const std::vector<std::shared_ptr<TAgentEntry>>&) override {}
    void SiteTileConnected(TAgentEntry&, bool) override {}
    void RelayoutSiteTile(TAgentEntry&) override {}
    void ReleaseClusterViews(TClusterEntry&) override {}
    int CloseClusterViews(TClusterEntry&) override { return 0; }
    void ShowClusterViews(TClusterEntry&, int) override {}
};

// The registry's window while there is none.
class TNoRegistryWindow : public IRegistryWindow {
public:
    void ToggleAgentCheck(TAgentEntry&, int, int) override {}
    void RepaintTree() override {}
    void RefreshNetworkLabel() override {}
    void ShowWaitForm() override {}
    void HideWaitForm() override {}
};

// The registry's state lights while nobody folds them.
class TNoRegistryStates : public IRegistryStates {
public:
    void SetAgentConnected(TAgentEntry&, bool, const TAgentNodeFound&) override {}
    void ResetAgentTreeState(TAgentEntry&) override {}
    void QueueAgentUpdate(TAgentEntry&) override {}
};
