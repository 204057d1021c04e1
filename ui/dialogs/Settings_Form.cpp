/*
 * Edits the program's main settings in one modal dialog with a page tree on the left and a stack
 * of pages on the right. The constructor builds the widgets once; each Execute loads them from the
 * given settings, runs the dialog and copies them back only after OK. Some controls bypass that
 * path and act at once: the tray icon box, the program paths and the receiver lists. Their
 * handlers reach the settings through m_settings, which is set only while Execute runs. The
 * actions outside the dialog go through the links given to the constructor.
 */
#include "ui/dialogs/Settings_Form.h"

#include "common/RequiredHook.h"

#include "common/AppEnv.h"
#include "common/CommonDefs.h"
#include "common/DateTime.h"
#include "common/LogMessage.h"
#include "common/MonitorGeometry.h"
#include "common/PathShorten.h"
#include "model/ReceiverLists.h"
#include "common/VeskDataDefs.h"
#include "controls/DialogSeam.h"
#include "controls/WorkAreaFit.h"
#include "log/LogProperties.h"
#include "log/window/LogSetting_Frame.h"
#include "notify/SmtpMailer.h"
#include "platform/RegistryStore.h"
#include "ui/dialogs/BackgroundCall.h"
#include "ui/dialogs/DialogMessages.h"
#include "ui/dialogs/Mod_IpAddr_Port_Frame.h"
#include "ui/dialogs/NagiosServerList_Frame.h"
#include "ui/dialogs/NotifyReceiver_Frame.h"
#include "ui/dialogs/PageTree.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Each tree row keeps its page index under this role; -1 marks a branch without a page.
constexpr int PageRole = Qt::UserRole + 1;
// Has to match the number of entries in m_pages and m_pageCaptions, because ShowPage checks its
// index against this value alone.
constexpr int PageCount = 8;
// In pixels, measured with the label's font when the path is shortened.
constexpr int AgentListPathWidth = 490;
constexpr int DialogWidth = 760;

QColor QtColour(int c)
{
    // Red is in the lowest byte and blue in the third: 0xFF8040 gives red 0x40, green 0x80 and
    // blue 0xFF.
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

int PlatformColour(const QColor& c)
{
    // The reverse of QtColour, with the same byte order; the alpha value is dropped.
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

template <class W>
W* Named(W* widget, const char* name)
{
    // Returns the same pointer with its own type, so a widget can be created, named and assigned
    // in one expression.
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QCheckBox* Check(const char* name, const QString& text)
{
    // Created without a parent; the layout that takes the widget in later gives it one, and with
    // it an owner.
    return Named(new QCheckBox(text), name);
}

QSpinBox* Spin(const char* name, int low, int high, int step = 1)
{
    auto* box = Named(new QSpinBox, name);
    box->setRange(low, high);
    box->setSingleStep(step);
    return box;
}

QLineEdit* Edit(const char* name)
{
    return Named(new QLineEdit, name);
}

QGroupBox* Group(const QString& title, std::initializer_list<QWidget*> widgets)
{
    auto* group = new QGroupBox(title);
    // The layout exists even for an empty widget list. SetLogFrame relies on that when it adds its
    // frame to the group built without content.
    auto* layout = new QVBoxLayout(group);
    for (QWidget* w : widgets)
        layout->addWidget(w);
    return group;
}

QWidget* Row(std::initializer_list<QWidget*> widgets)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : widgets)
        layout->addWidget(w);
    // The stretch takes the spare width, so the widgets stay together at the left.
    layout->addStretch();
    return row;
}

QWidget* Page(std::initializer_list<QWidget*> groups)
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    for (QWidget* g : groups)
        layout->addWidget(g);
    // The stretch takes the spare height, so the groups keep to the top of a page that is shorter
    // than the dialog.
    layout->addStretch();
    return page;
}

// A page that scrolls when the dialog is lower than the page, and asks for its whole height
// otherwise (a plain scroll area asks for a few lines only).
class TScrollingPage : public QScrollArea {
public:
    explicit TScrollingPage(QWidget* page)
    {
        // Takes ownership of the page and also makes this scroll area an event filter of it, which
        // is how the page's LayoutRequest reaches eventFilter below.
        setWidget(page);
        setWidgetResizable(true);
        setFrameShape(QFrame::NoFrame);
        // A page is as wide as the dialog: only its height scrolls.
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Tab goes to the page's controls, never to the scroll area itself.
        setFocusPolicy(Qt::NoFocus);
    }
    QSize sizeHint() const override
    {
        const QSize page = widget()->sizeHint();
        // Room for the scroll bar is included from the start, so that the bar does not cut into
        // the page when it appears.
        return {page.width() + verticalScrollBar()->sizeHint().width(), page.height()};
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The page grew (the log settings frame comes in later): ask for the new height.
        if (watched == widget() && event->type() == QEvent::LayoutRequest)
            updateGeometry();
        // The wheel scrolls the page, also when a value box comes to lie under the pointer: only
        // the box the operator put the focus in takes the wheel for its value.
        if (event->type() == QEvent::Wheel && IsValueBox(watched)) {
            if (!static_cast<QWidget*>(watched)->hasFocus()) {
                // The event goes to the viewport, which scrolls the page, and the true below keeps
                // it from the box. Otherwise scrolling past a box would change its value
                // unnoticed.
                QCoreApplication::sendEvent(viewport(), event);
                return true;
            }
        }
        return QScrollArea::eventFilter(watched, event);
    }

protected:
    void showEvent(QShowEvent* event) override
    {
        // Boxes that came in after the page was made (the log settings frame) are looked up here.
        for (QWidget* w : widget()->findChildren<QWidget*>())
            if (IsValueBox(w)) {
                // A box that took the focus from the wheel would take the wheel too.
                if (w->focusPolicy() == Qt::WheelFocus)
                    w->setFocusPolicy(Qt::StrongFocus);
                // Runs at each showing, but Qt does not install the same filter twice; it only
                // moves it to the front.
                w->installEventFilter(this);
            }
        QScrollArea::showEvent(event);
    }

private:
    // Both classes are widgets, which the cast to QWidget in eventFilter depends on.
    static bool IsValueBox(QObject* o) { return qobject_cast<QAbstractSpinBox*>(o) || qobject_cast<QComboBox*>(o); }
};

