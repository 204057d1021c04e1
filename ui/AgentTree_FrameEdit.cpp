/*
 * Gives the frame's add, edit, delete, duplicate, move and sort commands bodies that do nothing,
 * so calling them leaves the tree as it was.
 */
#include "ui/AgentTree_Frame.h"

#include "ui/AgentTreeHost.h"

// Placeholder bodies; the editing commands are being written.
void TAgentTree_Frame::Add_TBClick() {}
void TAgentTree_Frame::AddNode() {}
void TAgentTree_Frame::Edit_TBClick() {}
void TAgentTree_Frame::EditAgent(TVeskAgent*) {}
void TAgentTree_Frame::EditNode(TAgentTreeNode*, int) {}
void TAgentTree_Frame::EditTemplate(TNagiosTemplate*, TAgentTreeNode*) {}
void TAgentTree_Frame::Del_TBClick() {}
void TAgentTree_Frame::DeleteSelected() {}
void TAgentTree_Frame::DeleteSubtree(TAgentTreeNode*) {}
void TAgentTree_Frame::Duplicate_TBClick() {}
// The result is null and the entry reference keeps whatever the caller put in it, so neither may
// be used as a new node.
TAgentTreeNode* TAgentTree_Frame::AddAgentToCluster(TAgentTreeNode*, TAgentData&, TAgentEntry*&) { return nullptr; }
void TAgentTree_Frame::MoveFocusedNode(bool) {}
void TAgentTree_Frame::SortClusterAgents(TAgentTreeNode*) {}
void TAgentTree_Frame::SortRegionAgents() {}
void TAgentTree_Frame::SortFocusedNode() {}
