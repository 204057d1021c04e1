#pragma once
// "Setup Nagios-Request": one service request of a template (active flag, name, info, service),
// with the service picker and a test request against the agent's server. Created once at start-up;
// shown modally through the dialog seam; GUI thread. Writes the request under the agent's Nagios
// lock, so that no evaluation reads it half-written; takes the server list's lock only through
// the lookups.

#include "model/NagiosRecords.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

class TList_Form;
class TMemo_Form;
class TVeskAgent;
namespace ctl {
class TCanvasPanelEx;
}

class TNagiosRequest_Form : public QDialog {
    Q_OBJECT
public:
    // The pickers are borrowed; they outlive the dialog.
    TNagiosRequest_Form(TList_Form* servicePicker, TMemo_Form* answerWindow, QWidget* parent = nullptr);

    TNagiosRequest* Request = nullptr;
    int32_t No = 0; // 0-based position in the template
    // The agent that owns the template, when the request's back references do not reach one.
    TVeskAgent* Agent = nullptr;

    int Execute();

    void PickService();
    void TestRequest();
    TVeskAgent* OwningAgent() const;

    QCheckBox* Act_CB = nullptr;
    ctl::TCanvasPanelEx* Idx_Panel = nullptr;
    QLineEdit* Name_Edit = nullptr;
    QLineEdit* Info_Edit = nullptr;
    QLineEdit* Request_Edit = nullptr;
    QToolButton* TestUrl_TB = nullptr;
    QToolButton* Test_TB = nullptr;
    QPushButton* OK_BitBtn = nullptr;
    QPushButton* Cancel_BitBtn = nullptr;

private:
    void OkClick();

    TList_Form* m_servicePicker;
    TMemo_Form* m_answerWindow;
};
