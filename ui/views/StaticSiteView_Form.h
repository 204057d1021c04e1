#pragma once
// The floating single-agent view: one agent's site tile of its own with the agent's Nagios server,
// host, up-time and connect time and its contact below. One instance for the run, owned by
// TConsoleViews; closing hides it and gives the agent its site tile back. Window thread only.

#include <QDateTime>
#include <QTimer>
#include <QWidget>

#include <functional>

class IViewHost;
class QLabel;
class TSNMPClient_Frame;
struct TAgentEntry;
namespace ctl {
class TBevelLabel;
class TCanvasPanelEx;
}

class TStaticSiteView_Form : public QWidget {
    Q_OBJECT
public:
    // closeAction: what the tree's close of the view does with the agent it showed
    // (CloseStaticSiteView); not called when it showed none.
    TStaticSiteView_Form(IViewHost& host, std::function<void(TAgentEntry&)> closeAction, QWidget* parent = nullptr);
    ~TStaticSiteView_Form() override;

    TAgentEntry* AgentEntry = nullptr; // the agent shown; none while the view shows none
    bool SavedSiteViewShow = false;
    int SavedSitePosition = -1;

    TSNMPClient_Frame* SNMPClient_Frame1 = nullptr;
    ctl::TCanvasPanelEx* Exit_TB = nullptr;
    QWidget* NagiosSys_Panel = nullptr;
    QWidget* Contact_Panel = nullptr;
    ctl::TBevelLabel* Server_Label = nullptr;
    ctl::TBevelLabel* Host_Label = nullptr;
    ctl::TBevelLabel* SysUpTime_Label = nullptr;
    ctl::TBevelLabel* Start_Label = nullptr;
    QLabel* Name_Label = nullptr;
    QLabel* Mail_Label = nullptr;
    QLabel* Phone_Label = nullptr;
    QTimer Show_Timer;
    QTimer Sys_Timer;


    void SetTitle(const QString& name);
    void UpdateView();
    QString FormatUpTime(const QDateTime& start) const;
    // The close actions, for a close and for a switch to another agent alike; nothing while hidden.
    void CloseView();
    void Connect_TBClick();

public slots:
    void Show_TimerTimer();
    void Sys_TimerTimer();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool m_placed = false; // has its place since it was last closed
    QDateTime Now() const;
    IViewHost& m_host;
    std::function<void(TAgentEntry&)> m_closeAction;
};
