// The agent tree frame's editing commands: add, edit, delete, duplicate, move, drag and drop and
// sort, on the focused node. They work on what the frame's host hands over (IAgentTreeHost) and
// show its dialogs through the dialog seam; without a host they do nothing.
#include "ui/tree/AgentTree_Frame.h"

#include "model/NetworkState.h"
#include "controls/DialogSeam.h"
#include "model/AgentEntries.h"
#include "model/AgentRegistry.h"
#include "model/NodeCaptionOrder.h"
#include "ui/tree/AgentTreeButtons.h"
#include "ui/tree/AgentTreeHost.h"
#include "ui/tree/AgentTreeInfo_Panel.h"
#include "ui/tree/AgentTreeView.h"
#include "ui/views/ClusterSiteView_Form.h"
#include "ui/views/ClusterStatus_Form.h"
#include "ui/views/ConsoleViews.h"
#include "ui/dialogs/Contact_Frame.h"
#include "ui/dialogs/DialogMessages.h"
#include "ui/dialogs/DialogSet.h"
#include "ui/dialogs/General_Frame.h"
#include "ui/dialogs/NagiosDialogs.h"
#include "ui/dialogs/NagiosTemplate_Form.h"
#include "ui/views/SNMPClient_Frame.h"
#include "ui/dialogs/SetupAgentNode_Form.h"
#include "ui/dialogs/SetupRegionNode_Form.h"
#include "ui/views/StaticSiteView_Form.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeView>

#include <optional>

namespace {

// AddGroupNode and EditGroupNode share this title: the network root edit gives the same dialog
// another title and does not put the old one back, so the caption is set again before each region
// or cluster use.
const QString kRegionClusterCaption = QStringLiteral("Setup Region/Cluster");

// Hands back the node's ClusterEntry without looking at its kind, and null for a null node. A
// caller that needs a real cluster node has to test the kind as well, as AddAgentNodeTo does.
TClusterEntry* ClusterOf(const TAgentTreeNode* node)
{
    return node ? node->Data.ClusterEntry : nullptr;
}

// Walks the whole branch and counts the node itself too, so an agent gives 1, and a region with
// clusters of 3 and 2 agents gives 5. The node must not be null.
int AgentNodesIn(const TAgentTreeNode* node)
{
    int count = node->Data.Kind == nkAgent ? 1 : 0;
    for (const auto& child : node->Children)
        count += AgentNodesIn(child.get());
    return count;
}

// A counter drawn for a dialog that did not use it: given back when nothing was drawn since.
void GiveBack(int32_t& counter, int32_t drawn)
{
    // With index 7 drawn the counter stands at 8 and goes back to 7. Had it reached 9, a later
    // index would be in use already, and stepping back would hand out 8 a second time.
    if (counter == drawn + 1)
        --counter;
}

// One form instance serves the network root, regions and clusters. Flag, panel height and title
// are therefore set together before region or cluster data is loaded, whatever the previous use
// left behind.
void PrepareRegionClusterMode(TSetupRegionNode_Form& form)
{
    form.IsNetworkRoot = false;
    form.SetTopPanelHeight(TSetupRegionNode_Form::TopPanelHeight);
    form.setWindowTitle(kRegionClusterCaption);
}

// The choice buttons without their click handlers: a programmatic check is not the operator's.
void Choose(TSetupRegionNode_Form& form, bool region, bool regionEnabled, bool clusterEnabled)
{
    // setChecked emits no clicked signal, and clicked is what AddGroupNode listens to, so a
    // preselection made here draws no index and reloads no controls.
    form.Region_RB->setChecked(region);
    form.Cluster_RB->setChecked(!region);
    form.Region_RB->setEnabled(regionEnabled);
    form.Cluster_RB->setEnabled(clusterEnabled);
}

} // namespace

void TAgentTree_Frame::SetupEditing()
{
    // A double click opens the row's dialog, every kind of row has one; it folds nothing.
    Agent_VST->setExpandsOnDoubleClick(false);
    // Triggers the action instead of calling EditNode, so the double click runs whatever is bound
    // to that action. The action has to exist by the time a row is double-clicked.
    connect(Agent_VST, &QTreeView::doubleClicked, this, [this] { RequiredAction("Edit_TBClick")->trigger(); });
}

bool TAgentTree_Frame::AgentLimitReached()
{
    // The ceiling is MaxAgentCount or 200, whichever is lower: at 199 agents one more may still be
    // made, at 200 the answer is yes. The message is shown here, so callers just return.
    const std::size_t count = m_network.AgentList.Count();
    if (count < static_cast<std::size_t>(TAgentRegistry::MaxAgentCount()) && count <= 199)
        return false;
    ui::ShowPlainMessage(QStringLiteral("Maximum number of agents reached!"));
    return true;
}