// An SMTP port as the mail server takes it.
std::optional<int> SmtpPortOf(const QString& text)
{
    bool ok = false;
    // Spaces around the number are accepted: " 25 " gives 25, while "0", "70000", "smtp" and an
    // empty text give no port. StoreControls and the test mail share this rule.
    const int port = text.trimmed().toInt(&ok);
    if (!ok || port < 1 || port > 65535)
        return std::nullopt;
    return port;
}

} // namespace

// The links are moved into m_links before the body runs, because the page builders already use
// them: BuildNagiosPage hands SaveNagiosServerFile on to its frame. Each one passes through
// Required together with a text that names it.
TSettings_Form::TSettings_Form(TReceiverAddr_Form* addrForm, TSetupNagiosSvr_Form* serverForm, TSettingsFormLinks links,
                               QWidget* parent)
    : QDialog(parent),
      m_links{Required(std::move(links.ShowTrayIcon), "the settings dialog's ShowTrayIcon"),
              Required(std::move(links.CheckForUpdate), "the settings dialog's CheckForUpdate"),
              Required(std::move(links.DownloaderExists), "the settings dialog's DownloaderExists"),
              Required(std::move(links.ApplyClusterViewSettings), "the settings dialog's ApplyClusterViewSettings"),
              Required(std::move(links.SaveNagiosServerFile), "the settings dialog's SaveNagiosServerFile"),
              Required(std::move(links.ConfirmLogSettings), "the settings dialog's ConfirmLogSettings")}
{
    setObjectName(QStringLiteral("Settings_Form"));
    setWindowTitle(QStringLiteral("brakovel Orvanta - Main Settings"));
    resize(DialogWidth, 560);

    Set_VST = Named(new TPageTree(this), "Set_VST");
    Set_VST->setHeaderHidden(true);
    Set_VST->setFixedWidth(181);
    QPalette cream = Set_VST->palette();
    cream.setColor(QPalette::Base, QColor(0xFF, 0xFB, 0xF0));
    Set_VST->setPalette(cream);

    PageCaption_Label = Named(new QLabel(this), "PageCaption_Label");
    QFont captionFont = PageCaption_Label->font();
    captionFont.setBold(true);
    PageCaption_Label->setFont(captionFont);
    Settings_PageControl = Named(new QStackedWidget(this), "Settings_PageControl");
    // The position in this list is the page's index everywhere else: in m_pageCaptions, in the
    // rows of BuildPageTree and in SetLogFrame, which takes page 0 for the main page. A new page
    // in the middle shifts all of them.
    m_pages = {BuildMainPage(), BuildNagiosPage(serverForm), BuildAgentPage(), BuildViewPage(),
               BuildNotifyPage(), BuildMailPage(addrForm), BuildSmsPage(addrForm), BuildToolsPage()};
    m_pageCaptions = {QStringLiteral("Main Options"), QStringLiteral("Nagios Server"),
                      QStringLiteral("Agent Default Settings"), QStringLiteral("Status-/SiteView"),
                      QStringLiteral("Notification"), QStringLiteral("eMail"), QStringLiteral("SMS"),
                      QStringLiteral("Tools")};
    for (QWidget* page : m_pages)
        Settings_PageControl->addWidget(new TScrollingPage(page));
    // Comes after the pages and captions, which the tree's change handler uses.
    BuildPageTree();

    OK_BitBtn = Named(new QPushButton(QStringLiteral("OK"), this), "OK_BitBtn");
    // Enter in a field that does not use the key itself presses OK.
    OK_BitBtn->setDefault(true);
    Cancel_BitBtn = Named(new QPushButton(QStringLiteral("Cancel"), this), "Cancel_BitBtn");
    // Help has no help file to open on this platform.
    Help_BitBtn = Named(new QPushButton(QStringLiteral("Help"), this), "Help_BitBtn");
    connect(OK_BitBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(Cancel_BitBtn, &QPushButton::clicked, this, &QDialog::reject);

    auto* right = new QVBoxLayout;
    right->addWidget(PageCaption_Label);
    right->addWidget(Settings_PageControl, 1);
    auto* top = new QHBoxLayout;
    top->addWidget(Set_VST);
    top->addLayout(right, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OK_BitBtn);
    buttons->addWidget(Cancel_BitBtn);
    buttons->addWidget(Help_BitBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);
}

void TSettings_Form::BuildPageTree()
{
    auto* root = new QTreeWidgetItem(Set_VST, {QStringLiteral("brakovel-Orvanta")});
    // The root has no page; choosing it leads on to its first child.
    root->setData(0, PageRole, -1);
    // The number is the page's index, not the row's position: Tools is the fifth row but page 7.
    const std::pair<const char*, int> nodes[] = {
        {"Main Options", 0}, {"Nagios Server", 1}, {"Agent Defaults", 2}, {"Status-/SiteView", 3}, {"Tools", 7}};
    for (const auto& [text, page] : nodes)
        (new QTreeWidgetItem(root, {QString::fromLatin1(text)}))->setData(0, PageRole, page);
    connect(Set_VST, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        // The tree reports a null item when it has no current row any more; the page shown then
        // stays.
        if (!item)
            return;
        // A parent node shows the page of its first child, whose row the change makes current.
        if (item->data(0, PageRole).toInt() < 0 && item->childCount() > 0) {
            // Making the child current calls this handler again with the child, and that inner
            // call shows the page. Hence the return straight after it.
            SelectPageRow(*Set_VST, item->child(0));
            return;
        }
        ShowPage(item->data(0, PageRole).toInt());
    });
}

