// The agent tree frame's title bar, menu bar, side menu, check boxes and remote-access launches.
#include "ui/tree/AgentTree_Frame.h"

#include "common/GenRout.h"
#include "common/LogMessage.h"
#include "common/Settings.h"
#include "controls/ButtonLooks.h"
#include "controls/CanvasPanelEx.h"
#include "model/AgentEntries.h"
#include "ui/tree/AgentTreeHost.h"
#include "ui/tree/AgentTreeInfo_Panel.h"
#include "ui/tree/AgentTreeMenuBar.h"
#include "ui/tree/AgentTreeModel.h"
#include "ui/tree/AgentTreeSideMenu.h"
#include "ui/tree/AgentTreeToolbar.h"
#include "ui/tree/AgentTreeView.h"
#include "ui/dialogs/DialogMessages.h"
#include "ui/dialogs/RdpFile.h"
#include "ui/tree/RemoteLaunch.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QSplitter>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// A result other than null guarantees an agent node whose entry has a live Agent, so callers may
// use entry->Agent without another test.
TAgentEntry* AgentEntryOf(const TAgentTreeNode* node)
{
    if (!node || node->Data.Kind != nkAgent)
        return nullptr;
    TAgentEntry* entry = node->Data.AgentEntry;
    return entry && entry->Agent ? entry : nullptr;
}

// The text goes to the log as well as to the operator, so a failed launch can still be traced
// after the message is closed.
void ShowLaunchError(const QString& text)
{
    LogMessage(text, LOG_ERROR);
    ui::ShowErrorMessage(QStringLiteral("Error"), text);
}

} // namespace

// Builds the bars and the layout around parts that must exist already: the splitter, the tree view
// with its selection model, and the node model are all used here.
void TAgentTree_Frame::CreateToolbar()
{
    const auto click = [this](TTreeButton button) { ToolButtonClick(button); };
    Top_Panel = new TAgentTreeToolbar(click, this);
    // The menu bar knows its commands by handler name, and each name is looked up with
    // RequiredAction, so the actions must be registered under those names.
    Menu_Panel = new TAgentTreeMenuBar([this](const char* handler) { return RequiredAction(handler); }, this);
    SideMenu = new TAgentTreeSideMenu(click, [this] { Sensor_LabelMouseEnter(); }, this);
    SideMenu_Timer = new QTimer(this);
    SideMenu_Timer->setObjectName(QStringLiteral("SideMenu_Timer"));
    SideMenu_Timer->setInterval(SideMenuIntervalMs);
    connect(SideMenu_Timer, &QTimer::timeout, this, [this] { SideMenu_TimerTimer(); });

    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    // The stretch of 1 gives all spare width to the splitter, while the side menu keeps its own
    // width.
    body->addWidget(Info_Splitter, 1);
    body->addWidget(SideMenu);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Top_Panel);
    layout->addWidget(Menu_Panel);
    layout->addLayout(body, 1);

    // The view never flips a box itself: the operator's tick asks for a connect, and the connect
    // hooks set the box. A box may always be cleared, so a connected agent can be let go.
    connect(m_model.get(), &TAgentTreeModel::AgentCheckToggled, this, [this](TAgentTreeNode* node, bool tick) {
        if (node && (!tick || Agent_VSTChecking(node)))
            Agent_VSTChecked(node, tick);
    });
    // The side menu follows the node the info panel shows.
    const auto follow = [this] { ShowSideMenu(AgentEntryOf(m_tree->Focused()) != nullptr); };
    connect(Agent_VST->selectionModel(), &QItemSelectionModel::currentChanged, this, follow);
    // Clicking the row that is already current changes no selection, so this second signal is what
    // brings the side menu back after the timer has hidden it.
    connect(Agent_VST, &QTreeView::clicked, this, follow);
}

void TAgentTree_Frame::SetTitle(const QString& title)
{
    Top_Panel->SetTitle(title);
}

void TAgentTree_Frame::RefreshNetworkLabel()
{
    Top_Panel->update();
}