bool TAgentTree_Frame::Add_TBClick()
{
    // The result is false only when the agent limit stopped the addition, and then no button reset
    // is posted from here. Without a host nothing is added and the result is still true.
    if (!m_host)
        return true;
    const TAgentTreeNode* target = m_tree->Focused() ? m_tree->Focused() : m_tree->FirstNode();
    const TAgentTreeNodeKind kind = target ? target->Data.Kind : nkNone;
    // These are the kinds for which AddNode ends up making an agent. On the network root or a
    // region it makes a region or cluster, which the agent limit does not concern.
    const bool addsAgent = kind == nkCluster || kind == nkAgent || kind == nkTemplate || kind == nkRequest;
    if (addsAgent && AgentLimitReached())
        return false;
    AddNode();
    PostButtonReset(TTreeButton::Add);
    return true;
}

void TAgentTree_Frame::AddNode()
{
    if (!m_host || !m_tree->Loaded())
        return;
    // Has to pick the same target as Add_TBClick, focused node first and the tree's first node
    // otherwise, because the limit was tested for that target's kind.
    TAgentTreeNode* target = m_tree->Focused() ? m_tree->Focused() : m_tree->FirstNode();
    if (!target)
        return;
    // The focused kind decides what is made: the root and regions take a group, and every other
    // handled kind is traced up to the cluster that will hold the new agent.
    switch (target->Data.Kind) {
    case nkNetwork:
    case nkRegion:
        AddGroupNode(target);
        break;
    case nkCluster:
        AddAgentNodeTo(target);
        break;
    case nkAgent:
        // An agent holds no other agents, so the new one becomes a sibling under the same cluster.
        AddAgentNodeTo(target->Parent);
        break;
    case nkTemplate:
        // A template or request node stands for its agent: the new agent joins that agent's cluster.
        AddAgentNodeTo(target->Parent ? target->Parent->Parent : nullptr);
        break;
    case nkRequest:
        // Three steps up: request to template, template to agent, agent to cluster. A gap on the
        // way gives null, which AddAgentNodeTo turns down.
        AddAgentNodeTo(target->Parent && target->Parent->Parent ? target->Parent->Parent->Parent : nullptr);
        break;
    default:
        break;
    }
}

void TAgentTree_Frame::AddAgentNodeTo(TAgentTreeNode* clusterNode)
{
    TClusterEntry* cluster = ClusterOf(clusterNode);
    // Callers pass whatever parent they found, null included, so this is where the parent is
    // proved to be a cluster node before any index is drawn.
    if (!cluster || clusterNode->Data.Kind != nkCluster)
        return;
    TAgentRegistry& registry = m_host->EditRegistry();
    TConsoleViews& views = m_host->EditViews();
    TSetupAgentNode_Form& form = *m_host->EditDialogs().SetupAgentNode_Form;

    // The dialog works on a real entry and tree node, so both are made before it opens. Drawing
    // the record moves the index counter on, and the drawn value is kept so that a cancel can hand
    // it back.
    TAgentData record = registry.NewAgentData();
    const int32_t drawn = record.Index;
    record.Connect.IpAddress = QStringLiteral("127.0.0.1");
    record.Info.Name = QStringLiteral("Agent_") + QString::number(record.Index);
    // The cluster's views are closed before the agent joins and are shown again at the end with
    // the value returned here, on the accepted and the cancelled path alike.
    const int shown = views.CloseClusterViews(*cluster);
    TAgentEntry& entry = registry.CreateAgent(record, cluster);
    TAgentTreeNode* node = m_tree->AddAgentNode(clusterNode, entry, 1);
    // If the tree made no node the dialog is skipped and the case counts as cancelled, which
    // removes the entry just created.
    const int result = node ? form.Execute(entry, node, -1) : QDialog::Rejected;
    if (result == QDialog::Accepted) {
        Info_Panel->ShowNodeInfo();
        // Only now is the agent announced to the registry. The cluster is read from the node's
        // current parent after the dialog, not taken from the variable set before it.
        registry.OnAgentAdded(entry, ClusterOf(node->Parent));
        m_tree->RefreshCaptions();
        // The protocol is settled only once the dialog is accepted, so template nodes for a Nagios
        // agent cannot be added any earlier.
        if (entry.Agent->Data.Protocol == apNagios)
            m_tree->AddTemplateNodes(node, entry.Agent.get());
    } else {
        // Never announced, so its site tile and entry go back through the deletion.
        if (node)
            DeleteSubtree(node);
        else
            registry.OnAgentDeleted(entry, cluster);
        // Comes after the deletion, so the index is free again before the counter steps back.
        // Cancelling Agent_12 lets the next new agent be Agent_12, unless another index was drawn
        // meanwhile.
        GiveBack(m_network.NextAgentIndex, drawn);
    }
    views.ShowClusterViews(*cluster, shown);
}

