/*
 * Builds the agent tree's view over the shared node tree and keeps the two in step. Signals run
 * both ways: the model asks for focus and expansion, and the view reports its current row and each
 * opened or closed row, which go into the tree's focus and the node records. A rebuild must be
 * framed by BeginReload and EndReload, which share m_building; between them the view's expansion
 * signals leave the records alone. EndReload then puts the recorded expansion back, makes the root
 * current and calls the hooks for clusters with automatic views.
 */
#include "ui/tree/AgentTree_Frame.h"

#include "common/AppEnv.h"
#include "common/DateTime.h"
#include "common/RequiredHook.h"
#include "ui/ItemTextWidth.h"
#include "ui/tree/AgentTreeButtons.h"
#include "ui/tree/AgentTreeColumnLayout.h"
#include "ui/tree/AgentTreeToolbar.h"
#include "ui/tree/AgentTreeInfo_Panel.h"

#include "model/AgentEntries.h"
#include "ui/tree/AgentTreeDelegate.h"
#include "ui/tree/AgentTreeModel.h"
#include "ui/tree/AgentTreeView.h"

#include <QDateTime>
#include <QHeaderView>
#include <QSplitter>
#include <QTreeView>
#include <QVBoxLayout>

// The hooks are checked in the initialiser list, before any child widget exists. m_model is built
// from m_tree, so m_tree must stay declared ahead of it. Only single members of links are moved
// from, which leaves links.Actions whole for CreateActions at the end.
TAgentTree_Frame::TAgentTree_Frame(TAgentTree& tree, TNetworkState& network, TAgentTreeFrameLinks links,
                                   QWidget* parent)
    : QWidget(parent), m_tree(&tree), m_network(network),
      m_toggleClusterSiteView(Required(std::move(links.ToggleClusterSiteView), "the tree's ToggleClusterSiteView")),
      m_toggleClusterStatusView(Required(std::move(links.ToggleClusterStatusView), "the tree's ToggleClusterStatusView")),
      m_infoPanelShown(Required(std::move(links.InfoPanelShown), "the tree's InfoPanelShown")),
      m_model(std::make_unique<TAgentTreeModel>(*m_tree))
{
    setObjectName("AgentTree_Frame");
    // Both pointers name one view: m_view gives access to ShownRows, which the QTreeView type of
    // Agent_VST lacks. Drops are refused until SetHost has been called and the tree is loaded.
    Agent_VST = m_view = new TAgentTreeView([this] { return m_host && m_tree->Loaded(); },
                                            [this](TAgentTreeNode* target, TDropMode mode) { Agent_VSTDragDrop(target, mode); }, this);
    Agent_VST->setObjectName("Agent_VST");
    // The model goes in before the header and selection set-up below: the header has no sections
    // without it, and setModel replaces the selection model that currentChanged is connected to.
    Agent_VST->setModel(m_model.get());
    m_model->SetShownRows([this] { return m_view->ShownRows(); });
    m_delegate = new TAgentTreeDelegate(*m_model, this);
    Agent_VST->setItemDelegate(m_delegate);
    Agent_VST->setSelectionBehavior(QAbstractItemView::SelectRows);
    Agent_VST->setRootIsDecorated(true);
    Agent_VST->setUniformRowHeights(true);
    QPalette palette = Agent_VST->palette();
    palette.setColor(QPalette::Base, QColor(0xE6, 0xEA, 0xF2));
    // The highlight is alike in the active and inactive groups because TAgentTreeView limits
    // repainting to the selected rows on a window activation only while both groups are equal.
    palette.setColor(QPalette::Highlight, QColor(0x00, 0x80, 0xC0));
    palette.setColor(QPalette::Inactive, QPalette::Highlight, QColor(0x00, 0x80, 0xC0));
    Agent_VST->setPalette(palette);
    QHeaderView* header = Agent_VST->header();
    header->setSectionsMovable(true);
    header->setStretchLastSection(false);
    // The stretch is tied to the logical last column, so it stays with that column when the
    // operator drags it elsewhere; stretchLastSection would stretch whichever stands last.
    header->setSectionResizeMode(TAgentTree::ColumnCount - 1, QHeaderView::Stretch);
    header->resizeSection(0, 485);
    header->resizeSection(1, 60);
    Info_Splitter = new QSplitter(Qt::Vertical, this);
    Info_Splitter->setObjectName(QStringLiteral("Info_Splitter"));
    Info_Splitter->setChildrenCollapsible(false);
    Info_Panel = new TAgentTreeInfo_Panel(m_network, [this] { return static_cast<const TAgentTreeNode*>(m_tree->Focused()); },
                                          std::move(links.Info));
    Info_Splitter->addWidget(Agent_VST);
    Info_Splitter->addWidget(Info_Panel);
    Info_Splitter->setStretchFactor(0, 3);
    Info_Splitter->setStretchFactor(1, 1);
    m_columns = new TAgentTreeColumnLayout(header, Platform::CurrentUserRegistry(), GetRegistryKey(), this);
    m_columns->SetContentWidth([this](int column) { return ColumnContentWidth(column); });

    connect(m_model.get(), &TAgentTreeModel::FocusRequested, this, [this](const QModelIndex& index, bool centre) {
        if (!index.isValid())
            return;
        // A press makes its row current before it selects: scrolling or moving the current row
        // here would put the selection, a drag or a double click on another row than the one
        // under the pointer.
        if (m_model->NodeOf(Agent_VST->currentIndex()) != m_model->NodeOf(index))
            Agent_VST->setCurrentIndex(index);
        if (centre)
            Agent_VST->scrollTo(index, QAbstractItemView::PositionAtCenter);
    });
    connect(m_model.get(), &TAgentTreeModel::ExpandIndex, this, [this](const QModelIndex& index, bool expand, bool recursive) {
        if (!index.isValid())
            return;
        // Recursion applies to expanding only; a collapse closes just this row, and the view
        // remembers which rows below it were open.
        if (expand && recursive)
            Agent_VST->expandRecursively(index);
        else if (expand)
            Agent_VST->expand(index);
        else
            Agent_VST->collapse(index);
    });
    connect(Agent_VST->selectionModel(), &QItemSelectionModel::currentChanged, this,
        [this](const QModelIndex& current) {
            // The focus is set first, since the info panel asks the tree for its focused node when
            // it refreshes.
            m_tree->SetFocused(m_model->NodeOf(current));
            Info_Panel->ShowNodeInfo();
        });
    // A click on the row that is already current raises no currentChanged, so the panel is
    // refreshed from here as well.
    connect(Agent_VST, &QTreeView::clicked, this, [this] { Info_Panel->ShowNodeInfo(); });
    SetupEditing();
    // Only the operator's expanding counts; the build's own scrolling opens parents on its way.
    auto remember = [this](const QModelIndex& index, int expanded) {
        if (m_building)
            return;
        if (TAgentTreeNode* node = m_model->NodeOf(index))
            node->Data.Expanded = expanded;
    };
    connect(Agent_VST, &QTreeView::expanded, this, [remember](const QModelIndex& i) { remember(i, 1); });
    connect(Agent_VST, &QTreeView::collapsed, this, [remember](const QModelIndex& i) { remember(i, 0); });
    // The actions come before the bars, which need them by handler name through RequiredAction.
    CreateActions(links.Actions);
    // After the focus handling above, which the side menu follows.
    CreateToolbar();
}

