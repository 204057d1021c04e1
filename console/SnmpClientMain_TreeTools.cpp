// The main window's side of the agent tree's tool buttons: the button-reset message, a site
// tile's connect button and the tree frame's header.
#include "console/SnmpClientMain_Form.h"

#include "console/ConsoleTreeHost.h"
#include "model/AgentEntries.h"
#include "ui/tree/AgentTreeButtons.h"
#include "ui/tree/AgentTree_Frame.h"
#include "ui/views/ConsoleViews.h"
#include "ui/views/TreeViewCommands.h"

void TSnmpClientMain_Form::SetupTreeTools()
{
    // The view commands name their two buttons 0 (status views) and 1 (site views).
    m_views->Commands().ResetButton = [this](int button) {
        m_treeHost->PostToolButtonReset(static_cast<int>(button == 0 ? TTreeButton::Cluster : TTreeButton::SiteView));
    };
}

void TSnmpClientMain_Form::ResetToolButton(TStatusValue button)
{
    if (button >= 0 && button < TreeButtonCount)
        m_treeFrame->ResetToolButton(static_cast<int>(button));
}

void TSnmpClientMain_Form::ToggleAgentCheck(TAgentEntry& entry, int, int)
{
    m_treeFrame->ToggleAgentCheck(&entry);
}

// The tree frame's header repaints with what the tree now holds; nothing without a tree frame.
void TSnmpClientMain_Form::RefreshNetworkLabel()
{
    if (m_treeFrame)
        m_treeFrame->update();
}
