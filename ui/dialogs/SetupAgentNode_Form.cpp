/*
 * Edits one agent: Execute takes a working copy of the agent's data under its Nagios lock,
 * showEvent loads the copy into the pages, and OK checks the controls, stores them in the copy,
 * writes the RDP session file and hands the copy to the agent. A tree selects the page of the
 * stacked widget, and m_changingPage marks selections made by the code itself. Template switches,
 * intervals and order change in the template list at once, under the agent's lock, not at OK.
 * Entering the templates page with another server or host writes the whole copy to the agent
 * early.
 */
#include "ui/dialogs/SetupAgentNode_Form.h"

#include "common/RequiredHook.h"

#include "common/CommonDefs.h"
#include "common/GenRout.h"
#include "common/LogMessage.h"
#include "model/NetworkState.h"
#include "common/MonitorGeometry.h"
#include "common/PathShorten.h"
#include "common/Settings.h"
#include "controls/CommonDialogs.h"
#include "controls/DialogSeam.h"
#include "controls/WorkAreaFit.h"
#include "model/AgentEntries.h"
#include "model/AgentTree.h"
#include "model/NetworkState.h"
#include "ui/dialogs/Contact_Frame.h"
#include "ui/dialogs/DialogMessages.h"
#include "ui/dialogs/General_Frame.h"
#include "ui/dialogs/LinkOpen.h"
#include "ui/dialogs/Mod_IpAddr_Port_Frame.h"
#include "ui/dialogs/NagTmplMulti_Form.h"
#include "ui/dialogs/NagiosDialogs.h"
#include "ui/dialogs/NagiosTemplate_Form.h"
#include "ui/dialogs/NotifyReceiver_Frame.h"
#include "ui/dialogs/PageTree.h"
#include "ui/dialogs/RdpFile.h"
#include "ui/dialogs/SetupNagios_Frame.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <charconv>
#include <cmath>

namespace {

// Item data of a tree row: the index of its page in Settings_PageControl, or -1 for a row that
// only groups others. PageNode searches by this value, so each row must carry it; a missing value
// would read as 0.
constexpr int kPageRole = Qt::UserRole;
constexpr int kCaptionRole = Qt::UserRole + 1;
// Serves both as the label's minimum width and as the width ShowRdpFile shortens the path to; the
// two have to stay equal.
constexpr int kRdpLabelWidth = 230;
// Written into the coordinate edits by LoadControls and compared with their text in StoreControls,
// so both must use this one constant.
const QString kUndefined = QStringLiteral("undefined");

// Hands the widget back with its own type, so that creating, naming and assigning it fit in one
// expression.
template <class W>
W* Named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// The limit also cuts text set by the program, not just typed text. A stored value longer than
// maxLength is therefore shown shortened, which EditedOrKept allows for.
QLineEdit* Edit(const char* name, int maxLength)
{
    auto* edit = Named(new QLineEdit, name);
    edit->setMaxLength(maxLength);
    return edit;
}

QToolButton* ToolButton(const char* name, const QString& text, const QString& hint)
{
    auto* button = Named(new QToolButton, name);
    button->setText(text);
    button->setToolTip(hint);
    return button;
}

void ShowError(const QString& text)
{
    ctl::ShowMsgDlg(ctl::TMsgDlgType::mtError, QStringLiteral("Error"), text, QStringLiteral("OK"), QString(),
                    QString(), 0, 0, 0, 1);
}

// The shortest text that reads back as the same stored value, "." as separator.
QString CoordinateText(float value)
{
    // The shortest form of a float needs far less than 32 characters. to_chars writes no
    // terminating zero, so the length comes from result.ptr. A stored 48.1f gives "48.1", where
    // widening it to double first would bring out digits the float never held.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, int(result.ptr - buffer));
}

// Reads a number with "." as decimal point, whatever the system's locale is. Surrounding blanks
// are ignored; empty or unreadable text gives no value.
std::optional<double> ReadDecimal(const QString& text)
{
    bool ok = false;
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    // Texts such as "inf" and "nan" can convert successfully, so the result has to be finite as
    // well.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Tells whether a template has anything to run; a missing request list counts as an empty one. The
// paths that switch templates on from the list use this test.
bool HasRequests(const TNagiosTemplate& t)
{
    return t.Requests && !t.Requests->empty();
}

// The limits themselves belong to the range: 90 and 180 pass, 90.1 does not. A NaN fails both
// comparisons and so counts as out of range.
bool InRange(double latitude, double longitude)
{
    return std::fabs(latitude) <= 90.0 && std::fabs(longitude) <= 180.0;
}

// The edit's text when it was changed; else the stored text, which may be longer than the edit
// holds (a longer text from the agent list is not cut by merely opening the dialog).
QString EditedOrKept(const QLineEdit* edit, const QString& stored)
{
    // With a limit of 10 and a stored text of 14 characters the edit shows the first 10. While it
    // still shows those, all 14 are returned; after a change the edit's own text is.
    return edit->text() == stored.left(edit->maxLength()) ? stored : edit->text();
}

// Read-only instead of disabled, so the text can still be selected and copied; the grey base
// colour shows that it is locked.
void SetEditLook(QLineEdit* edit, bool editable)
{
    edit->setReadOnly(!editable);
    QPalette p = edit->palette();
    p.setColor(QPalette::Base, editable ? QColor(Qt::white) : QColor(0xDA, 0xDA, 0xDA));
    edit->setPalette(p);
}

// A typed or pasted "," becomes the decimal point.
void CommaToPoint(QLineEdit* edit)
{
    // textEdited comes only from the operator's input, not from setText, so the setText below does
    // not call this handler again. For the same reason text put in by the program is not
    // converted.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
        if (!text.contains(QLatin1Char(',')))
            return;
        // setText moves the cursor to the end. One character replaces one character, so the old
        // position still fits and typing in the middle of a number can go on.
        const int cursor = edit->cursorPosition();
        edit->setText(QString(text).replace(QLatin1Char(','), QLatin1Char('.')));
        edit->setCursorPosition(cursor);
    });
}

} // namespace

