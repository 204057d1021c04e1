// The main window's side of the agent tree's marks and tool buttons: what the views ask of the
// tree, the button-reset message, a site tile's connect button and the tree frame's header.
#include "console/SnmpClientMain_Form.h"

#include "console/ConsoleTreeHost.h"
#include "model/AgentEntries.h"
#include "model/AgentRegistry.h"
#include "model/AgentTree.h"
#include "model/AgentTreeState.h"
#include "ui/tree/AgentTreeModel.h"
#include "ui/tree/AgentTreeButtons.h"
#include "ui/tree/AgentTree_Frame.h"
#include "ui/views/ConsoleViews.h"
#include "ui/views/StaticSiteView_Form.h"
#include "ui/views/TreeViewCommands.h"

#include <QTreeView>

TConsoleViewLinks TSnmpClientMain_Form::ViewLinks()
{
    TConsoleViewLinks links;
    // Only an entry still in the list is marked; the registry's index tells.
    links.UpdateSiteViewMarker = [this](TAgentEntry& entry) {
        if (Registry().FindListedEntry(&entry))
            TreeState().UpdateSiteViewMarker(entry, entry.SiteTile != nullptr, m_views->StaticView().AgentEntry == &entry);
    };
    links.UpdateStatusViewMarker = [this](TAgentEntry& entry) {
        if (Registry().FindListedEntry(&entry) && entry.Agent)
            TreeState().UpdateStatusViewMarker(entry, entry.Agent->Data.StatViewShow);
    };
    links.EditAgent = [this](TVeskAgent& agent) { m_treeFrame->EditAgent(agent); };
    links.RevealAgentNode = [this](TAgentEntry& entry) {
        if (TAgentTreeNode* node = m_tree->FindAgentNode(&entry)) {
            const QModelIndex index = m_treeFrame->Model().IndexOf(node);
            m_treeFrame->Agent_VST->setCurrentIndex(index);
            m_treeFrame->Agent_VST->scrollTo(index, QAbstractItemView::PositionAtCenter);
        }
    };
    links.ShowError = [this](const QString& caption, const QString& text) { ShowError(caption, text); };
    // The view commands name their two buttons 0 (status views) and 1 (site views).
    links.ResetButton = [this](int button) {
        m_treeHost->PostToolButtonReset(static_cast<int>(button == 0 ? TTreeButton::Cluster : TTreeButton::SiteView));
    };
    return links;
}

void TSnmpClientMain_Form::ResetToolButton(TStatusValue button)
{
    if (button >= 0 && button < TreeButtonCount)
        m_treeFrame->ResetToolButton(static_cast<int>(button));
}

void TSnmpClientMain_Form::ToggleAgentCheck(TAgentEntry& entry, int, int)
{
    m_treeFrame->ToggleAgentCheck(entry);
}

// The tree frame's title bar repaints with what the tree now holds; nothing without a tree frame.
void TSnmpClientMain_Form::RefreshNetworkLabel()
{
    if (m_treeFrame)
        m_treeFrame->RefreshNetworkLabel();
}