void TSettings_Form::ShowPage(int page)
{
    // Protects the caption lookup below and also drops the -1 of a branch.
    if (page < 0 || page >= PageCount)
        return;
    Settings_PageControl->setCurrentIndex(page);
    PageCaption_Label->setText(m_pageCaptions[static_cast<size_t>(page)]);
}

int TSettings_Form::CurrentPage() const
{
    return Settings_PageControl->currentIndex();
}

QString TSettings_Form::SizeText(int size)
{
    // The edge length in pixels: size 1 gives 64, 2 gives 96 and 3 gives 128, shown as "(64x64)"
    // and so on.
    const int p = size * 32 + 32;
    return QStringLiteral("(%1x%1)").arg(p);
}

QWidget* TSettings_Form::BuildMainPage()
{
    Bind_CB = Check("Bind_CB", QStringLiteral("Bind"));
    ClientIpAddrPort_Frame = Named(new TMod_IpAddr_Port_Frame, "ClientIpAddrPort_Frame");
    MaxAgents_SpinEdit = Spin("MaxAgents_SpinEdit", 100, 2000, 10);
    NotifyIcon_CB = Check("NotifyIcon_CB", QStringLiteral("Notify-Icon"));
    Repaint_CB = Check("Repaint_CB", QStringLiteral("force repaint"));
    Center_CB = Check("Center_CB", QStringLiteral("center when maximize"));
    SideMenu_CB = Check("SideMenu_CB", QStringLiteral("hide Sidemenu"));
    AskClose_CB = Check("AskClose_CB", QStringLiteral("ask before closing"));
    IpcAct_CB = Check("IpcAct_CB", QStringLiteral("Active"));
    IpcId_Label = Named(new QLabel, "IpcId_Label");
    // Plain text, so that characters which look like markup are shown as they are.
    IpcId_Label->setTextFormat(Qt::PlainText);
    CopyIpcId_TB = Named(new QPushButton(QStringLiteral("copy IPC-ID")), "CopyIpcId_TB");
    AgentList_Label = Named(new QLabel, "AgentList_Label");
    AgentList_Label->setTextFormat(Qt::PlainText);
    AutoUpdate_CB = Check("AutoUpdate_CB", QStringLiteral("auto-check for update"));
    CheckUpdat_TB = Named(new QPushButton(QStringLiteral("Check for Update")), "CheckUpdat_TB");

    auto* maxAgents = new QWidget;
    auto* form = new QFormLayout(maxAgents);
    form->setContentsMargins(0, 0, 0, 0);
    form->addRow(QStringLiteral("max. Agents"), MaxAgents_SpinEdit);
    AgentList_Group = Group(QStringLiteral("Agent List"), {Row({new QLabel(QStringLiteral("Filename")), AgentList_Label})});
    // Hidden explicitly, so it stays hidden when the page is shown. The file name behind it is
    // still loaded and stored.
    AgentList_Group->setVisible(false);
    // Left empty here; SetLogFrame puts the log settings into it.
    LogSettings_Group = Group(QStringLiteral("Log-Settings"), {});
    LogSettings_Group->setObjectName(QStringLiteral("LogSettings_Group"));

    // Uses clicked, not toggled: setChecked in LoadControls does not emit clicked, so loading the
    // dialog does not switch the tray icon.
    connect(NotifyIcon_CB, &QCheckBox::clicked, this, [this](bool shown) {
        // The tray icon follows the box at once, and so does the setting, also on Cancel.
        if (m_settings)
            m_settings->General.NotifyIcon = shown;
        m_links.ShowTrayIcon(shown);
    });
    connect(CopyIpcId_TB, &QPushButton::clicked, this, &TSettings_Form::CopyIpcId_TBClick);
    connect(CheckUpdat_TB, &QPushButton::clicked, this, &TSettings_Form::CheckUpdat_TBClick);

    return Page({Group(QStringLiteral("Orvanta IP Settings"), {Bind_CB, ClientIpAddrPort_Frame}),
                 Group(QStringLiteral("Options"), {maxAgents, NotifyIcon_CB, Repaint_CB, Center_CB, SideMenu_CB, AskClose_CB}),
                 Group(QStringLiteral("IPC-Client"),
                       {IpcAct_CB, Row({new QLabel(QStringLiteral("IPC-ID")), IpcId_Label, CopyIpcId_TB})}),
                 AgentList_Group, Group(QStringLiteral("Version-Update"), {Row({AutoUpdate_CB, CheckUpdat_TB})}),
                 // The largest part last, where Tab reaches it after "Check for Update" and the
                 // page scrolls on to it.
                 LogSettings_Group});
}

QWidget* TSettings_Form::BuildNagiosPage(TSetupNagiosSvr_Form* serverForm)
{
    NagiosList_Frame = new TNagiosServerList_Frame(serverForm, m_links.SaveNagiosServerFile);
    LogHttp_CB = Check("LogHttp_CB", QStringLiteral("Log HTTP-Response"));
    // Built without Page, whose closing stretch would share the spare height; here the server list
    // takes it all.
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(NagiosList_Frame, 1);
    layout->addWidget(Group(QStringLiteral("Options"), {LogHttp_CB}));
    return page;
}

