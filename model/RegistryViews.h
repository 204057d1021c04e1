#pragma once
// What the agent registry asks of the window layer: the tiles and windows of agents and clusters,
// the wait window and the agent tree's check marks and states. Every call comes from the window
// thread. The defaults do nothing, so the engine and its tests run without any window; the
// main window's implementation lives with the widgets.

#include <QString>

class QObject;
class TVeskAgent;
struct TAgentEntry;
struct TClusterEntry;

class IRegistryViews {
public:
    virtual ~IRegistryViews() = default;

    // The agent's status tile, named name; the main window owns it.
    virtual QObject* CreateStatusTile(TAgentEntry& /*entry*/, const QString& /*name*/) { return nullptr; }
    // The cluster's status view and site view windows, named statusName and siteName.
    virtual void CreateClusterWindows(TClusterEntry& /*entry*/, const QString& /*statusName*/, const QString& /*siteName*/) {}
    virtual void SetStatusTileState(TAgentEntry& /*entry*/, int /*state*/) {}

    // The agent joins or leaves its cluster's status view and site view where they are shown.
    virtual void AddToShownViews(TAgentEntry& /*entry*/, TClusterEntry& /*cluster*/) {}
    virtual void RemoveFromShownViews(TAgentEntry& /*entry*/, TClusterEntry& /*cluster*/) {}
    // Closes the single-agent view when it shows this agent and gives the site tile back.
    virtual void ReleaseAgentViews(TAgentEntry& /*entry*/) {}
    virtual void SiteTileConnected(TAgentEntry& /*entry*/, bool /*connected*/) {}
    virtual void RelayoutSiteTile(TAgentEntry& /*entry*/) {}

    // Ends the cluster's status and site windows (the cluster is being deleted).
    virtual void ReleaseClusterViews(TClusterEntry& /*cluster*/) {}
    // Closes the shown cluster windows; the result says which were shown (bit 0 status, bit 1 site).
    virtual int CloseClusterViews(TClusterEntry& /*cluster*/) { return 0; }
    virtual void ShowClusterViews(TClusterEntry& /*cluster*/, int /*shown*/) {}

    // The agent tree's side.
    virtual void SetAgentConnected(TAgentEntry& /*entry*/, bool /*connected*/) {}
    virtual void ResetAgentTreeState(TAgentEntry& /*entry*/) {}
    virtual void ToggleAgentCheck(TAgentEntry& /*entry*/, int /*a*/, int /*b*/) {}
    virtual void RepaintTree() {}
    virtual void RefreshNetworkLabel() {}

    // The 200 ms refresh queue.
    virtual void QueueAgentUpdate(TAgentEntry& /*entry*/) {}

    virtual void ShowWaitForm() {}
    virtual void HideWaitForm() {}
};