// Serves both the network root and regions. The target only sets the preselection; the operator's
// final choice in the dialog decides whether a region or a cluster is made below it.
void TAgentTree_Frame::AddGroupNode(TAgentTreeNode* target)
{
    TAgentRegistry& registry = m_host->EditRegistry();
    TSetupRegionNode_Form& form = *m_host->EditDialogs().SetupRegionNode_Form;
    PrepareRegionClusterMode(form);
    // Under the root a region is preselected, under a region a cluster. Both buttons stay enabled,
    // so either kind can be made in either place.
    Choose(form, target->Data.Kind == nkNetwork, true, true);

    // Each kind gets its own fresh record with its own index when it is first chosen, so a switch
    // never carries the last edited cluster's index into a new one.
    std::optional<int32_t> regionDrawn;
    // An empty optional means that no index of that kind has been drawn. The clean-up after the
    // dialog depends on this to know which counters were touched.
    std::optional<int32_t> clusterDrawn;
    auto draw = [&](bool region) {
        if (region && !regionDrawn) {
            form.RegionData = registry.NewRegionData();
            form.RegionData.Info.Name = QStringLiteral("Region_") + QString::number(form.RegionData.Index);
            regionDrawn = form.RegionData.Index;
        } else if (!region && !clusterDrawn) {
            form.ClusterData = registry.NewClusterData();
            form.ClusterData.Info.Name = QStringLiteral("Cluster_") + QString::number(form.ClusterData.Index);
            clusterDrawn = form.ClusterData.Index;
        }
    };
    // The preselected kind draws its record before LoadControls, because setting the buttons in
    // code has not run the handlers below.
    draw(form.Region_RB->isChecked());
    form.LoadControls();
    const auto switched = [&](bool region) {
        // The record must be drawn before the controls are loaded from it. Returning to a kind
        // chosen earlier draws nothing new and finds its first record and index again.
        draw(region);
        form.LoadControls();
    };
    const QMetaObject::Connection toRegion = connect(form.Region_RB, &QRadioButton::clicked, this, [&] { switched(true); });
    const QMetaObject::Connection toCluster = connect(form.Cluster_RB, &QRadioButton::clicked, this, [&] { switched(false); });
    const int result = ctl::DialogSeam::exec(form);
    // The handlers capture locals of this call by reference, while the form outlives it. Left
    // connected, a later click would run them on variables that no longer exist.
    disconnect(toRegion);
    disconnect(toCluster);

    const bool region = form.Region_RB->isChecked();
    const bool accepted = result == QDialog::Accepted;
    // An index stays used only if its kind was the accepted one. If region 4 and cluster 9 were
    // drawn and the cluster is accepted, the region counter returns from 5 to 4 and the cluster
    // counter stays at 10.
    if (regionDrawn && !(accepted && region))
        GiveBack(m_network.NextRegionIndex, *regionDrawn);
    if (clusterDrawn && !(accepted && !region))
        GiveBack(m_network.NextClusterIndex, *clusterDrawn);
    if (!accepted)
        return;
    if (region) {
        m_tree->AddRegionNode(target, registry.CreateRegion(form.RegionData), 1);
    } else {
        TClusterEntry* cluster = registry.CreateCluster(form.ClusterData);
        m_tree->AddClusterNode(target, cluster, 1);
        if (cluster && cluster->Cluster) {
            // The timers start once the cluster has its place in the tree. DeleteSubtree is the
            // counterpart that stops them before the cluster is deleted.
            cluster->Cluster->SetNotifyTimer(true);
            cluster->Cluster->SetRepaintTimer(true);
        }
    }
    m_tree->RefreshCaptions();
}

void TAgentTree_Frame::Edit_TBClick()
{
    EditNode(m_tree->Focused(), -1);
    PostButtonReset(TTreeButton::Edit);
}

void TAgentTree_Frame::EditAgent(TVeskAgent& agent)
{
    // An agent that has no node in the tree is passed over silently.
    if (TAgentTreeNode* node = m_tree->FindAgentNodeByAgent(&agent))
        EditNode(node, -1);
}