QWidget* TSettings_Form::BuildAgentPage()
{
    ReconnTime_SpinEdit = Spin("ReconnTime_SpinEdit", 0, 60, 10);
    ReconnTime_SpinEdit->setSuffix(QStringLiteral(" sec"));
    DoubleIp_CB = Check("DoubleIp_CB", QStringLiteral("allow duplicate IP-Addresses"));
    CPAutoConnect_CB = Check("CPAutoConnect_CB", QStringLiteral("Auto Connect"));
    // The hidden box still carries its setting: LoadControls fills it and StoreControls writes the
    // same value back.
    CPAutoConnect_CB->setVisible(false);
    ShowIdx_CB = Check("ShowIdx_CB", QStringLiteral("show Agent-Idx"));
    return Page({Group(QStringLiteral("General Options"),
                       {Row({new QLabel(QStringLiteral("Reconnect after")), ReconnTime_SpinEdit}), DoubleIp_CB, CPAutoConnect_CB}),
                 Group(QStringLiteral("Agent-Tree Display Options"), {ShowIdx_CB})});
}

QWidget* TSettings_Form::BuildViewPage()
{
    ColStatus_SpinEdit = Spin("ColStatus_SpinEdit", 1, 20);
    Size_StatusSpinEdit = Spin("Size_StatusSpinEdit", 1, 3);
    SizeDef_Label = Named(new QLabel, "SizeDef_Label");
    StatusViewButtons_CB = Check("StatusViewButtons_CB", QStringLiteral("show Buttons"));
    ClusterCol_SpinEdit = Spin("ClusterCol_SpinEdit", 1, 20);
    AutoMax_CB = Check("AutoMax_CB", QStringLiteral("auto maximize for errors"));
    SiteViewButtons_CB = Check("SiteViewButtons_CB", QStringLiteral("show Buttons"));
    StatSVStayOnTop_CB = Check("StatSVStayOnTop_CB", QStringLiteral("StayOnTop"));
    MarkDebounc_CB = Check("MarkDebounc_CB", QStringLiteral("Mark Active Debouncing"));
    // Hidden like the auto connect box, and it too carries its setting through loading and
    // storing.
    MarkDebounc_CB->setVisible(false);
    BackColor_Label = Named(new QLabel(QStringLiteral("Color")), "BackColor_Label");
    // A button that serves as colour sample: ShowColour paints its background and a click opens
    // the colour dialog.
    Color_Panel = Named(new QPushButton, "Color_Panel");
    Color_Panel->setFixedSize(40, 20);
    ClusterSet_Button = Named(new QPushButton(QStringLiteral("Setup All Clusters")), "ClusterSet_Button");

    // Keeps the pixel text beside the box in step while the operator changes the size.
    connect(Size_StatusSpinEdit, &QSpinBox::valueChanged, this, [this](int size) { SizeDef_Label->setText(SizeText(size)); });
    connect(MarkDebounc_CB, &QCheckBox::toggled, this, [this](bool on) {
        BackColor_Label->setVisible(on);
        Color_Panel->setVisible(on);
    });
    connect(Color_Panel, &QPushButton::clicked, this, &TSettings_Form::Color_PanelClick);
    connect(ClusterSet_Button, &QPushButton::clicked, this, &TSettings_Form::ClusterSet_ButtonClick);

    return Page({Group(QStringLiteral("Status View"),
                       {Row({new QLabel(QStringLiteral("Columns")), ColStatus_SpinEdit}),
                        Row({new QLabel(QStringLiteral("Size")), Size_StatusSpinEdit, SizeDef_Label}), StatusViewButtons_CB}),
                 Group(QStringLiteral("Site View"),
                       {Row({new QLabel(QStringLiteral("Columns")), ClusterCol_SpinEdit}), AutoMax_CB, SiteViewButtons_CB,
                        MarkDebounc_CB, Row({BackColor_Label, Color_Panel})}),
                 Group(QStringLiteral("Static Site-View"), {StatSVStayOnTop_CB}), Row({ClusterSet_Button})});
}

QWidget* TSettings_Form::BuildNotifyPage()
{
    NotifyGlobal_RB = Named(new QRadioButton(QStringLiteral("Global State")), "NotifyGlobal_RB");
    NotifyTempl_RB = Named(new QRadioButton(QStringLiteral("Template")), "NotifyTempl_RB");
    ErrTime_SpinEdit = Spin("ErrTime_SpinEdit", 1, 600);
    ErrTime_SpinEdit->setSuffix(QStringLiteral(" min"));
    // The threshold can be edited only in global mode. The signal carries the button's new state,
    // which goes straight into setEnabled.
    connect(NotifyGlobal_RB, &QRadioButton::toggled, ErrTime_SpinEdit, &QSpinBox::setEnabled);
    // Both radio buttons get the same group box as parent, and that is what makes them exclude
    // each other.
    return Page({Group(QStringLiteral("Mode"), {NotifyGlobal_RB, NotifyTempl_RB}),
                 Row({new QLabel(QStringLiteral("Threshold")), ErrTime_SpinEdit})});
}

