#pragma once
// The agent tree frame's host in the console: what its editing commands work on (the session's
// registry, the window's views and dialogs), the saves they order and the commands behind its
// tool buttons and side menu. The main window makes it before
// its tree frame and keeps it until the frame is gone; it borrows the session and the window.
// Window thread only.

#include "ui/tree/AgentTreeHost.h"

class TConsoleSession;
class TSnmpClientMain_Form;

class TConsoleTreeHost : public IAgentTreeHost {
public:
    TConsoleTreeHost(TConsoleSession& session, TSnmpClientMain_Form& window);
    TConsoleTreeHost(const TConsoleTreeHost&) = delete;
    TConsoleTreeHost& operator=(const TConsoleTreeHost&) = delete;

    TAgentRegistry& EditRegistry() override;
    TConsoleViews& EditViews() override;
    const TDialogSet& EditDialogs() override;
    TNagiosDialogs& EditNagiosDialogs() override;
    void ShowEditWait(bool show) override;
    void SaveAgentListAndSettings() override;

    void ConnectFocusedAgents(bool connect) override;
    void ResetFocusedAgentResults() override;
    void ConnectAgentById(int32_t index) override;
    void DisconnectAgentById(int32_t index) override;
    void StartMapApp() override;
    void ShowLogWindow(bool show) override;
    void ShowSettingsDialog() override;
    void ShowAboutBox() override;
    void CloseMainWindow() override;
    void MinimizeMainWindow() override;
    void PostToolButtonReset(int button) override;
    QString RdpDirectory() const override;
    bool StartRdpClient(const QString& file) override;
    bool StartTvApp(const QStringList& arguments) override;

private:
    TConsoleSession& m_session;
    TSnmpClientMain_Form& m_window;
};
