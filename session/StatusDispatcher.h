#pragma once
// The console's handling of UM_STATUS and UM_LOG_BUTTON, the queue of changed agents with its
// 200 ms refresh, the one-second status strip update and the three global lights. Runs in the
// window thread only. The console session owns it and hands it the registry, the tree and the
// state fold it works on; the window answers the view; the lists it reads are those of the
// registry's network.

#include "model/NetworkState.h"
#include "session/StatusStrip.h"
#include "session/StatusMessages.h"

#include <QObject>

#include <functional>
#include <unordered_set>
#include <vector>

struct TAgentTreeNode;
class TAgentRegistry;
class TAgentTree;
class TAgentTreeState;
struct TAgentStatusBlock;

// What the status handling asks of the window that shows it.
class IStatusView {
public:
    virtual ~IStatusView() = default;
    // Lights the data LED of the agent's site tile when it has one.
    virtual void LightSiteTileData(TAgentEntry& entry) = 0;
    virtual void SplashProgress(TStatusValue position) = 0;
    virtual void NagiosServersChecked() = 0; // the settings dialog's server tree, when visible
    virtual void ShowSetupAgentDialog() = 0;
    virtual void ResetToolButton(TStatusValue buttonVariable) = 0;
    virtual void ResetLogButton() = 0;
    virtual void RepaintMainWindow() = 0;
    // A changed agent's tiles and single-agent view (its tree row the dispatcher has refreshed).
    virtual void RefreshAgentViews(TAgentEntry& entry, const TAgentStatusBlock& block, bool forceRepaint) = 0;
};

// The settings the status handling reads, taken fresh on each pass.
struct TStatusSettings {
    bool ForceRepaint = false;
    bool BindClient = false;
    QString ClientIpAddr;
};

class TStatusDispatcher {
public:
    // Runs action after ms, unless context is gone by then: how a short-lived LED is switched
    // off later (the session's timer; tests run the action themselves).
    using TLater = std::function<void(int ms, QObject& context, std::function<void()> action)>;
    using TSettingsSource = std::function<TStatusSettings()>;

    // The registry finds the agents and clusters that the threads name by index; the fold takes
    // a changed agent's state into its tree row. All borrowed. Both callables are required
    // (checked here).
    TStatusDispatcher(TAgentRegistry& registry, TAgentTree& tree, TAgentTreeState& fold, IStatusView& view,
                      IStatusStrip& strip, TSettingsSource settings, TLater later);

    void HandleStatusMessage(int code, TStatusValue value);
    void HandleLogButtonMessage(int wParam, TStatusValue lParam);
    void QueueAgentUpdate(const TAgentEntryRef& entry);

    void AgentStateUpdate_TimerTimer();
    void Status_TimerTimer();
    void UpdateNagiosLeds();
    void SetGlobalLeds(int stateImage);

    // Read by nothing; kept because the distribution thread reports on it.
    bool ReceptionPaused() const { return m_receptionPaused; }

private:
    void SetLed(TStripLed led, bool on);
    void LightBriefly(TStripLed led);
    // The entry of the agent with that index (threads name agents by index, so a message about
    // an agent deleted meanwhile finds nothing); empty when the agent is gone.
    TAgentEntryRef FindAgentEntryById(TStatusValue index) const;
    // The refresh of one changed agent: status into the tree, status tile, site tile,
    // single-agent view (each where it exists and shows the agent).
    // The agent's template and request rows, whose results the view is to repaint, are added to
    // resultRows: the pass tells the tree of the rows of all its agents at once. True when the
    // agent has its node in the tree.
    bool RefreshAgent(TAgentEntry& entry, bool forceRepaint, std::vector<TAgentTreeNode*>& resultRows);

    TAgentRegistry& m_registry;
    TNetworkState& m_network; // the registry's
    TAgentTree& m_tree;
    TAgentTreeState& m_fold;
    IStatusView& m_view;
    IStatusStrip& m_strip;
    TSettingsSource m_settings;
    TLater m_later;
    QObject m_timerContext; // context of the delayed LED switches: they end with the dispatcher
    bool m_receptionPaused = false;
    // The entries ChangedAgentList holds, under its lock, so that an agent already waiting is
    // found by one probe. The list is emptied elsewhere too (the registry freeing the agents, the
    // shutdown); a set that has not the list's size any more is taken afresh from it.
    std::unordered_set<const TAgentEntry*> m_queued;
};
