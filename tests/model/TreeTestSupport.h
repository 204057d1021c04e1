#pragma once
// Helpers of the agent tree, registry and agent list tests: a fresh model (a network of its own,
// default settings) with a registry and a tree wired together, and a builder for agent records
// with templates and requests.

#include "model/NetworkState.h"
#include "model/ModelInit.h"
#include "common/Settings.h"
#include "model/AgentRegistry.h"
#include "model/AgentTree.h"

#include <memory>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

struct TTreeModel {
    TNetworkState Network;
    TSettings Settings = DefaultSettings(1, QString());
    std::unique_ptr<TAgentRegistry> Registry;
    TAgentTree Tree;

    TTreeModel()
    {
        InitNetworkData(Network.NetworkData);
        AppClosing.store(false);
        Registry = std::make_unique<TAgentRegistry>(Network, Settings, 1);
        Registry->SetTree(&Tree);
        Tree.SetFactory(Registry.get());
    }
    ~TTreeModel()
    {
        Tree.SetObserver(nullptr);
        Tree.ClearTree();
        Registry.reset();
        AppClosing.store(false);
    }

    TAgentTreeNode* Root() { return Tree.Empty() ? Tree.AddNetworkRoot() : Tree.FirstNode(); }

    TAgentTreeNode* AddRegion(TAgentTreeNode* parent, const QString& name)
    {
        TRegionData r = Registry->NewRegionData();
        r.Info.Name = name;
        return Tree.AddRegionNode(parent, Registry->CreateRegion(r), 1);
    }
    TAgentTreeNode* AddCluster(TAgentTreeNode* parent, const QString& name)
    {
        TClusterData c = Registry->NewClusterData();
        c.Info.Name = name;
        return Tree.AddClusterNode(parent, Registry->CreateCluster(c), 1);
    }
    TAgentTreeNode* AddAgent(TAgentTreeNode* cluster, TAgentData a)
    {
        return Tree.AddAgentNode(cluster, Registry->CreateAgent(a, cluster->Data.ClusterEntry), 1);
    }
    TAgentData NewAgent(const QString& name, uint8_t protocol = apNagios)
    {
        TAgentData a = Registry->NewAgentData();
        a.Info.Name = name;
        a.Protocol = protocol;
        return a;
    }
};

// A template with requests (service names; an empty name gives a request without service).
inline TNagiosTemplateRef MakeTemplate(int index, bool active, bool listRequests, std::initializer_list<std::pair<bool, QString>> requests)
{
    TNagiosTemplateRef t = NewNagiosTemplate(index);
    t->Active = active;
    t->ListRequestsInTree = listRequests;
    for (const auto& [requestActive, service] : requests) {
        TNagiosRequestRef r = NewNagiosRequest(t.get());
        r->Active = requestActive;
        r->Service = service;
        r->Name = service.isEmpty() ? QStringLiteral("none") : service;
        t->Requests->push_back(r);
    }
    return t;
}
