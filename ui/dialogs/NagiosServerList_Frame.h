#pragma once
// The Nagios server list of the settings dialog: one row per server of NagiosServerList with its
// state, hosts, last check, version and address, and the add, edit, delete and active switch.
// Server records are changed only under NagiosServerList's lock, which the server check takes
// only for its short bookkeeping steps; a deleted record lives on for whoever still holds it.
// Owned by the settings dialog; GUI thread.

#include "model/NagiosRecords.h"

#include <QWidget>

#include <functional>
#include <vector>

class TNetworkState;
class QCheckBox;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TSetupNagiosSvr_Form;

class TNagiosServerList_Frame : public QWidget {
    Q_OBJECT
public:
    enum TColumn { ColState, ColName, ColHosts, ColLastCheck, ColVersion, ColAddress, ColumnCount };

    // The server dialog is borrowed; it outlives the frame, and so does the network of its
    // servers. saveServerFile (required) writes the Nagios server file after a server was added;
    // false with a reason when it failed.
    TNagiosServerList_Frame(TSetupNagiosSvr_Form* serverForm, std::function<bool(QString* error)> saveServerFile,
                            QWidget* parent = nullptr);

    // Rebuilds the rows from the list; the focused server stays focused.
    void FillList();
    // The record of a row (the list keeps it alive while shown).
    TNagiosServerRef ServerAt(int row) const;

    void AddResp_TBClick();
    void EditResp_TBClick();
    void DelResp_TBClick();

    QPushButton* AddResp_TB = nullptr;
    QPushButton* EditResp_TB = nullptr;
    QPushButton* DelResp_TB = nullptr;
    QTreeWidget* Nagios_VST = nullptr;

private:
    TNetworkState& m_network;
    // Due for the next check pass: never checked, inactive state, no hosts.
    static void ResetServer(TNagiosServer& server);
    void Nagios_VSTChecked(QTreeWidgetItem* item, int column);
    TNagiosServerRef FocusedServer() const;
    void ShowRow(QTreeWidgetItem* item, const TNagiosServer& server);
    void FitColumns();

    TSetupNagiosSvr_Form* m_serverForm;
    std::function<bool(QString* error)> m_saveServerFile;
    std::vector<TNagiosServerRef> m_rows;
    bool m_filling = false;
};
