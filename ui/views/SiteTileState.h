#pragma once
// The site tile's refresh as a pure function: from the server state, the host state, the
// template states and the status block's error flags to the tags of the server LED, the host LED
// and the monitor cells and the tile's overall state. The tile takes the inputs as copies (the
// worker threads write them) and paints the result.

#include <array>
#include <cstdint>
#include <vector>

inline constexpr int SiteTileCells = 20;

struct TSiteTileInput {
    bool ServerFound = false;
    int ServerState = 4;  // the server's State (1 ok, 2 warning, 3 error, 4 inactive)
    int HostState = 4;    // the agent's host on the server (1 up, 3 down or unknown, 4 other)
    std::vector<int> TemplateStates; // by list position
    bool ServerError = false;
    bool HostError = false;
};

struct TSiteTileResult {
    int ServerTag = 4;
    int HostTag = 4;
    std::array<int, SiteTileCells> CellTags{}; // in: the tags shown so far
    int Overall = 4;
    bool HeaderRed = false; // the status block reports a server or host error
};

// cells: the tags shown so far; a template state outside 1..4 leaves its cell.
TSiteTileResult EvaluateNagiosTile(const TSiteTileInput& in, const std::array<int, SiteTileCells>& cells);
