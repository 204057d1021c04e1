#include "model/AgentTreeRebuild.h"

#include "model/AgentTree.h"

TAgentListLoadResult RebuildAgentTree(TAgentTree& tree, const std::function<void()>& freeAll,
                                      const std::function<TAgentListLoadResult()>& load)
{
    // One model reset around the whole build: the view lays the tree out once, not per node.
    struct Build {
        TAgentTree& tree;
        explicit Build(TAgentTree& t) : tree(t) { tree.BeginBuild(); }
        ~Build() { tree.EndBuild(); }
    } build(tree);
    TAgentListLoadResult result;
    if (tree.Loaded())
        tree.ClearTree();
    if (freeAll)
        freeAll();
    if (load)
        result = load();
    else
        tree.CreateDefaultTree();
    tree.SetLoaded(true);
    tree.RefreshCaptions();
    return result;
}
