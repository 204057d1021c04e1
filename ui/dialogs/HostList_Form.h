#pragma once
// "Host-List": picks one host of a Nagios server, shown with its state picture and service count.
// Works on a copy of the hosts that the caller took under the server list's lock, never on the
// live list. Created once at start-up; shown modally through the dialog seam; GUI thread.

#include "model/NagiosRecords.h"

#include <QDialog>
#include <QPushButton>
#include <QTreeWidget>

class THostList_Form : public QDialog {
    Q_OBJECT
public:
    explicit THostList_Form(QWidget* parent = nullptr);

    TNagiosHostList Hosts;

    // Fills the list, shows it and empties it again; true on OK with a host picked.
    bool Execute();
    void FillHosts();
    QString GetSelected() const { return Selected; }
    QString Selected;

    // The picture of AmpelImages for a host state: up 3, down or warning 1, anything else 0.
    static int StateImage(int32_t state);

    QTreeWidget* Host_VST = nullptr;
    QPushButton* OK_BitBtn = nullptr;
    QPushButton* Cancel_BitBtn = nullptr;

private:
    void OkClick();
};
