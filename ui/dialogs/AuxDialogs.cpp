/*
 * Builds four small dialogs in code and resets their state each time they are shown. The
 * constructors create the controls and connect OK and Cancel to accept and reject, so a caller
 * sees only the dialog result and the public controls. The show handlers do the rest: they restore
 * default choices, refill the agent list or move the window, and only then pass the event to
 * QDialog. Three of the dialogs share the file's placement helpers, while the agent list arranges
 * its own children on each resize.
 */
#include "ui/dialogs/AuxDialogs.h"
#include "ui/dialogs/TitleFit.h"

#include "common/GenRout.h"
#include "controls/WorkAreaFit.h"
#include "model/VeskAgent.h"
#include "ui/dialogs/AddMon_Frame.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Uses the window's current width and height, so the size has to be settled before the call. For a
// window 400 wide on an area starting at x 0 and 1920 wide, the left edge becomes 0 + 960 - 200 =
// 760.
void CentreOn(QWidget& window, const QRect& area)
{
    window.move(area.x() + area.width() / 2 - window.width() / 2, area.y() + area.height() / 2 - window.height() / 2);
    // Centred on an owner near the screen's edge, it still stays inside the work area.
    ctl::FitIntoWorkArea(window);
}

// Gives the full screen rectangle, task bar included. Without a screen for the window the primary
// one is taken, and without that either an empty rectangle, which makes the centre the origin.
QRect ScreenArea(const QWidget& window)
{
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect();
}

// The box creates and owns the button, and its role rather than the order of the calls decides
// where the platform's style places it.
QPushButton* Button(QDialogButtonBox* box, const QString& text, QDialogButtonBox::ButtonRole role, const char* name)
{
    QPushButton* b = box->addButton(text, role);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

} // namespace

TStatusMon_Form::TStatusMon_Form(QWidget* parent) : QDialog(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("StatusMon_Form"));
    setWindowTitle(QStringLiteral("Status Monitoring - Template Assignment"));
    ui::KeepTitleReadable(*this);
    AddMon_Frame1 = new TAddMon_Frame(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(AddMon_Frame1);
    // The embedded frame has its own way to finish: its Accepted signal closes this window with
    // the accepted result.
    connect(AddMon_Frame1, &TAddMon_Frame::Accepted, this, &QDialog::accept);
    resize(AddMon_Frame1->sizeHint());
}

// Runs on every show, so a position the user dragged the window to is not kept for the next time.
void TStatusMon_Form::showEvent(QShowEvent* event)
{
    CentreOn(*this, ScreenArea(*this));
    QDialog::showEvent(event);
}