TSetupAgentNode_Form::TSetupAgentNode_Form(TNagiosDialogs& dialogs, TAgentDialogContext context, QWidget* parent)
    : QDialog(parent), m_dialogs(dialogs), m_context(std::move(context))
{
    // showEvent and Wendlor_TBClick call these two functions without testing them, so they are
    // dealt with before anything is built.
    Required(m_context.MapAppPresent, "the agent dialog's MapAppPresent");
    Required(m_context.StartMapApp, "the agent dialog's StartMapApp");
    setObjectName(QStringLiteral("SetupAgentNode_Form"));
    setWindowTitle(QStringLiteral("brakovel Orvanta - Agent Configuration"));
    setFixedWidth(760);

    Set_VST = Named(new TPageTree, "Set_VST");
    Set_VST->setHeaderHidden(true);
    Set_VST->setFixedWidth(180);
    Settings_PageControl = Named(new QStackedWidget, "Settings_PageControl");
    PageCaption_Label = Named(new QLabel, "PageCaption_Label");
    PageCaption_Label->setStyleSheet(QStringLiteral("font-weight: bold; color: navy;"));

    SetupNagios_Frame1 = new TSetupNagios_Frame(dialogs.Network().NagiosServerList, &dialogs.HostPicker());
    SetupNagios_Frame1->setObjectName(QStringLiteral("SetupNagios_Frame1"));
    Mod_IpAddr_Port_Frame1 = new TMod_IpAddr_Port_Frame;
    Mod_IpAddr_Port_Frame1->setObjectName(QStringLiteral("Mod_IpAddr_Port_Frame1"));
    Mod_IpAddr_Port_Frame1->SetPortVisible(false);
    auto* agentSet = Named(new QWidget, "TabSheet_AgentSet");
    auto* ipGroup = new QGroupBox(QStringLiteral("IP Settings"), agentSet);
    (new QVBoxLayout(ipGroup))->addWidget(Mod_IpAddr_Port_Frame1);
    auto* agentSetLayout = new QVBoxLayout(agentSet);
    agentSetLayout->addWidget(ipGroup);
    agentSetLayout->addStretch();
    auto* nagiosPage = Named(new QWidget, "TabSheet10");
    auto* nagiosLayout = new QVBoxLayout(nagiosPage);
    nagiosLayout->addWidget(SetupNagios_Frame1);
    nagiosLayout->addStretch();

    // The position in this array is the page index used by setCurrentIndex and stored in the tree
    // rows, so the order must agree with the pg constants. The two empty widgets keep the later
    // pages at their numbers. A page without a tree row still takes part in loading and storing,
    // as the IP settings page does.
    const std::array<QWidget*, pgCount> pages{BuildGeneralPage(), BuildContactPage(), agentSet,
                                              Named(new QWidget, "TabSheet_SnmpMon"), BuildNotifyPage(),
                                              Named(new QWidget, "TabSheet4"), BuildRemotePage(), nagiosPage,
                                              BuildTemplatesPage()};
    for (QWidget* page : pages)
        Settings_PageControl->addWidget(page);

    // Made inside the dialog, so that OK becomes the dialog's default button for Return.
    auto* buttons = new QDialogButtonBox(this);
    OK_BitBtn = Named(buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole), "OK_BitBtn");
    OK_BitBtn->setDefault(true);
    Cancel_BitBtn = Named(buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole), "Cancel_BitBtn");
    Help_BitBtn = Named(buttons->addButton(QStringLiteral("Help"), QDialogButtonBox::HelpRole), "Help_BitBtn");

    auto* right = new QVBoxLayout;
    right->addWidget(PageCaption_Label);
    right->addWidget(Settings_PageControl, 1);
    auto* body = new QHBoxLayout;
    body->addWidget(Set_VST);
    body->addLayout(right, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addWidget(buttons);

    // The tree is complete before currentItemChanged is connected, so building it cannot start a
    // page change.
    BuildPageTree();

    connect(Set_VST, &QTreeWidget::currentItemChanged, this, &TSetupAgentNode_Form::PageNodeChanged);
    // OK goes through OkClick and not straight to accept, because a failed check has to leave the
    // dialog open.
    connect(OK_BitBtn, &QPushButton::clicked, this, &TSetupAgentNode_Form::OkClick);
    connect(Cancel_BitBtn, &QPushButton::clicked, this, &QDialog::reject);
}

QWidget* TSetupAgentNode_Form::BuildGeneralPage()
{
    auto* page = Named(new QWidget, "TabSheet_General");
    Name_Edit = Edit("Name_Edit", MaxText);
    ShortName_Edit = Edit("ShortName_Edit", MaxShortName);
    Info_Edit = Edit("Info_Edit", MaxInfo);
    auto* main = new QGroupBox(QStringLiteral("Main Data"));
    auto* mainForm = new QFormLayout(main);
    mainForm->addRow(QStringLiteral("Name"), Name_Edit);
    mainForm->addRow(QStringLiteral("Short-Name"), ShortName_Edit);
    mainForm->addRow(QStringLiteral("Short-Info Text"), Info_Edit);

    AutoConnect_CB = Named(new QCheckBox(QStringLiteral("Auto-Connect")), "AutoConnect_CB");
    StatViewShow_CB = Named(new QCheckBox(QStringLiteral("Status-View")), "StatViewShow_CB");
    SiteViewShow_CB = Named(new QCheckBox(QStringLiteral("Site-View")), "SiteViewShow_CB");
    SendIpcSatus_CB = Named(new QCheckBox(QStringLiteral("send status via IPC")), "SendIpcSatus_CB");
    SendInterval_SE = Named(new QSpinBox, "SendInterval_SE");
    // The spin box forces values into this range. A stored interval of 0 is shown as 1 and, since
    // StoreControls reads the box back, saved as 1 on OK.
    SendInterval_SE->setRange(1, 600);
    SendInterval_SE->setSuffix(QStringLiteral(" sec"));
    auto* options = new QGroupBox(QStringLiteral("Options"));
    auto* optionsLayout = new QGridLayout(options);
    optionsLayout->addWidget(AutoConnect_CB, 0, 0);
    optionsLayout->addWidget(StatViewShow_CB, 1, 0);
    optionsLayout->addWidget(SiteViewShow_CB, 2, 0);
    optionsLayout->addWidget(SendIpcSatus_CB, 3, 0);
    optionsLayout->addWidget(SendInterval_SE, 3, 1);

    Lat_Edit = Edit("Lat_Edit", 30);
    Long_Edit = Edit("Long_Edit", 30);
    CommaToPoint(Lat_Edit);
    CommaToPoint(Long_Edit);
    GetMapData_BitBtn = ToolButton("GetMapData_BitBtn", QStringLiteral("Paste"),
                                   QStringLiteral("paste coordinates from clipboard"));
    Wendlor_TB = ToolButton("Wendlor_TB", QStringLiteral("Map"), QStringLiteral("open Wendlor"));
    auto* map = new QGroupBox(QStringLiteral("MAP Coordinates"));
    auto* mapLayout = new QGridLayout(map);
    mapLayout->addWidget(new QLabel(QStringLiteral("Latitude")), 0, 0);
    mapLayout->addWidget(Lat_Edit, 0, 1);
    mapLayout->addWidget(GetMapData_BitBtn, 0, 2);
    mapLayout->addWidget(new QLabel(QStringLiteral("Longitude")), 1, 0);
    mapLayout->addWidget(Long_Edit, 1, 1);
    mapLayout->addWidget(Wendlor_TB, 1, 2);

    Protocol_GB = Named(new QGroupBox(QStringLiteral("Monitoring Protocol")), "Protocol_GB");
    ProtNag_RB = Named(new QRadioButton(QStringLiteral("Nagios")), "ProtNag_RB");
    ProtSnmp_RB = Named(new QRadioButton(QStringLiteral("SNMP")), "ProtSnmp_RB");
    auto* protocol = new QHBoxLayout(Protocol_GB);
    protocol->addWidget(ProtNag_RB);
    protocol->addWidget(ProtSnmp_RB);
    // The group stays hidden, yet its two buttons carry the agent's protocol from LoadControls to
    // StoreControls, so they must exist and be set.
    Protocol_GB->setVisible(false);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(main);
    layout->addWidget(options);
    layout->addWidget(map);
    layout->addWidget(Protocol_GB);
    layout->addStretch();

    // toggled is sent only when the state changes. LoadControls therefore also sets the spin box's
    // enabled state itself, for the case that the check box already has the loaded value.
    connect(SendIpcSatus_CB, &QCheckBox::toggled, SendInterval_SE, &QWidget::setEnabled);
    connect(GetMapData_BitBtn, &QToolButton::clicked, this, &TSetupAgentNode_Form::GetMapData_BitBtnClick);
    connect(Wendlor_TB, &QToolButton::clicked, this, &TSetupAgentNode_Form::Wendlor_TBClick);
    return page;
}

