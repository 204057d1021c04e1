#include "console/ConsoleTreeHost.h"

#include "common/LogMessage.h"
#include "console/MapApp.h"
#include "console/SnmpClientMain_Form.h"
#include "model/AgentRegistry.h"
#include "platform/ProgramStart.h"
#include "platform/StatusSink.h"
#include "session/StatusMessages.h"
#include "session/ConsoleSession.h"
#include "ui/tree/AgentTree_Frame.h"
#include "ui/views/ConsoleViews.h"
#include "ui/views/TreeViewCommands.h"

TConsoleTreeHost::TConsoleTreeHost(TConsoleSession& session, TSnmpClientMain_Form& window)
    : m_session(session), m_window(window)
{
}

void TConsoleTreeHost::TreeMenuCommand(TTreeMenuCommand command)
{
    TTreeViewCommands& views = m_window.Views().Commands();
    TAgentTree_Frame& frame = m_window.TreeFrame();
    switch (command) {
    case TTreeMenuCommand::ImportAgentList:
        m_window.Import1Click();
        break;
    case TTreeMenuCommand::ExportAgentList:
        m_window.Export1Click();
        break;
    case TTreeMenuCommand::ExpandTree:
        m_window.ExpandTree1Click();
        break;
    case TTreeMenuCommand::CollapseTree:
        m_window.CollapseTree1Click();
        break;
    case TTreeMenuCommand::ExpandNode:
        m_window.ExpandNode1Click();
        break;
    case TTreeMenuCommand::CollapseNode:
        m_window.CollapseNode1Click();
        break;
    case TTreeMenuCommand::MoveNodeUp:
        frame.MoveFocusedNode(true);
        break;
    case TTreeMenuCommand::MoveNodeDown:
        frame.MoveFocusedNode(false);
        break;
    case TTreeMenuCommand::RegionAdd:
    case TTreeMenuCommand::ClusterAdd:
    case TTreeMenuCommand::AgentAdd:
        frame.Add_TBClick();
        break;
    case TTreeMenuCommand::RegionDelete:
    case TTreeMenuCommand::ClusterDelete:
    case TTreeMenuCommand::AgentDelete:
        frame.Del_TBClick();
        break;
    case TTreeMenuCommand::RegionEdit:
    case TTreeMenuCommand::ClusterEdit:
    case TTreeMenuCommand::AgentConfigure:
        frame.Edit_TBClick();
        break;
    case TTreeMenuCommand::RegionAddSiteView:
        m_window.pmiRegionAddSiteViewClick();
        break;
    case TTreeMenuCommand::RegionRemoveSiteView:
        m_window.pmiRegionRemoveSiteViewClick();
        break;
    case TTreeMenuCommand::ClusterAddSiteView:
    case TTreeMenuCommand::AgentAddSiteView:
        views.AddFocusedToSiteView();
        break;
    case TTreeMenuCommand::ClusterRemoveSiteView:
    case TTreeMenuCommand::AgentRemoveSiteView:
        views.RemoveFocusedFromSiteView();
        break;
    case TTreeMenuCommand::RegionAddStatusView:
        m_window.pmiRegionAddStatusViewClick();
        break;
    case TTreeMenuCommand::RegionRemoveStatusView:
        m_window.pmiRegionRemoveStatusViewClick();
        break;
    case TTreeMenuCommand::ClusterAddStatusView:
        m_window.pmiClusterAddStatusViewClick();
        break;
    case TTreeMenuCommand::ClusterRemoveStatusView:
        m_window.pmiClusterRemoveStatusViewClick();
        break;
    case TTreeMenuCommand::AgentAddStatusView:
        views.AddFocusedAgentToStatusView();
        break;
    case TTreeMenuCommand::AgentRemoveStatusView:
        views.RemoveFocusedAgentFromStatusView();
        break;
    case TTreeMenuCommand::RegionSort:
        m_window.pmiRegionSortClick();
        break;
    case TTreeMenuCommand::RegionSortAgents:
        m_window.pmiRegionSortClusterClick();
        break;
    case TTreeMenuCommand::ClusterSortAgents:
        m_window.pmiClusterSortClick();
        break;
    case TTreeMenuCommand::AgentCollectionMib:
    case TTreeMenuCommand::AgentCollection:
    case TTreeMenuCommand::MonitoringTemplates:
        // The console has no agent collection and edits templates in the agent dialog.
        break;
    }
}