// Every edit command comes through here, and the node's kind picks the dialog. pageIndex matters
// to agents only; the other kinds ignore it.
void TAgentTree_Frame::EditNode(TAgentTreeNode* node, int pageIndex)
{
    if (!node || !m_host)
        return;
    switch (node->Data.Kind) {
    case nkNetwork:
    case nkRegion:
    case nkCluster:
        EditGroupNode(node);
        break;
    case nkAgent:
        EditAgentNode(node, pageIndex);
        break;
    case nkTemplate:
        EditTemplate(node->Data.TemplateEntry, node);
        break;
    case nkRequest:
        // A request has no dialog of its own. The template above it is edited, and the template's
        // node is passed on, since EditTemplate expects the agent to be that node's parent.
        if (node->Parent)
            EditTemplate(node->Parent->Data.TemplateEntry, node->Parent);
        break;
    default:
        break;
    }
    // Saved after a cancel too, as the edit functions do not report how their dialog ended. Some
    // of them change state before the dialog opens, such as a template's Active flag.
    m_host->SaveAgentListAndSettings();
}

void TAgentTree_Frame::EditGroupNode(TAgentTreeNode* node)
{
    TSetupRegionNode_Form& form = *m_host->EditDialogs().SetupRegionNode_Form;
    const TAgentTreeNodeKind kind = node->Data.Kind;
    if (kind == nkNetwork) {
        // The root has no choice between region and cluster to make, so the panel above the pages
        // is shrunk for this use and given its height back at the end.
        form.SetTopPanelHeight(1);
        form.IsNetworkRoot = true;
        form.setWindowTitle(QStringLiteral("Setup Network Root"));
        TGeneral_Frame& general = *form.General_Frame1;
        // Regions and clusters are edited through a record copied into the form. The root's values
        // are instead carried field by field into the controls and, on acceptance, back again, so
        // a new field needs a line in both blocks.
        general.Name_Edit->setText(m_network.NetworkData.Info.Name);
        general.Description_Memo->setPlainText(m_network.NetworkData.Info.Description);
        general.Info_Edit->setText(m_network.NetworkData.Info.Info);
        general.ShortName_Edit->setText(m_network.NetworkData.Info.ShortName.str());
        general.Link_Edit->setText(m_network.NetworkData.Info.Link);
        form.Contact_Frame1->Load(m_network.NetworkData.Contact);
        form.LoadControls();
        form.PageControl1->setCurrentIndex(0);
        if (ctl::DialogSeam::exec(form) == QDialog::Accepted) {
            m_network.NetworkData.Info.Name = general.Name_Edit->text();
            m_network.NetworkData.Info.Description = general.Description_Memo->toPlainText();
            m_network.NetworkData.Info.Info = general.Info_Edit->text();
            m_network.NetworkData.Info.ShortName = general.ShortName_Edit->text();
            m_network.NetworkData.Info.Link = general.Link_Edit->text();
            form.Contact_Frame1->Store(m_network.NetworkData.Contact);
            m_tree->RefreshCaptions();
            Info_Panel->ShowNodeInfo();
        }
        // Runs after acceptance and cancel alike. The title is left as it is, since
        // PrepareRegionClusterMode sets it before the next region or cluster use.
        form.IsNetworkRoot = false;
        form.SetTopPanelHeight(TSetupRegionNode_Form::TopPanelHeight);
        return;
    }
    if (kind == nkRegion) {
        if (!node->Data.Region)
            return;
        PrepareRegionClusterMode(form);
        // The dialog edits a copy, so a cancel leaves the region's own record untouched.
        form.RegionData = *node->Data.Region;
        // The cluster button is disabled because an existing node keeps its kind; only its data
        // can change. The cluster case below mirrors this.
        Choose(form, true, true, false);
        form.LoadControls();
        if (ctl::DialogSeam::exec(form) == QDialog::Accepted) {
            *node->Data.Region = form.RegionData;
            m_tree->RefreshCaptions();
        }
        return;
    }
    TClusterEntry* cluster = ClusterOf(node);
    if (!cluster || !cluster->Cluster)
        return;
    PrepareRegionClusterMode(form);
    form.ClusterData = cluster->Cluster->Data;
    Choose(form, false, false, true);
    form.LoadControls();
    if (ctl::DialogSeam::exec(form) != QDialog::Accepted)
        return;
    // A reference to the live record: it is overwritten first, and the open views below then take
    // their columns and sizes from the new values.
    TClusterData& data = cluster->Cluster->Data;
    data = form.ClusterData;
    // A hidden status form still receives the new columns and tile size, but is laid out only
    // while it is visible.
    if (TClusterStatus_Form* status = TConsoleViews::StatusFormOf(cluster)) {
        status->SetColumns(data.StatCols);
        status->SetTileSize(data.StatSize);
        if (status->isVisible())
            status->UpdateLayout();
    }
    if (TClusterSiteView_Form* site = TConsoleViews::SiteFormOf(cluster))
        site->SetMaxColumns(data.SiteCols);
    m_tree->RefreshCaptions();
}