TAgentTree_Frame::~TAgentTree_Frame()
{
    // m_model dies before the QWidget base deletes the child view, so each lets go of the other
    // here: the model drops its callback into the view, and the view drops its model.
    m_model->SetShownRows({});
    Agent_VST->setModel(nullptr);
}

void TAgentTree_Frame::SetInfoPanelVisible(bool show)
{
    Info_Panel->setVisible(show);
    // The wish is kept apart from the widget's own visibility, which is also false while a parent
    // is hidden.
    m_infoShown = show;
    SetToggleButton(TTreeButton::ShowInfo, show);
    m_infoPanelShown(show);
}

int TAgentTree_Frame::ColumnContentWidth(int column) const
{
    if (column == 0) {
        // Network, region, cluster and agent each take one step of indentation; the name is bold
        // beside the check box and the light with the agent's icon.
        QFont bold = Agent_VST->font();
        bold.setBold(true);
        // With an indentation of 20 pixels this is 4 * 20 = 80 plus the width of twenty bold "n"
        // with check box and icon.
        return 4 * Agent_VST->indentation()
            + ui::ItemTextWidth(*Agent_VST, QString(20, QLatin1Char('n')), bold,
                QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration,
                TAgentTreeModel::Column0IconSize);
    }
    // The sample time has two digits in its day, month, hour, minute and second, so no field is
    // measured short.
    if (column == 4 || column == 5)
        return ui::ItemTextWidth(*Agent_VST,
            TAgentTree::CellTimeText(DateTimeFromQDateTime(QDateTime(QDate(2026, 12, 28), QTime(23, 58, 58)))),
            Agent_VST->font());
    return 0;
}

