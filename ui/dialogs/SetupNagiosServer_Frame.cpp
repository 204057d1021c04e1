/*
 * Edits the settings of one Nagios server on a private working copy and tests the connection with
 * the values on screen. SetData puts a record into m_copy and from there into the controls; the
 * controls' change handlers write back into m_copy, and GetData copies the edited fields out to
 * the caller's record. That record is untouched until GetData runs, so abandoning an edit needs no
 * undo. The connection test reads the controls directly and, on success, can pass the URL to
 * OpenNagiosServerUrl, which lets only http and https addresses through to the desktop.
 */
#include "ui/dialogs/SetupNagiosServer_Frame.h"

#include "model/NagiosUrl.h"
#include "platform/DesktopOpen.h"
#include "ui/dialogs/BackgroundCall.h"
#include "ui/dialogs/DialogMessages.h"
#include "ui/dialogs/NagiosConnectionCheck.h"
#include "ui/dialogs/StoredSpinValue.h"
#include "ui/dialogs/WorkingCopy.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QUrl>

namespace {
// The ranges offered for editing; a stored value outside them is shown and kept as it is.
constexpr int TimeoutLow = 1, TimeoutHigh = 60;
constexpr int IntervalLow = 30, IntervalHigh = 6000;

// The fields of a server that the frame edits.
constexpr auto ServerFields = std::tuple(&TNagiosServer::Name, &TNagiosServer::Active, &TNagiosServer::Url,
                                         &TNagiosServer::User, &TNagiosServer::Password, &TNagiosServer::Timeout,
                                         &TNagiosServer::Interval, &TNagiosServer::Info);
} // namespace

// Creates the controls as children of the frame, so Qt deletes them with it, then lays them out
// and finally connects them to m_copy.
TSetupNagiosServer_Frame::TSetupNagiosServer_Frame(QWidget* parent) : QWidget(parent)
{
    setObjectName("SetupNagiosServer_Frame");
    auto edit = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        return e;
    };
    ServerName_Edit = edit("ServerName_Edit");
    Act_CB = new QCheckBox(QStringLiteral("Active"), this);
    Act_CB->setObjectName("Act_CB");
    ServerUrl_Edit = edit("ServerUrl_Edit");
    TestUrl_TB = new QToolButton(this);
    TestUrl_TB->setObjectName("TestUrl_TB");
    TestUrl_TB->setText(QStringLiteral("Test"));
    TestUrl_TB->setToolTip(QStringLiteral("check Nagios-Server connection"));
    ServerUser_Edit = edit("ServerUser_Edit");
    ServerPw_Edit = edit("ServerPw_Edit");
    ServerPw_Edit->setEchoMode(QLineEdit::Password);
    ShowPw_TB = new QToolButton(this);
    ShowPw_TB->setObjectName("ShowPw_TB");
    ShowPw_TB->setText(QStringLiteral("Show"));
    ShowPw_TB->setToolTip(QStringLiteral("show Password"));
    ShowPw_TB->setCheckable(true);
    Check_SpinEdit = new QSpinBox(this);
    Check_SpinEdit->setObjectName("Check_SpinEdit");
    Check_SpinEdit->setRange(TimeoutLow, TimeoutHigh);
    Check_SpinEdit->setValue(60);
    Check_SpinEdit->setSuffix(QStringLiteral(" sec"));
    Interval_SpinEdit = new QSpinBox(this);
    Interval_SpinEdit->setObjectName("Interval_SpinEdit");
    Interval_SpinEdit->setRange(IntervalLow, IntervalHigh);
    Interval_SpinEdit->setValue(60);
    Interval_SpinEdit->setSuffix(QStringLiteral(" sec"));
    ServerInfo_Edit = edit("ServerInfo_Edit");

    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("Name"), ServerName_Edit);
    form->addRow(QString(), Act_CB);
    auto* urlRow = new QHBoxLayout;
    urlRow->addWidget(ServerUrl_Edit, 1);
    urlRow->addWidget(TestUrl_TB);
    form->addRow(QStringLiteral("URL"), urlRow);
    form->addRow(QStringLiteral("User"), ServerUser_Edit);
    auto* pwRow = new QHBoxLayout;
    pwRow->addWidget(ServerPw_Edit, 1);
    pwRow->addWidget(ShowPw_TB);
    form->addRow(QStringLiteral("Password"), pwRow);
    form->addRow(QStringLiteral("connect Timeout"), Check_SpinEdit);
    form->addRow(QStringLiteral("check Interval"), Interval_SpinEdit);
    form->addRow(QStringLiteral("Info"), ServerInfo_Edit);

    // Connected only after the starting values are set, so the 60 put into both spin boxes above
    // does not reach m_copy. From here on a change lands in m_copy at once, whether the operator
    // typed it or ShowCopy made it.
    connect(ServerName_Edit, &QLineEdit::textChanged, this, [this](const QString& t) { m_copy.Name = t; });
    connect(Act_CB, &QCheckBox::toggled, this, [this](bool on) { m_copy.Active = on; });
    connect(ServerUrl_Edit, &QLineEdit::textChanged, this, [this](const QString& t) { m_copy.Url = t; });
    connect(ServerUser_Edit, &QLineEdit::textChanged, this, [this](const QString& t) { m_copy.User = t; });
    connect(ServerPw_Edit, &QLineEdit::textChanged, this, [this](const QString& t) { m_copy.Password = t; });
    connect(Check_SpinEdit, &QSpinBox::valueChanged, this, [this](int v) { m_copy.Timeout = v; });
    connect(Interval_SpinEdit, &QSpinBox::valueChanged, this, [this](int v) { m_copy.Interval = v; });
    connect(ServerInfo_Edit, &QLineEdit::textChanged, this, [this](const QString& t) { m_copy.Info = t; });
    // A toggle: a click shows the password in clear and leaves the button down, the next click
    // masks it again.
    connect(ShowPw_TB, &QToolButton::toggled, this,
        [this](bool down) { ServerPw_Edit->setEchoMode(down ? QLineEdit::Normal : QLineEdit::Password); });
    connect(TestUrl_TB, &QToolButton::clicked, this, &TSetupNagiosServer_Frame::TestUrlClick);
}