// The agent is disconnected before its record is edited and reconnected afterwards if it was
// connected. In between, the dialog changes the live entry and the views are brought in line with
// the result.
void TAgentTree_Frame::EditAgentNode(TAgentTreeNode* node, int pageIndex)
{
    TAgentEntry* entry = node->Data.AgentEntry;
    if (!entry || !entry->Agent)
        return;
    TAgentRegistry& registry = m_host->EditRegistry();
    TConsoleViews& views = m_host->EditViews();
    TVeskAgent* agent = entry->Agent.get();
    const int32_t index = agent->Data.Index;

    m_host->ShowEditWait(true);
    // Has to be read before the disconnect, which would otherwise hide the earlier state and leave
    // the agent disconnected after the dialog.
    const bool wasConnected = agent->Connected();
    registry.DisconnectAgentById(index, wasConnected ? 1 : 0, false);
    // The box is cleared by hand, so the tree shows the agent as disconnected while its dialog is
    // open.
    node->Data.Checked = false;
    m_tree->NotifyNodesChanged({node});
    // Takes the agent off its cluster's pending list as well, so that no entry there outlasts the
    // disconnect.
    if (TClusterEntry* cluster = ClusterOf(node->Parent); cluster && cluster->Cluster)
        cluster->Cluster->RemovePending(agent);
    // The wait display covers only the disconnect and must be gone before the modal dialog asks
    // for input.
    m_host->ShowEditWait(false);

    TSetupAgentNode_Form& form = *m_host->EditDialogs().SetupAgentNode_Form;
    if (form.Execute(*entry, node, pageIndex) == QDialog::Accepted) {
        Info_Panel->ShowNodeInfo();
        // Four cases: a tile that is still wanted is laid out again, an unwanted one is removed, a
        // missing but wanted one is added, and with neither there is nothing to do.
        const bool wantsTile = agent->Data.SiteViewShow;
        if (entry->SiteTile) {
            if (wantsTile)
                views.RelayoutSiteTile(*entry);
            else
                views.RemoveSiteView(*entry);
        } else if (wantsTile) {
            views.AddSiteView(*entry, false, -1);
        }
        m_tree->RefreshCaptions();
        views.UpdateStatusViewMarker(*entry);
        TClusterStatus_Form* status = TConsoleViews::StatusFormOf(ClusterOf(node->Parent));
        if (status && status->isVisible())
            status->UpdateLayout();
        TStaticSiteView_Form& single = views.StaticView();
        // The single-agent view may be showing some other agent, whose cells this edit does not
        // concern.
        if (single.isVisible() && single.AgentEntry == entry)
            single.SNMPClient_Frame1->LayoutMonitorCells();
    }
    // Cancel too: an agent that was connected before the dialog is connected again, whether or
    // not it connects by itself at start.
    if (wasConnected)
        registry.ConnectAgentById(index, false);
    // Runs after a cancel as well, so the template nodes always match the agent once its dialog
    // has closed.
    m_tree->AddTemplateNodes(node, agent);
}

void TAgentTree_Frame::EditTemplate(TNagiosTemplate* tmpl, TAgentTreeNode* node)
{
    // The node given must be the template's own node, because the agent is found through its
    // parent. A template without a node or a parent is left alone.
    if (!m_host || !tmpl || !node || !node->Parent)
        return;
    TAgentTreeNode* agentNode = node->Parent;
    TVeskAgent* agent = agentNode->Data.AgentEntry ? agentNode->Data.AgentEntry->Agent.get() : nullptr;
    if (agent) {
        // The lock lasts just for this block. It is released before the plan change is announced
        // and before the modal dialog opens, so it is not held while the operator works.
        auto lock = agent->LockNagios();
        tmpl->Active = true;
    } else {
        tmpl->Active = true;
    }
    NagiosPlanChanged();
    TNagiosTemplate_Form& form = m_host->EditNagiosDialogs().TemplateForm();
    // The form takes its context from these fields, so all of them are set before Execute. Agent
    // may be null here, when the parent node has no agent entry.
    form.Template = tmpl;
    form.AgentNode = agentNode;
    form.Agent = agent;
    form.Tree = m_tree;
    if (form.Execute() == QDialog::Accepted) {
        // The template nodes are set up anew, so the node passed in is not used after this line.
        // Focus goes to the agent node, which stays.
        m_tree->AddTemplateNodes(agentNode, agent);
        m_tree->SetFocused(agentNode);
    }
}

