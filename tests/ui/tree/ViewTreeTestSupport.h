#pragma once
// The views fixture with a real tree frame over its tree, for the tree's view commands: the frame's
// buttons are pressed as a hand does.

#include "tests/ui/views/ViewsTestSupport.h"

#include "tests/ui/tree/StandInWindowActions.h"
#include "ui/tree/AgentTreeButtons.h"
#include "ui/tree/AgentTree_Frame.h"

// The views with the agent tree frame on the main window over the same tree, wired as the main
// window wires it: the clusters' own views and the title bar's and side menu's view buttons reach
// the views' commands, the window's other commands are stand-ins. The frame is made at the first press,
// over the tree the test has built by then.
struct TViewTreeModel : TViewModel {
    using TViewModel::TViewModel;
    ~TViewTreeModel()
    {
        if (m_frame)
            m_frame->ClearTree();
        m_frame.reset();
    }

    TAgentTree_Frame& TreeFrame()
    {
        if (!m_frame) {
            m_frame = std::make_unique<TAgentTree_Frame>(Tree, Network, FrameLinks(), &Main);
            m_frame->resize(800, 600);
            m_frame->show();
        }
        return *m_frame;
    }
    // A hand's click on the tree's button, at its own rectangle.
    void Press(TTreeButton button)
    {
        ctl::TCanvasPanelEx* b = TreeFrame().ToolButton(static_cast<int>(button));
        ASSERT_TRUE(b && b->isVisible()) << TreeButtonDef(button).Name;
        QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
    }
    // What a button that the layout keeps hidden would do: the frame's action it triggers.
    void TriggerHidden(TTreeButton button)
    {
        ctl::TCanvasPanelEx* b = TreeFrame().ToolButton(static_cast<int>(button));
        ASSERT_TRUE(b && b->isHidden()) << TreeButtonDef(button).Name;
        QAction* action = TreeFrame().Action(QString::fromLatin1(TreeButtonDef(button).Name) + QStringLiteral("Click"));
        ASSERT_TRUE(action) << TreeButtonDef(button).Name;
        action->trigger();
    }

private:
    QObject m_windowActions;
    std::unique_ptr<TAgentTree_Frame> m_frame;

    TAgentTreeFrameLinks FrameLinks()
    {
        TAgentTreeFrameLinks links;
        links.ToggleClusterSiteView = [this](TClusterEntry* c) { Views->Commands().ToggleClusterSiteView(c); };
        links.ToggleClusterStatusView = [this](TClusterEntry* c) { Views->Commands().ToggleClusterStatusView(c); };
        links.InfoPanelShown = [](bool) {};
        links.Info.AgentListFileName = [] { return QString(); };
        links.Info.NodeInfoShown = [] {};
        links.Actions = StandInWindowActions(m_windowActions, {},
                                             {{QStringLiteral("Cluster_TBClick"), [this] { Views->Commands().Cluster_TBClick(); }},
                                              {QStringLiteral("SiteView_TBClick"), [this] { Views->Commands().SiteView_TBClick(); }},
                                              {QStringLiteral("StatViewAdd_TBClick"), [this] { Views->Commands().StatViewAdd_TBClick(); }},
                                              {QStringLiteral("SiteViewAdd_TBClick"), [this] { Views->Commands().SiteViewAdd_TBClick(); }}});
        return links;
    }
};
