#pragma once
// An agent's binding to a Nagios server on a working copy: the server, the host picked from the
// host list the server check keeps for it, time-out, interval, debug flag, info and name. Placed in
// the agent dialog, which owns it; GUI thread. Reads the server list only under its lock.

#include "model/ModelRecords.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolButton>
#include <QWidget>

class TNagiosServerList;

class THostList_Form;

class TSetupNagios_Frame : public QWidget {
    Q_OBJECT
public:
    // The servers offered are the network's; they and the host picker are borrowed and outlive
    // the frame.
    TSetupNagios_Frame(TNagiosServerList& servers, THostList_Form* hostPicker, QWidget* parent = nullptr);

    // Fills the server choice from the server list and shows the binding.
    void SetData(const TAgentNagiosServer& binding);
    // Writes all edited fields; the binding's run-time state stays as it is.
    void GetData(TAgentNagiosServer& binding) const;

    // The host picker (TestUrl_TB, or a double click in the host field).
    void PickHost();

    QComboBox* Server_ComboBox = nullptr;
    QLineEdit* NagiosHost_Edit = nullptr;
    QToolButton* TestUrl_TB = nullptr;
    QSpinBox* Timeout_SpinEdit = nullptr;
    QSpinBox* Interval_SpinEdit = nullptr;
    QCheckBox* NagiosDebugHttp_CB = nullptr;
    QLineEdit* NagiosInfo_Edit = nullptr;
    QLineEdit* NagiosName_Edit = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TNagiosServerList& m_servers;
    THostList_Form* m_hostPicker;
    TAgentNagiosServer m_copy;
};
