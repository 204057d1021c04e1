/*
 * Edits one monitoring template in place: Execute copies its options into the widgets, shows the
 * dialog, and OkClick writes them back. The request list works differently, as adding, editing,
 * deleting and ticking act on the template's requests directly, and FillRequests then rebuilds the
 * rows, whose positions are the indexes that RequestAt looks up. LockAgent supplies the agent's
 * Nagios lock for the writes. That mutex is not recursive, so a method releases it before it calls
 * another one that locks, opens a dialog or reports a change. Template and Agent must be set
 * before Execute.
 */
#include "ui/dialogs/NagiosTemplate_Form.h"

#include "common/GenRout.h"
#include "model/ModelInit.h"
#include "controls/CanvasPanelEx.h"
#include "controls/DialogSeam.h"
#include "controls/LedLabel.h"
#include "model/AgentTree.h"
#include "model/VeskAgent.h"
#include "ui/dialogs/ActiveIndexRow.h"
#include "ui/dialogs/DialogButtons.h"
#include "ui/dialogs/DialogMessages.h"
#include "ui/dialogs/NagiosRequest_Form.h"
#include "ui/dialogs/StoredSpinValue.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

namespace {
// The range offered for editing; a stored interval outside it is shown and kept as it is.
constexpr int IntervalLow = 10, IntervalHigh = 10000;
} // namespace

namespace {

// The order must match the header labels in the constructor, and ShowRequest colours the range
// from colNo to colInfo, so a new column belongs between these two or needs that loop changed.
enum TRequestColumn { colNo, colName, colService, colInfo };

} // namespace