QWidget* TSetupAgentNode_Form::BuildContactPage()
{
    auto* page = Named(new QWidget, "TabSheet_Contact");
    Contact_Frame1 = new TContact_Frame;
    auto* contact = new QGroupBox(QStringLiteral("Contact"));
    (new QVBoxLayout(contact))->addWidget(Contact_Frame1);
    Description_Memo = Named(new QPlainTextEdit, "Description_Memo");
    Link_Edit = Edit("Link_Edit", MaxText);
    CheckLink_TB = ToolButton("CheckLink_TB", QStringLiteral("..."), QStringLiteral("Check Link"));
    auto* info = new QGroupBox(QStringLiteral("Info"));
    auto* infoForm = new QFormLayout(info);
    infoForm->addRow(QStringLiteral("Description"), Description_Memo);
    auto* link = new QHBoxLayout;
    link->addWidget(Link_Edit);
    link->addWidget(CheckLink_TB);
    infoForm->addRow(QStringLiteral("Link"), link);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(contact);
    layout->addWidget(info, 1);
    connect(CheckLink_TB, &QToolButton::clicked, this, &TSetupAgentNode_Form::CheckLink_TBClick);
    // QPlainTextEdit has no maximum length of its own, so the limit is applied after each change.
    // StoreControls cuts to the same MaxDescription once more when it reads the text.
    connect(Description_Memo, &QPlainTextEdit::textChanged, this,
            [this] { TGeneral_Frame::LimitPlainText(Description_Memo, MaxDescription); });
    return page;
}

QWidget* TSetupAgentNode_Form::BuildNotifyPage()
{
    auto* page = Named(new QWidget, "Notify_TabSheet");
    Notify_PageControl = Named(new QTabWidget, "Notify_PageControl");
    // One address dialog, borrowed from m_dialogs, serves both the mail and the SMS receiver
    // frame.
    TReceiverAddr_Form& addrForm = m_dialogs.ReceiverAddrForm();

    auto* mail = new QWidget;
    SmtpAct_CB = Named(new QCheckBox(QStringLiteral("Active")), "SmtpAct_CB");
    SmtpSender_Edit = Edit("SmtpSender_Edit", MaxText);
    // The sender and the two subjects are shown for information: LoadControls fills them from the
    // program's settings and StoreControls does not read them back.
    SmtpSender_Edit->setReadOnly(true);
    SmtpSubject_Edit = Edit("SmtpSubject_Edit", MaxText);
    SmtpSubject_Edit->setReadOnly(true);
    MailReceiver_Frame = new TNotifyReceiver_Frame(&addrForm);
    MailReceiver_Frame->setObjectName(QStringLiteral("MailReceiver_Frame"));
    SmtpCaption_Edit = Edit("SmtpCaption_Edit", MaxMailCaption);
    auto* mailForm = new QFormLayout(mail);
    mailForm->addRow(SmtpAct_CB);
    mailForm->addRow(QStringLiteral("Sender"), SmtpSender_Edit);
    mailForm->addRow(QStringLiteral("Subject"), SmtpSubject_Edit);
    mailForm->addRow(QStringLiteral("Receiver"), MailReceiver_Frame);
    mailForm->addRow(QStringLiteral("Caption"), SmtpCaption_Edit);

    auto* sms = new QWidget;
    SmsAct_CB = Named(new QCheckBox(QStringLiteral("Active")), "SmsAct_CB");
    SmsSubject_Edit = Edit("SmsSubject_Edit", MaxText);
    SmsSubject_Edit->setReadOnly(true);
    SmsReceiver_Frame = new TNotifyReceiver_Frame(&addrForm);
    SmsReceiver_Frame->setObjectName(QStringLiteral("SmsReceiver_Frame"));
    SmsCaption_Edit = Edit("SmsCaption_Edit", MaxText);
    auto* smsForm = new QFormLayout(sms);
    smsForm->addRow(SmsAct_CB);
    smsForm->addRow(QStringLiteral("Subject"), SmsSubject_Edit);
    smsForm->addRow(QStringLiteral("Receiver"), SmsReceiver_Frame);
    smsForm->addRow(QStringLiteral("Caption"), SmsCaption_Edit);

    Notify_PageControl->addTab(mail, QStringLiteral("Mail"));
    Notify_PageControl->addTab(sms, QStringLiteral("SMS"));
    (new QVBoxLayout(page))->addWidget(Notify_PageControl);
    return page;
}

QWidget* TSetupAgentNode_Form::BuildRemotePage()
{
    auto* page = Named(new QWidget, "TabSheet9");
    RdpActive_CB = Named(new QCheckBox(QStringLiteral("Active")), "RdpActive_CB");
    RdpIp_RB = Named(new QRadioButton(QStringLiteral("IP Address")), "RdpIp_RB");
    Mod_IpAddr_Port_Frame2 = new TMod_IpAddr_Port_Frame;
    Mod_IpAddr_Port_Frame2->setObjectName(QStringLiteral("Mod_IpAddr_Port_Frame2"));
    Mod_IpAddr_Port_Frame2->SetPortVisible(false);
    RdpFile_RB = Named(new QRadioButton(QStringLiteral("File")), "RdpFile_RB");
    RdpFile_Panel = Named(new QWidget, "RdpFile_Panel");
    // A plain widget does not paint its palette's window colour by itself; without this the
    // background colour chosen in SetupRdp would not be seen.
    RdpFile_Panel->setAutoFillBackground(true);
    RdpFile_Label = Named(new QLabel(RdpFile_Panel), "RdpFile_Label");
    RdpFile_Label->setMinimumWidth(kRdpLabelWidth);
    (new QHBoxLayout(RdpFile_Panel))->addWidget(RdpFile_Label);
    RdpFile_TB = ToolButton("RdpFile_TB", QStringLiteral("..."), QStringLiteral("choose RDP file"));
    auto* rdp = new QGroupBox(QStringLiteral("RDP Session"));
    auto* rdpLayout = new QGridLayout(rdp);
    rdpLayout->addWidget(RdpActive_CB, 0, 0);
    rdpLayout->addWidget(RdpIp_RB, 1, 0);
    rdpLayout->addWidget(Mod_IpAddr_Port_Frame2, 1, 1, 1, 2);
    rdpLayout->addWidget(RdpFile_RB, 2, 0);
    rdpLayout->addWidget(RdpFile_Panel, 2, 1);
    rdpLayout->addWidget(RdpFile_TB, 2, 2);

    TvActive_CB = Named(new QCheckBox(QStringLiteral("Active")), "TvActive_CB");
    TvId_Edit = Edit("TvId_Edit", MaxText);
    TvPw_Edit = Edit("TvPw_Edit", MaxText);
    TvPw_Edit->setEchoMode(QLineEdit::Password);
    auto* tv = new QGroupBox(QStringLiteral("Teamviewer"));
    auto* tvForm = new QFormLayout(tv);
    tvForm->addRow(TvActive_CB);
    tvForm->addRow(QStringLiteral("ID"), TvId_Edit);
    tvForm->addRow(QStringLiteral("Password"), TvPw_Edit);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(rdp);
    layout->addWidget(tv);
    layout->addStretch();

    // Uses clicked, which setChecked does not send. LoadControls can set the three buttons one
    // after another and call SetupRdp once when all are right. The casts give the list's elements
    // one common type.
    for (QAbstractButton* b : {static_cast<QAbstractButton*>(RdpActive_CB), static_cast<QAbstractButton*>(RdpIp_RB),
                               static_cast<QAbstractButton*>(RdpFile_RB)})
        connect(b, &QAbstractButton::clicked, this, [this] { SetupRdp(RdpActive_CB->isChecked()); });
    // SetTvControls may itself clear this check box; as setChecked sends no clicked, that does not
    // call it again.
    connect(TvActive_CB, &QCheckBox::clicked, this, [this] { SetTvControls(TvActive_CB->isChecked()); });
    connect(RdpFile_TB, &QToolButton::clicked, this, &TSetupAgentNode_Form::RdpFile_TBClick);
    return page;
}

