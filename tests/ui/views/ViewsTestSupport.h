#pragma once
// The views wired to a real registry and tree as the main window wires them: the registry's view
// hooks reach TConsoleViews through a forwarder like the main window's, the main window is a
// plain widget and the work area is fixed. Helpers connect agents and set server and template
// states in the network's lists the worker threads would write.

#include "tests/model/TreeTestSupport.h"

#include "controls/CanvasPanelEx.h"
#include "model/AgentEntries.h"
#include "ui/views/ClusterSiteView_Form.h"
#include "ui/views/ClusterStatus_Form.h"
#include "ui/views/ConsoleViews.h"
#include "ui/views/SNMPClient_Frame.h"
#include "ui/views/SiteViewPool.h"
#include "ui/views/StaticSiteView_Form.h"
#include "ui/views/StatusView_Frame.h"
#include "ui/views/TreeViewCommands.h"
#include "ui/views/ViewGlobals.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QTest>
#include <QWidget>

#include <memory>

// The window's side of the registry: these tests build no tree frame, so only the check handler
// answers; the tiles and windows are the views' own.
class TViewsWindow : public TNoRegistryWindow {
public:
    // The main window hands this to the tree's check handler, which connects or disconnects.
    void ToggleAgentCheck(TAgentEntry& e, int, int) override
    {
        if (!e.Agent)
            return;
        if (e.Agent->Connected())
            e.Agent->Disconnect(0, true);
        else
            e.Agent->Connect();
    }
};

struct TViewModel : TTreeModel {
    QWidget Main;
    QRect Work{0, 0, 1920, 1080};
    TViewsWindow Window;
    std::unique_ptr<TConsoleViews> Views;
    std::vector<QString> Errors;
    int ButtonResets = 0;
    std::vector<TAgentEntry*> Revealed;

    explicit TViewModel(int poolCount = 0)
    {
        Settings.Agent.SiteViewBtn = true;
        Settings.Agent.StatViewBtn = true;
        Settings.StaticSiteView.StayOnTop = false;
        Views = std::make_unique<TConsoleViews>(*Registry, Tree, Settings, &Main, Links());
        Registry->SetViews(Views.get());
        Registry->SetWindow(&Window);
        Tree.OptionalAgentNodeAdded = [this](TAgentTreeNode* node) {
            TAgentEntry* entry = node->Data.AgentEntry;
            if (entry && entry->Agent && entry->Agent->Data.SiteViewShow)
                Views->AddSiteView(*entry, false, -1);
        };
        Views->CreatePool(poolCount, {});
        Main.show();
        MainWindowHidden = false;
    }
    // The main window's side as these tests see it: no tree marks, an edit goes to the agent,
    // errors, button resets and revealed nodes recorded, the work area the test's.
    TConsoleViewLinks Links()
    {
        TConsoleViewLinks links;
        links.UpdateSiteViewMarker = [](TAgentEntry&) {};
        links.UpdateStatusViewMarker = [](TAgentEntry&) {};
        links.EditAgent = [this](TVeskAgent& agent) { Views->GoToAgent(&agent); };
        links.RevealAgentNode = [this](TAgentEntry& entry) { Revealed.push_back(&entry); };
        links.ShowError = [this](const QString& c, const QString& t) { Errors.push_back(c + "|" + t); };
        links.ResetButton = [this](int) { ++ButtonResets; };
        links.OptionalWorkArea = [this] { return Work; };
        return links;
    }
    ~TViewModel()
    {
        Tree.OptionalAgentNodeAdded = nullptr;
        Registry->FreeAll();
        Registry->SetViews(nullptr);
        Registry->SetWindow(nullptr);
        Views.reset();
    }

    // A cluster with n Nagios agents named A0.. (short names S0..), each with one active template.
    TAgentTreeNode* ClusterWith(TAgentTreeNode* parent, const QString& name, int n, bool statView = true)
    {
        TAgentTreeNode* cluster = AddCluster(parent, name);
        cluster->Data.ClusterEntry->Cluster->Data.Info.ShortName = name.left(15);
        for (int i = 0; i < n; ++i) {
            TAgentData a = NewAgent(name + "_A" + QString::number(i));
            a.Info.ShortName = name.left(2) + QString::number(i);
            a.StatViewShow = statView;
            a.NagiosMon.Templates->push_back(MakeTemplate(0, true, false, {{true, "ping"}}));
            AddAgent(cluster, a);
        }
        return cluster;
    }

    static std::vector<TAgentEntry*> Agents(TAgentTree& tree, TAgentTreeNode* cluster)
    {
        TAgentEntryList list;
        tree.CollectAgents(cluster, &list, false);
        return list;
    }
    // The cluster's windows, made here where no command has needed them yet.
    TClusterStatus_Form* StatusForm(TAgentTreeNode* cluster) const { return Views->EnsureStatusForm(cluster->Data.ClusterEntry); }
    TClusterSiteView_Form* SiteForm(TAgentTreeNode* cluster) const { return Views->EnsureSiteForm(cluster->Data.ClusterEntry); }

    // A Nagios server with one host, as the server check leaves it.
    void AddServer(int32_t idx, uint8_t state, const QString& host, int32_t hostState)
    {
        auto server = std::make_shared<TNagiosServer>();
        server->Idx = idx;
        server->Active = true;
        server->State = state;
        server->Hosts.push_back(TNagiosHost{host, hostState, {}});
        Network.NagiosServerList.Add(server);
    }
    static void Bind(TAgentEntry& entry, int32_t server, const QString& host)
    {
        auto lock = entry.Agent->LockNagios();
        entry.Agent->Data.NagiosMon.Server.ServerIndex = server;
        entry.Agent->Data.NagiosMon.Server.Host = host;
    }
    static void SetTemplateStates(TAgentEntry& entry, std::initializer_list<uint8_t> states)
    {
        auto lock = entry.Agent->LockNagios();
        auto& list = *entry.Agent->Data.NagiosMon.Templates;
        std::size_t i = 0;
        for (uint8_t s : states) {
            if (i >= list.size())
                list.push_back(MakeTemplate(static_cast<int>(i), true, false, {}));
            list[i]->Active = true;
            list[i]->State = s;
            ++i;
        }
    }
};

