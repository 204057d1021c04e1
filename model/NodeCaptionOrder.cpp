/*
 * Orders tree nodes by the UTF-8 bytes of their captions, folding only ASCII letters, so the
 * result does not depend on the locale.
 */
#include "model/NodeCaptionOrder.h"

#include "model/AgentTreeNode.h"

#include <algorithm>

namespace {

unsigned char FoldAscii(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return u >= 'a' && u <= 'z' ? static_cast<unsigned char>(u - 'a' + 'A') : u;
}

} // namespace

int CompareAsciiNoCase(const QByteArray& a, const QByteArray& b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned char x = FoldAscii(a[i]);
        const unsigned char y = FoldAscii(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    // With a common prefix the shorter text comes first: "Web" sorts before "web1", and "Web"
    // equals "WEB".
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

int CompareNodeCaptions(const TAgentTreeNode* a, const TAgentTreeNode* b)
{
    if (!a || !b)
        return 0;
    return CompareAsciiNoCase(a->Data.Caption.toUtf8(), b->Data.Caption.toUtf8());
}
