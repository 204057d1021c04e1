/*
 * Edits one Nagios request of an agent and can try it against the server before it is saved. The
 * caller sets Request and No, and Agent for a request whose template has no agent yet, then calls
 * Execute. Execute copies the request into the fields, and OkClick writes them back; Cancel leaves
 * the request untouched. PickService and TestRequest work on the field text alone, so their effect
 * is lost unless OK follows.
 */
#include "ui/dialogs/NagiosRequest_Form.h"
#include "ui/dialogs/TitleFit.h"

#include "common/GenRout.h"
#include "controls/CanvasPanelEx.h"
#include "controls/DialogSeam.h"
#include "model/NagiosServerLookup.h"
#include "model/VeskAgent.h"
#include "monitoring/NagiosHttpClient.h"
#include "ui/dialogs/ActiveIndexRow.h"
#include "ui/dialogs/BackgroundCall.h"
#include "ui/dialogs/DialogButtons.h"
#include "ui/dialogs/DialogMessages.h"
#include "ui/dialogs/List_Form.h"
#include "ui/dialogs/Memo_Form.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

// Both forms are borrowed and may be null: without a picker the List button does nothing, and
// without an answer window a successful test shows nothing.
TNagiosRequest_Form::TNagiosRequest_Form(TList_Form* servicePicker, TMemo_Form* answerWindow, QWidget* parent)
    : QDialog(parent), m_servicePicker(servicePicker), m_answerWindow(answerWindow)
{
    setObjectName("NagiosRequest_Form");
    setWindowTitle(QStringLiteral("brakovel Orvanta - Setup Nagios-Request"));
    ui::KeepTitleReadable(*this);
    auto* layout = new QVBoxLayout(this);

    auto* options = new QGroupBox(QStringLiteral("Options"), this);
    auto* optionsForm = new QFormLayout(options);
    const ui::TActiveIndexRow activeRow = ui::AddActiveIndexRow(options, optionsForm);
    Act_CB = activeRow.Active;
    Idx_Panel = activeRow.Index;
    Name_Edit = new QLineEdit(options);
    Name_Edit->setObjectName("Name_Edit");
    Info_Edit = new QLineEdit(options);
    Info_Edit->setObjectName("Info_Edit");
    optionsForm->addRow(QStringLiteral("Name"), Name_Edit);
    optionsForm->addRow(QStringLiteral("Info"), Info_Edit);
    layout->addWidget(options);

    auto* service = new QGroupBox(QStringLiteral("Service-Request"), this);
    auto* serviceRow = new QHBoxLayout(service);
    Request_Edit = new QLineEdit(service);
    Request_Edit->setObjectName("Request_Edit");
    TestUrl_TB = new QToolButton(service);
    TestUrl_TB->setObjectName("TestUrl_TB");
    TestUrl_TB->setText(QStringLiteral("List"));
    TestUrl_TB->setToolTip(QStringLiteral("Get Service-List from Host"));
    Test_TB = new QToolButton(service);
    Test_TB->setObjectName("Test_TB");
    Test_TB->setText(QStringLiteral("Test"));
    Test_TB->setToolTip(QStringLiteral("Test Request"));
    serviceRow->addWidget(Request_Edit, 1);
    serviceRow->addWidget(TestUrl_TB);
    serviceRow->addWidget(Test_TB);
    layout->addWidget(service);

    const ui::TOkCancel buttons = ui::AddOkCancelRow(this, layout);
    OK_BitBtn = buttons.Ok;
    Cancel_BitBtn = buttons.Cancel;
    connect(OK_BitBtn, &QPushButton::clicked, this, &TNagiosRequest_Form::OkClick);
    connect(Cancel_BitBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(TestUrl_TB, &QToolButton::clicked, this, &TNagiosRequest_Form::PickService);
    connect(Test_TB, &QToolButton::clicked, this, &TNagiosRequest_Form::TestRequest);
}

// The agent reached through the request's template comes first; Agent is the fallback and may
// itself be null, so callers check the result.
TVeskAgent* TNagiosRequest_Form::OwningAgent() const
{
    if (Request && Request->Template && Request->Template->Agent)
        return Request->Template->Agent;
    return Agent;
}

int TNagiosRequest_Form::Execute()
{
    if (!Request)
        return QDialog::Rejected;
    Idx_Panel->setCaption(PadZero(QString::number(No), 2));
    {
        // The lock covers only the copying and ends with this block. Holding it during the modal
        // dialog would block other users of the agent's Nagios data, and OkClick, which takes the
        // same mutex on this thread, would deadlock.
        TVeskAgent* agent = OwningAgent();
        std::unique_lock<std::mutex> lock;
        if (agent)
            lock = agent->LockNagios();
        Act_CB->setChecked(Request->Active);
        // An unnamed request is offered a short name made from its number, such as "r3" for No 3.
        Name_Edit->setText(Request->Name.isEmpty() ? QStringLiteral("r%1").arg(No) : Request->Name);
        Info_Edit->setText(Request->Info);
        Request_Edit->setText(Request->Service);
    }
    ui::ColourIndexPanel(Idx_Panel, Act_CB->isChecked());
    setResult(QDialog::Rejected);
    return ctl::DialogSeam::exec(*this);
}

void TNagiosRequest_Form::OkClick()
{
    // Checked before the lock is taken, so the message box does not keep the agent's Nagios data
    // locked while it waits for the operator.
    if (Request_Edit->text().isEmpty()) {
        ui::ShowPlainMessage(QStringLiteral("no service selected"));
        return;
    }
    if (Request) {
        // All four fields are written under one lock, so another thread that takes it cannot see a
        // half-updated request. Without an agent there is no lock to take, and the fields are
        // written directly.
        TVeskAgent* agent = OwningAgent();
        std::unique_lock<std::mutex> lock;
        if (agent)
            lock = agent->LockNagios();
        Request->Active = Act_CB->isChecked();
        // If the operator emptied the name, it is built from the panel's caption, so a caption of
        // "03" gives "request_03" and not the "r3" offered on opening.
        Request->Name = Name_Edit->text().isEmpty() ? QStringLiteral("request_") + Idx_Panel->Caption() : Name_Edit->text();
        Request->Info = Info_Edit->text();
        Request->Service = Request_Edit->text();
    }
    accept();
}

void TNagiosRequest_Form::PickService()
{
    TVeskAgent* agent = OwningAgent();
    if (!agent || !agent->NagiosServers() || !m_servicePicker)
        return;
    const QString host = agent->NagiosBinding().Host;
    // A copy taken under the server list's lock; the picker never sees the live list.
    const std::optional<QStringList> services = agent->NagiosServers()->GetNagiosHostServices(agent, host);
    // No result means that no list could be had, and the picker stays closed; an empty list would
    // still open it.
    if (!services)
        return;
    m_servicePicker->SetList(*services);
    m_servicePicker->Host_Panel->setText(QStringLiteral("Host: ") + host);
    // Cancelling the picker leaves the service text as it was.
    if (m_servicePicker->Execute())
        Request_Edit->setText(m_servicePicker->Selected);
}

void TNagiosRequest_Form::TestRequest()
{
    const QString service = Request_Edit->text();
    if (service.isEmpty())
        return;
    TVeskAgent* agent = OwningAgent();
    TNagiosServerList* servers = agent ? agent->NagiosServers() : nullptr;
    // The result is held locally for the whole test, and it is empty both when the agent has no
    // server list and when the list has no server for the bound index.
    const std::optional<TNagiosServerAccess> server =
        servers ? servers->TakeNagiosServerAccess(agent->NagiosBinding().ServerIndex) : std::nullopt;
    if (!server) {
        ui::ShowPlainMessage(QStringLiteral("Nagios-Server not found!"));
        return;
    }
    if (server->State != ssOk) {
        ui::ShowPlainMessage(QStringLiteral("Nagios-Server not active!"));
        return;
    }
    // Built before the call leaves the GUI thread, so the background work needs neither the agent
    // nor the server list.
    const QString url = servers->BuildNagiosServiceUrl(agent, service);
    // The lambda may hold server by reference because its reply is returned here, so it has
    // finished before this method goes on.
    const THttpReply reply = ui::RunAwayFromGui(this, [&server, url] {
        TNagiosHttpClient client;
        client.SetCredentials(server->User, server->Password);
        client.SetTimeoutSeconds(server->Timeout);
        return client.Get(url);
    });
    if (!reply.ok) {
        ui::ShowPlainMessage(QStringLiteral("HTTP-Get: request failed"));
        return;
    }
    // A request can succeed and still bring no body; that gets its own message instead of an empty
    // answer window.
    if (reply.body.empty()) {
        ui::ShowPlainMessage(QStringLiteral("HTTP-Get: response empty"));
        return;
    }
    if (m_answerWindow)
        m_answerWindow->ShowText(reply.body);
}