QWidget* TSetupAgentNode_Form::BuildTemplatesPage()
{
    auto* page = Named(new QWidget, "Agent_TabSheet");
    Edit_TB = ToolButton("Edit_TB", QStringLiteral("Edit"), QStringLiteral("Edit Template"));
    CheckAll_TB = ToolButton("CheckAll_TB", QStringLiteral("All on"), QStringLiteral("activate All"));
    DecheckAll_TB = ToolButton("DecheckAll_TB", QStringLiteral("All off"), QStringLiteral("de-activate All"));
    NagTmplUp_TB = ToolButton("NagTmplUp_TB", QStringLiteral("Up"), QStringLiteral("move up"));
    NagTmplDown_TB = ToolButton("NagTmplDown_TB", QStringLiteral("Down"), QStringLiteral("move down"));
    auto* bar = new QHBoxLayout;
    for (QToolButton* b : {Edit_TB, CheckAll_TB, DecheckAll_TB, NagTmplUp_TB, NagTmplDown_TB})
        bar->addWidget(b);
    bar->addStretch();
    NagTmpl_VST = Named(new QTreeWidget, "NagTmpl_VST");
    NagTmpl_VST->setRootIsDecorated(false);
    NagTmpl_VST->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // ShowTemplate fills these six columns by number, 0 to 5, so both have to be changed together.
    // Column 0 also holds the check box, and TemplateItemChanged reacts to that column alone.
    NagTmpl_VST->setHeaderLabels({QStringLiteral("No."), QStringLiteral("Name"), QStringLiteral("Req."),
                                  QStringLiteral("Interv."), QStringLiteral("short Name"), QStringLiteral("Info")});
    // Reaching this page with another server or host stores the whole dialog into the agent.
    auto* note = Named(new QLabel(QStringLiteral("Changing the Nagios server or host stores all edits of this "
                                                 "dialog into the agent at once; Cancel does not undo them.")),
                       "TemplateNote_Label");
    note->setWordWrap(true);
    auto* group = new QGroupBox(QStringLiteral("Monitoring Templates"));
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addLayout(bar);
    groupLayout->addWidget(NagTmpl_VST, 1);
    groupLayout->addWidget(note);
    (new QVBoxLayout(page))->addWidget(group);

    connect(Edit_TB, &QToolButton::clicked, this, &TSetupAgentNode_Form::EditTemplateAssignment);
    // The double-clicked item is not passed on: EditTemplateAssignment works on the selection,
    // which the click has already set.
    connect(NagTmpl_VST, &QTreeWidget::itemDoubleClicked, this, &TSetupAgentNode_Form::EditTemplateAssignment);
    connect(CheckAll_TB, &QToolButton::clicked, this, &TSetupAgentNode_Form::CheckAll_TBClick);
    connect(DecheckAll_TB, &QToolButton::clicked, this, &TSetupAgentNode_Form::DecheckAll_TBClick);
    connect(NagTmplUp_TB, &QToolButton::clicked, this, &TSetupAgentNode_Form::NagTmplUp_TBClick);
    connect(NagTmplDown_TB, &QToolButton::clicked, this, &TSetupAgentNode_Form::NagTmplDown_TBClick);
    connect(NagTmpl_VST, &QTreeWidget::itemChanged, this, &TSetupAgentNode_Form::TemplateItemChanged);
    return page;
}

// Creates the rows that lead to pages. The root and the Nagios row have no page of their own and
// carry -1; ShowSelectedPage opens their first child instead, so the order in which children are
// added matters.
void TSetupAgentNode_Form::BuildPageTree()
{
    auto* root = new QTreeWidgetItem(Set_VST, {QStringLiteral("Agent Settings")});
    QFont bold = root->font(0);
    bold.setBold(true);
    // Navy captions, bold on the first two levels, the root in maroon.
    auto node = [root, bold](QTreeWidgetItem* parent, const QString& text, int page, const QString& caption) {
        auto* item = new QTreeWidgetItem(parent, {text});
        item->setData(0, kPageRole, page);
        item->setData(0, kCaptionRole, caption);
        item->setForeground(0, QColor(0, 0, 0x80));
        if (parent == root)
            item->setFont(0, bold);
        return item;
    };
    root->setData(0, kPageRole, -1);
    root->setForeground(0, QColor(0x80, 0, 0));
    root->setFont(0, bold);
    node(root, QStringLiteral("Main Options"), pgGeneral, QStringLiteral("Main Options"));
    node(root, QStringLiteral("Contact / Info"), pgContact, QStringLiteral("Contact Data"));
    // Built once while the working copy is empty, so always with the Nagios branch.
    auto* nagios = node(root, QStringLiteral("Nagios Monitoring"), -1, QString());
    node(nagios, QStringLiteral("General"), pgNagios, QStringLiteral("General"));
    node(nagios, QStringLiteral("Templates"), pgTemplates, QStringLiteral("Templates"));
    node(root, QStringLiteral("Remote Access"), pgRemote, QStringLiteral("Remote Access"));
    Set_VST->expandAll();
}

// Searches all rows from the top, collapsed ones included. Gives null for a page that has no row,
// which callers have to test.
QTreeWidgetItem* TSetupAgentNode_Form::PageNode(int page) const
{
    for (QTreeWidgetItemIterator it(Set_VST); *it; ++it)
        if ((*it)->data(0, kPageRole).toInt() == page)
            return *it;
    return nullptr;
}

int TSetupAgentNode_Form::ActivePage() const
{
    return Settings_PageControl->currentIndex();
}

// Goes to a page by selecting its tree row, so that tree, caption and page stay in step; a page
// without a row leaves everything as it is.
void TSetupAgentNode_Form::ActivatePage(int page)
{
    // Called from the page change of a click or key on another row too (CheckTemplatePage),
    // which goes on to select its own row after the change.
    if (QTreeWidgetItem* item = PageNode(page))
        SelectPageRow(*Set_VST, item);
}

void TSetupAgentNode_Form::PageNodeChanged(QTreeWidgetItem* current, QTreeWidgetItem*)
{
    // current is null when the tree has no current row. Selections made by showEvent and
    // ShowSelectedPage arrive with m_changingPage set and must not be handled as a change by the
    // operator.
    if (!current || m_changingPage)
        return;
    // Has to be taken before ShowSelectedPage switches the stacked widget; afterwards ActivePage
    // would already give the new page.
    PrevPage = ActivePage();
    ShowSelectedPage();
    // Asks for the page actually shown, not for the clicked row, since a click on a grouping row
    // ends on its first child.
    if (ActivePage() == pgTemplates)
        CheckTemplatePage();
}

