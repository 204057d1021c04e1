#pragma once
// The fields of one Nagios server (name, active, URL, credentials, time-out, check interval,
// info) on a working copy, with the connection test that asks the server for its host list.
// Placed in the server dialog, which owns it; GUI thread only. Takes no lock: the dialog writes
// the copy back under the server list's lock.

#include "model/NagiosRecords.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolButton>
#include <QWidget>

class TSetupNagiosServer_Frame : public QWidget {
    Q_OBJECT
public:
    explicit TSetupNagiosServer_Frame(QWidget* parent = nullptr);

    void SetData(const TNagiosServer& server);
    // Writes the eight edited fields; Idx, State and the run-time fields stay as they are.
    void GetData(TNagiosServer& server) const;

    // The connection test (TestUrl_TB).
    void TestUrlClick();

    QLineEdit* ServerName_Edit = nullptr;
    QCheckBox* Act_CB = nullptr;
    QLineEdit* ServerUrl_Edit = nullptr;
    QToolButton* TestUrl_TB = nullptr;
    QLineEdit* ServerUser_Edit = nullptr;
    QLineEdit* ServerPw_Edit = nullptr;
    QToolButton* ShowPw_TB = nullptr;
    QSpinBox* Check_SpinEdit = nullptr;
    QSpinBox* Interval_SpinEdit = nullptr;
    QLineEdit* ServerInfo_Edit = nullptr;

private:
    void ShowCopy();

    TNagiosServer m_copy; // the edited fields only (ServerFields in the source)
};

// Opens a server's base URL in the desktop's browser when it is an http or https address;
// false for anything else (a stored URL can come from an imported list).
bool OpenNagiosServerUrl(const QString& url);