// Starts from a default record, so fields outside ServerFields do not carry over from the server
// shown before.
void TSetupNagiosServer_Frame::SetData(const TNagiosServer& server)
{
    m_copy = TNagiosServer{};
    ui::WriteWorkingCopy(m_copy, server, ServerFields);
    // Each server the dialog shows starts with its password masked.
    ShowPw_TB->setChecked(false);
    ShowCopy();
}

void TSetupNagiosServer_Frame::ShowCopy()
{
    const TNagiosServer copy = m_copy; // the change handlers write into m_copy while it is shown
    ServerName_Edit->setText(copy.Name);
    Act_CB->setChecked(copy.Active);
    ServerUrl_Edit->setText(copy.Url);
    ServerUser_Edit->setText(copy.User);
    ServerPw_Edit->setText(copy.Password);
    // Set here as well because ShowPw_TB emits toggled only when its state changes; a button that
    // was already up would not mask the text.
    ServerPw_Edit->setEchoMode(QLineEdit::Password);
    ui::ShowStoredValue(*Check_SpinEdit, TimeoutLow, TimeoutHigh, copy.Timeout);
    ui::ShowStoredValue(*Interval_SpinEdit, IntervalLow, IntervalHigh, copy.Interval);
    ServerInfo_Edit->setText(copy.Info);
    // Drops whatever the handlers wrote while the controls were being filled, so a field the
    // operator leaves alone goes back as it came. A stored Timeout of 90, above TimeoutHigh, is
    // still 90 here whatever the spin box reported.
    m_copy = copy;
}

// Reads m_copy rather than the controls, since the handlers keep it current. For a record that is
// already in the server list, the caller must hold the list's lock around this call.
void TSetupNagiosServer_Frame::GetData(TNagiosServer& server) const
{
    ui::WriteWorkingCopy(server, m_copy, ServerFields);
}

// Tests what is on screen, so the operator can try a URL or password before anything is stored. A
// blank URL ends the test without a message.
void TSetupNagiosServer_Frame::TestUrlClick()
{
    const QString url = ServerUrl_Edit->text();
    if (url.trimmed().isEmpty())
        return;
    const QString user = ServerUser_Edit->text();
    const QString password = ServerPw_Edit->text();
    const int timeout = Check_SpinEdit->value();
    // The lambda captures the four values by copy, so the check touches no widget while it runs
    // away from the GUI code. The result is needed before the method can go on.
    const TConnectionCheck result = ui::RunAwayFromGui(
        window(), [=] { return CheckNagiosConnection(url, user, password, timeout); });
    if (result != TConnectionCheck::Ok) {
        ui::ShowPlainMessage(ConnectionCheckText(result));
        return;
    }
    // Opens the URL that was tested, taken at the start of the method, not whatever the edit holds
    // by now.
    if (ui::AskYesNo(QStringLiteral("Check OK - Do you want open the URL?")))
        OpenNagiosServerUrl(url);
}

bool OpenNagiosServerUrl(const QString& url)
{
    const QString text = url.trimmed();
    // Another scheme would otherwise only get "http://" put in front of it.
    if (text.contains(QStringLiteral("://")) && !text.startsWith(QStringLiteral("http://"), Qt::CaseInsensitive)
        && !text.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive))
        return false;
    // Strict mode makes a malformed address invalid instead of letting QUrl repair it, so the test
    // below can refuse it.
    const QUrl target(NormalizeNagiosBaseUrl(text), QUrl::StrictMode);
    const QString scheme = target.scheme().toLower();
    // Checks the parsed result again, so the desktop is handed only a valid address with a host
    // and a web scheme.
    if (!target.isValid() || target.host().isEmpty() || (scheme != "http" && scheme != "https"))
        return false;
    return Platform::OpenWithDesktop(target.toString());
}