ctl::TCanvasPanelEx* TAgentTree_Frame::ToolButton(int button) const
{
    // Button numbers run through the title bar first and the side menu after it, with
    // SideMenuFirstButton as the border. Numbers outside the range give null, which the callers
    // check.
    if (button < 0 || button >= TreeButtonCount)
        return nullptr;
    const auto id = static_cast<TTreeButton>(button);
    return button < SideMenuFirstButton ? Top_Panel->Button(id) : SideMenu->Button(id);
}

void TAgentTree_Frame::ResetToolButton(int button)
{
    if (ctl::TCanvasPanelEx* b = ToolButton(button))
        ctl::SetToggleBtnNormalLook(b);
}

void TAgentTree_Frame::SetToggleButton(TTreeButton button, bool down)
{
    ctl::TCanvasPanelEx* b = ToolButton(static_cast<int>(button));
    if (!b)
        return;
    // The tag keeps the pressed state, 1 for down and 0 for up. Log_TBClick reads it to decide
    // between showing and hiding the log.
    b->setTag(down ? 1 : 0);
    if (down)
        ctl::SetToggleBtnDownLook(b);
    else
        ctl::SetToggleBtnNormalLook(b);
}

void TAgentTree_Frame::SetLogButtonDown(bool down)
{
    SetToggleButton(TTreeButton::Log, down);
}

void TAgentTree_Frame::PostButtonReset(TTreeButton button)
{
    // The reset is handed to the host as a number, the form ResetToolButton takes. Without a host
    // the button keeps its look.
    if (m_host)
        m_host->PostToolButtonReset(static_cast<int>(button));
}

void TAgentTree_Frame::ExpandFocused(bool expand)
{
    if (!m_tree->Loaded())
        return;
    TAgentTreeNode* focused = m_tree->Focused();
    // With nothing focused the command applies to the whole tree, otherwise only to the focused
    // branch.
    if (!focused) {
        expand ? Agent_VST->expandAll() : Agent_VST->collapseAll();
        return;
    }
    SetSubtreeExpanded(focused, expand);
}

void TAgentTree_Frame::SetSubtreeExpanded(TAgentTreeNode* node, bool expand)
{
    // Through the view, so that the nodes' own records follow as they do for the operator's clicks.
    // Parents come before their children.
    std::vector<QModelIndex> parents;
    // Uses a list of pending nodes instead of recursion. A node is recorded before its children
    // are queued, which keeps parents ahead of children; the order among siblings is not kept.
    std::vector<TAgentTreeNode*> pending{node};
    while (!pending.empty()) {
        TAgentTreeNode* current = pending.back();
        pending.pop_back();
        // Nodes without children cannot be opened, so the view is not asked about them.
        if (current->Children.empty())
            continue;
        parents.push_back(m_model->IndexOf(current));
        for (const auto& child : current->Children)
            pending.push_back(child.get());
    }
    m_view->SetEachExpanded(parents, expand);
}

void TAgentTree_Frame::Expand_TBClick()
{
    ExpandFocused(true);
}

void TAgentTree_Frame::Collapse_TBClick()
{
    ExpandFocused(false);
}

void TAgentTree_Frame::Connect_TBClick()
{
    if (m_host)
        m_host->ConnectFocusedAgents(true);
    PostButtonReset(TTreeButton::Connect);
}

void TAgentTree_Frame::Disconnect_TBClick()
{
    if (m_host)
        m_host->ConnectFocusedAgents(false);
    PostButtonReset(TTreeButton::Disconnect);
}

void TAgentTree_Frame::ResetError_TBClick()
{
    if (m_host)
        m_host->ResetFocusedAgentResults();
}

void TAgentTree_Frame::Map_TBClick()
{
    if (m_host)
        m_host->StartMapApp();
    PostButtonReset(TTreeButton::Map);
}

void TAgentTree_Frame::ShowInfo_TBClick()
{
    // Toggles: the panel is asked for the opposite of what m_infoShown says now.
    SetInfoPanelVisible(!m_infoShown);
    PostButtonReset(TTreeButton::ShowInfo);
}