QWidget* TSettings_Form::BuildMailPage(TReceiverAddr_Form* addrForm)
{
    SmtpHost_Edit = Edit("SmtpHost_Edit");
    SmtpPort_Edit = Edit("SmtpPort_Edit");
    SmtpUser_Edit = Edit("SmtpUser_Edit");
    SmtpPW_Edit = Edit("SmtpPW_Edit");
    SmtpPW_Edit->setEchoMode(QLineEdit::Password);
    SmtpAct_CB = Check("SmtpAct_CB", QStringLiteral("Active"));
    SmtpSender_Edit = Edit("SmtpSender_Edit");
    SmtpSubject_Edit = Edit("SmtpSubject_Edit");
    // The frame borrows the address dialog, which the SMS page's frame uses as well; the dialog
    // empties itself at each call, so the two do not mix.
    MailReceiver_Frame = Named(new TNotifyReceiver_Frame(addrForm), "MailReceiver_Frame");
    MailTest_Button = Named(new QPushButton(QStringLiteral("Send Test Mail")), "MailTest_Button");
    connect(MailTest_Button, &QPushButton::clicked, this, &TSettings_Form::MailTest_ButtonClick);

    auto* smtp = new QGroupBox(QStringLiteral("SMTP"));
    auto* form = new QFormLayout(smtp);
    form->addRow(QStringLiteral("Host"), SmtpHost_Edit);
    form->addRow(QStringLiteral("Port"), SmtpPort_Edit);
    form->addRow(QStringLiteral("Username"), SmtpUser_Edit);
    form->addRow(QStringLiteral("Password"), SmtpPW_Edit);
    auto* defaults = new QGroupBox(QStringLiteral("Default Agent Settings"));
    auto* d = new QFormLayout(defaults);
    d->addRow(SmtpAct_CB);
    d->addRow(QStringLiteral("Sender Address"), SmtpSender_Edit);
    d->addRow(QStringLiteral("Subject"), SmtpSubject_Edit);
    d->addRow(QStringLiteral("Recipient Addresses"), MailReceiver_Frame);
    return Page({smtp, defaults, Row({MailTest_Button})});
}

QWidget* TSettings_Form::BuildSmsPage(TReceiverAddr_Form* addrForm)
{
    SmsSendUrl_Edit = Edit("SmsSendUrl_Edit");
    SmsCheckUrl_Edit = Edit("SmsCheckUrl_Edit");
    SmsAct_CB = Check("SmsAct_CB", QStringLiteral("Active"));
    SmsSubject_Edit = Edit("SmsSubject_Edit");
    SmsReceiver_Frame = Named(new TNotifyReceiver_Frame(addrForm), "SmsReceiver_Frame");
    auto* provider = new QGroupBox(QStringLiteral("SMS Provider"));
    auto* p = new QFormLayout(provider);
    p->addRow(QStringLiteral("SMS Sending - PHP Script URL"), SmsSendUrl_Edit);
    p->addRow(QStringLiteral("Check - PHP Script URL"), SmsCheckUrl_Edit);
    auto* defaults = new QGroupBox(QStringLiteral("Default Agent Settings"));
    auto* d = new QFormLayout(defaults);
    d->addRow(SmsAct_CB);
    d->addRow(QStringLiteral("Subject"), SmsSubject_Edit);
    d->addRow(SmsReceiver_Frame);
    return Page({provider, defaults});
}

QWidget* TSettings_Form::BuildToolsPage()
{
    TvPath_Label = Named(new QLabel, "TvPath_Label");
    TvPath_Label->setTextFormat(Qt::PlainText);
    Tv_TB = Named(new QPushButton(QStringLiteral("select TeamViewer-App")), "Tv_TB");
    ClearTv_TB = Named(new QPushButton(QStringLiteral("clear")), "ClearTv_TB");
    MapPath_Label = Named(new QLabel, "MapPath_Label");
    MapPath_Label->setTextFormat(Qt::PlainText);
    Map_TB = Named(new QPushButton(QStringLiteral("select Wendlor-App")), "Map_TB");
    ClearWendlor_TB = Named(new QPushButton(QStringLiteral("clear")), "ClearWendlor_TB");
    // The program paths take effect at once and stay when the dialog is cancelled.
    connect(Tv_TB, &QPushButton::clicked, this, &TSettings_Form::Tv_TBClick);
    connect(Map_TB, &QPushButton::clicked, this, &TSettings_Form::Map_TBClick);
    // The stored path is emptied at once, but only while Execute has bound the settings; the label
    // is refreshed either way.
    connect(ClearTv_TB, &QPushButton::clicked, this, [this] {
        if (m_settings)
            m_settings->General.TvApp.clear();
        ShowProgramPaths();
    });
    connect(ClearWendlor_TB, &QPushButton::clicked, this, [this] {
        if (m_settings)
            m_settings->General.WendlorApp.clear();
        ShowProgramPaths();
    });
    return Page({Group(QStringLiteral("Remote Access - TeamViewer"),
                       {Row({new QLabel(QStringLiteral("Application")), TvPath_Label}), Row({Tv_TB, ClearTv_TB})}),
                 Group(QStringLiteral("Map-View - Wendlor"),
                       {Row({new QLabel(QStringLiteral("Application")), MapPath_Label}), Row({Map_TB, ClearWendlor_TB})})});
}


// Places the log settings frame on the main page. The group becomes its parent and so its owner.
// With null, the frame is just forgotten and Execute leaves out the log steps.
void TSettings_Form::SetLogFrame(TLogSetting_Frame* frame)
{
    m_logFrame = frame;
    if (frame) {
        frame->setParent(LogSettings_Group);
        LogSettings_Group->layout()->addWidget(frame);
        // setParent hides a widget, so it has to be shown again.
        frame->show();
        // A dialog not shown yet does not notice by itself that its page grew.
        LogSettings_Group->updateGeometry();
        // Widget 0 is the scroll area around the main page; its size hint has grown with the
        // frame.
        Settings_PageControl->widget(0)->updateGeometry();
        // The frame joined the focus chain at its end, behind the buttons: they go last again.
        QWidget* last = previousInFocusChain();
        // Starts at the end of the focus chain and goes back past widgets that Tab does not stop
        // at. Reaching the dialog itself ends the search, since the chain is a ring.
        while (last != this && !(last->focusPolicy() & Qt::TabFocus))
            last = last->previousInFocusChain();
        for (QPushButton* button : {OK_BitBtn, Cancel_BitBtn, Help_BitBtn}) {
            // Links the buttons one behind the other, which gives the order: last field, OK,
            // Cancel, Help.
            setTabOrder(last, button);
            last = button;
        }
    }
}

