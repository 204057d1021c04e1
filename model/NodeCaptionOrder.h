#pragma once
// The order of the agent tree's sort: captions compared byte by byte in UTF-8, with only the
// ASCII letters folded (a to z equal A to Z), so the order is the same on every locale. Free
// functions; any thread.

#include <QByteArray>

struct TAgentTreeNode;

// Below 0, 0 or above 0; on a common prefix the shorter sorts first.
int CompareAsciiNoCase(const QByteArray& a, const QByteArray& b);
// The nodes' captions; 0 when either node is missing.
int CompareNodeCaptions(const TAgentTreeNode* a, const TAgentTreeNode* b);
