#pragma once
// What the agent tree frame asks of the console: the model, views, dialogs and files its editing
// commands work on, and the window's own commands behind the frame's buttons; the window's menu,
// view and help commands come as its actions instead (AgentTreeActions.h). TConsoleTreeHost
// (console/ConsoleTreeHost.h) implements it; the main window makes that host and hands it to the
// frame once at creation. Window thread.

#include <QString>
#include <QStringList>

#include <cstdint>

class TAgentRegistry;
class TConsoleViews;
class TNagiosDialogs;
struct TDialogSet;

class IAgentTreeHost {
public:
    virtual ~IAgentTreeHost() = default;

    // What the editing commands work on.
    virtual TAgentRegistry& EditRegistry() = 0;
    virtual TConsoleViews& EditViews() = 0;
    virtual const TDialogSet& EditDialogs() = 0;
    virtual TNagiosDialogs& EditNagiosDialogs() = 0;
    // The wait window over the main window while a command works.
    virtual void ShowEditWait(bool show) = 0;
    // Writes the agent list file and the settings file under the wait window; a failure is
    // logged and reported to the operator.
    virtual void SaveAgentListAndSettings() = 0;

    // The window's commands behind the tool buttons, the side menu and the launches.
    // Every agent under the focused node, with the wait window.
    virtual void ConnectFocusedAgents(bool connect) = 0;
    virtual void ResetFocusedAgentResults() = 0;
    // One agent by its index, with the wait window; a disconnect gives reason 0.
    virtual void ConnectAgentById(int32_t index) = 0;
    virtual void DisconnectAgentById(int32_t index) = 0;
    virtual void StartMapApp() = 0;
    virtual void ShowLogWindow(bool show) = 0;
    virtual void ShowSettingsDialog() = 0;
    virtual void ShowAboutBox() = 0;
    virtual void CloseMainWindow() = 0;
    virtual void MinimizeMainWindow() = 0;
    // Posts the button-reset message for the tool button (TTreeButton) to the window.
    virtual void PostToolButtonReset(int button) = 0;
    // The folder of the agents' own Remote Desktop files.
    virtual QString RdpDirectory() const = 0;
    // The Remote Desktop client on the file, and the TeamViewer program with its arguments,
    // started detached; false (and logged) when the program could not be started.
    virtual bool StartRdpClient(const QString& file) = 0;
    virtual bool StartTvApp(const QStringList& arguments) = 0;
};