void TAgentTree_Frame::Del_TBClick()
{
    DeleteSelected();
    // Posted whether the deletion went through, was refused or was cancelled.
    PostButtonReset(TTreeButton::Del);
}

// The cases are tried in order: the root is refused, an empty group needs one question, templates
// and requests lose their assignment, and whatever is left contains agents and must leave at least
// one behind.
void TAgentTree_Frame::DeleteSelected()
{
    TAgentTreeNode* node = m_tree->Focused();
    if (!node || !m_host)
        return;
    const TAgentTreeNodeKind kind = node->Data.Kind;
    if (kind == nkNetwork) {
        ui::ShowPlainMessage(QStringLiteral("The Root cannot be deleted!"));
        return;
    }
    const int n = AgentNodesIn(node);
    // Zero agents also covers a region that still holds empty clusters. As no agent goes, the
    // checks on the last remaining agents are not needed.
    if ((kind == nkRegion || kind == nkCluster) && n == 0) {
        if (!ui::AskYesNo(kind == nkRegion ? QStringLiteral("Delete Region ?") : QStringLiteral("Delete Cluster ?"), QStringLiteral("Cancel")))
            return;
        // Through the deletion, so that an empty cluster's windows and timers end with it.
        DeleteSubtree(node);
        return;
    }
    if (kind == nkTemplate || kind == nkRequest) {
        // The assignment itself goes, not only its node: the rebuilt template nodes and the saved
        // files then agree with what was deleted.
        TAgentTreeNode* agentNode = kind == nkTemplate ? node->Parent : (node->Parent ? node->Parent->Parent : nullptr);
        TVeskAgent* agent = agentNode && agentNode->Data.AgentEntry ? agentNode->Data.AgentEntry->Agent.get() : nullptr;
        if (!agent)
            return;
        // The assignment cannot be had back but by configuring it anew: asked first, Cancel first.
        const QString text = kind == nkTemplate ? QStringLiteral("The selected Template gets deleted!") : QStringLiteral("The selected Request gets deleted!");
        if (!ui::AskYesNo(text + QStringLiteral(" Are you sure ?"), QStringLiteral("Cancel"), 2))
            return;
        // A null request removes the whole template assignment; with a request given, only that
        // one is named for removal. A request node carries its template in TemplateEntry too.
        TAgentRegistry::RemoveTemplateAssignment(agent, node->Data.TemplateEntry, kind == nkRequest ? node->Data.RequestEntry : nullptr);
        m_tree->AddTemplateNodes(agentNode, agent);
        m_tree->SetFocused(agentNode);
        m_host->SaveAgentListAndSettings();
        return;
    }
    int total = 0;
    // Counts the agents of the whole tree, for comparison with the n inside the selection.
    for (const auto& top : m_tree->Top()->Children)
        total += AgentNodesIn(top.get());
    if (total <= 1) {
        ui::ShowPlainMessage(QStringLiteral("Currently there is only one Agent defined. It cannot be deleted!"));
        return;
    }
    // At least one agent has to remain. Of 5 agents, a cluster holding 4 may go, while a region
    // holding all 5 is refused.
    if (n == total) {
        ui::ShowPlainMessage(QStringLiteral("The current selection contains all defined Agents. It cannot be deleted!"));
        return;
    }
    QString text;
    if (kind == nkRegion)
        text = QStringLiteral("All Clusters and all related Agents of the selected Region are deleted!");
    else if (kind == nkCluster)
        text = QStringLiteral("All related Agents of the selected Cluster are deleted!");
    else
        text = QStringLiteral("The selected Agent gets deleted!");
    if (!ui::AskYesNo(text + QStringLiteral(" Are you sure ?"), QStringLiteral("Cancel")))
        return;
    // Switched on only after the question is answered, so the wait display does not cover the
    // dialog.
    m_host->ShowEditWait(true);
    DeleteSubtree(node);
    m_host->ShowEditWait(false);
    m_host->SaveAgentListAndSettings();
}