// Shows the page of the current row. A grouping row is expanded and replaced by its first child: a
// click on the root ends on "Main Options", one on "Nagios Monitoring" on that branch's "General".
// It goes down one level, so a first child must have a page itself.
void TSetupAgentNode_Form::ShowSelectedPage()
{
    QTreeWidgetItem* item = Set_VST->currentItem();
    if (!item)
        return;
    if (item->childCount() > 0) {
        item->setExpanded(true);
        item = item->child(0);
        // The page is set directly below, so the selection of the child must not come back through
        // PageNodeChanged. The flag is raised just around setCurrentItem, because that is the call
        // which sends the signal.
        SelectPageRow(*Set_VST, item, [this, item] {
            m_changingPage = true;
            Set_VST->setCurrentItem(item);
            m_changingPage = false;
        });
    }
    const int page = item->data(0, kPageRole).toInt();
    // A row with -1 and no children would leave page and caption unchanged.
    if (page >= 0) {
        Settings_PageControl->setCurrentIndex(page);
        PageCaption_Label->setText(item->data(0, kCaptionRole).toString());
    }
}

// Runs the dialog for one agent and returns its result. An entry without an agent gives Rejected
// and nothing is shown. Agent is a plain pointer into the entry, so the entry must keep its agent
// until the call returns. node may be null, in which case no template nodes are rebuilt; a
// negative startPage means the general page.
int TSetupAgentNode_Form::Execute(TAgentEntry& entry, TAgentTreeNode* node, int startPage)
{
    Agent = entry.Agent.get();
    if (!Agent)
        return QDialog::Rejected;
    {
        // The lock covers just the copying. Holding it while the dialog is open would block
        // everyone else who needs it, and the dialog's own LockAgent calls as well.
        auto lock = Agent->LockNagios();
        AgentData = Agent->Data;
    }
    MonitorSlots = Agent->MonitorSlots;
    Node = node;
    StartPage = startPage;
    const int result = ctl::DialogSeam::exec(*this);
    // OkClick has already stored the controls in AgentData before accepting, so what is left is to
    // hand the copy over.
    if (result == QDialog::Accepted)
        WriteAgent();
    return result;
}

// Hands the working copy to the agent. It runs after OK, and also from CheckTemplatePage while the
// dialog is still open; controls not yet taken over by StoreControls are not included.
void TSetupAgentNode_Form::WriteAgent()
{
    if (!Agent)
        return;
    // The three connection fields were copied when the dialog opened and may have changed since.
    // They are replaced in this second copy, so AgentData itself stays as it was edited.
    TAgentData data = AgentData;
    // The dialog never connects or disconnects: the agent's own state stands.
    data.Status = Agent->Data.Status;
    data.Connect.Connected = Agent->Data.Connect.Connected;
    data.Connect.DisconnectReason = Agent->Data.Connect.DisconnectReason;
    Agent->SetData(data);
    Agent->MonitorSlots = MonitorSlots;
    TVeskAgent::NoteWork();
}

// Prepares the dialog each time it is shown: position, controls, start page and template list, all
// from what Execute has set. Controls are loaded before the base class handles the event.
void TSetupAgentNode_Form::showEvent(QShowEvent* event)
{
    if (const QWidget* owner = parentWidget()) {
        move(FitToMonitor(owner->x(), owner->y()));
        // At the owner's corner, but never past the work area's edges.
        ctl::FitIntoWorkArea(*this);
    }
    LoadControls();
    // Selecting the start row must not run PageNodeChanged. Otherwise a start on the templates
    // page would go through CheckTemplatePage, which can show messages and write to the agent.
    m_changingPage = true;
    Set_VST->expandAll();
    const int first = StartPage < 0 ? pgGeneral : StartPage;
    Settings_PageControl->setCurrentIndex(first);
    // A start page without a tree row is shown all the same, but the tree selection and the
    // caption then stay as they were.
    if (QTreeWidgetItem* item = PageNode(first)) {
        Set_VST->setCurrentItem(item);
        item->setSelected(true);
        PageCaption_Label->setText(item->data(0, kCaptionRole).toString());
    }
    PrevPage = first;
    m_changingPage = false;
    Notify_PageControl->setCurrentIndex(0);
    FillTemplateList();
    Wendlor_TB->setVisible(m_context.MapAppPresent());
    QDialog::showEvent(event);
}

// Fills the controls from the working copy; it is the counterpart of StoreControls. It also
// changes the copy in one place, where a missing RDP address gets a default.
void TSetupAgentNode_Form::LoadControls()
{
    const TAgentData& d = AgentData;
    // Keeps one settings object for the whole load, so sender and subjects come from the same
    // state.
    const std::shared_ptr<const TSettings> settings = CurrentSettings();
    Mod_IpAddr_Port_Frame1->SetIpAddress(d.Connect.IpAddress);
    AutoConnect_CB->setChecked(d.Connect.AutoConnect);
    Name_Edit->setText(d.Info.Name);
    ShortName_Edit->setText(d.Info.ShortName.str());
    Description_Memo->setPlainText(d.Info.Description);
    Link_Edit->setText(d.Info.Link);
    Info_Edit->setText(d.Info.Info);
    Name_Edit->setReadOnly(false);
    SetEditLook(Name_Edit, true);
    Contact_Frame1->Load(d.Contact);
    const bool nagios = d.Protocol == apNagios;
    // Qt ignores unchecking the checked button of an exclusive pair. Setting one button and then
    // the other still works in both directions, since checking one clears the other. The button of
    // the other protocol is disabled.
    ProtNag_RB->setChecked(nagios);
    ProtSnmp_RB->setChecked(!nagios);
    ProtNag_RB->setEnabled(nagios);
    ProtSnmp_RB->setEnabled(!nagios);
    // Any pair outside the range is shown as undefined in both edits; the number actually stored
    // does not matter.
    if (InRange(d.Latitude, d.Longitude)) {
        Lat_Edit->setText(CoordinateText(d.Latitude));
        Long_Edit->setText(CoordinateText(d.Longitude));
    } else {
        Lat_Edit->setText(kUndefined);
        Long_Edit->setText(kUndefined);
    }
    SiteViewShow_CB->setChecked(d.SiteViewShow);
    StatViewShow_CB->setChecked(d.StatViewShow);
    SendIpcSatus_CB->setChecked(d.Ipc.SendStatus);
    SendInterval_SE->setValue(d.Ipc.SendInterval);
    SendInterval_SE->setEnabled(d.Ipc.SendStatus);

    RdpActive_CB->setChecked(d.RdpActive);
    RdpIp_RB->setChecked(d.RdpUseIp);
    RdpFile_RB->setChecked(!d.RdpUseIp);
    // An address of 0 means none has been set: the session is shown as inactive and the agent's
    // own address is proposed. If that address cannot be read either, 0 remains. The write goes to
    // AgentData because d is a const reference to the same record.
    if (AgentData.RdpIpAddress == 0) {
        RdpActive_CB->setChecked(false);
        AgentData.RdpIpAddress = IpStrToInt(d.Connect.IpAddress).value_or(0);
    }
    Mod_IpAddr_Port_Frame2->SetIpAddress(IntToIpStr(AgentData.RdpIpAddress));
    // The full path is kept here because the label may show a shortened one; StoreControls saves
    // this member.
    m_rdpFile = d.RdpFile;
    ShowRdpFile();
    // Takes the state from the check box and not from d.RdpActive, since the missing address above
    // may just have cleared it.
    SetupRdp(RdpActive_CB->isChecked());
    TvActive_CB->setChecked(d.TvActive);
    TvId_Edit->setText(d.TvId);
    TvPw_Edit->setText(d.TvPassword);
    SetTvControls(d.TvActive);

    SmtpAct_CB->setChecked(d.MailActive);
    SmtpSender_Edit->setText(settings->Smtp.Sender);
    SmtpSubject_Edit->setText(settings->Smtp.Subject);
    MailReceiver_Frame->SetList(d.MailReceivers, 0, false);
    SmtpCaption_Edit->setText(d.MailCaption);
    SmsAct_CB->setChecked(d.SmsActive);
    SmsCaption_Edit->setText(d.SmsCaption);
    SmsSubject_Edit->setText(settings->Sms.Subject);
    SmsReceiver_Frame->SetList(d.SmsReceivers, 1, false);
    SetupNagios_Frame1->SetData(d.NagiosMon.Server);
}

