/*
 * Hands the tree frame's requests on to the session, for data, saves and settings, or to the
 * window, for views, dialogs and the wait form, and keeps no state beyond the two references. The
 * program starts and the combined save do more than forward: they turn a failed step into a log
 * line, and the save also into a message on the screen. Both references must outlive this object.
 */
#include "console/ConsoleTreeHost.h"

#include "common/LogMessage.h"
#include "console/MapApp.h"
#include "console/SnmpClientMain_Form.h"
#include "model/AgentRegistry.h"
#include "platform/ProgramStart.h"
#include "platform/StatusSink.h"
#include "session/StatusMessages.h"
#include "session/ConsoleSession.h"
#include "ui/views/ConsoleViews.h"

TConsoleTreeHost::TConsoleTreeHost(TConsoleSession& session, TSnmpClientMain_Form& window)
    : m_session(session), m_window(window)
{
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
    // Each save gets its own error text, so that the second one cannot overwrite the reason of the
    // first.
    QString listError;
    const bool listSaved = m_session.SaveAgentList(m_session.Settings().General.AgentListFn, &listError);
    QString settingsError;
    const bool settingsSaved = m_session.SaveSettingsFile(&settingsError);
    // Hidden before the message below, so that the operator does not have to answer it with the
    // wait form still up.
    m_window.HideWaitForm();
    // Both are tried: one file that cannot be written must not keep the other from being saved.
    QString failed;
    if (!listSaved)
        failed = QStringLiteral("The agent list could not be saved: ") + listError;
    // The line break is added only after a first failure: two failed saves give two lines, a
    // failed settings save alone gives one line without a blank one above it.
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

void TConsoleTreeHost::StartMapApp()
{
    const QString program = m_session.Settings().General.WendlorApp;
    // The :: picks the free function, which this method's own name would hide. It also returns
    // false for a program that is not present, so MapAppPresent is asked again and only a present
    // program that fails to start is logged.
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
    // The file is one element of the argument list, so a path with spaces is not split here.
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