void TAgentTree_Frame::LoadColumnLayout()
{
    m_columns->LoadColumnLayout();
}

void TAgentTree_Frame::SaveColumnLayout()
{
    m_columns->SaveColumnLayout();
}

void TAgentTree_Frame::InitTree()
{
    // Clearing the loaded flag also makes the view refuse drops.
    m_tree->SetLoaded(false);
    Top_Panel->LayoutLeftGroup();
    ShowSideMenu(false);
}

void TAgentTree_Frame::ApplyExpanded()
{
    // The build told the view nothing, so every node gets its state here, once, while the view's
    // layout is still pending: a Nagios agent opens with its template nodes unless it was added
    // collapsed, request nodes hold nothing to open.
    for (TAgentTreeNode* node : m_tree->DisplayOrder()) {
        bool expand = node->Data.Expanded != 0;
        switch (node->Data.Kind) {
        case nkRequest:
            continue;
        case nkTemplate:
            if (node->Children.empty())
                continue;
            // A template node with children opens whatever its record says, while an agent follows
            // its record.
            expand = true;
            break;
        case nkAgent:
            if (node->Children.empty())
                continue;
            break;
        default:
            break;
        }
        // The record survives the call: a template stored as 0 is opened in the view and still
        // reads 0 afterwards.
        const int expanded = node->Data.Expanded;
        Agent_VST->setExpanded(m_model->IndexOf(node), expand);
        node->Data.Expanded = expanded;
    }
}

void TAgentTree_Frame::BeginReload()
{
    // Stays set until EndReload; without that call the operator's expanding would no longer be
    // recorded.
    m_building = true;
}

void TAgentTree_Frame::EndReload()
{
    // Runs while m_building is still set, so opening rows here is not taken for the operator's
    // doing.
    ApplyExpanded();
    m_building = false;
    if (TAgentTreeNode* root = m_tree->FirstNode()) {
        const QModelIndex index = m_model->IndexOf(root);
        // Goes through currentChanged, which moves the tree's focus to the root and refreshes the
        // info panel.
        Agent_VST->setCurrentIndex(index);
        Agent_VST->scrollTo(index, QAbstractItemView::PositionAtCenter);
    }
    Agent_VST->viewport()->update();
    for (TAgentTreeNode* node : m_tree->DisplayOrder()) {
        // ClusterEntry is read for cluster nodes only; an entry without its Cluster is passed
        // over. The two flags are independent, so a cluster with both gets both hooks, site view
        // first.
        TClusterEntry* cluster = node->Data.Kind == nkCluster ? node->Data.ClusterEntry : nullptr;
        if (!cluster || !cluster->Cluster)
            continue;
        if (cluster->Cluster->Data.SiteAuto)
            m_toggleClusterSiteView(cluster);
        if (cluster->Cluster->Data.StatAuto)
            m_toggleClusterStatusView(cluster);
    }
}

void TAgentTree_Frame::ClearTree()
{
    m_tree->ClearTree();
}

// The shutdown's variant of ClearTree, which by itself leaves the stored column layout untouched.
void TAgentTree_Frame::FinalizeTree()
{
    SaveColumnLayout();
    m_tree->ClearTree();
}
