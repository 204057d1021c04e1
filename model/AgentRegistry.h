#pragma once
// The console's registry of run-time agents and clusters: it creates regions, clusters and
// agents for the agent tree, finds them again, reacts to their events, keeps NagiosAgentList in
// step with the Nagios agents' connections and carries the agent commands. It works on the
// network's lists (NetworkState.h), which the monitoring threads share. The console session owns
// it and the network; the tree and the window layer's three parts (borrowed, RegistryViews.h) are set after
// construction. Window thread only, except ResetAgentState.
//
// Agents are connected and disconnected only with AgentList unlocked: their connect and
// disconnect events look the list up again.

#include "model/NetworkState.h"
#include "common/Settings.h"
#include "model/AgentEntries.h"
#include "model/AgentFactory.h"
#include "model/AgentTreeNode.h"
#include "model/ListIndex.h"
#include "model/RegistryViews.h"
#include "platform/StatusSink.h"

#include <QObject>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class TAgentTree;
struct TAgentTreeNode;

class TAgentRegistry : public IAgentFactory {
public:
    static constexpr int MaxAgentCount() { return 200; }

    // network and settings (the console session's working copy) are borrowed; clusterRepaint is
    // what the clusters' repaint ticks post.
    TAgentRegistry(TNetworkState& network, const TSettings& settings, int instanceNo, TStatusPost clusterRepaint = {});
    ~TAgentRegistry() override;
    TAgentRegistry(const TAgentRegistry&) = delete;
    TAgentRegistry& operator=(const TAgentRegistry&) = delete;

    TNetworkState& Network() const { return m_network; }
    const TNetworkData& NetworkRecord() const override { return m_network.NetworkData; }
    void SetTree(TAgentTree* tree) { m_tree = tree; }
    // The window layer's three parts (borrowed until set to none again); none: nothing answers.
    void SetViews(IRegistryViews* views) { m_views = views ? views : &m_noViews; }
    void SetWindow(IRegistryWindow* window) { m_window = window ? window : &m_noWindow; }
    void SetStates(IRegistryStates* states) { m_states = states ? states : &m_noStates; }

    // Creation (the agent tree calls these).
    TRegionData* CreateRegion(const TRegionData& region) override;
    TClusterEntry* CreateCluster(const TClusterData& cluster) override;
    TAgentEntry& CreateAgent(TAgentData& agent, TClusterEntry* cluster) override;
    TRegionData NewRegionData() override;
    TClusterData NewClusterData() override;
    TAgentData NewAgentData() override;

    // Frees every agent entry (disconnecting the agents first), then the clusters and regions.
    void FreeAllAgents();
    // Runs `disconnect` (which disconnects many agents) with the agents' leaving of the Nagios
    // list done once, at its end: each one alone takes a pass of that list. Window thread.
    template <class Disconnect>
    void DisconnectMany(Disconnect disconnect)
    {
        ++m_nagiosRemovalBatches;
        struct TEnd {
            TAgentRegistry& registry;
            ~TEnd() { registry.EndNagiosRemovals(); }
        } end{*this};
        disconnect();
    }
    void FreeAll();

    // Lookups.
    TClusterEntry* FindClusterEntry(const TVeskCluster* cluster) const;
    TClusterEntry* FindClusterEntryById(int32_t index) const;
    TAgentEntryRef FindAgentEntry(const TVeskAgent* agent) const;
    // The listed entry itself (a shared reference to it); none when it is no longer listed.
    TAgentEntryRef FindListedEntry(const TAgentEntry* entry) const;
    TAgentEntryRef FindAgentEntryById(int32_t index) const;
    // The same, for a walk of many agents: asks also for what the lookup of `next` reads first.
    TAgentEntryRef FindAgentEntryById(int32_t index, int32_t next) const;
    TVeskAgentRef FindAgentById(int32_t index) const;
    bool IsNagiosAgent(const TAgentEntry& entry) const;
    static bool TemplateHasActiveRequest(const TNagiosTemplate* tmpl);

    // Agent and cluster events.
    void OnAgentEvent(TVeskAgent* agent);
    void RemoveAgentEvent(TVeskAgent* agent);
    void OnAgentConnected(TVeskAgent* agent);
    void OnAgentDisconnected(TVeskAgent* agent);
    void OnAgentErrorDisconnect(TVeskAgent* agent);
    void OnClusterNotify(TVeskCluster* cluster, TVeskAgent* agent, int32_t code);
    void ClusterTick(TVeskCluster* cluster);
    void ClusterRepaintTick(TVeskCluster* cluster);
    // The same for a cluster whose entry the caller has found already.
    void ClusterTick(TClusterEntry& cluster);
    void ClusterRepaintTick(TClusterEntry& cluster);