// requestForm may be null; adding and editing requests then do nothing.
TNagiosTemplate_Form::TNagiosTemplate_Form(TNagiosRequest_Form* requestForm, QWidget* parent)
    : QDialog(parent), m_requestForm(requestForm)
{
    setObjectName("NagiosTemplate_Form");
    setWindowTitle(QStringLiteral("brakovel Orvanta - Setup Nagios Monitoring-Template"));
    resize(620, 520);
    auto* layout = new QVBoxLayout(this);

    auto* options = new QGroupBox(QStringLiteral("Options"), this);
    auto* form = new QFormLayout(options);
    const ui::TActiveIndexRow activeRow = ui::AddActiveIndexRow(options, form);
    Act_CB = activeRow.Active;
    Idx_Panel = activeRow.Index;
    Name_Edit = new QLineEdit(options);
    Name_Edit->setObjectName("Name_Edit");
    form->addRow(QStringLiteral("Name"), Name_Edit);
    Interval_SpinEdit = new QSpinBox(options);
    Interval_SpinEdit->setObjectName("Interval_SpinEdit");
    Interval_SpinEdit->setRange(IntervalLow, IntervalHigh);
    Interval_SpinEdit->setSingleStep(10);
    // Only a starting value; Execute replaces it with the template's interval.
    Interval_SpinEdit->setValue(100);
    form->addRow(QStringLiteral("Interval [sec]"), Interval_SpinEdit);
    Id_Edit = new QLineEdit(options);
    Id_Edit->setObjectName("Id_Edit");
    // The limit also cuts text set by code, so a longer stored short name appears with its first
    // six characters.
    Id_Edit->setMaxLength(6);
    // The preview of the short name as a tile shows it.
    MonShape_0 = new ctl::TCanvasPanelEx(options);
    MonShape_0->setObjectName("MonShape_0");
    MonShape_0->Shape().setShShape(ctl::TPanelShape::psRoundRect);
    MonShape_0->Shape().setShEdgeX(8);
    MonShape_0->Shape().setShEdgeY(8);
    MonShape_0->PanelMain().setBmBkgndColor(0x303030);
    MonShape_0->setMinimumSize(110, 24);
    auto* cell = new QHBoxLayout(MonShape_0);
    cell->setContentsMargins(6, 2, 6, 2);
    MonLabel_0 = new QLabel(MonShape_0);
    MonLabel_0->setObjectName("MonLabel_0");
    MonLabel_0->setTextFormat(Qt::PlainText);
    MonLabel_0->setStyleSheet(QStringLiteral("color: #00FFFF; font-weight: bold;"));
    MonLed_0 = new ctl::TLedLabel(MonShape_0);
    MonLed_0->setObjectName("MonLed_0");
    MonLed_0->setFixedSize(14, 14);
    MonLed_0->LedColor().setLlColor(ctl::TColorLed::lcdGreen);
    MonLed_0->setLedOn(true);
    cell->addWidget(MonLed_0);
    cell->addWidget(MonLabel_0, 1);
    auto* idRow = new QHBoxLayout;
    idRow->addWidget(Id_Edit);
    idRow->addWidget(MonShape_0);
    form->addRow(QStringLiteral("short Name"), idRow);
    Info_Edit = new QLineEdit(options);
    Info_Edit->setObjectName("Info_Edit");
    form->addRow(QStringLiteral("Info"), Info_Edit);
    layout->addWidget(options);

    auto* requests = new QGroupBox(QStringLiteral("Service Requests"), this);
    auto* reqLayout = new QVBoxLayout(requests);
    auto* tools = new QHBoxLayout;
    auto tool = [requests](const char* name, const QString& text) {
        auto* b = new QToolButton(requests);
        b->setObjectName(name);
        b->setText(text);
        b->setToolTip(text);
        return b;
    };
    ReqAdd_TB = tool("ReqAdd_TB", QStringLiteral("Add Request"));
    ReqEdit_TB = tool("ReqEdit_TB", QStringLiteral("Edit Request"));
    ReqDel_TB = tool("ReqDel_TB", QStringLiteral("Delete Request"));
    ListReq_CB = new QCheckBox(QStringLiteral("show requests in tree"), requests);
    ListReq_CB->setObjectName("ListReq_CB");
    for (QWidget* w : {static_cast<QWidget*>(ReqAdd_TB), static_cast<QWidget*>(ReqEdit_TB),
                       static_cast<QWidget*>(ReqDel_TB)})
        tools->addWidget(w);
    tools->addStretch(1);
    tools->addWidget(ListReq_CB);
    reqLayout->addLayout(tools);
    Request_VST = new QTreeWidget(requests);
    Request_VST->setObjectName("Request_VST");
    Request_VST->setRootIsDecorated(false);
    Request_VST->setHeaderLabels(
        {QStringLiteral("No."), QStringLiteral("Name"), QStringLiteral("Service"), QStringLiteral("Info")});
    Request_VST->header()->resizeSection(colName, 200);
    Request_VST->header()->resizeSection(colService, 120);
    QPalette p = Request_VST->palette();
    p.setColor(QPalette::Base, QColor(0xFF, 0xFD, 0xF0)); // 15793407
    Request_VST->setPalette(p);
    reqLayout->addWidget(Request_VST, 1);
    layout->addWidget(requests, 1);

    const ui::TOkCancel buttons = ui::AddOkCancelRow(this, layout);
    OK_BitBtn = buttons.Ok;
    Cancel_BitBtn = buttons.Cancel;
    connect(OK_BitBtn, &QPushButton::clicked, this, &TNagiosTemplate_Form::OkClick);
    connect(Cancel_BitBtn, &QPushButton::clicked, this, &QDialog::reject);
    // Keeps the preview in step with typing.
    connect(Id_Edit, &QLineEdit::textChanged, MonLabel_0, &QLabel::setText);
    connect(ReqAdd_TB, &QToolButton::clicked, this, &TNagiosTemplate_Form::AddRequest);
    connect(ReqEdit_TB, &QToolButton::clicked, this, &TNagiosTemplate_Form::EditRequest);
    connect(ReqDel_TB, &QToolButton::clicked, this, &TNagiosTemplate_Form::DeleteRequest);
    // The signal's item and column are dropped; EditRequest goes by the current row.
    connect(Request_VST, &QTreeWidget::itemDoubleClicked, this, &TNagiosTemplate_Form::EditRequest);
    // Also raised by the form's own writes to the items, which is why m_filling exists.
    connect(Request_VST, &QTreeWidget::itemChanged, this, &TNagiosTemplate_Form::ItemChanged);
}

// The form's Agent comes first, then the template's own back reference. With neither, the returned
// lock owns no mutex. The caller holds the lock for as long as it keeps the returned object.
std::unique_lock<std::mutex> TNagiosTemplate_Form::LockAgent() const
{
    TVeskAgent* agent = Agent ? Agent : (Template ? Template->Agent : nullptr);
    return agent ? agent->LockNagios() : std::unique_lock<std::mutex>();
}

