#pragma once
// "Setup Nagios-Server": adds a new server to NagiosServerList or edits one already there. Created
// once at start-up; shown modally through the dialog seam; GUI thread. Takes the lock of
// NagiosServerList to write a listed record and to append a new one.

#include "model/NagiosRecords.h"
#include "ui/dialogs/SetupNagiosServer_Frame.h"

#include <QDialog>
#include <QPushButton>

class TNagiosServerList;
class TNetworkState;

class TSetupNagiosSvr_Form : public QDialog {
    Q_OBJECT
public:
    // The servers edited are the network's (borrowed).
    explicit TSetupNagiosSvr_Form(TNetworkState& network, QWidget* parent = nullptr);
    TNetworkState& Network() { return m_network; }

    // The record to edit: new (AddMode) and the caller's, or one of NagiosServerList.
    TNagiosServerRef Server;
    // Reset whenever the dialog closes.
    bool AddMode = false;

    // Shows the dialog; QDialog::Accepted when the record holds the edited values (and, in add
    // mode, has been appended to the list).
    int Execute();

    TSetupNagiosServer_Frame* SetupNagiosServer_Frame1 = nullptr;
    QPushButton* OK_BitBtn = nullptr;
    QPushButton* Cancel_BitBtn = nullptr;

private:
    TNetworkState& m_network;
    void OkClick();
};

// Some server of the list other than except has the same URL once both are completed as the
// server check completes them ("x/" and "http://x" are one server).
bool NagiosServerUrlKnown(TNagiosServerList& servers, const QString& url, const TNagiosServer* except);
