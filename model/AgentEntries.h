#pragma once
// The console's run-time records per agent and per cluster: they tie the agent or cluster
// object (owned here) to its tiles and windows. The registry (TAgentRegistry) makes and frees them;
// the agent tree and the views borrow them. Tiles and windows are widgets made by the window layer
// through the registry's view hooks; the engine only keeps guarded references to them.

#include "model/NetworkState.h"
#include "model/VeskAgent.h"
#include "model/VeskCluster.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <cstdint>
#include <memory>
#include <vector>

struct TAgentEntry;

struct TClusterEntry {
    // Its two windows, made by the window layer when they are first needed; none until then.
    QPointer<QObject> SiteViewForm; // "SiteViewForm_" + cluster index
    QPointer<QObject> StatusForm; // "ClusterForm_" + cluster index
    // What the windows are made with: the names the registry gave them (none: the cluster has no
    // windows, or no longer), and the agents given a site tile while the site window is not made
    // yet, in the order that window takes them. Only an agent of this cluster waits here.
    QString StatusFormName;
    QString SiteViewFormName;
    QList<TAgentEntry*> WaitingSiteViews;
    std::unique_ptr<TVeskCluster> Cluster;
    // The cluster's agents as its two ticks found them last (the registry's), taken again only
    // when the tree's shape or AgentList changed since: every cluster ticks twice a second, and
    // finding its agents afresh each time was most of what the idle console did. Held weakly.
    // Each tick notes the agents' work generation at which it found all of them at rest (0: not
    // at rest); while the generation and the agents stay the same, the tick has nothing to do.
    struct TKnownAgents {
        std::uint64_t Shape = 0;
        std::uint64_t Listed = 0;
        std::vector<std::weak_ptr<TAgentEntry>> Agents;
        std::uint64_t MonitorRestAt = 0;
        std::uint64_t RepaintRestAt = 0;
    } KnownAgents;
};

// How an agent is reached, one way for each need:
// - across threads, in messages and in lookups: the agent's index (Data.Index), found through the
//   registry's or the tree's maps (FindAgentEntryById, FindListedEntry, FindAgentNode), never by a
//   search of a list;
// - borrowed in the window thread for the length of a call: a reference (TAgentEntry&), or a
//   pointer where "none" is a value;
// - held beyond that, where ownership is shared (the lists, a thread at work): TAgentEntryRef.
// No TAgentEntryRef is made that does not own: a borrower takes the reference instead.
struct TAgentEntry {
    QPointer<QObject> SiteTile; // lent by the tile pool; none until then
    TVeskAgentRef Agent;
    TClusterEntry* ClusterEntry = nullptr; // borrowed from ClusterList; none for an orphan agent
    QPointer<QObject> StatusTile; // "StatusViewFrame_" + agent index
    // Whether NagiosAgentList holds the entry: the registry's, under that list's lock (the registry
    // is the list's one writer, so whether an agent is in it is read here, not looked up).
    bool NagiosListed = false;
    // Whether StatusTile has made its tile widget once (set by the views). Until then a state
    // change has nothing to show, and a disconnect of every agent does not read the slot behind
    // StatusTile, which lies elsewhere in memory.
    bool StatusTileMade = false;
};