// Returns Rejected at once without a template. The result speaks only for the options: request
// changes made while the dialog was open remain after a Cancel.
int TNagiosTemplate_Form::Execute()
{
    if (!Template)
        return QDialog::Rejected;
    {
        // The block ends the lock before FillRequests, which takes the same mutex and would
        // otherwise wait for itself.
        auto lock = LockAgent();
        Idx_Panel->setCaption(PadZero(QString::number(Template->Index), 2));
        Act_CB->setChecked(Template->Active);
        Name_Edit->setText(Template->Name);
        ui::ShowStoredValue(*Interval_SpinEdit, IntervalLow, IntervalHigh, Template->Interval);
        Info_Edit->setText(Template->Info);
        Id_Edit->setText(Template->ShortName.str());
        ListReq_CB->setChecked(Template->ListRequestsInTree);
    }
    FillRequests();
    ui::ColourIndexPanel(Idx_Panel, Act_CB->isChecked());
    // textChanged comes only when the text differs from what the field held, so the label is set
    // here for the case of an unchanged short name.
    MonLabel_0->setText(Id_Edit->text());
    Name_Edit->setFocus();
    Name_Edit->selectAll();
    // The dialog object is reused, so an accept from an earlier showing must not remain as its
    // result.
    setResult(QDialog::Rejected);
    const int result = ctl::DialogSeam::exec(*this);
    // The rows mean something only together with the current Template, so none are left behind for
    // the next one.
    Request_VST->clear();
    return result;
}

// Gives null for a missing template or list and for a row out of range, including the -1 of no
// selection. The entry itself can be null too, so callers test the result. The returned reference
// keeps the record alive after it leaves the list.
TNagiosRequestRef TNagiosTemplate_Form::RequestAt(int row) const
{
    if (!Template || !Template->Requests || row < 0 || row >= static_cast<int>(Template->Requests->size()))
        return nullptr;
    return (*Template->Requests)[static_cast<size_t>(row)];
}

// Sets the check state and so raises itemChanged; both callers set m_filling first. The number
// text is left alone, as it depends on the row and not on the request.
void TNagiosTemplate_Form::ShowRequest(QTreeWidgetItem* item, const TNagiosRequest& request)
{
    item->setText(colName, request.Name);
    item->setText(colService, request.Service);
    item->setText(colInfo, request.Info);
    item->setCheckState(colNo, request.Active ? Qt::Checked : Qt::Unchecked);
    const QColor text = request.Active ? QColor(0, 0, 128) : QColor(128, 128, 128);
    for (int c = colNo; c <= colInfo; ++c)
        item->setForeground(c, text);
    QFont bold = Request_VST->font();
    bold.setBold(true);
    item->setFont(colName, bold);
}

// Takes the agent's lock itself, so callers must have released it. Clearing the tree also drops
// the selection. A template without a request list gives an empty tree.
void TNagiosTemplate_Form::FillRequests()
{
    m_filling = true;
    Request_VST->clear();
    if (Template && Template->Requests) {
        auto lock = LockAgent();
        // Rows stand for the requests by position: the list changes only here, in this thread.
        for (const TNagiosRequestRef& request : *Template->Requests) {
            auto* item = new QTreeWidgetItem(Request_VST);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            // The item is already in the tree, so its index is its 0-based position; the first
            // request gets number 0.
            item->setText(colNo, PadZero(QString::number(Request_VST->indexOfTopLevelItem(item)), 2));
            // A null entry still gets its numbered row. Without it the rows below would move up
            // and RequestAt would return the wrong requests.
            if (request)
                ShowRequest(item, *request);
        }
    }
    m_filling = false;
}

