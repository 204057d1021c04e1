#pragma once
// "Setup Nagios Monitoring-Template": a template's options and its list of service requests. The
// template is edited in place; adding, deleting and ticking requests change its list at once and
// Cancel does not undo them. Created once at start-up; shown modally through the dialog seam; GUI
// thread. Every change of the template or its requests is made under the agent's Nagios lock, and
// a deleted request lives on while an evaluation still holds it, so no evaluation reads a request
// that is being changed or freed.

#include "model/NagiosRecords.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QTreeWidget>

#include <mutex>

class TAgentTree;
struct TAgentTreeNode;
class TNagiosRequest_Form;
class TVeskAgent;
namespace ctl {
class TCanvasPanelEx;
class TLedLabel;
}

class TNagiosTemplate_Form : public QDialog {
    Q_OBJECT
public:
    // The request dialog is borrowed; it outlives this one.
    explicit TNagiosTemplate_Form(TNagiosRequest_Form* requestForm, QWidget* parent = nullptr);

    TNagiosTemplate* Template = nullptr;
    TAgentTreeNode* AgentNode = nullptr; // its template nodes are rebuilt after a deletion
    TVeskAgent* Agent = nullptr;
    // The agent tree that holds AgentNode; set once by the main window.
    TAgentTree* Tree = nullptr;

    int Execute();
    void FillRequests();

    void AddRequest();
    void EditRequest();
    void DeleteRequest();

    QCheckBox* Act_CB = nullptr;
    ctl::TCanvasPanelEx* Idx_Panel = nullptr;
    QLineEdit* Name_Edit = nullptr;
    QSpinBox* Interval_SpinEdit = nullptr;
    QLineEdit* Id_Edit = nullptr;
    ctl::TCanvasPanelEx* MonShape_0 = nullptr;
    QLabel* MonLabel_0 = nullptr;
    ctl::TLedLabel* MonLed_0 = nullptr;
    QLineEdit* Info_Edit = nullptr;
    QToolButton* ReqAdd_TB = nullptr;
    QToolButton* ReqEdit_TB = nullptr;
    QToolButton* ReqDel_TB = nullptr;
    QCheckBox* ListReq_CB = nullptr;
    QTreeWidget* Request_VST = nullptr;
    QPushButton* OK_BitBtn = nullptr;
    QPushButton* Cancel_BitBtn = nullptr;

private:
    std::unique_lock<std::mutex> LockAgent() const;
    TNagiosRequestRef RequestAt(int row) const;
    void ShowRequest(QTreeWidgetItem* item, const TNagiosRequest& request);
    void ItemChanged(QTreeWidgetItem* item, int column);
    void OkClick();

    TNagiosRequest_Form* m_requestForm;
    bool m_filling = false;
};