void TSettings_Form::SetIpcName(const QString& name)
{
    // Kept beside the label as the source for the copy button.
    m_ipcName = name;
    IpcId_Label->setText(name);
}

void TSettings_Form::ShowColour(int colour)
{
    // Only the three colour bytes are kept. m_colour is the value that StoreControls saves; the
    // button merely displays it, for example 0x0000FF as "#ff0000".
    m_colour = colour & 0xFFFFFF;
    Color_Panel->setStyleSheet(QStringLiteral("background-color: %1;").arg(QtColour(m_colour).name()));
}

void TSettings_Form::ShowProgramPaths()
{
    // Outside Execute no settings are bound and both labels are blank.
    TvPath_Label->setText(m_settings ? m_settings->General.TvApp : QString());
    MapPath_Label->setText(m_settings ? m_settings->General.WendlorApp : QString());
}

// Copies the settings into the controls. StoreControls is the counterpart, so a new setting needs
// a line in both: without the one here, OK would write back whatever the control held before.
void TSettings_Form::LoadControls(const TSettings& s)
{
    Bind_CB->setChecked(s.General.BindClient);
    ClientIpAddrPort_Frame->SetIpAddress(s.General.ClientIpAddr);
    ClientIpAddrPort_Frame->SetPort(s.General.ClientIpPort);
    // A spin box clamps what it is given: a stored 50 shows as 100, the lowest value of this box,
    // and OK then stores 100. The same holds for the other spin boxes and their ranges.
    MaxAgents_SpinEdit->setValue(s.General.MaxAgentCnt);
    NotifyIcon_CB->setChecked(s.General.NotifyIcon);
    Repaint_CB->setChecked(s.General.ForceRepaint);
    Center_CB->setChecked(s.General.CenterApp);
    SideMenu_CB->setChecked(s.General.HideSideMenu);
    AskClose_CB->setChecked(s.General.AskClosing);
    IpcAct_CB->setChecked(s.General.IpcStatusAct);
    // The full path is kept here because the label shows only a shortened one, which could not be
    // stored again.
    AgentListFile = s.General.AgentListFn;
    AgentList_Label->setText(ShortenPathToWidth(AgentListFile, AgentList_Label->fontMetrics(), AgentListPathWidth));
    LogHttp_CB->setChecked(s.Nagios.LogHttp);
    ReconnTime_SpinEdit->setValue(s.Agent.ReconnectTime);
    DoubleIp_CB->setChecked(s.Agent.DoubleIp);
    CPAutoConnect_CB->setChecked(s.General.AgentAutoConnect);
    ShowIdx_CB->setChecked(s.AgentTree.ShowIdx);
    ColStatus_SpinEdit->setValue(s.Cluster.Columns_Stat);
    Size_StatusSpinEdit->setValue(s.Cluster.Size_Stat);
    // Set directly, because setValue emits no signal when the value stays the same and the label
    // would then remain empty on the first run.
    SizeDef_Label->setText(SizeText(Size_StatusSpinEdit->value()));
    StatusViewButtons_CB->setChecked(s.Agent.StatViewBtn);
    ClusterCol_SpinEdit->setValue(s.Cluster.Columns);
    AutoMax_CB->setChecked(s.Agent.AutoMaxSv);
    SiteViewButtons_CB->setChecked(s.Agent.SiteViewBtn);
    StatSVStayOnTop_CB->setChecked(s.StaticSiteView.StayOnTop);
    MarkDebounc_CB->setChecked(s.Cluster.MarkDebounc);
    // Set directly for the same reason: toggled does not fire when the box already has the loaded
    // state.
    BackColor_Label->setVisible(s.Cluster.MarkDebounc);
    Color_Panel->setVisible(s.Cluster.MarkDebounc);
    ShowColour(s.Cluster.MarkDebouncColor);
    // Mode 0 is global; any other value counts as template and is stored as 1 after OK. Checking
    // one button clears the other.
    NotifyGlobal_RB->setChecked(s.Notify.Mode == 0);
    NotifyTempl_RB->setChecked(s.Notify.Mode != 0);
    // Needed besides the toggled connection, which stays silent when the button does not change.
    ErrTime_SpinEdit->setEnabled(s.Notify.Mode == 0);
    ErrTime_SpinEdit->setValue(s.Notify.Time);
    SmtpHost_Edit->setText(s.Smtp.Host);
    SmtpPort_Edit->setText(QString::number(s.Smtp.Port));
    SmtpUser_Edit->setText(s.Smtp.User);
    SmtpPW_Edit->setText(s.Smtp.Pw);
    SmtpAct_CB->setChecked(s.Smtp.Active);
    SmtpSender_Edit->setText(s.Smtp.Sender);
    SmtpSubject_Edit->setText(s.Smtp.Subject);
    SmsSendUrl_Edit->setText(s.Sms.SendUrl);
    SmsCheckUrl_Edit->setText(s.Sms.CheckUrl);
    SmsAct_CB->setChecked(s.Sms.Active);
    SmsSubject_Edit->setText(s.Sms.Subject);
    TvPath_Label->setText(s.General.TvApp);
    MapPath_Label->setText(s.General.WendlorApp);
}