// Deletes without asking; the questions belong to DeleteSelected. AddAgentNodeTo uses it too, to
// take back a cancelled agent. The registry is told first and the nodes go last, because the
// entries are reached through the nodes.
void TAgentTree_Frame::DeleteSubtree(TAgentTreeNode* node)
{
    if (!node || !m_host)
        return;
    TAgentRegistry& registry = m_host->EditRegistry();
    TConsoleViews& views = m_host->EditViews();
    const auto deleteCluster = [&](TClusterEntry* cluster) {
        if (!cluster)
            return;
        // The order matters: views close and timers stop while the cluster and its agents still
        // exist, then the agents go, and the cluster itself last.
        views.CloseClusterViews(*cluster);
        if (cluster->Cluster) {
            cluster->Cluster->SetNotifyTimer(false);
            cluster->Cluster->SetRepaintTimer(false);
        }
        TAgentEntryList agents;
        // The agents are gathered into a list before the first one is deleted, so the loop does
        // not walk a collection that the deletions change.
        m_tree->CollectClusterAgents(cluster, &agents);
        for (TAgentEntry* agent : agents)
            registry.OnAgentDeleted(*agent, cluster);
        registry.OnClusterDeleted(cluster);
    };
    switch (node->Data.Kind) {
    case nkRegion: {
        TClusterEntryList clusters;
        // Collected up front for the same reason as a cluster's agents: each pass of the loop
        // deletes one of the clusters.
        m_tree->CollectRegionClusters(node, &clusters);
        for (TClusterEntry* cluster : clusters)
            deleteCluster(cluster);
        break;
    }
    case nkCluster:
        deleteCluster(node->Data.ClusterEntry);
        break;
    case nkAgent:
        if (node->Data.AgentEntry)
            registry.OnAgentDeleted(*node->Data.AgentEntry, ClusterOf(node->Parent));
        break;
    default:
        break;
    }
    // From here on the caller must not use the node again.
    m_tree->ClearNodes(node, false);
    m_tree->RefreshCaptions();
}

void TAgentTree_Frame::Duplicate_TBClick()
{
    // The limit is tested first, so at the limit its message appears even if the focused node is
    // no agent.
    if (!m_host || AgentLimitReached())
        return;
    TAgentTreeNode* node = m_tree->Focused();
    if (!node || node->Data.Kind != nkAgent || !node->Data.AgentEntry || !node->Data.AgentEntry->Agent || !node->Parent)
        return;
    // The registry prepares the copied record and calls back into AddAgentToCluster for the entry
    // and the tree node, so the tree work stays in this class.
    m_host->EditRegistry().DuplicateAgent(node->Parent, node->Data.AgentEntry->Agent.get(), node->Data.Level,
        [this](TAgentTreeNode* clusterNode, TAgentData& record, TAgentEntry*& entry) {
            return AddAgentToCluster(clusterNode, record, entry);
        });
    m_tree->RefreshCaptions();
}

// Two results are possible on failure: null with madeOrNone null means nothing was made, while
// null with madeOrNone set means the entry exists without a tree node and was not announced to the
// registry.
TAgentTreeNode* TAgentTree_Frame::AddAgentToCluster(TAgentTreeNode* clusterNode, TAgentData& agent, TAgentEntry*& madeOrNone)
{
    madeOrNone = nullptr;
    if (!m_host || !clusterNode || !ClusterOf(clusterNode))
        return nullptr;
    TAgentRegistry& registry = m_host->EditRegistry();
    TAgentEntry& entry = registry.CreateAgent(agent, ClusterOf(clusterNode));
    madeOrNone = &entry;
    TAgentTreeNode* node = m_tree->AddAgentNode(clusterNode, entry, 1);
    if (node)
        registry.OnAgentAdded(entry, ClusterOf(node->Parent));
    m_tree->RefreshCaptions();
    return node;
}

void TAgentTree_Frame::MoveFocusedNode(bool up)
{
    TAgentTreeNode* node = m_tree->Focused();
    if (!m_host || !node || !node->Parent || node->Data.Kind == nkNetwork)
        return;
    // MoveNode takes the row to insert before, counted with the node still in place. Moving row 1
    // down therefore passes 3: before old row 3, which becomes row 2 once the node has left its
    // place. The first row cannot go up nor the last one down.
    const int row = node->Row();
    if (up && row > 0)
        m_tree->MoveNode(node, node->Parent, row - 1);
    else if (!up && row + 1 < static_cast<int>(node->Parent->Children.size()))
        m_tree->MoveNode(node, node->Parent, row + 2);
    Agent_VST->viewport()->update();
}

