#pragma once
// "brakovel Orvanta - Agent Configuration": the modal dialog that edits one agent (texts, contact,
// address, view options, map coordinates and status output, remote access, Nagios binding and the
// agent's templates). Created once with the main window, which owns it; window thread only.
// AgentData is a flat copy: its template and receiver lists are the agent's own, so template and
// receiver edits apply at once, also on Cancel; template changes take the agent's Nagios lock, the
// address check takes AgentList's lock.

#include "model/ModelRecords.h"
#include "model/VeskAgent.h"

#include <QDialog>

#include <functional>
#include <optional>
#include <vector>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TAgentTree;
struct TAgentEntry;
struct TAgentTreeNode;
class TContact_Frame;
class TMod_IpAddr_Port_Frame;
class TNagiosDialogs;
class TNotifyReceiver_Frame;
class TSetupNagios_Frame;

// What the dialog needs of the main window; every member is set by the main window (the two
// callables are checked at construction).
struct TAgentDialogContext {
    TAgentTree* Tree = nullptr; // rebuilds an agent's template nodes
    QString RdpDir; // "<data dir>Rdp/"
    std::function<bool()> MapAppPresent;
    std::function<void()> StartMapApp;
};

class TSetupAgentNode_Form : public QDialog {
    Q_OBJECT
public:
    // Page indexes of Settings_PageControl.
    enum TPage {
        pgGeneral = 0,
        pgContact = 1,
        pgAgentSet = 2,
        pgSnmpMon = 3,
        pgNotify = 4,
        pgMapData = 5,
        pgRemote = 6,
        pgNagios = 7,
        pgTemplates = 8,
        pgCount = 9
    };
    static constexpr int MaxShortName = 5;
    static constexpr int MaxInfo = 50;
    static constexpr int MaxText = 255;
    static constexpr int MaxDescription = 1000;
    static constexpr int MaxMailCaption = 200;

    // The Nagios dialogs (template, multi-assignment, host and receiver pickers) are borrowed;
    // they outlive this one.
    TSetupAgentNode_Form(TNagiosDialogs& dialogs, TAgentDialogContext context, QWidget* parent = nullptr);

    // The tree's edit command: fills the public fields from the entry, shows the dialog and after
    // OK copies AgentData into the agent. The agent's connection and run-time status are never
    // changed here. The dialog's result (QDialog::Accepted on OK).
    int Execute(TAgentEntry& entry, TAgentTreeNode* node, int startPage = -1);

    // Public fields, filled by the caller.
    TVeskAgent* Agent = nullptr;
    TAgentData AgentData;
    std::vector<TMonitorSlot> MonitorSlots;
    TAgentTreeNode* Node = nullptr;
    int StartPage = -1;
    int PrevPage = -1;

    void LoadControls();
    // The OK action: false, after a message, when a check failed and the dialog stays open.
    bool SaveControls();
    bool CheckIpAddress();
    void SetupRdp(bool enable);
    void SetTvControls(bool active);
    void FillTemplateList();
    void EditTemplateAssignment();
    // Shows the page and focuses its node in the page tree, as a click there does.
    void ActivatePage(int page);
    int ActivePage() const;

    void GetMapData_BitBtnClick();
    void Wendlor_TBClick();
    void CheckLink_TBClick();
    void RdpFile_TBClick();
    void CheckAll_TBClick();
    void DecheckAll_TBClick();
    void NagTmplUp_TBClick();
    void NagTmplDown_TBClick();