// Shows the path cut to the label's width in its own font, with the full path as tool tip.
void TSetupAgentNode_Form::ShowRdpFile()
{
    RdpFile_Label->setText(ShortenPathToWidth(m_rdpFile, RdpFile_Label->fontMetrics(), kRdpLabelWidth));
    RdpFile_Label->setToolTip(m_rdpFile);
}

// Sets the RDP controls for the given state and the chosen source. Inactive locks them all except
// the Active box. Active leaves both radio buttons usable and opens the controls of one source:
// with "File" the browse button, with "IP Address" the address frame.
void TSetupAgentNode_Form::SetupRdp(bool enable)
{
    for (QWidget* w : {static_cast<QWidget*>(RdpIp_RB), static_cast<QWidget*>(RdpFile_RB),
                       static_cast<QWidget*>(Mod_IpAddr_Port_Frame2), static_cast<QWidget*>(RdpFile_Label),
                       static_cast<QWidget*>(RdpFile_TB)})
        w->setEnabled(enable);
    const bool file = RdpFile_RB->isChecked();
    QPalette p = RdpFile_Panel->palette();
    const QColor face = palette().color(QPalette::Button);
    // Comes after the common loop on purpose: the loop has enabled both sources, and this takes
    // one of them back.
    if (enable) {
        RdpFile_TB->setEnabled(file);
        Mod_IpAddr_Port_Frame2->setEnabled(!file);
        p.setColor(QPalette::Window, file ? QColor(0xFF, 0xFB, 0xF0) : face); // $F0FBFF
        Mod_IpAddr_Port_Frame2->SetEditable(!file);
    } else {
        p.setColor(QPalette::Window, face);
        Mod_IpAddr_Port_Frame2->SetEditable(false);
    }
    RdpFile_Panel->setPalette(p);
}

// Sets the check box and the two edits by the requested state and by whether the program from the
// settings exists as a file. If it does not, the box is cleared and disabled, and StoreControls
// then saves the access as inactive.
void TSetupAgentNode_Form::SetTvControls(bool active)
{
    const QString program = CurrentSettings()->General.TvApp;
    const bool present = !program.isEmpty() && QFileInfo(program).isFile();
    if (!present) {
        TvActive_CB->setChecked(false);
        active = false;
    }
    TvActive_CB->setEnabled(present);
    SetEditLook(TvId_Edit, active);
    SetEditLook(TvPw_Edit, active);
}

// Accepts the entered address if it can be read, is not 0 and belongs to no other agent in the
// list. Otherwise it shows the reason and returns false.
bool TSetupAgentNode_Form::CheckIpAddress()
{
    const QString address = Mod_IpAddr_Port_Frame1->GetIpAddress();
    const std::optional<uint32_t> number = IpStrToInt(address);
    if (!number || *number == 0) {
        ShowError(QStringLiteral("IP Address not valid!"));
        return false;
    }
    // The edited agent is in the list too; its index keeps its own address from counting as a
    // duplicate.
    const int32_t self = AgentData.Index;
    // The search only gives a result out of the lock. The error box below waits for the operator,
    // and the list must not stay locked for that long.
    const bool used = m_dialogs.Network().AgentList.withLock([&](auto& entries) {
        for (const TAgentEntryRef& entry : entries)
            if (entry && entry->Agent && entry->Agent->Data.Index != self
                && IsEqualIpAddr(address, entry->Agent->Data.Connect.IpAddress))
                return true;
        return false;
    });
    if (used) {
        ShowError(QStringLiteral("IP Address already in use!"));
        return false;
    }
    return true;
}

// Takes the controls into AgentData. All checks come before the first assignment, so false means
// that the working copy is unchanged and a message has been shown. The agent itself is not touched
// here; WriteAgent does that.
bool TSetupAgentNode_Form::StoreControls()
{
    // With DoubleIp switched on the whole address check is left out, not just the search for
    // duplicates.
    if (!CurrentSettings()->Agent.DoubleIp && !CheckIpAddress())
        return false;

    float latitude = UndefinedCoordinate;
    float longitude = UndefinedCoordinate;
    const QString latText = Lat_Edit->text().trimmed();
    const QString longText = Long_Edit->text().trimmed();
    // Both coordinates are stored or neither: "undefined" in one edit makes the pair undefined,
    // and the other edit is not even read.
    if (latText != kUndefined && longText != kUndefined) {
        const std::optional<double> lat = ReadDecimal(latText);
        if (!lat) {
            ShowError(QStringLiteral("Latitude not valid!"));
            return false;
        }
        const std::optional<double> lon = ReadDecimal(longText);
        if (!lon) {
            ShowError(QStringLiteral("Longitude not valid!"));
            return false;
        }
        // Readable numbers outside the range give no message; the pair stays undefined. Latitude
        // 95 with longitude 10 is stored like that and shown as "undefined" the next time.
        if (InRange(*lat, *lon)) {
            latitude = float(*lat);
            longitude = float(*lon);
        }
    }

    TAgentData& d = AgentData;
    d.Connect.IpAddress = Mod_IpAddr_Port_Frame1->GetIpAddress();
    d.Connect.AutoConnect = AutoConnect_CB->isChecked();
    d.Info.Description = Description_Memo->toPlainText().left(MaxDescription);
    d.Info.Link = Link_Edit->text().left(MaxText);
    d.Info.Name = Name_Edit->text().left(MaxText);
    d.Info.ShortName = EditedOrKept(ShortName_Edit, d.Info.ShortName); // the record holds 15
    d.Info.Info = EditedOrKept(Info_Edit, d.Info.Info).left(MaxText);
    Contact_Frame1->Store(d.Contact);
    d.Latitude = latitude;
    d.Longitude = longitude;
    d.SiteViewShow = SiteViewShow_CB->isChecked();
    d.StatViewShow = StatViewShow_CB->isChecked();
    d.Ipc.SendStatus = SendIpcSatus_CB->isChecked();
    d.Ipc.SendInterval = SendInterval_SE->value();
    d.RdpActive = RdpActive_CB->isChecked();
    d.RdpUseIp = RdpIp_RB->isChecked();
    // An unreadable address becomes 0, which LoadControls treats as not set the next time the
    // dialog opens.
    d.RdpIpAddress = IpStrToInt(Mod_IpAddr_Port_Frame2->GetIpAddress()).value_or(0);
    d.RdpFile = m_rdpFile;
    d.TvActive = TvActive_CB->isChecked();
    d.TvId = TvId_Edit->text();
    d.TvPassword = TvPw_Edit->text();
    // Without an ID there is nothing to connect to, so the access is stored as inactive whatever
    // the check box says.
    if (d.TvId.str().isEmpty())
        d.TvActive = false;
    d.MailActive = SmtpAct_CB->isChecked();
    d.MailCaption = SmtpCaption_Edit->text();
    d.SmsActive = SmsAct_CB->isChecked();
    d.SmsCaption = SmsCaption_Edit->text();
    SetupNagios_Frame1->GetData(d.NagiosMon.Server);
    if (ProtNag_RB->isChecked())
        d.Protocol = apNagios;
    else if (ProtSnmp_RB->isChecked())
        d.Protocol = apSnmp;
    return true;
}