void TAgentTree_Frame::Agent_VSTDragDrop(TAgentTreeNode* target, TDropMode mode)
{
    TAgentTreeNode* node = m_view->DraggedNode();
    if (!m_host || !node || !target || !node->Parent || !target->Parent)
        return;
    TAgentTreeNode* newParent = nullptr;
    int before = 0;
    // The position is counted before anything moves. On a target at row 2, Above gives 2 and Below
    // gives 3; On makes the target the new parent and appends after its last child.
    switch (mode) {
    case TDropMode::Above:
        newParent = target->Parent;
        before = target->Row();
        break;
    case TDropMode::On:
        newParent = target;
        before = static_cast<int>(target->Children.size());
        break;
    case TDropMode::Below:
        newParent = target->Parent;
        before = target->Row() + 1;
        break;
    case TDropMode::Nowhere:
        return;
    }
    // Remembered now, because the move changes node->Parent and both the registry call and the
    // greying below need the old branch.
    TAgentTreeNode* oldParent = node->Parent;
    if (node->Data.Kind == nkAgent && node->Data.AgentEntry)
        m_host->EditRegistry().OnAgentMoved(*node->Data.AgentEntry, ClusterOf(oldParent), ClusterOf(newParent));
    m_tree->MoveNode(node, newParent, before);
    // A drop can put the whole branch at another depth, so the stored levels are worked out again.
    m_tree->RecalcLevels();
    // The old branch shows grey until the next aggregation pass has folded it again.
    std::vector<TAgentTreeNode*> greyed;
    // Climbs from the old parent to the root node and stops before Top, which only holds the
    // top-level nodes.
    for (TAgentTreeNode* p = oldParent; p && p != m_tree->Top(); p = p->Parent) {
        p->Data.StateImage = 0;
        greyed.push_back(p);
    }
    m_tree->NotifyNodesChanged(greyed);
}

// Rewrites the captions of direct agent children only and tells the tree nothing;
// SortClusterAgents does that once the sort is over.
void TAgentTree_Frame::ShowAgentCaptions(TAgentTreeNode* node, bool withIndex)
{
    for (const auto& child : node->Children)
        if (child->Data.Kind == nkAgent && child->Data.AgentEntry && child->Data.AgentEntry->Agent)
            child->Data.Caption = withIndex ? m_tree->AgentCaption(*child->Data.AgentEntry) : child->Data.AgentEntry->Agent->Data.Info.Name;
}

void TAgentTree_Frame::SortClusterAgents(TAgentTreeNode* node)
{
    // Null stands for the focused node; SortRegionAgents passes its clusters in explicitly.
    if (!node)
        node = m_tree->Focused();
    if (!m_host || !node)
        return;
    // Sorted by name, not by the index prefix, which goes back on afterwards.
    const bool showIdx = m_tree->ShowIdx();
    if (showIdx)
        ShowAgentCaptions(node, false);
    // Less than zero, not less or equal: a sort predicate must answer false for equal captions.
    m_tree->SortChildren(node, [](const TAgentTreeNode& a, const TAgentTreeNode& b) { return CompareNodeCaptions(&a, &b) < 0; });
    if (showIdx)
        ShowAgentCaptions(node, true);
    m_tree->NotifyNodesChanged({node});
    Agent_VST->viewport()->update();
}

// Sorts the agents inside each cluster below the focused node, at any depth of nested regions. The
// order of the clusters themselves is not changed.
void TAgentTree_Frame::SortRegionAgents()
{
    TAgentTreeNode* node = m_tree->Focused();
    if (!m_host || !node)
        return;
    std::vector<TAgentTreeNode*> clusters;
    std::vector<TAgentTreeNode*> work{node};
    while (!work.empty()) {
        TAgentTreeNode* n = work.back();
        work.pop_back();
        // The starting node is left out, so a focused cluster is not sorted by this command
        // itself, only clusters beneath it.
        if (n != node && n->Data.Kind == nkCluster)
            clusters.push_back(n);
        for (const auto& child : n->Children)
            if (child->Data.Kind == nkRegion || child->Data.Kind == nkCluster)
                work.push_back(child.get());
    }
    for (TAgentTreeNode* cluster : clusters)
        SortClusterAgents(cluster);
}

void TAgentTree_Frame::SortFocusedNode()
{
    TAgentTreeNode* node = m_tree->Focused();
    if (!m_host || !node)
        return;
    // Sorts one level by the captions as they stand. Unlike SortClusterAgents it does not take the
    // index off first, so with indexes shown they take part in the comparison.
    m_tree->SortChildren(node, [](const TAgentTreeNode& a, const TAgentTreeNode& b) { return CompareNodeCaptions(&a, &b) < 0; });
    Agent_VST->viewport()->update();
}