// Writes the controls back after OK. The two program paths are not among them, because their
// buttons have already changed the settings directly.
void TSettings_Form::StoreControls(TSettings& s) const
{
    s.General.BindClient = Bind_CB->isChecked();
    s.General.ClientIpAddr = ClientIpAddrPort_Frame->GetIpAddress();
    s.General.ClientIpPort = ClientIpAddrPort_Frame->GetPort();
    s.General.MaxAgentCnt = MaxAgents_SpinEdit->value();
    s.General.NotifyIcon = NotifyIcon_CB->isChecked();
    s.General.ForceRepaint = Repaint_CB->isChecked();
    s.General.CenterApp = Center_CB->isChecked();
    s.General.HideSideMenu = SideMenu_CB->isChecked();
    s.General.AskClosing = AskClose_CB->isChecked();
    s.General.IpcStatusAct = IpcAct_CB->isChecked();
    // Taken from the member with the full path, not from the label.
    s.General.AgentListFn = AgentListFile;
    s.Nagios.LogHttp = LogHttp_CB->isChecked();
    s.Agent.ReconnectTime = ReconnTime_SpinEdit->value();
    s.Agent.DoubleIp = DoubleIp_CB->isChecked();
    s.General.AgentAutoConnect = CPAutoConnect_CB->isChecked();
    s.AgentTree.ShowIdx = ShowIdx_CB->isChecked();
    s.Cluster.Columns_Stat = ColStatus_SpinEdit->value();
    s.Cluster.Size_Stat = Size_StatusSpinEdit->value();
    s.Agent.StatViewBtn = StatusViewButtons_CB->isChecked();
    s.Cluster.Columns = ClusterCol_SpinEdit->value();
    s.Agent.AutoMaxSv = AutoMax_CB->isChecked();
    s.Agent.SiteViewBtn = SiteViewButtons_CB->isChecked();
    s.StaticSiteView.StayOnTop = StatSVStayOnTop_CB->isChecked();
    s.Cluster.MarkDebounc = MarkDebounc_CB->isChecked();
    // The colour chosen last, or the loaded one if none was chosen.
    s.Cluster.MarkDebouncColor = m_colour;
    s.Notify.Mode = NotifyTempl_RB->isChecked() ? 1 : 0;
    s.Notify.Time = ErrTime_SpinEdit->value();
    s.Smtp.Host = SmtpHost_Edit->text();
    // A port that no server can listen on keeps the one before.
    if (const std::optional<int> port = SmtpPortOf(SmtpPort_Edit->text()))
        s.Smtp.Port = *port;
    s.Smtp.User = SmtpUser_Edit->text();
    s.Smtp.Pw = SmtpPW_Edit->text();
    s.Smtp.Active = SmtpAct_CB->isChecked();
    s.Smtp.Sender = SmtpSender_Edit->text();
    s.Smtp.Subject = SmtpSubject_Edit->text();
    s.Sms.SendUrl = SmsSendUrl_Edit->text();
    s.Sms.CheckUrl = SmsCheckUrl_Edit->text();
    s.Sms.Active = SmsAct_CB->isChecked();
    s.Sms.Subject = SmsSubject_Edit->text();
}

int TSettings_Form::Execute(TSettings& settings)
{
    // The caller's settings are borrowed until the end of this call, so that the handlers for tray
    // icon and program paths can change them while the dialog is open.
    m_settings = &settings;
    // Its full size where the screen has room for it; a lower work area cuts it when it is shown,
    // and the page scrolls.
    resize(sizeHint().expandedTo(QSize(DialogWidth, 0)));
    if (QWidget* owner = parentWidget()) {
        move(FitToMonitor(owner->x(), owner->y()));
        // At the owner's corner, but never past the work area's edges, its frame included where
        // the window manager has told it (it fits again when the frame is first known).
        ctl::FitIntoWorkArea(*this);
    }
    // Comes after m_settings is set and before the dialog runs, so no value of an earlier run is
    // seen.
    LoadControls(settings);
    Set_VST->expandAll();
    Set_VST->setCurrentItem(Set_VST->topLevelItem(0)->child(0));
    // Called as well, because setCurrentItem emits nothing when that row is already the current
    // one.
    ShowPage(0);
    // Binds the default lists themselves, not copies, so changes to the receivers take effect at
    // once and Cancel does not undo them. These are the default lists, so the button that loads
    // the defaults is hidden.
    MailReceiver_Frame->SetList(MailReceivers, 0, false);
    SmsReceiver_Frame->SetList(SmsReceivers, 1, false);
    NagiosList_Frame->FillList();
    // The log frame is optional; it is filled anew from the current log properties at each run.
    if (m_logFrame) {
        m_logFrame->SetLogProperties(LogProps());
        m_logFrame->ShowLogProperties();
    }
    // Asked once, so that the enabling here and the storing after the dialog rest on the same
    // answer.
    const bool downloader = m_links.DownloaderExists();
    AutoUpdate_CB->setChecked(ReadRegBool(ProductRegistryKey, QStringLiteral("AutoUpdate"), false));
    AutoUpdate_CB->setEnabled(downloader);
    CheckUpdat_TB->setEnabled(downloader);

    // The form is used again, so the result of the run before is cleared first.
    setResult(QDialog::Rejected);
    const int result = ctl::DialogSeam::exec(*this);
    if (result == QDialog::Accepted) {
        // Only OK gets here; after Cancel the values typed into the controls are dropped with the
        // next load.
        StoreControls(settings);
        // The start-up reads the flag from the registry, so that is where it is kept.
        if (downloader && !Platform::CurrentUserRegistry().WriteBool(ProductRegistryKey, QStringLiteral("AutoUpdate"),
                                                                     AutoUpdate_CB->isChecked()))
            LogMessage(QStringLiteral("The update check switch could not be stored."), LOG_WARNING);
        m_links.ConfirmLogSettings();
    }
    // Outside the OK branch on purpose of order: it runs after Cancel too, and after
    // ConfirmLogSettings when OK was pressed.
    if (m_logFrame)
        m_logFrame->ApplyLogSetting();
    // Must not outlive the call, since the reference belongs to the caller.
    m_settings = nullptr;
    return result;
}