    // Hooks of the agent tree, called after it changed its nodes. A cluster is none for an agent
    // outside any cluster.
    void OnAgentAdded(TAgentEntry& entry, TClusterEntry* cluster);
    void OnAgentMoved(TAgentEntry& entry, TClusterEntry* oldCluster, TClusterEntry* newCluster);
    void OnAgentDeleted(TAgentEntry& entry, TClusterEntry* cluster);
    // The cluster's timers stop, its windows end and its entry leaves ClusterList.
    void OnClusterDeleted(TClusterEntry* cluster);

    // Any thread: hands the tree's state reset for the agent to the window thread (once while one
    // is pending); an agent deleted meanwhile, or whose server has become ready meanwhile, is
    // dropped.
    void ResetAgentState(TVeskAgent* agent);
    // Any thread, for a caller that has already marked the reset pending on the agent (the
    // monitoring thread marks it itself, so that it hands over at most one per agent).
    void HandOverPendingReset(TVeskAgent* agent);
    void UpdateAgentStatusView(TVeskAgent* agent, const TAgentStatusBlock& status);
    void LogAgentList();
    // What the status messages about one agent (by index) ask of the tree: its status tile's
    // caption and its node's texts refreshed; the network label refreshed when its mark goes. An
    // agent deleted meanwhile: nothing.
    void RefreshAgentNode(int32_t index);
    void ClearAgentMark(int32_t index);

    // Commands.
    void ConnectAgentById(int32_t index, bool showWait);
    void DisconnectAgentById(int32_t index, uint8_t reason, bool showWait);
    void ConnectFocusedAgents(bool connect);
    // Connects every agent whose DisconnectReason is set (the start-up after a load).
    void ConnectMarkedAgents();
    void ResetAgentResults(TAgentEntry& entry);
    void ResetFocusedAgentResults();
    void RescheduleAgentTemplates(TVeskAgent* agent);
    void ToggleAgentCheck(TVeskAgent* agent, int a, int b);
    void RemoveAgentPendingAlarms(TVeskAgent* agent);
    // The copy's entry; none when nothing was made. addToCluster makes the copy's agent and node
    // from the record and announces it (the tree frame's AddAgentToCluster); it sets madeOrNone to
    // the entry it made, none when it made nothing.
    using TAddAgentToCluster = std::function<TAgentTreeNode*(TAgentTreeNode* clusterNode, TAgentData& record, TAgentEntry*& madeOrNone)>;
    TAgentEntry* DuplicateAgent(TAgentTreeNode* clusterNode, TVeskAgent* source, int level, const TAddAgentToCluster& addToCluster);
    // Gives the agent's template or request assignment up, under the agent's Nagios lock: the
    // template stops being monitored, the request leaves its template.
    static void RemoveTemplateAssignment(TVeskAgent* agent, TNagiosTemplate* tmpl, TNagiosRequest* request);

    // Moves with every change of AgentList made by the registry.
    std::uint64_t ListVersion() const { return m_listVersion.load(); }

private:
    // The agent's entry after its site tile and tree node were told the new connection state.
    TAgentEntryRef ShowConnected(TVeskAgent* agent, bool connected);
    // The agent's entry: the one a command connects or disconnects now when it holds the agent
    // (its events need not look it up again), else looked up.
    TAgentEntryRef EntryOf(const TVeskAgent* agent) const;
    std::vector<TAgentEntryRef> AgentsUnder(TClusterEntry* cluster) const;
    // The cluster's agents are those its last tick saw, and no agent has had work since restAt.
    bool AtRest(const TClusterEntry& cluster, std::uint64_t restAt) const;
    // The agent's active templates and requests start again from unknown.
    void PrepareAgentNagios(TAgentEntry& entry);
    // NagiosAgentList loses the entry; nothing when it does not hold it.
    void RemoveNagiosEntry(const TAgentEntryRef& entry);
    void EndNagiosRemovals();

    TNetworkState& m_network;
    const TSettings& m_settings;
    int m_instanceNo;
    TStatusPost m_clusterRepaint;
    TAgentTree* m_tree = nullptr;
    TNoRegistryViews m_noViews;
    IRegistryViews* m_views = &m_noViews;
    TNoRegistryWindow m_noWindow;
    IRegistryWindow* m_window = &m_noWindow;
    TNoRegistryStates m_noStates;
    IRegistryStates* m_states = &m_noStates;
    QObject m_windowThread; // context of calls handed over to the window thread
    mutable TAgentListIndex m_agentIndex; // under AgentList's lock
    mutable TClusterListIndex m_clusterIndex;
    // While many agents are disconnected at once, their entries leave NagiosAgentList in one pass
    // at the end instead of one pass of the list each (NagiosAgentList's lock).
    int m_nagiosRemovalBatches = 0;
    bool m_nagiosRemoved = false;
    TAgentEntryRef m_commanded; // the entry ConnectFocusedAgents connects or disconnects now
    TAgentNodeFound m_commandedNode; // and the node of the walk that found it
    std::atomic<std::uint64_t> m_listVersion{1}; // counts the changes of AgentList made here
};