// Stores the controls and then writes the RDP file, in that order because the file is made from
// the new values in AgentData. Only a failed check gives false; a file that could not be written
// is reported and the settings still count as saved.
bool TSetupAgentNode_Form::SaveControls()
{
    if (!StoreControls())
        return false;
    // A failed write is logged there; the agent's settings are kept, only its session file is
    // missing or old, which the operator must know before starting a session.
    QString error;
    if (!WriteRdpFile(AgentData, IntToIpStr(AgentData.RdpIpAddress), m_context.RdpDir, &error))
        ShowError(error);
    return true;
}

void TSetupAgentNode_Form::OkClick()
{
    if (SaveControls())
        accept();
}

// Splits the clipboard text at its first comma: "48.1, 11.6" gives 48.1 as latitude and 11.6 as
// longitude. The edits change only if both parts are numbers; otherwise they keep their text and
// an error is shown. The range is left to StoreControls.
void TSetupAgentNode_Form::GetMapData_BitBtnClick()
{
    const QString text = QGuiApplication::clipboard()->text();
    const int comma = text.indexOf(QLatin1Char(','));
    if (comma >= 0) {
        const QString lat = text.left(comma).trimmed();
        const QString lon = text.mid(comma + 1).trimmed();
        if (ReadDecimal(lat) && ReadDecimal(lon)) {
            Lat_Edit->setText(lat);
            Long_Edit->setText(lon);
            return;
        }
    }
    ShowError(QStringLiteral("no valid coordinates"));
}

void TSetupAgentNode_Form::Wendlor_TBClick()
{
    m_context.StartMapApp();
}

void TSetupAgentNode_Form::CheckLink_TBClick()
{
    OpenLink(Link_Edit->text());
}

void TSetupAgentNode_Form::RdpFile_TBClick()
{
    QFileDialog chooser(this, QStringLiteral("RDP File"));
    chooser.setObjectName(QStringLiteral("RdpFile_Dialog"));
    chooser.setFileMode(QFileDialog::ExistingFile);
    chooser.setNameFilters({QStringLiteral("RDP (*.rdp)"), QStringLiteral("All (*)")});
    if (!m_rdpFile.isEmpty())
        chooser.selectFile(m_rdpFile);
    // An accepted dialog may still come back without a file, and front() on an empty list is not
    // allowed.
    if (ctl::DialogSeam::exec(chooser) != QDialog::Accepted || chooser.selectedFiles().isEmpty())
        return;
    const QString path = chooser.selectedFiles().front();
    // A cut path would name another file.
    if (path.size() > MaxText) {
        ShowError(QStringLiteral("the path of the file is too long (at most 255 characters)"));
        return;
    }
    // Only the dialog's member changes here; AgentData gets the path in StoreControls, so Cancel
    // drops it.
    m_rdpFile = path;
    ShowRdpFile();
}

// --- templates ---

TNagiosTemplateRef TSetupAgentNode_Form::TemplateAt(int row) const
{
    const auto& list = AgentData.NagiosMon.Templates;
    if (!list || row < 0 || row >= int(list->size()))
        return nullptr;
    return (*list)[size_t(row)];
}

// Writes one template into one row; used for new rows and for refreshing old ones. The caller
// holds the agent's lock and has set m_filling. Positions count from 0 with two digits, so the
// first row shows "00" and the eighth "07".
void TSetupAgentNode_Form::ShowTemplate(QTreeWidgetItem* item, int position, const TNagiosTemplate& t)
{
    item->setText(0, QStringLiteral("%1").arg(position, 2, 10, QLatin1Char('0')));
    item->setText(1, t.Name);
    item->setText(2, QString::number(t.Requests ? t.Requests->size() : 0));
    item->setText(3, QString::number(t.Interval));
    item->setText(4, t.ShortName.str());
    item->setText(5, t.Info);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, t.Active ? Qt::Checked : Qt::Unchecked);
    QFont bold = item->font(1);
    bold.setBold(true);
    item->setFont(1, bold);
    const QColor text = t.Active ? QColor(0, 0, 0x80) : QColor(0x80, 0x80, 0x80);
    // The row's colour is set first and the name's colour afterwards; the other way round the loop
    // would overwrite the name's colour.
    for (int c = 0; c < NagTmpl_VST->columnCount(); ++c)
        item->setForeground(c, text);
    if (t.Active)
        item->setForeground(1, QColor(0x80, 0, 0));
}

// Builds all rows anew, which also drops the selection. Without a list the tree stays empty. The
// entries are used without a test, so the list must hold no null.
void TSetupAgentNode_Form::FillTemplateList()
{
    // Setting texts and check states sends itemChanged. Without the flag TemplateItemChanged would
    // run in the middle of filling and lock the agent's mutex a second time on this thread, which
    // a std::mutex does not allow.
    m_filling = true;
    NagTmpl_VST->clear();
    if (const auto& list = AgentData.NagiosMon.Templates) {
        auto lock = LockAgent();
        int position = 0;
        for (const TNagiosTemplateRef& t : *list)
            ShowTemplate(new QTreeWidgetItem(NagTmpl_VST), position++, *t);
    }
    m_filling = false;
}

// Rewrites the existing rows from the list, so selection and scroll position are kept. It takes
// the lock itself, so a caller must have released its own first. Should the tree and the list
// differ in length, the shorter one ends the loop.
void TSetupAgentNode_Form::RefreshChecks()
{
    // Items are updated where they are: this also runs inside the list's own item signal.
    m_filling = true;
    if (const auto& list = AgentData.NagiosMon.Templates) {
        auto lock = LockAgent();
        for (int row = 0; row < NagTmpl_VST->topLevelItemCount() && row < int(list->size()); ++row)
            ShowTemplate(NagTmpl_VST->topLevelItem(row), row, *(*list)[size_t(row)]);
    }
    m_filling = false;
}

// Takes a click on a row's check box into the template. The other columns and changes made while
// filling are ignored.
void TSetupAgentNode_Form::TemplateItemChanged(QTreeWidgetItem* item, int column)
{
    if (m_filling || column != 0)
        return;
    const TNagiosTemplateRef t = TemplateAt(NagTmpl_VST->indexOfTopLevelItem(item));
    if (!t)
        return;
    const bool checked = item->checkState(0) == Qt::Checked;
    {
        auto lock = LockAgent();
        // Only a template with requests can be switched on.
        if (!checked || HasRequests(*t))
            t->Active = checked;
    }
    NagiosPlanChanged();
    RefreshChecks();
}

