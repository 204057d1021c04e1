#pragma once
// The agent tree frame as the console makes it: over the tree of a model it does not own, with
// every link and action of the main window wired (here to recorders), and the builds run the way
// the session runs them (BeginReload, the rebuild, EndReload).

#include "tests/model/TreeTestSupport.h"

#include "model/AgentEntries.h"
#include "model/AgentTreeRebuild.h"
#include "tests/ui/tree/StandInWindowActions.h"
#include "ui/tree/AgentTreeModel.h"
#include "ui/tree/AgentTree_Frame.h"

#include <QObject>
#include <QStringList>
#include <QTest>
#include <QTreeView>

#include <vector>

struct TTreeFrame : TTreeModel {
    // What the links were asked: "site:<cluster>" / "status:<cluster>", and the panel's states.
    QStringList Toggled;
    std::vector<bool> InfoStored;
    QString AgentListFile = QStringLiteral("/data/CurrAgentList.xml");
    int NodeInfoShown = 0;
    // The window's commands triggered, by their handlers' names.
    QStringList WindowCommands;
    QObject WindowActionOwner;
    TAgentTree_Frame Frame{Tree, Network, Links()};

    ~TTreeFrame() { Frame.ClearTree(); }

    // Builds the tree anew: the default tree without load, or what load reads.
    TAgentListLoadResult Reload(const std::function<TAgentListLoadResult()>& load = {})
    {
        Frame.BeginReload();
        const TAgentListLoadResult result = RebuildAgentTree(Tree, [this] { Registry->FreeAll(); }, load);
        Frame.EndReload();
        return result;
    }

    // A click of the operator's on the node's row, on its "Config" cell (clear of the check box).
    void ClickRow(const TAgentTreeNode* node)
    {
        const QModelIndex index = Frame.Model().IndexOf(const_cast<TAgentTreeNode*>(node)).siblingAtColumn(3);
        Frame.Agent_VST->scrollTo(index);
        QTest::mouseClick(Frame.Agent_VST->viewport(), Qt::LeftButton, {}, Frame.Agent_VST->visualRect(index).center());
    }

private:
    TAgentTreeFrameLinks Links()
    {
        TAgentTreeFrameLinks links;
        links.ToggleClusterSiteView = [this](TClusterEntry* c) { Toggled << "site:" + c->Cluster->Data.Info.Name; };
        links.ToggleClusterStatusView = [this](TClusterEntry* c) { Toggled << "status:" + c->Cluster->Data.Info.Name; };
        links.InfoPanelShown = [this](bool shown) { InfoStored.push_back(shown); };
        links.Info.AgentListFileName = [this] { return AgentListFile; };
        links.Info.NodeInfoShown = [this] { ++NodeInfoShown; };
        links.Actions = StandInWindowActions(WindowActionOwner, [this](const QString& name) { WindowCommands << name; });
        return links;
    }
};
