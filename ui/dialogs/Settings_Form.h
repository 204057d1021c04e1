#pragma once
// "brakovel Orvanta - Main Settings": the program-wide settings in pages chosen from a page tree,
// with the Nagios server list, the default receiver lists, the embedded log settings frame and a
// test mail. Execute loads a settings record into the controls and, on OK, stores them back; the
// tray switch and the two program paths go into the record at once and stay on Cancel. Created
// once with the main window, which owns it and gives it its links; GUI thread (the test mail is
// sent on a thread of its own).

#include "common/Settings.h"
#include "notify/NotifyOptions.h"

#include <QDialog>
#include <QPointer>

#include <functional>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QTreeWidget;
class QGroupBox;
class TLogSetting_Frame;
class TMod_IpAddr_Port_Frame;
class TNagiosServerList_Frame;
class TNotifyReceiver_Frame;
class TReceiverAddr_Form;
class TSetupNagiosSvr_Form;

// What the dialog asks of the main window; every member is required (checked at construction).
struct TSettingsFormLinks {
    std::function<void(bool shown)> ShowTrayIcon;
    // The operator asked for an update check, on that monitor.
    std::function<void(int monitor)> CheckForUpdate;
    std::function<bool()> DownloaderExists;
    std::function<void(int tileSize, int statusColumns, int siteColumns)> ApplyClusterViewSettings;
    std::function<bool(QString* error)> SaveNagiosServerFile;
    // The log frame's values become the program's log settings (and are saved).
    std::function<void()> ConfirmLogSettings;
};

class TSettings_Form : public QDialog {
    Q_OBJECT
public:
    // The address and server dialogs are borrowed; they outlive this one.
    TSettings_Form(TReceiverAddr_Form* addrForm, TSetupNagiosSvr_Form* serverForm, TSettingsFormLinks links,
                   QWidget* parent = nullptr);

    // The program's log settings frame (the log window's), placed on the main page.
    void SetLogFrame(TLogSetting_Frame* frame);
    void SetIpcName(const QString& name);
    // Trusted authorities and time-out of the test mail.
    TNotifyOptions MailOptions;

    // Loads settings into the controls, shows the dialog through the dialog seam and on OK
    // stores the controls into settings. Returns the dialog's result.
    int Execute(TSettings& settings);
    void LoadControls(const TSettings& settings);
    void StoreControls(TSettings& settings) const;

    // The page shown for a page index of the tree (0, 1, 2, 3, 7; 4 to 6 are not reachable).
    void ShowPage(int page);
    int CurrentPage() const;
    static QString SizeText(int size);

    void MailTest_ButtonClick();
    void CheckUpdat_TBClick();
    void ClusterSet_ButtonClick();
    void Tv_TBClick();
    void Map_TBClick();
    void Color_PanelClick();
    void CopyIpcId_TBClick();