void TAgentTree_Frame::Log_TBClick()
{
    // Tag 0 means the button is up, so the log is to be shown; any other value asks for it to be
    // hidden.
    if (m_host)
        m_host->ShowLogWindow(Top_Panel->Button(TTreeButton::Log)->Tag() == 0);
    PostButtonReset(TTreeButton::Log);
}

void TAgentTree_Frame::Settings_TBClick()
{
    if (m_host)
        m_host->ShowSettingsDialog();
    PostButtonReset(TTreeButton::Settings);
}

void TAgentTree_Frame::Help_TBClick()
{
    RequiredAction("ShowHelpIndex")->trigger();
    PostButtonReset(TTreeButton::Help);
}

void TAgentTree_Frame::Info_TBClick()
{
    if (m_host)
        m_host->ShowAboutBox();
    PostButtonReset(TTreeButton::Info);
}

void TAgentTree_Frame::Exit_TBClick()
{
    if (m_host)
        m_host->CloseMainWindow();
}

void TAgentTree_Frame::Minimize_TBClick()
{
    if (m_host)
        m_host->MinimizeMainWindow();
    PostButtonReset(TTreeButton::Minimize);
}

void TAgentTree_Frame::ShowSideMenu(bool show)
{
    ctl::TCanvasPanelEx* rdp = SideMenu->Button(TTreeButton::Rdp);
    ctl::TCanvasPanelEx* tv = SideMenu->Button(TTreeButton::Tv);
    // Both start disabled and are enabled only from the focused agent's record, so no other kind
    // of node leaves a remote button usable.
    rdp->setEnabled(false);
    tv->setEnabled(false);
    if (const TAgentEntry* entry = AgentEntryOf(m_tree->Focused())) {
        rdp->setEnabled(entry->Agent->Data.RdpActive);
        tv->setEnabled(entry->Agent->Data.TvActive);
    }
    SideMenu->SetPanelShown(show);
    const std::shared_ptr<const TSettings> settings = CurrentSettings();
    // Starting a running timer begins its interval again, so each call that shows the menu grants
    // it a full interval. With HideSideMenu off, or no settings loaded, this call starts no
    // countdown.
    if (show && settings && settings->General.HideSideMenu)
        SideMenu_Timer->start();
    else if (!show)
        SideMenu_Timer->stop();
}

bool TAgentTree_Frame::SideMenuShown() const
{
    return SideMenu->PanelShown();
}

void TAgentTree_Frame::Sensor_LabelMouseEnter()
{
    // With no agent focused the strip does nothing, since both remote buttons would be disabled.
    if (AgentEntryOf(m_tree->Focused()))
        ShowSideMenu(true);
}

// The timer repeats, so a menu kept open by the cursor is looked at again after each interval.
// ShowSideMenu(false) stops the timer.
void TAgentTree_Frame::SideMenu_TimerTimer()
{
    // The menu stays while the operator is on it; otherwise it goes, and the sensor strip or the
    // next agent node brings it back.
    if (!SideMenu->CursorOver())
        ShowSideMenu(false);
}

// Only answers whether a tick is allowed and changes nothing. CreateToolbar asks it for ticks, not
// for clearing.
bool TAgentTree_Frame::Agent_VSTChecking(const TAgentTreeNode* node)
{
    const TAgentEntry* entry = AgentEntryOf(node);
    if (!entry)
        return false;
    // A Nagios agent without templates has nothing to monitor.
    return entry->Agent->Data.Protocol != apNagios || !node->Children.empty();
}