// What the editing commands work on, and the saves they order.

TAgentRegistry& TConsoleTreeHost::EditRegistry()
{
    return m_session.Registry();
}

TConsoleViews& TConsoleTreeHost::EditViews()
{
    return m_window.Views();
}

const TDialogSet& TConsoleTreeHost::EditDialogs()
{
    return m_window.DialogSet();
}

TNagiosDialogs& TConsoleTreeHost::EditNagiosDialogs()
{
    return m_window.NagiosDialogs();
}

void TConsoleTreeHost::ShowEditWait(bool show)
{
    if (show)
        m_window.ShowWaitForm();
    else
        m_window.HideWaitForm();
}

void TConsoleTreeHost::SaveAgentListAndSettings()
{
    m_window.ShowWaitForm();
    QString listError;
    const bool listSaved = m_session.SaveAgentList(m_session.Settings().General.AgentListFn, &listError);
    QString settingsError;
    const bool settingsSaved = m_session.SaveSettingsFile(&settingsError);
    m_window.HideWaitForm();
    // Both are tried: one file that cannot be written must not keep the other from being saved.
    QString failed;
    if (!listSaved)
        failed = QStringLiteral("The agent list could not be saved: ") + listError;
    if (!settingsSaved)
        failed += (failed.isEmpty() ? QString() : QStringLiteral("\n")) + QStringLiteral("The settings could not be saved: ") + settingsError;
    if (!failed.isEmpty()) {
        LogMessage(failed, LOG_ERROR);
        m_window.ShowError(TSnmpClientMain_Form::APP_TITLE, failed);
    }
}

// The commands behind the tool buttons, the side menu and the launches.

void TConsoleTreeHost::ConnectFocusedAgents(bool connect)
{
    m_session.Registry().ConnectFocusedAgents(connect);
}

void TConsoleTreeHost::ResetFocusedAgentResults()
{
    m_session.Registry().ResetFocusedAgentResults();
}

void TConsoleTreeHost::ConnectAgentById(int32_t index)
{
    m_session.Registry().ConnectAgentById(index, true);
}

void TConsoleTreeHost::DisconnectAgentById(int32_t index)
{
    m_session.Registry().DisconnectAgentById(index, 0, true);
}

TTreeViewCommands& TConsoleTreeHost::ViewCommands()
{
    return m_window.Views().Commands();
}

void TConsoleTreeHost::StartMapApp()
{
    const QString program = m_session.Settings().General.WendlorApp;
    if (!::StartMapApp(program) && MapAppPresent)
        LogMessage(QStringLiteral("The map application could not be started: ") + program, LOG_WARNING);
}

void TConsoleTreeHost::ShowLogWindow(bool show)
{
    m_window.ShowLogWindow(show);
}

void TConsoleTreeHost::ShowSettingsDialog()
{
    m_window.ShowSettingsDialog();
}

void TConsoleTreeHost::ShowHelpIndex()
{
    m_window.ShowHelpIndex();
}

void TConsoleTreeHost::ShowAboutBox()
{
    m_window.ShowAboutBox();
}

void TConsoleTreeHost::CloseMainWindow()
{
    m_window.CloseMainWindow();
}

void TConsoleTreeHost::MinimizeMainWindow()
{
    m_window.showMinimized();
}

void TConsoleTreeHost::PostToolButtonReset(int button)
{
    // Posted, so that the look is reset once the click's handling has finished.
    m_session.StatusSink().Post(ST_BUTTON_RESET, button);
}

QString TConsoleTreeHost::RdpDirectory() const
{
    return m_session.Paths().RdpDir;
}

bool TConsoleTreeHost::StartRdpClient(const QString& file)
{
    const QString program = m_session.Settings().General.RdpClient;
    if (Platform::StartProgram(program, {file}))
        return true;
    LogMessage(QStringLiteral("The Remote Desktop client could not be started: ") + program, LOG_ERROR);
    return false;
}

bool TConsoleTreeHost::StartTvApp(const QStringList& arguments)
{
    // The arguments hold the password: they are never logged.
    const QString program = m_session.Settings().General.TvApp;
    if (Platform::StartProgram(program, arguments))
        return true;
    LogMessage(QStringLiteral("TeamViewer could not be started: ") + program, LOG_ERROR);
    return false;
}