void TSettings_Form::CopyIpcId_TBClick()
{
    QGuiApplication::clipboard()->setText(m_ipcName);
}

void TSettings_Form::CheckUpdat_TBClick()
{
    // The dialog's own corner decides the monitor that is passed on, so it is read while the
    // dialog is still open.
    m_links.CheckForUpdate(MonitorIndexAt(x(), y()));
    // Nothing else of the dialog is stored.
    reject();
}

void TSettings_Form::ClusterSet_ButtonClick()
{
    // Hands over the numbers now in the boxes without waiting for OK. The settings themselves take
    // them only in StoreControls, so Cancel leaves those unchanged.
    m_links.ApplyClusterViewSettings(Size_StatusSpinEdit->value(), ColStatus_SpinEdit->value(),
                                         ClusterCol_SpinEdit->value());
}

void TSettings_Form::Color_PanelClick()
{
    QColorDialog dialog(QtColour(m_colour), this);
    // Changes only m_colour and the sample; the setting follows with OK.
    if (ctl::DialogSeam::exec(dialog) == QDialog::Accepted && dialog.currentColor().isValid())
        ShowColour(PlatformColour(dialog.currentColor()));
}

// Returns the absolute path of an executable file, or an empty text after Cancel or a refused
// choice. The callers take empty as "keep the present path", which is why clearing a path has
// buttons of its own.
QString TSettings_Form::ChooseProgram(const QString& current)
{
    // Opens in the directory of the present program; without one the dialog chooses where to
    // start.
    QFileDialog dialog(this, QString(), current.isEmpty() ? QString() : QFileInfo(current).absolutePath(),
                       QStringLiteral("All files (*)"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    if (ctl::DialogSeam::exec(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    const QString chosen = dialog.selectedFiles().constFirst();
    const QFileInfo info(chosen);
    // The file mode only ensures that the file exists. A document without execute permission
    // passes the dialog and is refused here with a message.
    if (!info.isFile() || !info.isExecutable()) {
        ui::ShowErrorMessage(QStringLiteral("The chosen file is not a program: ") + chosen);
        return {};
    }
    return info.absoluteFilePath();
}

void TSettings_Form::Tv_TBClick()
{
    if (!m_settings)
        return;
    // The present path only sets the starting directory. A valid choice goes straight into the
    // bound settings, and the label is refreshed in either case.
    const QString chosen = ChooseProgram(m_settings->General.TvApp);
    if (!chosen.isEmpty())
        m_settings->General.TvApp = chosen;
    ShowProgramPaths();
}

void TSettings_Form::Map_TBClick()
{
    if (!m_settings)
        return;
    // Works like Tv_TBClick, for the other program path.
    const QString chosen = ChooseProgram(m_settings->General.WendlorApp);
    if (!chosen.isEmpty())
        m_settings->General.WendlorApp = chosen;
    ShowProgramPaths();
}

// Sends a mail to the selected receiver with what the dialog shows now, so an account can be tried
// before OK. Receiver and port are checked first, and nothing is sent if either is missing.
void TSettings_Form::MailTest_ButtonClick()
{
    TMailMessage message;
    message.Subject = SmtpSubject_Edit->text();
    message.Sender = SmtpSender_Edit->text();
    // Row n of the frame is entry n of MailReceivers, because Execute has bound that very list to
    // it.
    const int row = MailReceiver_Frame->Addr_ListBox->currentRow();
    // A current row is not enough: the list box can have one that is not selected, for example
    // after it merely got the focus. The first test also ensures that currentItem is not null when
    // it is used at the end.
    if (row < 0 || !MailReceivers || row >= static_cast<int>(MailReceivers->size())
        || !MailReceiver_Frame->Addr_ListBox->currentItem()->isSelected()) {
        ui::ShowPlainMessage(QStringLiteral("no address selected"));
        return;
    }
    const std::optional<int> port = SmtpPortOf(SmtpPort_Edit->text());
    if (!port) {
        ui::ShowErrorMessage(QStringLiteral("SMTP port not valid (1..65535)"));
        return;
    }
    message.Recipient = (*MailReceivers)[static_cast<size_t>(row)].Address;
    message.Body = {QStringLiteral("NOC Test"), FormatDateTimeF(QDateTimeFromDateTime(NowDateTime()), DefaultFormatCopy)};

    // The dialog's values, not yet stored.
    TSmtpSettings smtp;
    smtp.Host = SmtpHost_Edit->text().trimmed();
    smtp.Port = *port;
    smtp.User = SmtpUser_Edit->text();
    smtp.Pw = SmtpPW_Edit->text();
    TSmtpAccount account = SmtpAccountFrom(smtp);
    // The time limit and the CA file have no field in this dialog and come from the general mail
    // options.
    account.TimeoutSeconds = MailOptions.TimeoutSeconds;
    account.CaFile = MailOptions.CaFile;
    // The lambda holds copies of account and message, so the sending touches no widget and none of
    // the locals here.
    const TMailResult sent = ui::RunAwayFromGui(this, [account, message] { return SendMail(account, message); });
    if (sent.Ok) {
        ui::ShowPlainMessage(QStringLiteral("sending OK"));
        return;
    }
    // The log entry also names the recipient; the operator's message shows just the reason.
    LogMessage(QStringLiteral("test mail to %1 failed: %2").arg(message.Recipient, sent.Error), LOG_WARNING);
    ui::ShowErrorMessage(QStringLiteral("sending failed: ") + sent.Error);
}