// Gives the lock that guards the templates. Without an agent the result holds no mutex, so callers
// need no case of their own for it.
std::unique_lock<std::mutex> TSetupAgentNode_Form::LockAgent() const
{
    return Agent ? Agent->LockNagios() : std::unique_lock<std::mutex>();
}

// Common part of both buttons. Switching on skips templates without requests, which end up off;
// switching off applies to all.
void TSetupAgentNode_Form::SetAllActive(bool active)
{
    if (const auto& list = AgentData.NagiosMon.Templates) {
        auto lock = LockAgent();
        for (const TNagiosTemplateRef& t : *list)
            t->Active = active && HasRequests(*t);
    }
    NagiosPlanChanged();
    RefreshChecks();
}

void TSetupAgentNode_Form::CheckAll_TBClick()
{
    SetAllActive(true);
}

void TSetupAgentNode_Form::DecheckAll_TBClick()
{
    SetAllActive(false);
}

// The rows come in tree order, not in the order they were clicked, so front() is the topmost
// selected row.
std::vector<int> TSetupAgentNode_Form::SelectedTemplates() const
{
    std::vector<int> rows;
    for (int row = 0; row < NagTmpl_VST->topLevelItemCount(); ++row)
        if (NagTmpl_VST->topLevelItem(row)->isSelected())
            rows.push_back(row);
    return rows;
}

// Swaps a template with its neighbour, step being -1 for up and 1 for down. Of several selected
// rows just the topmost moves: with rows 2 and 4 selected, up swaps 2 with 1 and leaves 4 alone.
void TSetupAgentNode_Form::MoveTemplate(int step)
{
    const std::vector<int> selected = SelectedTemplates();
    const auto& list = AgentData.NagiosMon.Templates;
    if (selected.empty() || !list)
        return;
    const int from = selected.front();
    const int to = from + step;
    {
        auto lock = LockAgent();
        // At either end nothing happens: up from row 0 gives -1. Returning here also releases the
        // lock.
        if (to < 0 || to >= int(list->size()))
            return;
        std::swap((*list)[size_t(from)], (*list)[size_t(to)]);
    }
    // Needs the lock again, hence the block above. It rewrites the rows in place, so the selection
    // must then follow the template to its new row; pressing the button again moves the same one
    // further.
    RefreshChecks();
    NagTmpl_VST->setCurrentItem(NagTmpl_VST->topLevelItem(to));
    RebuildTemplateNodes();
}

void TSetupAgentNode_Form::NagTmplUp_TBClick()
{
    MoveTemplate(-1);
}

void TSetupAgentNode_Form::NagTmplDown_TBClick()
{
    MoveTemplate(1);
}

// Updates the agent's template nodes in the main tree. It does nothing if the dialog was opened
// without a tree or node.
void TSetupAgentNode_Form::RebuildTemplateNodes()
{
    if (m_context.Tree && Node && Agent)
        m_context.Tree->AddTemplateNodes(Node, Agent);
}

// Reads server and host from the Nagios page into binding and checks them: a server is selected,
// it still exists in the server list, and a host is given. The first failure shows its message and
// ends the check. binding has been passed to the frame even when the result is false.
bool TSetupAgentNode_Form::CheckNagiosBinding(TAgentNagiosServer& binding)
{
    SetupNagios_Frame1->GetData(binding);
    if (binding.ServerIndex < 0) {
        ui::ShowPlainMessage(QStringLiteral("no Nagios-Server selected"));
        return false;
    }
    if (!m_dialogs.Network().NagiosServerList.FindNagiosServer(binding.ServerIndex)) {
        ui::ShowPlainMessage(QStringLiteral("Nagios-Server error"));
        return false;
    }
    if (binding.Host.isEmpty()) {
        ui::ShowPlainMessage(QStringLiteral("no Host selected"));
        return false;
    }
    return true;
}

// Runs on entering the templates page. Without a usable server and host it sends the operator back
// to the Nagios page. With the same binding as stored it does nothing; with a new one it stores
// all edits in the agent at once, which a later Cancel does not undo.
void TSetupAgentNode_Form::CheckTemplatePage()
{
    TAgentNagiosServer binding = AgentData.NagiosMon.Server;
    if (!CheckNagiosBinding(binding)) {
        ActivatePage(pgNagios);
        return;
    }
    if (binding.ServerIndex == AgentData.NagiosMon.Server.ServerIndex && binding.Host == AgentData.NagiosMon.Server.Host)
        return;
    // This checks the whole dialog, so a wrong coordinate or address on another page also prevents
    // the change and leads back to the Nagios page.
    if (!StoreControls()) {
        ActivatePage(pgNagios);
        return;
    }
    // The agent must have the new data before its tree nodes are rebuilt, since those are made
    // from the agent. The RDP file is not written on this path, only by OK.
    WriteAgent();
    RebuildTemplateNodes();
    FillTemplateList();
}

// Opens one selected template in its own form, or sets common values for several through the multi
// form. The binding is read just for the check and not stored.
void TSetupAgentNode_Form::EditTemplateAssignment()
{
    TAgentNagiosServer binding;
    if (!CheckNagiosBinding(binding))
        return;
    const std::vector<int> selected = SelectedTemplates();
    if (selected.empty()) {
        ui::ShowPlainMessage(QStringLiteral("no Template selected"));
        return;
    }
    if (selected.size() == 1) {
        const TNagiosTemplateRef t = TemplateAt(selected.front());
        if (!t)
            return;
        {
            auto lock = LockAgent();
            // Opening a template switches it on. After the form it is switched off again if it
            // still has no requests; the form's own result is not looked at.
            t->Active = true;
        }
        TNagiosTemplate_Form& form = m_dialogs.TemplateForm();
        form.Template = t.get();
        form.AgentNode = Node;
        form.Agent = Agent;
        // The form is run without the lock, which is taken only briefly before and after it.
        form.Execute();
        {
            auto lock = LockAgent();
            if (!HasRequests(*t))
                t->Active = false;
        }
    } else {
        TNagTmplMulti_Form& multi = m_dialogs.MultiForm();
        if (multi.Execute() != QDialog::Accepted)
            return;
        TParamValue active;
        TParamValue interval;
        // GetParam tells whether the operator set that value. A value not set leaves the field
        // unchanged in each template, so the interval can be changed without touching the
        // switches.
        const bool setActive = multi.GetParam(1, active);
        const bool setInterval = multi.GetParam(2, interval);
        ctl::ShowWaitForm(1, this);
        {
            auto lock = LockAgent();
            // The rows were collected before the multi form opened, so each is looked up again and
            // skipped if it no longer has a template.
            for (int row : selected) {
                const TNagiosTemplateRef t = TemplateAt(row);
                if (!t)
                    continue;
                // As with the single check box, a template without requests stays off.
                if (setActive)
                    t->Active = std::get<bool>(active) && HasRequests(*t);
                if (setInterval)
                    t->Interval = std::get<int32_t>(interval);
            }
        }
        ctl::HideWaitForm();
    }
    // Reached by both branches after a change, with the lock released, as RefreshChecks takes it
    // itself. The early returns above come before anything has been changed.
    NagiosPlanChanged();
    RefreshChecks();
}
