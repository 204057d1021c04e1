/*
 * The tile is worked out as a chain of server, host and template cells, where each link is looked
 * at only if the one before it was in state 1 or 2. Where the chain breaks, the cells that have a
 * template turn grey (4), and a link that was not reached keeps its default tag of 4. The links
 * gather their flags in one set, and the worst flag in it decides the overall state.
 */
#include "ui/views/SiteTileState.h"

#include <algorithm>

namespace {

constexpr unsigned FlagError = 2;
constexpr unsigned FlagWarning = 4;
constexpr unsigned FlagOk = 8;

// Tag and flag of a server or host state; false when the walk stops here.
bool TakeLinkState(int state, bool errorFlag, int& tag, unsigned& flags)
{
    switch (state) {
    case 1:
        tag = 1;
        flags |= FlagOk;
        return true;
    case 2:
        tag = 2;
        flags |= FlagWarning;
        return true;
    case 3:
        tag = 3;
        flags |= FlagError;
        return false;
    default:
        // A state outside 1..3 ends the walk, but without the error flag it adds no flag: server 1
        // and host 4 leave only FlagOk, so the overall state is 1 over grey cells.
        if (errorFlag) {
            tag = 3;
            flags |= FlagError;
        } else {
            tag = 4;
        }
        return false;
    }
}

} // namespace

TSiteTileResult EvaluateNagiosTile(const TSiteTileInput& in, const std::array<int, SiteTileCells>& cells)
{
    TSiteTileResult out;
    out.CellTags = cells;
    // Templates beyond the twentieth are ignored. Cells beyond the last template keep the tag
    // passed in, even when the others turn grey.
    const int templates = std::min<int>(static_cast<int>(in.TemplateStates.size()), SiteTileCells);
    const auto greyCells = [&] {
        for (int i = 0; i < templates; ++i)
            out.CellTags[static_cast<std::size_t>(i)] = 4;
    };
    unsigned flags = 0;
    bool goOn = in.ServerFound && TakeLinkState(in.ServerState, in.ServerError, out.ServerTag, flags);
    if (!goOn)
        greyCells();
    if (goOn) {
        goOn = TakeLinkState(in.HostState, in.HostError, out.HostTag, flags);
        if (!goOn)
            greyCells();
    }
    if (goOn) {
        for (int i = 0; i < templates; ++i) {
            const int state = in.TemplateStates[static_cast<std::size_t>(i)];
            int& tag = out.CellTags[static_cast<std::size_t>(i)];
            switch (state) {
            case 1:
                tag = 1;
                flags |= FlagOk;
                break;
            case 2:
                tag = 2;
                flags |= FlagWarning;
                break;
            case 3:
                tag = 3;
                flags |= FlagError;
                break;
            case 4:
                tag = 4;
                break;
            default:
                break;
            }
        }
    }
    // The worst flag wins: server 1, host 2 and a template in state 3 give 8 + 4 + 2 = 14, so the
    // overall state is 3.
    if (flags & FlagError)
        out.Overall = 3;
    else if (flags & FlagWarning)
        out.Overall = 2;
    else if (flags & FlagOk)
        out.Overall = 1;
    else
        out.Overall = 4;
    out.HeaderRed = in.ServerError || in.HostError;
    return out;
}