    QTreeWidget* Set_VST = nullptr;
    QStackedWidget* Settings_PageControl = nullptr;
    QLabel* PageCaption_Label = nullptr;
    QPushButton* OK_BitBtn = nullptr;
    QPushButton* Cancel_BitBtn = nullptr;
    QPushButton* Help_BitBtn = nullptr;
    // General
    QLineEdit* Name_Edit = nullptr;
    QLineEdit* ShortName_Edit = nullptr;
    QLineEdit* Info_Edit = nullptr;
    QCheckBox* AutoConnect_CB = nullptr;
    QCheckBox* StatViewShow_CB = nullptr;
    QCheckBox* SiteViewShow_CB = nullptr;
    QCheckBox* SendIpcSatus_CB = nullptr;
    QSpinBox* SendInterval_SE = nullptr;
    QLineEdit* Lat_Edit = nullptr;
    QLineEdit* Long_Edit = nullptr;
    QToolButton* GetMapData_BitBtn = nullptr;
    QToolButton* Wendlor_TB = nullptr;
    QGroupBox* Protocol_GB = nullptr;
    QRadioButton* ProtNag_RB = nullptr;
    QRadioButton* ProtSnmp_RB = nullptr;
    // Contact / Info
    TContact_Frame* Contact_Frame1 = nullptr;
    QPlainTextEdit* Description_Memo = nullptr;
    QLineEdit* Link_Edit = nullptr;
    QToolButton* CheckLink_TB = nullptr;
    // Agent settings
    TMod_IpAddr_Port_Frame* Mod_IpAddr_Port_Frame1 = nullptr;
    // Monitoring 2 (mail and SMS)
    QTabWidget* Notify_PageControl = nullptr;
    QCheckBox* SmtpAct_CB = nullptr;
    QLineEdit* SmtpSender_Edit = nullptr;
    QLineEdit* SmtpSubject_Edit = nullptr;
    TNotifyReceiver_Frame* MailReceiver_Frame = nullptr;
    QLineEdit* SmtpCaption_Edit = nullptr;
    QCheckBox* SmsAct_CB = nullptr;
    QLineEdit* SmsSubject_Edit = nullptr;
    TNotifyReceiver_Frame* SmsReceiver_Frame = nullptr;
    QLineEdit* SmsCaption_Edit = nullptr;
    // Remote access
    QCheckBox* RdpActive_CB = nullptr;
    QRadioButton* RdpIp_RB = nullptr;
    TMod_IpAddr_Port_Frame* Mod_IpAddr_Port_Frame2 = nullptr;
    QRadioButton* RdpFile_RB = nullptr;
    QWidget* RdpFile_Panel = nullptr;
    QLabel* RdpFile_Label = nullptr;
    QToolButton* RdpFile_TB = nullptr;
    QCheckBox* TvActive_CB = nullptr;
    QLineEdit* TvId_Edit = nullptr;
    QLineEdit* TvPw_Edit = nullptr;
    // Nagios
    TSetupNagios_Frame* SetupNagios_Frame1 = nullptr;
    QToolButton* Edit_TB = nullptr;
    QToolButton* CheckAll_TB = nullptr;
    QToolButton* DecheckAll_TB = nullptr;
    QToolButton* NagTmplUp_TB = nullptr;
    QToolButton* NagTmplDown_TB = nullptr;
    QTreeWidget* NagTmpl_VST = nullptr;

    const TAgentDialogContext& Context() const { return m_context; }

    // The chosen Remote Desktop file, in full (the label shows it shortened).
    QString RdpFileName() const { return m_rdpFile; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildPageTree();
    QWidget* BuildGeneralPage();
    QWidget* BuildContactPage();
    QWidget* BuildNotifyPage();
    QWidget* BuildRemotePage();
    QWidget* BuildTemplatesPage();
    void ShowSelectedPage();
    void PageNodeChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    void CheckTemplatePage();
    // The three checks of the Nagios binding shown in the frame; false after its message.
    bool CheckNagiosBinding(TAgentNagiosServer& binding);
    // Controls into AgentData; false, after a message, when a check failed and nothing was stored.
    bool StoreControls();
    // AgentData into the agent, keeping the agent's own connection and status.
    void WriteAgent();
    void ShowRdpFile();
    void OkClick();
    void TemplateItemChanged(QTreeWidgetItem* item, int column);
    void MoveTemplate(int step);
    // The selected rows of the template list, in list order.
    std::vector<int> SelectedTemplates() const;
    TNagiosTemplateRef TemplateAt(int row) const;
    void RefreshChecks();
    void ShowTemplate(QTreeWidgetItem* item, int position, const TNagiosTemplate& t);
    void SetAllActive(bool active);
    std::unique_lock<std::mutex> LockAgent() const;
    void RebuildTemplateNodes();
    QTreeWidgetItem* PageNode(int page) const;

    TNagiosDialogs& m_dialogs;
    TAgentDialogContext m_context;
    QString m_rdpFile;
    bool m_filling = false;
    bool m_changingPage = false;
};