    // Page 0
    QCheckBox* Bind_CB = nullptr;
    TMod_IpAddr_Port_Frame* ClientIpAddrPort_Frame = nullptr;
    QSpinBox* MaxAgents_SpinEdit = nullptr;
    QCheckBox* NotifyIcon_CB = nullptr;
    QCheckBox* Repaint_CB = nullptr;
    QCheckBox* Center_CB = nullptr;
    QCheckBox* SideMenu_CB = nullptr;
    QCheckBox* AskClose_CB = nullptr;
    QCheckBox* IpcAct_CB = nullptr;
    QLabel* IpcId_Label = nullptr;
    QPushButton* CopyIpcId_TB = nullptr;
    QGroupBox* AgentList_Group = nullptr;
    QLabel* AgentList_Label = nullptr;
    QGroupBox* LogSettings_Group = nullptr;
    QCheckBox* AutoUpdate_CB = nullptr;
    QPushButton* CheckUpdat_TB = nullptr;
    // Page 1
    TNagiosServerList_Frame* NagiosList_Frame = nullptr;
    QCheckBox* LogHttp_CB = nullptr;
    // Page 2
    QSpinBox* ReconnTime_SpinEdit = nullptr;
    QCheckBox* DoubleIp_CB = nullptr;
    QCheckBox* CPAutoConnect_CB = nullptr;
    QCheckBox* ShowIdx_CB = nullptr;
    // Page 3
    QSpinBox* ColStatus_SpinEdit = nullptr;
    QSpinBox* Size_StatusSpinEdit = nullptr;
    QLabel* SizeDef_Label = nullptr;
    QCheckBox* StatusViewButtons_CB = nullptr;
    QSpinBox* ClusterCol_SpinEdit = nullptr;
    QCheckBox* AutoMax_CB = nullptr;
    QCheckBox* SiteViewButtons_CB = nullptr;
    QCheckBox* StatSVStayOnTop_CB = nullptr;
    QCheckBox* MarkDebounc_CB = nullptr;
    QLabel* BackColor_Label = nullptr;
    QPushButton* Color_Panel = nullptr;
    QPushButton* ClusterSet_Button = nullptr;
    // Page 4
    QRadioButton* NotifyGlobal_RB = nullptr;
    QRadioButton* NotifyTempl_RB = nullptr;
    QSpinBox* ErrTime_SpinEdit = nullptr;
    // Page 5
    QLineEdit* SmtpHost_Edit = nullptr;
    QLineEdit* SmtpPort_Edit = nullptr;
    QLineEdit* SmtpUser_Edit = nullptr;
    QLineEdit* SmtpPW_Edit = nullptr;
    QCheckBox* SmtpAct_CB = nullptr;
    QLineEdit* SmtpSender_Edit = nullptr;
    QLineEdit* SmtpSubject_Edit = nullptr;
    TNotifyReceiver_Frame* MailReceiver_Frame = nullptr;
    QPushButton* MailTest_Button = nullptr;
    // Page 6
    QLineEdit* SmsSendUrl_Edit = nullptr;
    QLineEdit* SmsCheckUrl_Edit = nullptr;
    QCheckBox* SmsAct_CB = nullptr;
    QLineEdit* SmsSubject_Edit = nullptr;
    TNotifyReceiver_Frame* SmsReceiver_Frame = nullptr;
    // Page 7
    QLabel* TvPath_Label = nullptr;
    QPushButton* Tv_TB = nullptr;
    QPushButton* ClearTv_TB = nullptr;
    QLabel* MapPath_Label = nullptr;
    QPushButton* Map_TB = nullptr;
    QPushButton* ClearWendlor_TB = nullptr;

    QTreeWidget* Set_VST = nullptr;
    QLabel* PageCaption_Label = nullptr;
    QStackedWidget* Settings_PageControl = nullptr;
    QPushButton* OK_BitBtn = nullptr;
    QPushButton* Cancel_BitBtn = nullptr;
    QPushButton* Help_BitBtn = nullptr;

private:
    QWidget* BuildMainPage();
    QWidget* BuildNagiosPage(TSetupNagiosSvr_Form* serverForm);
    QWidget* BuildAgentPage();
    QWidget* BuildViewPage();
    QWidget* BuildNotifyPage();
    QWidget* BuildMailPage(TReceiverAddr_Form* addrForm);
    QWidget* BuildSmsPage(TReceiverAddr_Form* addrForm);
    QWidget* BuildToolsPage();
    void BuildPageTree();
    void OK_BitBtnClick();
    void ShowColour(int colour);
    // A program chosen by the operator, or empty when none was chosen or it cannot be run.
    QString ChooseProgram(const QString& current);
    void ShowProgramPaths();

    TSettingsFormLinks m_links;
    TSettings* m_settings = nullptr; // the record of the running Execute
    QPointer<TLogSetting_Frame> m_logFrame; // the log window's; it may end first
    QString m_ipcName;
    QString AgentListFile;
    int m_colour = 0;
    std::vector<QWidget*> m_pages; // by page index 0..7
    std::vector<QString> m_pageCaptions;
};