TAgentIP_Form::TAgentIP_Form(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AgentIP_Form"));
    setWindowTitle(QStringLiteral("brakovel Orvanta - Agent Init"));
    ui::KeepTitleReadable(*this);
    Nagios_RB = new QRadioButton(QStringLiteral("Nagios"), this);
    Nagios_RB->setObjectName(QStringLiteral("Nagios_RB"));
    SNMP_RB = new QRadioButton(QStringLiteral("SNMP"), this);
    SNMP_RB->setObjectName(QStringLiteral("SNMP_RB"));
    auto* buttons = new QDialogButtonBox(this);
    connect(Button(buttons, QStringLiteral("OK"), QDialogButtonBox::AcceptRole, "OK_Btn"), &QPushButton::clicked, this,
        &QDialog::accept);
    connect(Button(buttons, QStringLiteral("Cancel"), QDialogButtonBox::RejectRole, "Cancel_Btn"), &QPushButton::clicked,
        this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Agent Monitoring Type"), this));
    layout->addWidget(Nagios_RB);
    layout->addWidget(SNMP_RB);
    layout->addWidget(buttons);
}

void TAgentIP_Form::showEvent(QShowEvent* event)
{
    // The choice falls back to Nagios on every show. Both radio buttons have the same parent and
    // so exclude each other, and checking one clears the other.
    Nagios_RB->setChecked(true);
    SNMP_RB->setEnabled(false);
    // Centred on the owner's frame, title bar included; without an owner the placement is left to
    // Qt and the window system.
    if (const QWidget* owner = parentWidget())
        CentreOn(*this, owner->frameGeometry());
    QDialog::showEvent(event);
}

TAgentList_Form::TAgentList_Form(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AgentList_Form"));
    setWindowTitle(QStringLiteral("brakovel Orvanta -Agent Referece List"));
    // Only the height can change. The dialog has no layout, so resizeEvent has to place every
    // child itself.
    setFixedWidth(400);
    Coll_LB = new QListWidget(this);
    Coll_LB->setObjectName(QStringLiteral("Coll_LB"));
    OK_Btn = new QPushButton(QStringLiteral("OK"), this);
    OK_Btn->setObjectName(QStringLiteral("OK_Btn"));
    Help_Btn = new QPushButton(QStringLiteral("Help"), this);
    Help_Btn->setObjectName(QStringLiteral("Help_Btn"));
    connect(OK_Btn, &QPushButton::clicked, this, &QDialog::accept);
    resize(400, 300);
}

// Clears first, so a null Agents leaves an empty list and repeated calls add no duplicates. Null
// entries are skipped, so a row number need not match the position in Agents.
void TAgentList_Form::FillList()
{
    Coll_LB->clear();
    if (!Agents)
        return;
    for (const auto& agent : *Agents)
        if (agent)
            Coll_LB->addItem(QStringLiteral("idx: ") + PadZero(QString::number(agent->Data.Index), 4) + QStringLiteral(" - ")
                + agent->Data.Info.Name);
}

// Refilling on each show picks up agents changed since the last time; the borrowed vector must
// still be alive here.
void TAgentList_Form::showEvent(QShowEvent* event)
{
    FillList();
    QDialog::showEvent(event);
}

void TAgentList_Form::resizeEvent(QResizeEvent* event)
{
    // The buttons right-aligned, 6 pixels from the edge and 4 apart; the list above them.
    const int bottom = height() - 6 - OK_Btn->sizeHint().height();
    Help_Btn->setGeometry(width() - 6 - Help_Btn->sizeHint().width(), bottom, Help_Btn->sizeHint().width(),
        Help_Btn->sizeHint().height());
    OK_Btn->setGeometry(Help_Btn->x() - 4 - OK_Btn->sizeHint().width(), bottom, OK_Btn->sizeHint().width(),
        OK_Btn->sizeHint().height());
    // The height leaves 6 pixels above and below the list: with bottom at 270 it is 258 high and
    // ends at 264. The lower bound of 0 keeps a very low window from giving a negative height.
    Coll_LB->setGeometry(6, 6, width() - 12, std::max(0, bottom - 12));
    QDialog::resizeEvent(event);
}

TSetProps_Form::TSetProps_Form(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SetProps_Form"));
    setWindowTitle(QStringLiteral("brakovel Orvanta - Setup Properties"));
    ui::KeepTitleReadable(*this);
    auto* properties = new QGroupBox(QStringLiteral("Template Properties"), this);
    auto* notification = new QGroupBox(QStringLiteral("Notification"), this);
    // The two group boxes must exist before this call, which fills them and returns the controls
    // that showEvent later resets.
    Props = BuildTemplatePropertyGroups(properties, notification);
    auto* buttons = new QDialogButtonBox(this);
    connect(Button(buttons, QStringLiteral("OK"), QDialogButtonBox::AcceptRole, "OK_Btn"), &QPushButton::clicked, this,
        &QDialog::accept);
    connect(Button(buttons, QStringLiteral("Cancel"), QDialogButtonBox::RejectRole, "Cancel_Btn"), &QPushButton::clicked,
        this, &QDialog::reject);
    Button(buttons, QStringLiteral("Help"), QDialogButtonBox::HelpRole, "Help_Btn");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(properties);
    layout->addWidget(notification);
    layout->addWidget(buttons);
}

// Overwrites whatever Props held, so values set before showing are lost, while the user's entries
// stay readable after closing. The send-once text is updated last because it is given the controls
// with their new values.
void TSetProps_Form::showEvent(QShowEvent* event)
{
    Props.Active_CB->setChecked(true);
    Props.Request_CB->setChecked(true);
    Props.GlobSate_CB->setChecked(true);
    Props.Time_SpinEdit->setValue(1);
    Props.NotifyMail_CB->setChecked(false);
    Props.NotifySms_CB->setChecked(false);
    Props.ErrTime_SpinEdit->setValue(15);
    UpdateSendOnceInfo(Props);
    CentreOn(*this, ScreenArea(*this));
    QDialog::showEvent(event);
}

bool TSetProps_Form::event(QEvent* event)
{
    // A help request is answered as handled, without help.
    if (event->type() == QEvent::WhatsThis || event->type() == QEvent::EnterWhatsThisMode)
        return true;
    // The base class must get all other events, since it is what dispatches them to handlers such
    // as showEvent.
    return QDialog::event(event);
}
