/*
 * Builds the settings dialog for an agent collection: a tree on the left chooses which of four tab
 * pages is visible on the right. The constructor builds the pages from groups that each carry a
 * mark box on a coloured strip, and collects the mark and option boxes in Marks and Options.
 * showEvent() uses these two lists to untick everything, fills some fields from the current
 * settings and selects the first page. OK and Cancel close the dialog with the matching result.
 */
#include "ui/dialogs/AgentCollSet_Form.h"

#include "common/Settings.h"
#include "ui/dialogs/NotifyReceiver_Frame.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The page builders pick these names by position: 0 to 4 for the general page, 5 to 9 for
// monitoring, 10 to 12 for notification and 13 for the remote page. Inserting a name in the middle
// shifts the indexes used there.
const char* const MarkNames[] = { "ActGenIp_CB", "ActGenMib_CB", "ActGenMainData_CB", "ActGenLog_CB", "ActGenOpt_CB",
    "ActMonOptions_CB", "ActMonMode_CB", "ActMonCtrl_CB", "ActMonConn_CB", "ActMonIni_CB", "ActNotifyOptions_CB",
    "ActNotifyEmail_CB", "ActNotifySms_CB", "ActRdpSession_CB" };

// Red is in the lowest byte and blue in the third, the reverse of QRgb. So 128 gives (128, 0, 0),
// and 5855743 gives (255, 89, 89).
QColor QtColour(int c)
{
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

constexpr int RootColour = 128;
constexpr int RootSelectedColour = 5855743;
// Item data under this role is the index of the tab page the tree item opens, or -1 for none.
constexpr int PageRole = Qt::UserRole + 1;

// Navy Verdana, the root and the first level bold; a selected row's text white, the root's its
// own colour.
class TSetTreeDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        // The base call comes first because it fills the option from the model's data, which could
        // otherwise replace the font and colours set below.
        QStyledItemDelegate::initStyleOption(option, index);
        const bool root = !index.parent().isValid();
        option->font.setFamily(QStringLiteral("Verdana"));
        // A child of the root has a valid parent but no valid grandparent, so it is bold too;
        // deeper levels would not be.
        option->font.setBold(root || !index.parent().parent().isValid());
        option->palette.setColor(QPalette::Text, root ? QtColour(RootColour) : QColor(Qt::darkBlue));
        option->palette.setColor(QPalette::HighlightedText, root ? QtColour(RootSelectedColour) : QColor(Qt::white));
    }
};

// The field is made without a parent and gets one when it is added to a form layout.
QLineEdit* Edit(const char* name)
{
    auto* e = new QLineEdit;
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

} // namespace

