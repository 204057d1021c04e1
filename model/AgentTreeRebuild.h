#pragma once
// The agent tree built anew in one build, the way every reader of the agent list does it: the
// session's start and import (and the tree frame's tests and benchmark, which build as it does).
// Window thread only.

#include "model/AgentListFile.h"

#include <functional>

class TAgentTree;

// Clears a loaded tree, frees the agents (freeAll), then reads the list with load or, without
// it, makes the default tree; the observer hears of one build. What load returned.
TAgentListLoadResult RebuildAgentTree(TAgentTree& tree, const std::function<void()>& freeAll,
                                      const std::function<TAgentListLoadResult()>& load);
