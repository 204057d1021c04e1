// The main window's side of the agent tree's tool buttons, side menu and launches.
#include "console/SnmpClientMain_Form.h"

#include "common/LogMessage.h"
#include "console/MapApp.h"
#include "model/AgentEntries.h"
#include "model/AgentRegistry.h"
#include "platform/ProgramStart.h"
#include "platform/StatusSink.h"
#include "ui/tree/AgentTreeButtons.h"
#include "ui/tree/AgentTree_Frame.h"
#include "ui/views/ConsoleViews.h"
#include "ui/views/TreeViewCommands.h"

void TSnmpClientMain_Form::SetupTreeTools()
{
    // The view commands name their two buttons 0 (status views) and 1 (site views).
    m_views->Commands().ResetButton = [this](int button) {
        PostToolButtonReset(static_cast<int>(button == 0 ? TTreeButton::Cluster : TTreeButton::SiteView));
    };
}

void TSnmpClientMain_Form::ConnectFocusedAgents(bool connect)
{
    Registry().ConnectFocusedAgents(connect);
}

void TSnmpClientMain_Form::ResetFocusedAgentResults()
{
    Registry().ResetFocusedAgentResults();
}

void TSnmpClientMain_Form::ConnectAgentById(int32_t index)
{
    Registry().ConnectAgentById(index, true);
}

void TSnmpClientMain_Form::DisconnectAgentById(int32_t index)
{
    Registry().DisconnectAgentById(index, 0, true);
}

TTreeViewCommands& TSnmpClientMain_Form::ViewCommands()
{
    return m_views->Commands();
}

void TSnmpClientMain_Form::StartMapApp()
{
    if (!::StartMapApp(Settings().General.WendlorApp) && MapAppPresent)
        LogMessage(QStringLiteral("The map application could not be started: ") + Settings().General.WendlorApp, LOG_WARNING);
}

void TSnmpClientMain_Form::MinimizeMainWindow()
{
    showMinimized();
}

void TSnmpClientMain_Form::PostToolButtonReset(int button)
{
    // Posted, so that the look is reset once the click's handling has finished.
    StatusSink().Post(ST_BUTTON_RESET, button);
}

void TSnmpClientMain_Form::ResetToolButton(TStatusValue button)
{
    if (button >= 0 && button < TreeButtonCount)
        m_treeFrame->ResetToolButton(static_cast<int>(button));
}

void TSnmpClientMain_Form::ToggleAgentCheck(TAgentEntry& entry, int, int)
{
    m_treeFrame->ToggleAgentCheck(entry);
}

// The tree frame's header repaints with what the tree now holds; nothing without a tree frame.
void TSnmpClientMain_Form::RefreshNetworkLabel()
{
    if (m_treeFrame)
        m_treeFrame->update();
}

QString TSnmpClientMain_Form::RdpDirectory() const
{
    return Setup().Paths.RdpDir;
}

bool TSnmpClientMain_Form::StartRdpClient(const QString& file)
{
    const QString program = Settings().General.RdpClient;
    if (Platform::StartProgram(program, {file}))
        return true;
    LogMessage(QStringLiteral("The Remote Desktop client could not be started: ") + program, LOG_ERROR);
    return false;
}

bool TSnmpClientMain_Form::StartTvApp(const QStringList& arguments)
{
    // The arguments hold the password: they are never logged.
    const QString program = Settings().General.TvApp;
    if (Platform::StartProgram(program, arguments))
        return true;
    LogMessage(QStringLiteral("TeamViewer could not be started: ") + program, LOG_ERROR);
    return false;
}