// Handles the user's tick in the number column; changes in other columns and those made while
// m_filling is set are ignored.
void TNagiosTemplate_Form::ItemChanged(QTreeWidgetItem* item, int column)
{
    if (m_filling || column != colNo)
        return;
    const TNagiosRequestRef request = RequestAt(Request_VST->indexOfTopLevelItem(item));
    if (!request)
        return;
    const bool checked = item->checkState(colNo) == Qt::Checked;
    {
        auto lock = LockAgent();
        // A request without a service cannot be active.
        if (!checked || !request->Service.isEmpty())
            request->Active = checked;
    }
    m_filling = true;
    // Shows what was stored, not what was clicked: ticking an inactive request with an empty
    // service leaves Active false, and the box is unticked again here.
    ShowRequest(item, *request);
    m_filling = false;
}

// The request joins the template's list only after OK. Until then the local reference holds it,
// and the request dialog, which locks the agent itself, runs without the lock held here.
void TNagiosTemplate_Form::AddRequest()
{
    if (!Template || !m_requestForm)
        return;
    TNagiosRequestRef request = NewNagiosRequest(Template);
    request->Active = true;
    m_requestForm->Request = request.get();
    // The position that push_back will give it: with three requests at 0 to 2, the new one is
    // number 3.
    m_requestForm->No = static_cast<int32_t>(Template->Requests->size());
    m_requestForm->Agent = Agent;
    const int result = m_requestForm->Execute();
    // The dialog has only a plain pointer, which must not outlast the local reference.
    m_requestForm->Request = nullptr;
    if (result == QDialog::Accepted) {
        auto lock = LockAgent();
        Template->Requests->push_back(request);
    } else {
        DisposeNagiosRequest(request);
    }
    FillRequests();
}

// With no current row the index is -1 and RequestAt gives null, so nothing opens. The local
// reference keeps the record alive while the dialog is open.
void TNagiosTemplate_Form::EditRequest()
{
    const int row = Request_VST->indexOfTopLevelItem(Request_VST->currentItem());
    const TNagiosRequestRef request = RequestAt(row);
    if (!request || !m_requestForm)
        return;
    m_requestForm->Request = request.get();
    m_requestForm->No = row;
    m_requestForm->Agent = Agent;
    m_requestForm->Execute();
    m_requestForm->Request = nullptr;
    FillRequests();
}

void TNagiosTemplate_Form::DeleteRequest()
{
    const int row = Request_VST->indexOfTopLevelItem(Request_VST->currentItem());
    // A copy, not a reference into the list: it still names the record after erase has moved the
    // entries, so it can be disposed of below.
    TNagiosRequestRef request = RequestAt(row);
    if (!request)
        return;
    if (!ui::AskYesNo(QStringLiteral("The selected request will be deleted. Are you sure?")))
        return;
    {
        auto lock = LockAgent();
        auto& list = *Template->Requests;
        list.erase(std::remove(list.begin(), list.end(), request), list.end());
        // An evaluation that copied its reference keeps the record alive until it is done.
        DisposeNagiosRequest(request);
    }
    // The tree's request nodes point at the records: rebuilt before anything paints them again.
    if (Tree && AgentNode && Agent)
        Tree->AddTemplateNodes(AgentNode, Agent);
    FillRequests();
}

// With no requests only Active is written, as false, and the dialog stays open with the user's
// entries. Otherwise all options are stored under one lock, so an evaluation does not meet a
// half-written template.
void TNagiosTemplate_Form::OkClick()
{
    if (!Template)
        return;
    auto lock = LockAgent();
    Template->Active = Act_CB->isChecked();
    if (!Template->Requests || Template->Requests->empty()) {
        Template->Active = false;
        // Released before the message, or evaluations would wait until the user closes it.
        lock.unlock();
        ui::ShowPlainMessage(QStringLiteral("no service-request defined"));
        return;
    }
    const QString index = PadZero(QString::number(Template->Index), 2);
    // Empty names are replaced from the template's index: index 12 gives "template_12" here and
    // "T_12" as the short name below.
    Template->Name = Name_Edit->text().isEmpty() ? QStringLiteral("template_") + index : Name_Edit->text();
    Template->Interval = Interval_SpinEdit->value();
    Template->Info = Info_Edit->text();
    Template->ShortName = Id_Edit->text().isEmpty() ? QStringLiteral("T_") + index : Id_Edit->text().left(6);
    Template->ListRequestsInTree = ListReq_CB->isChecked();
    lock.unlock();
    NagiosPlanChanged(); // switched on or a shorter interval: due earlier
    accept();
}