// Passes the wish to the host and leaves the box itself alone. Clearing also greys the groups
// above the agent, and in every case the row becomes current.
void TAgentTree_Frame::Agent_VSTChecked(TAgentTreeNode* node, bool tick)
{
    if (!node || node->Data.Kind != nkAgent)
        return;
    if (const TAgentEntry* entry = AgentEntryOf(node); entry && m_host) {
        const int32_t index = entry->Agent->Data.Index;
        if (tick) {
            m_host->ConnectAgentById(index);
        } else {
            m_host->DisconnectAgentById(index);
            // Grey until the next aggregation pass works the lights out again.
            std::vector<TAgentTreeNode*> ancestors;
            // Starts at the parent, so the agent's own light is left to the disconnect, and ends
            // before Top.
            for (TAgentTreeNode* p = node->Parent; p && p != m_tree->Top(); p = p->Parent) {
                p->Data.StateImage = 0;
                ancestors.push_back(p);
            }
            m_tree->NotifyNodesChanged(ancestors);
        }
    }
    // Making the row current also fires the selection signal, which brings the side menu in line
    // with this agent.
    Agent_VST->setCurrentIndex(m_model->IndexOf(node));
}

void TAgentTree_Frame::ToggleAgentCheck(TAgentEntry& entry)
{
    // The test of entry.Agent comes first, because the node found here is later paired with
    // entry.Agent->Connected().
    TAgentTreeNode* node = entry.Agent ? m_tree->FindAgentNode(&entry) : nullptr;
    if (!node)
        return;
    // The box may lag behind the connection until the next pass; the button acts on the agent.
    Agent_VSTChecked(node, !entry.Agent->Connected());
    // Has the row drawn again, since no click in the view preceded this change.
    m_tree->NotifyNodesChanged({node});
}

void TAgentTree_Frame::Rdp_TBClick()
{
    OpenRdpSession(m_tree->Focused());
}

void TAgentTree_Frame::OpenRdpSession(TAgentTreeNode* node)
{
    // The session passes four gates: an agent node with a host, remote desktop enabled for the
    // agent, a file in place, and that file passing its check. The first two end silently, the
    // others with a message.
    const TAgentEntry* entry = AgentEntryOf(node);
    if (!entry || !m_host)
        return;
    // A copy: the launch changes nothing of the agent's record.
    const TAgentData agent = entry->Agent->Data;
    if (!agent.RdpActive)
        return;
    const QString rdpDir = m_host->RdpDirectory();
    const QString file = RdpSessionFile(agent, rdpDir);
    // The agent's own file is written when missing; a file the operator chose is never replaced
    // by one for another target.
    if (agent.RdpUseIp && !QFileInfo::exists(file)) {
        QString reason;
        // A failed write ends the launch with its reason, so the client is never started on a file
        // that could not be written.
        if (!WriteRdpFile(agent, IntToIpStr(agent.RdpIpAddress), rdpDir, &reason)) {
            ShowLaunchError(reason);
            return;
        }
    }
    // Applies to a file just written as well as to one found in place. An empty reason means that
    // the file may be used.
    if (const QString reason = CheckRdpSessionFile(file); !reason.isEmpty()) {
        ShowLaunchError(reason);
        return;
    }
    m_host->StartRdpClient(file);
}

void TAgentTree_Frame::Tv_TBClick()
{
    OpenTeamViewerSession(m_tree->Focused());
}

void TAgentTree_Frame::OpenTeamViewerSession(TAgentTreeNode* node)
{
    // The program is checked before the node, so a missing program is reported even when no agent
    // is focused. Missing settings count as an empty path.
    const std::shared_ptr<const TSettings> settings = CurrentSettings();
    const QString program = settings ? settings->General.TvApp : QString();
    if (program.isEmpty() || !QFileInfo(program).isFile()) {
        ui::ShowErrorMessage(QStringLiteral("Error"), QStringLiteral("Teamviewer.Exe not found!"));
        return;
    }
    const TAgentEntry* entry = AgentEntryOf(node);
    if (!entry || !m_host)
        return;
    const TAgentData agent = entry->Agent->Data;
    if (!agent.TvActive)
        return;
    // An ID that does not come out as digits gives no value, and the launch stops with the ID
    // shown as it was entered.
    const std::optional<QString> id = TvIdDigits(agent.TvId);
    if (!id) {
        ShowLaunchError(QStringLiteral("Teamviewer ID is not a number: ") + agent.TvId.str());
        return;
    }
    m_host->StartTvApp(TvSessionArguments(*id, agent.TvPassword));
}
