/*
 * Runs the modal dialog that edits a listed Nagios server or adds a new one. The caller sets
 * Server, and AddMode for a new record, before each Execute, which loads the frame; OkClick then
 * either writes the listed record back or checks the URL and appends the new one.
 */
#include "ui/dialogs/SetupNagiosSvr_Form.h"

#include "model/NetworkState.h"
#include "controls/DialogSeam.h"
#include "model/NagiosUrl.h"
#include "model/VeskAgent.h"
#include "ui/dialogs/DialogButtons.h"
#include "ui/dialogs/DialogMessages.h"

#include <QVBoxLayout>

TSetupNagiosSvr_Form::TSetupNagiosSvr_Form(TNetworkState& network, QWidget* parent)
    : QDialog(parent), m_network(network)
{
    setObjectName("SetupNagiosSvr_Form");
    setWindowTitle(QStringLiteral("Setup Nagios-Server"));
    setWindowFlag(Qt::Tool, true);
    auto* layout = new QVBoxLayout(this);
    SetupNagiosServer_Frame1 = new TSetupNagiosServer_Frame(this);
    layout->addWidget(SetupNagiosServer_Frame1);
    const ui::TOkCancel buttons = ui::AddOkCancelRow(this, layout);
    OK_BitBtn = buttons.Ok;
    Cancel_BitBtn = buttons.Cancel;
    connect(OK_BitBtn, &QPushButton::clicked, this, &TSetupNagiosSvr_Form::OkClick);
    connect(Cancel_BitBtn, &QPushButton::clicked, this, &QDialog::reject);
}

int TSetupNagiosSvr_Form::Execute()
{
    if (Server) {
        // The server check rewrites a listed record's run-time fields under the lock.
        const TNagiosServer shown = m_network.NagiosServerList.withLock([this](auto&) { return *Server; });
        // Works on the copy after the lock is released, so the controls' signals do not run while
        // the list is locked.
        SetupNagiosServer_Frame1->SetData(shown);
    }
    // The dialog object is reused, so an Accepted left by an earlier run is cleared first.
    setResult(QDialog::Rejected);
    const int result = ctl::DialogSeam::exec(*this);
    // Cleared only after the dialog has closed, because OkClick reads it while the dialog is open.
    AddMode = false;
    return result;
}

void TSetupNagiosSvr_Form::OkClick()
{
    if (!Server) {
        accept();
        return;
    }
    if (!AddMode) {
        m_network.NagiosServerList.withLock([this](auto&) { SetupNagiosServer_Frame1->GetData(*Server); });
        // Called once the lock is released, here and in add mode.
        NagiosServersChanged();
        accept();
        return;
    }
    // The URL is tried on a scratch copy, so a refused one leaves the caller's record unchanged
    // and the dialog open.
    TNagiosServer edited = *Server;
    SetupNagiosServer_Frame1->GetData(edited);
    // Said, not swallowed: the operator keeps what was typed and can change the URL.
    if (NagiosServerUrlKnown(m_network.NagiosServerList, edited.Url, Server.get())) {
        ui::ShowErrorMessage(QStringLiteral("A Nagios-Server with this URL already exists!"));
        return;
    }
    // The new record is not in the list yet, so it is filled without the lock, and it is complete
    // before push_back lets other users of the list see it.
    SetupNagiosServer_Frame1->GetData(*Server);
    m_network.NagiosServerList.withLock([this](std::vector<TNagiosServerRef>& servers) { servers.push_back(Server); });
    NagiosServersChanged();
    accept();
}

// Completes both sides before comparing and stops at the first match. Empty list entries are
// skipped, and a null except excludes no server.
bool NagiosServerUrlKnown(TNagiosServerList& servers, const QString& url, const TNagiosServer* except)
{
    const QString wanted = NormalizeNagiosBaseUrl(url.trimmed());
    return servers.withLock([&](std::vector<TNagiosServerRef>& servers) {
        for (const TNagiosServerRef& s : servers)
            if (s && s.get() != except && NormalizeNagiosBaseUrl(s->Url.trimmed()) == wanted)
                return true;
        return false;
    });
}
