// The agent tree frame's commands as actions, each named after the handler that is its slot: the
// title bar's and the side menu's buttons, the menu bar's entries and the keys trigger them. Here
// too the "Tree" menu's expand, collapse and move commands and the menus' sorts.
#include "ui/tree/AgentTree_Frame.h"

#include "common/RequiredHook.h"
#include "ui/tree/AgentTreeButtons.h"
#include "ui/tree/AgentTreeHost.h"
#include "ui/NamedAction.h"

#include <QKeySequence>

#include <stdexcept>
#include <string>

namespace {

QString HandlerOf(TTreeButton button)
{
    return QString::fromLatin1(TreeButtonDef(button).Name) + QStringLiteral("Click");
}

TAgentTreeNode* RootOf(TAgentTree& tree)
{
    return tree.Empty() ? nullptr : tree.FirstNode();
}

// The wait window over the main window while work runs, hidden again also when it fails;
// without a host nothing runs.
template <typename Work>
void UnderWait(IAgentTreeHost* host, Work&& work)
{
    if (!host)
        return;
    struct THide {
        IAgentTreeHost* Host;
        ~THide() { Host->ShowEditWait(false); }
    };
    host->ShowEditWait(true);
    const THide hide{host};
    work();
}

} // namespace

void TAgentTree_Frame::CreateActions(const TAgentTreeWindowActions& window)
{
    const auto add = [this](const QString& handler, const QString& text, auto slot) {
        m_actions.emplace(handler, MakeNamedAction(this, handler, text, slot));
        return m_actions.at(handler);
    };
    // A button's action shows the button's hint, or what the menus call it where they offer it.
    const auto button = [&](TTreeButton b, auto slot, const char* menuText = nullptr) {
        add(HandlerOf(b), QString::fromLatin1(menuText ? menuText : TreeButtonDef(b).Hint), slot);
    };
    using F = TAgentTree_Frame;
    using B = TTreeButton;
    button(B::Expand, &F::Expand_TBClick);
    button(B::Collapse, &F::Collapse_TBClick);
    button(B::Connect, &F::Connect_TBClick);
    button(B::Disconnect, &F::Disconnect_TBClick);
    button(B::ResetError, &F::ResetError_TBClick);
    button(B::Add, &F::Add_TBClick);
    button(B::Edit, &F::Edit_TBClick, "Edit");
    button(B::Del, &F::Del_TBClick);
    button(B::Map, &F::Map_TBClick);
    button(B::ShowInfo, &F::ShowInfo_TBClick);
    button(B::Log, &F::Log_TBClick);
    button(B::Settings, &F::Settings_TBClick);
    button(B::Help, &F::Help_TBClick);
    button(B::Info, &F::Info_TBClick);
    button(B::Exit, &F::Exit_TBClick);
    button(B::Minimize, &F::Minimize_TBClick);
    button(B::Rdp, &F::Rdp_TBClick);
    button(B::Tv, &F::Tv_TBClick);
    button(B::Duplicate, &F::Duplicate_TBClick);
    add(QStringLiteral("ExpandTree1Click"), QStringLiteral("Expand Tree"), &F::ExpandTree1Click);
    add(QStringLiteral("CollapseTree1Click"), QStringLiteral("Collapse Tree"), &F::CollapseTree1Click);
    add(QStringLiteral("ExpandNode1Click"), QStringLiteral("Expand Node"), &F::ExpandNode1Click);
    add(QStringLiteral("CollapseNode1Click"), QStringLiteral("Collapse Node"), &F::CollapseNode1Click);
    add(QStringLiteral("pmiRegionSortClick"), QStringLiteral("Sort"), &F::pmiRegionSortClick);
    add(QStringLiteral("pmiRegionSortClusterClick"), QStringLiteral("Sort Agents"), &F::pmiRegionSortClusterClick);
    add(QStringLiteral("pmiClusterSortClick"), QStringLiteral("Sort Agents"), &F::pmiClusterSortClick);
    // The moves' keys act anywhere in the main window, with no menu open: their actions belong to
    // the frame, which is always on it, as well as to the menu.
    const std::pair<QAction*, QKeySequence> moves[] = {
        {add(QStringLiteral("MoveNodeUP1Click"), QStringLiteral("Move Node Up"), &F::MoveNodeUP1Click), QKeySequence(Qt::CTRL | Qt::Key_U)},
        {add(QStringLiteral("MoveNodeDown1Click"), QStringLiteral("Move Node Down"), &F::MoveNodeDown1Click), QKeySequence(Qt::CTRL | Qt::Key_D)},
    };
    for (const auto& [action, key] : moves) {
        action->setShortcut(key);
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
    }

    for (const TAgentTreeWindowAction& w : AgentTreeWindowActionList) {
        QAction* action = Required(window.*w.Member, w.Handler);
        if (action->objectName() != QLatin1String(w.Handler))
            throw std::invalid_argument(std::string(w.Handler) + " is named " + action->objectName().toStdString());
        m_actions.emplace(action->objectName(), action);
    }
}

QAction* TAgentTree_Frame::Action(const QString& handler) const
{
    const auto it = m_actions.find(handler);
    return it == m_actions.end() ? nullptr : it->second;
}

QAction* TAgentTree_Frame::RequiredAction(const char* handler) const
{
    return Required(Action(QString::fromLatin1(handler)), handler);
}

void TAgentTree_Frame::ToolButtonClick(TTreeButton button)
{
    if (QAction* action = Action(HandlerOf(button)))
        action->trigger();
}

void TAgentTree_Frame::ExpandTree1Click()
{
    if (TAgentTreeNode* root = RootOf(*m_tree))
        SetSubtreeExpanded(root, true);
}

void TAgentTree_Frame::CollapseTree1Click()
{
    if (TAgentTreeNode* root = RootOf(*m_tree))
        SetSubtreeExpanded(root, false);
}

void TAgentTree_Frame::ExpandNode1Click()
{
    if (TAgentTreeNode* node = m_tree->Focused())
        SetSubtreeExpanded(node, true);
}

void TAgentTree_Frame::CollapseNode1Click()
{
    if (TAgentTreeNode* node = m_tree->Focused())
        SetSubtreeExpanded(node, false);
}

void TAgentTree_Frame::MoveNodeUP1Click()
{
    MoveFocusedNode(true);
}

void TAgentTree_Frame::MoveNodeDown1Click()
{
    MoveFocusedNode(false);
}

void TAgentTree_Frame::pmiRegionSortClick()
{
    UnderWait(m_host, [this] { SortFocusedNode(); });
}

void TAgentTree_Frame::pmiRegionSortClusterClick()
{
    UnderWait(m_host, [this] { SortRegionAgents(); });
}

void TAgentTree_Frame::pmiClusterSortClick()
{
    UnderWait(m_host, [this] { SortClusterAgents(); });
}