TAgentCollSet_Form::TAgentCollSet_Form(TReceiverAddr_Form* addrForm, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AgentCollSet_Form"));
    setWindowTitle(QStringLiteral("brakovel Orvanta - Agent Collection Settings"));
    resize(723, 475);

    Set_VST = new QTreeWidget(this);
    Set_VST->setObjectName(QStringLiteral("Set_VST"));
    Set_VST->setHeaderHidden(true);
    Set_VST->setItemDelegate(new TSetTreeDelegate(Set_VST));
    Set_VST->setFixedWidth(180);
    auto* root = new QTreeWidgetItem(Set_VST, { QStringLiteral("Agent Settings") });
    // Selecting the root opens no page, because Set_VSTChange() stops at a negative index.
    root->setData(0, PageRole, -1);
    // The numbers are positions in m_pages, so the two lists have to be changed together.
    const std::pair<const char*, int> nodes[] = { { "General Options", 0 }, { "Monitoring", 1 }, { "Notification", 2 },
        { "RDP", 3 } };
    for (const auto& [text, page] : nodes)
        (new QTreeWidgetItem(root, { QString::fromLatin1(text) }))->setData(0, PageRole, page);

    Settings_PageControl = new QTabWidget(this);
    Settings_PageControl->setObjectName(QStringLiteral("Settings_PageControl"));
    // The braces run the builders from left to right, which fixes the order in which Marks and
    // Options are filled.
    m_pages = { BuildGeneralPage(), BuildMonitoringPage(), BuildNotificationPage(addrForm), BuildRemotePage() };
    const char* const pageNames[] = { "General", "Monitoring", "Notification", "Remote Access" };
    for (size_t i = 0; i < m_pages.size(); ++i) {
        Settings_PageControl->addTab(m_pages[i], QString::fromLatin1(pageNames[i]));
        // Every tab starts hidden; from then on Set_VSTChange() decides which one shows.
        Settings_PageControl->setTabVisible(static_cast<int>(i), false);
    }

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("OK_BitBtn"));
    QPushButton* cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("Cancel_BitBtn"));
    buttons->addButton(QStringLiteral("Help"), QDialogButtonBox::HelpRole)->setObjectName(QStringLiteral("Help_BitBtn"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* top = new QHBoxLayout;
    top->addWidget(Set_VST);
    top->addWidget(Settings_PageControl, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(buttons);

    // Connected last, so the handler cannot run before the pages and the tree are complete.
    connect(Set_VST, &QTreeWidget::currentItemChanged, this, &TAgentCollSet_Form::Set_VSTChange);
}

// A null item counts as no page, like the root. An item that was never given PageRole would read
// as 0 and open the general page, so each new item needs the role set.
int TAgentCollSet_Form::PageOf(const QTreeWidgetItem* item)
{
    return item ? item->data(0, PageRole).toInt() : -1;
}

// Puts content in a titled group box with a narrow strip to its left, and the mark box on that
// strip. The strip's colour follows the mark. The returned row has no parent yet; the layout or
// tab widget it is added to takes it over.
QWidget* TAgentCollSet_Form::MarkedGroup(const char* markName, const QString& title, QWidget* content)
{
    auto* row = new QWidget;
    auto* strip = new QFrame(row);
    strip->setObjectName(QString::fromLatin1(markName) + QStringLiteral("_Strip"));
    strip->setFixedWidth(18);
    // Without this a child widget does not paint its Window colour, and the colour change below
    // would not show.
    strip->setAutoFillBackground(true);
    auto* mark = new QCheckBox(strip);
    mark->setObjectName(QString::fromLatin1(markName));
    (new QVBoxLayout(strip))->addWidget(mark, 0, Qt::AlignTop | Qt::AlignHCenter);
    auto* group = new QGroupBox(title, row);
    (new QVBoxLayout(group))->addWidget(content);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(strip);
    layout->addWidget(group, 1);
    auto paint = [strip](bool checked) {
        QPalette palette = strip->palette();
        palette.setColor(QPalette::Window, QtColour(StripColour(checked)));
        strip->setPalette(palette);
    };
    // The mark starts unticked and sends no signal for that, so the strip gets its first colour
    // here.
    paint(false);
    connect(mark, &QCheckBox::toggled, strip, paint);
    // Entries are stored in build order, which differs from MarkNames: the monitoring page adds
    // names 7, 8 and 9 before 5 and 6, and the notification page adds 11 and 12 before 10.
    // Identify a mark by its object name, not by its position here.
    Marks.push_back({ mark, strip });
    return row;
}

// Option boxes have no object name of their own; they are known by their position in Options,
// which is the order of the calls. "Auto Connect" is 0 and the remote page's "Active" is 13, so a
// box added in between moves those after it.
QCheckBox* TAgentCollSet_Form::Option(const QString& text)
{
    auto* box = new QCheckBox(text);
    Options.push_back(box);
    return box;
}

QWidget* TAgentCollSet_Form::BuildGeneralPage()
{
    // Stacks the widgets in one container without margins, as MarkedGroup() takes a single content
    // widget.
    auto column = [](std::initializer_list<QWidget*> widgets) {
        auto* w = new QWidget;
        auto* l = new QVBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        for (QWidget* x : widgets)
            l->addWidget(x);
        return w;
    };
    Mib_ComboBox = new QComboBox;
    Mib_ComboBox->setObjectName(QStringLiteral("Mib_ComboBox"));
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(MarkedGroup(MarkNames[0], QStringLiteral("IP settings"), column({ Option(QStringLiteral("Auto Connect")) })));
    layout->addWidget(MarkedGroup(MarkNames[1], QStringLiteral("MIB"), column({ Mib_ComboBox })));
    layout->addWidget(MarkedGroup(MarkNames[2], QStringLiteral("Main Data"),
        column({ Option(QStringLiteral("get Info from Monitoring Instance")) })));
    layout->addWidget(MarkedGroup(MarkNames[3], QStringLiteral("Logging"),
        column({ Option(QStringLiteral("SNMP Req/Resp")), Option(QStringLiteral("Control-/Status- Lists")),
            Option(QStringLiteral("TRAP")), Option(QStringLiteral("SNMP Debug")), Option(QStringLiteral("Status")) })));
    layout->addWidget(MarkedGroup(MarkNames[4], QStringLiteral("Options"),
        column({ Option(QStringLiteral("Activate StatusView")), Option(QStringLiteral("Activate SiteView")) })));
    // The stretch takes up the spare height, so the groups stay together at the top.
    layout->addStretch();
    return page;
}

QWidget* TAgentCollSet_Form::BuildMonitoringPage()
{
    StartDelay_SpinEdit = new QSpinBox;
    StartDelay_SpinEdit->setObjectName(QStringLiteral("StartDelay_SpinEdit"));
    StartDelay_SpinEdit->setRange(0, 300);
    StartDelay_SpinEdit->setSingleStep(10);
    StartDelay_SpinEdit->setSuffix(QStringLiteral(" sec."));
    auto* options = new QWidget;
    auto* o = new QFormLayout(options);
    o->addRow(Option(QStringLiteral("reset Error State manually ")));
    o->addRow(QStringLiteral("Monitoring Start-Delay"), StartDelay_SpinEdit);

    // Both radio buttons end up with the same parent, the mode widget, which makes them exclude
    // each other. Moving one to another container would break that.
    Polling_RB = new QRadioButton(QStringLiteral("Polling"));
    Polling_RB->setObjectName(QStringLiteral("Polling_RB"));
    Signalling_RB = new QRadioButton(QStringLiteral("Signalling"));
    Signalling_RB->setObjectName(QStringLiteral("Signalling_RB"));
    auto* mode = new QWidget;
    auto* m = new QVBoxLayout(mode);
    m->addWidget(Polling_RB);
    m->addWidget(Signalling_RB);
    m->addWidget(Option(QStringLiteral("[TRAP processing]")));

    Monitoring_PageControl = new QTabWidget;
    Monitoring_PageControl->setObjectName(QStringLiteral("Monitoring_PageControl"));
    const char* const sub[] = { "Control", "Connect", "Init" };
    // The index maps the three tabs to names 7, 8 and 9 of MarkNames, so both lists must keep the
    // same order.
    for (int i = 0; i < 3; ++i)
        Monitoring_PageControl->addTab(MarkedGroup(MarkNames[7 + i], QString::fromLatin1(sub[i]), new QWidget),
            QString::fromLatin1(sub[i]));

    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(MarkedGroup(MarkNames[5], QStringLiteral("Options"), options));
    layout->addWidget(MarkedGroup(MarkNames[6], QStringLiteral("Mode"), mode));
    layout->addWidget(Monitoring_PageControl, 1);
    return page;
}

QWidget* TAgentCollSet_Form::BuildNotificationPage(TReceiverAddr_Form* addrForm)
{
    // This pair excludes each other through the shared options widget, and neither button is
    // checked here.
    GlobalState_RB = new QRadioButton(QStringLiteral("Global State"));
    GlobalState_RB->setObjectName(QStringLiteral("GlobalState_RB"));
    Template_RB = new QRadioButton(QStringLiteral("Template"));
    Template_RB->setObjectName(QStringLiteral("Template_RB"));
    Threshold_SpinEdit = new QSpinBox;
    Threshold_SpinEdit->setObjectName(QStringLiteral("Threshold_SpinEdit"));
    Threshold_SpinEdit->setRange(1, 600);
    Threshold_SpinEdit->setSuffix(QStringLiteral(" min"));
    auto* options = new QWidget;
    auto* o = new QFormLayout(options);
    o->addRow(GlobalState_RB);
    o->addRow(Template_RB);
    o->addRow(QStringLiteral("Threshold"), Threshold_SpinEdit);

    // Builds the tab for one channel and stores its fields through the reference parameters, so
    // the same code fills the mail and the SMS members. The prefix makes the object names unique:
    // "Mail" gives "MailSender_Edit" and "Sms" gives "SmsSender_Edit".
    auto channel = [&](const char* mark, QLineEdit*& sender, QLineEdit*& subject, QLineEdit*& caption,
                       TNotifyReceiver_Frame*& frame, const char* prefix) {
        sender = Edit((QByteArray(prefix) + "Sender_Edit").constData());
        subject = Edit((QByteArray(prefix) + "Subject_Edit").constData());
        caption = Edit((QByteArray(prefix) + "Caption_Edit").constData());
        // Both channels' frames get the same address form.
        frame = new TNotifyReceiver_Frame(addrForm);
        auto* content = new QWidget;
        auto* f = new QFormLayout(content);
        f->addRow(Option(QStringLiteral("Active")));
        f->addRow(QStringLiteral("Sender"), sender);
        f->addRow(QStringLiteral("Subject"), subject);
        f->addRow(QStringLiteral("Caption"), caption);
        f->addRow(frame);
        return MarkedGroup(mark, QString(), content);
    };
    Notify_PageControl = new QTabWidget;
    Notify_PageControl->setObjectName(QStringLiteral("Notify_PageControl"));
    Notify_PageControl->addTab(
        channel(MarkNames[11], MailSender_Edit, MailSubject_Edit, MailCaption_Edit, MailReceiver_Frame, "Mail"),
        QStringLiteral("eMail"));
    Notify_PageControl->addTab(
        channel(MarkNames[12], SmsSender_Edit, SmsSubject_Edit, SmsCaption_Edit, SmsReceiver_Frame, "Sms"), QStringLiteral("SMS"));

    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(MarkedGroup(MarkNames[10], QStringLiteral("Options"), options));
    layout->addWidget(Notify_PageControl, 1);
    return page;
}

QWidget* TAgentCollSet_Form::BuildRemotePage()
{
    auto* content = new QWidget;
    (new QVBoxLayout(content))->addWidget(Option(QStringLiteral("Active")));
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(MarkedGroup(MarkNames[13], QStringLiteral("RDP Session"), content));
    layout->addStretch();
    return page;
}

// Shows the page of the current tree item and hides the others. With the root or no item selected,
// all pages stay hidden.
void TAgentCollSet_Form::Set_VSTChange()
{
    const QTreeWidgetItem* item = Set_VST->currentItem();
    for (int i = 0; i < Settings_PageControl->count(); ++i)
        Settings_PageControl->setTabVisible(i, false);
    const int page = PageOf(item);
    if (page < 0)
        return;
    Settings_PageControl->setTabVisible(page, true);
    // The tab takes over the tree's wording, so the tab built as "Remote Access" reads "RDP" once
    // it has been opened.
    Settings_PageControl->setTabText(page, item->text(0));
    Settings_PageControl->setCurrentIndex(page);
}

// Runs each time the dialog is shown, so ticks and texts from an earlier opening do not carry
// over.
void TAgentCollSet_Form::showEvent(QShowEvent* event)
{
    // Unticking a ticked mark sends toggled, which also brings its strip back to the unticked
    // colour.
    for (const TMarkedGroup& g : Marks)
        g.Mark->setChecked(false);
    for (QCheckBox* option : Options)
        option->setChecked(false);
    Monitoring_PageControl->hide();
    Mib_ComboBox->setEnabled(true);
    const std::shared_ptr<const TSettings> settings = CurrentSettings();
    // The spin box limits the value to its range of 0 to 300, so a stored delay of 400 would show
    // as 300.
    StartDelay_SpinEdit->setValue(settings->Agent.StartDelay);
    MailSender_Edit->setText(settings->Smtp.Sender);
    MailSubject_Edit->setText(settings->Smtp.Subject);
    SmsSubject_Edit->setText(settings->Sms.Subject);
    MailCaption_Edit->clear();
    SmsCaption_Edit->clear();
    // Both lists are emptied before the frames receive them, so the frames start without the
    // receivers of an earlier opening.
    m_mailList->clear();
    m_smsList->clear();
    MailReceiver_Frame->SetList(m_mailList, 0, true);
    SmsReceiver_Frame->SetList(m_smsList, 1, true);
    Settings_PageControl->setCurrentIndex(0);
    Notify_PageControl->setCurrentIndex(0);
    Set_VST->expandAll();
    Set_VST->setFocus();
    // Relies on the tree having its root and at least one child, as the constructor builds it.
    Set_VST->setCurrentItem(Set_VST->topLevelItem(0)->child(0));
    // Called directly because currentItemChanged is not sent when this item was already current,
    // as on a second opening. The page would then keep its earlier state.
    Set_VSTChange();
    QDialog::showEvent(event);
}

bool TAgentCollSet_Form::event(QEvent* event)
{
    // A help request is answered as handled, without help.
    if (event->type() == QEvent::WhatsThis || event->type() == QEvent::EnterWhatsThisMode)
        return true;
    // The other events must reach the base class, which also calls showEvent() from there; without
    // it the reset on opening would not run.
    return QDialog::event(event);
}
