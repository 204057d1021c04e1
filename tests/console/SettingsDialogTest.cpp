// The settings dialog as the main window opens it: its controls driven offscreen through the
// dialog seam, the settings file read back, the Nagios server list changed under its lock and
// the test mail received by a real local SMTP server.
#include "console/SnmpClientMain_Form.h"

#include "common/LogMessage.h"
#include "model/NetworkState.h"
#include "model/ReceiverLists.h"
#include "common/SettingsFile.h"
#include "console/Status_Frame.h"
#include "model/AgentEntries.h"
#include "model/AgentTree.h"
#include "controls/DialogSeam.h"
#include "controls/MsgDlg.h"
#include "log/LogProperties.h"
#include "log/window/LogSetting_Frame.h"
#include "log/window/Log_Form.h"
#include "tests/ui/tree/TextFit.h"
#include "tests/console/WindowTestSupport.h"
#include "tests/notify/SmtpTestServer.h"
#include "tests/support/TestEnv.h"
#include "ui/tree/AgentTreeModel.h"
#include "ui/tree/AgentTree_Frame.h"
#include "ui/dialogs/Mod_IpAddr_Port_Frame.h"
#include "ui/dialogs/NagiosServerList_Frame.h"
#include "ui/dialogs/NotifyReceiver_Frame.h"
#include "ui/dialogs/SetupNagiosServer_Frame.h"
#include "ui/dialogs/SetupNagiosSvr_Form.h"
#include "ui/dialogs/Settings_Form.h"
#include "session/StatusMessages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QHeaderView>
#include <QStackedWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

using WindowTest::ShownDialogs;

namespace {

// Start gives this pair to the console and FileSettings reads the file with the same pair. Were
// the two to differ, the SMTP password that the console stores enciphered would not come back as
// it was typed.
const TCipherPasswords kCiphers{"abcdefghijkl", "mnopqrstuvwx"};

// Prepares the data directory, the dialog seam and the log sink, but makes no window. A test can
// therefore still write a settings file, fill MailReceivers or create logForm, and calls Start
// when these are in place. After that, Open runs the dialog and the results are read from the
// file, the window or the session.
class SettingsDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // AppClosing, the dialog seam, the log sink and MailReceivers belong to the process, not
        // to the fixture, so what an earlier test left in them has to be cleared here.
        AppClosing = false;
        // The directory carries the running test's name, so tests do not find one another's files.
        // The code joins names directly to it, as in dir + "program/", and so relies on a
        // separator at its end.
        dir = TestEnv::freshDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
        SetupDataPaths(dir, 1, paths);
        // The sink captures this fixture, so TearDown has to replace it before the fixture is
        // destroyed; a later log line would otherwise write into a dead vector.
        SetLogSink([this](const QString& text, int) { logLines.push_back(text); });
        ctl::DialogSeam::reset();
        // A dialog for which the test has set no handler or answer ends with 1, the value of
        // QDialog::Accepted. The message boxes of the mail tests end this way, and their texts are
        // then read through ShownDialogs.
        ctl::DialogSeam::setUnansweredResult(1);
        MailReceivers->clear();
    }
    void TearDown() override
    {
        // The main window goes before the log window, because it was given the raw pointer
        // logForm.get(). The log properties are put back after both are gone, and the sink stays
        // set until then because it still has a living fixture to write to.
        form.reset();
        logForm.reset();
        LogProps() = savedLogProps;
        ctl::DialogSeam::reset();
        SetLogSink({});
        MailReceivers->clear();
    }

    // Whatever the window reads while it is being made has to exist before this call: the settings
    // file, and logForm if the test wants one. Without a logForm the setup gets a null pointer.
    void Start()
    {
        // The second argument is the program directory; the update test puts its downloader there.
        // Paths, ciphers and log window are then set over what the helper filled in.
        TConsoleSetup setup = WindowTest::IdleWindowSetup(dir, dir + "program/");
        setup.Paths = paths;
        setup.Ciphers = kCiphers;
        setup.LogForm = logForm.get();
        form = WindowTest::MakeConsole(std::move(setup));
        form->show();
    }

    // The dialog belongs to the main window and exists from its creation on, which lets tests set
    // MailOptions on it before Open. Call Start first, since form is null until then.
    TSettings_Form& Dialog() { return *form->DialogSet().Settings_Form; }
    // Reads the file anew at each call, so the result shows what was stored, not what the window
    // holds in memory. The instance number 1 is the one SetUp passed to SetupDataPaths.
    TSettings FileSettings() { return LoadSettings(paths.SettingsFile, 1, &kCiphers); }
    QByteArray FileBytes()
    {
        QFile file(paths.SettingsFile);
        // A file that cannot be opened counts as empty, so a comparison of before and after also
        // holds when the file is absent both times.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Opens the dialog from the main window; inside, act works on the dialog and answers it.
    void Open(std::function<int(TSettings_Form&)> act)
    {
        // The handler has to be set before the dialog is opened, as it runs during that call, and
        // act's return value becomes the dialog's result. The cast is unchecked: the next dialog
        // to appear must be the settings dialog. It serves that one dialog, so act sets a further
        // handler for a dialog it opens itself.
        ctl::DialogSeam::setNextHandler([act](QDialog& d) { return act(static_cast<TSettings_Form&>(d)); });
        form->ShowSettingsDialog();
    }

    // Puts a record straight into the session's list, past the dialog. A server list already on
    // the screen does not show it until the next refresh. The returned reference shares ownership,
    // so a test can still read the record after the list has dropped it.
    TNagiosServerRef AddServer(const QString& name, bool active, int hosts)
    {
        auto server = std::make_shared<TNagiosServer>();
        // Taking the number and advancing the counter in one step keeps the Idx of servers added
        // here distinct from each other and from those the session numbers later.
        server->Idx = form->Session().Network().NextServerId++;
        server->Name = name;
        server->Url = "http://127.0.0.1:9/" + name + "/";
        server->Active = active;
        // State and last check are filled in as if a check had succeeded, for inactive servers
        // too, so a later reset of these fields can be seen.
        server->State = ssOk;
        // Days since 30 December 1899 with the time of day as the fraction: 44927 is 1 January
        // 2023, 73 days more make 15 March, and .5 is noon.
        server->LastCheck = 45000.5;
        // The entries are default-made; the tests look at their number, not their content.
        server->Hosts.resize(static_cast<size_t>(hosts));
        form->Session().Network().NagiosServerList.Add(server);
        return server;
    }

    QString dir;
    TDataPaths paths;
    std::vector<QString> logLines;
    std::unique_ptr<TLog_Form> logForm; // outlives the main window, as at the start-up
    WindowTest::TConsoleRef form;
    // Copied while the fixture is constructed, thus before a test can create a log window or
    // change the level through the dialog.
    TLogProperties savedLogProps = LogProps();
};

// One control of the dialog and the setting it edits.
struct ControlCase {
    const char* name;
    // Works the control as a user would, but does not press OK; the caller does that once after
    // the last case.
    std::function<void(TSettings_Form&)> change;
    // Has to be false for the default settings and true after the change. A case that picked the
    // default value would prove nothing, and the check before the dialog is opened makes it fail.
    std::function<bool(const TSettings&)> stored;
};

} // namespace

// Changes the controls in a single opening and then looks for each value in three places, so a
// control that overwrites another's setting is noticed as well as one that is not stored.
TEST_F(SettingsDialogTest, OkStoresEveryControlInTheSettingsFile)
{
    Start();
    // Settings that are on by default are switched off here, hence the negated conditions such as
    // !CenterApp; the others are switched on or get a new value. The generic lambdas take their
    // parameter types from the ControlCase fields.
    const std::vector<ControlCase> cases = {
        {"Bind", [](auto& f) { f.Bind_CB->setChecked(true); }, [](auto& s) { return s.General.BindClient; }},
        {"address", [](auto& f) { f.ClientIpAddrPort_Frame->SetIpAddress("10.1.2.3"); },
         [](auto& s) { return s.General.ClientIpAddr == "10.1.2.3"; }},
        {"port", [](auto& f) { f.ClientIpAddrPort_Frame->SetPort(6001); }, [](auto& s) { return s.General.ClientIpPort == 6001; }},
        {"max agents", [](auto& f) { f.MaxAgents_SpinEdit->setValue(500); }, [](auto& s) { return s.General.MaxAgentCnt == 500; }},
        {"repaint", [](auto& f) { f.Repaint_CB->setChecked(true); }, [](auto& s) { return s.General.ForceRepaint; }},
        {"center", [](auto& f) { f.Center_CB->setChecked(false); }, [](auto& s) { return !s.General.CenterApp; }},
        {"side menu", [](auto& f) { f.SideMenu_CB->setChecked(false); }, [](auto& s) { return !s.General.HideSideMenu; }},
        {"ask close", [](auto& f) { f.AskClose_CB->setChecked(false); }, [](auto& s) { return !s.General.AskClosing; }},
        {"ipc", [](auto& f) { f.IpcAct_CB->setChecked(true); }, [](auto& s) { return s.General.IpcStatusAct; }},
        {"log http", [](auto& f) { f.LogHttp_CB->setChecked(true); }, [](auto& s) { return s.Nagios.LogHttp; }},
        {"reconnect", [](auto& f) { f.ReconnTime_SpinEdit->setValue(30); }, [](auto& s) { return s.Agent.ReconnectTime == 30; }},
        {"double ip", [](auto& f) { f.DoubleIp_CB->setChecked(false); }, [](auto& s) { return !s.Agent.DoubleIp; }},
        {"auto connect", [](auto& f) { f.CPAutoConnect_CB->setChecked(true); }, [](auto& s) { return s.General.AgentAutoConnect; }},
        {"show idx", [](auto& f) { f.ShowIdx_CB->setChecked(true); }, [](auto& s) { return s.AgentTree.ShowIdx; }},
        {"status columns", [](auto& f) { f.ColStatus_SpinEdit->setValue(12); }, [](auto& s) { return s.Cluster.Columns_Stat == 12; }},
        {"tile size", [](auto& f) { f.Size_StatusSpinEdit->setValue(1); }, [](auto& s) { return s.Cluster.Size_Stat == 1; }},
        {"status buttons", [](auto& f) { f.StatusViewButtons_CB->setChecked(false); }, [](auto& s) { return !s.Agent.StatViewBtn; }},
        {"site columns", [](auto& f) { f.ClusterCol_SpinEdit->setValue(7); }, [](auto& s) { return s.Cluster.Columns == 7; }},
        {"auto max", [](auto& f) { f.AutoMax_CB->setChecked(true); }, [](auto& s) { return s.Agent.AutoMaxSv; }},
        {"site buttons", [](auto& f) { f.SiteViewButtons_CB->setChecked(false); }, [](auto& s) { return !s.Agent.SiteViewBtn; }},
        {"stay on top", [](auto& f) { f.StatSVStayOnTop_CB->setChecked(false); }, [](auto& s) { return !s.StaticSiteView.StayOnTop; }},
        {"debouncing", [](auto& f) { f.MarkDebounc_CB->setChecked(false); }, [](auto& s) { return !s.Cluster.MarkDebounc; }},
        {"template mode", [](auto& f) { f.NotifyTempl_RB->setChecked(true); }, [](auto& s) { return s.Notify.Mode == 1; }},
        {"threshold", [](auto& f) { f.ErrTime_SpinEdit->setValue(120); }, [](auto& s) { return s.Notify.Time == 120; }},
        {"smtp host", [](auto& f) { f.SmtpHost_Edit->setText("mail.example"); }, [](auto& s) { return s.Smtp.Host == "mail.example"; }},
        {"smtp port", [](auto& f) { f.SmtpPort_Edit->setText("587"); }, [](auto& s) { return s.Smtp.Port == 587; }},
        {"smtp user", [](auto& f) { f.SmtpUser_Edit->setText("noc"); }, [](auto& s) { return s.Smtp.User == "noc"; }},
        {"smtp password", [](auto& f) { f.SmtpPW_Edit->setText("s3cret"); }, [](auto& s) { return s.Smtp.Pw == "s3cret"; }},
        {"smtp active", [](auto& f) { f.SmtpAct_CB->setChecked(true); }, [](auto& s) { return s.Smtp.Active; }},
        {"sender", [](auto& f) { f.SmtpSender_Edit->setText("noc@x.example"); }, [](auto& s) { return s.Smtp.Sender == "noc@x.example"; }},
        {"subject", [](auto& f) { f.SmtpSubject_Edit->setText("Alarm"); }, [](auto& s) { return s.Smtp.Subject == "Alarm"; }},
        {"sms url", [](auto& f) { f.SmsSendUrl_Edit->setText("https://sms/send"); }, [](auto& s) { return s.Sms.SendUrl == "https://sms/send"; }},
        {"sms check", [](auto& f) { f.SmsCheckUrl_Edit->setText("https://sms/check"); }, [](auto& s) { return s.Sms.CheckUrl == "https://sms/check"; }},
        {"sms active", [](auto& f) { f.SmsAct_CB->setChecked(true); }, [](auto& s) { return s.Sms.Active; }},
        {"sms subject", [](auto& f) { f.SmsSubject_Edit->setText("SMS!"); }, [](auto& s) { return s.Sms.Subject == "SMS!"; }},
    };
    // Every case starts from the defaults, so each one's change is visible on its own.
    for (const ControlCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(c.stored(FileSettings()));
    }
    Open([&](TSettings_Form& f) {
        for (const ControlCase& c : cases)
            c.change(f);
        // The click runs the dialog's own OK handling. Handing back f.result() passes on what that
        // handling decided, not a result chosen by the test.
        f.OK_BitBtn->click();
        return f.result();
    });
    // Read once after the dialog has closed. The loop then compares the file, the window's
    // settings and the shared CurrentSettings(), which could drift apart if OK updated just some
    // of them.
    const TSettings saved = FileSettings();
    for (const ControlCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(c.stored(saved));
        EXPECT_TRUE(c.stored(form->Settings()));
        EXPECT_TRUE(c.stored(*CurrentSettings()));
    }

    // Opened again, the controls show what was stored.
    Open([&](TSettings_Form& f) {
        EXPECT_EQ(f.ClientIpAddrPort_Frame->GetIpAddress(), "10.1.2.3");
        EXPECT_EQ(f.MaxAgents_SpinEdit->value(), 500);
        EXPECT_TRUE(f.NotifyTempl_RB->isChecked());
        // Template mode disables the threshold field, yet the 120 entered along with it was
        // stored, as the loop above has shown.
        EXPECT_FALSE(f.ErrTime_SpinEdit->isEnabled());
        EXPECT_EQ(f.SmtpPW_Edit->text(), "s3cret");
        EXPECT_EQ(f.SmtpPW_Edit->echoMode(), QLineEdit::Password);
        // The label follows the spin box at once, without OK: the stored size 1 gives 64x64, and 3
        // gives 128x128.
        EXPECT_EQ(f.SizeDef_Label->text(), "(64x64)");
        f.Size_StatusSpinEdit->setValue(3);
        EXPECT_EQ(f.SizeDef_Label->text(), "(128x128)");
        // isVisibleTo asks whether the panel would appear if the dialog were shown, so the answer
        // does not depend on the dialog being on the screen.
        EXPECT_FALSE(f.Color_Panel->isVisibleTo(&f));
        // Rejected, so that the size 3 tried out above is not stored.
        return int(QDialog::Rejected);
    });
    // The password is kept enciphered in the file.
    QFile file(paths.SettingsFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Searches the raw bytes. Together with the password read back through FileSettings, this
    // shows that it is in the file but not in plain text.
    EXPECT_FALSE(file.readAll().contains("s3cret"));
}

// The texts cover the ways to miss the range 1 to 65535: no number at all, too large, zero,
// negative and empty. OK still closes the dialog and stores the rest.
TEST_F(SettingsDialogTest, AnSmtpPortThatNoServerCanHaveKeepsTheOldOne)
{
    Start();
    for (const char* text : {"abc", "70000", "0", "-25", ""}) {
        SCOPED_TRACE(text);
        // Set again for each text, so a wrong port stored in one round cannot carry over into the
        // next. The value is put in memory; it reaches the file through the OK below.
        form->EditSettings().Smtp.Port = 2525;
        Open([&](TSettings_Form& f) {
            f.SmtpPort_Edit->setText(text);
            f.OK_BitBtn->click();
            return f.result();
        });
        EXPECT_EQ(form->Settings().Smtp.Port, 2525);
        EXPECT_EQ(FileSettings().Smtp.Port, 2525);
    }
}

// Values typed into the dialog are dropped by Cancel, whereas choosing or clearing a program acts
// on the settings in memory at once. The file stays byte for byte the same in both cases.
TEST_F(SettingsDialogTest, CancelStoresNothingButKeepsTheProgramPaths)
{
    Start();
    const QString program = dir + "program/mapapp";
    QDir().mkpath(dir + "program");
    {
        // The block ends the life of the QFile, which flushes and closes the program before the
        // dialog looks at it.
        QFile exe(program);
        ASSERT_TRUE(exe.open(QIODevice::WriteOnly));
        exe.write("#!/bin/sh\n");
        // A newly created file has no execute permission, and without it the dialog would refuse
        // the file as a program.
        exe.setPermissions(exe.permissions() | QFileDevice::ExeOwner);
    }
    // Gives the clear button a path to remove; with an empty one the later check would pass even
    // if the button did nothing.
    form->EditSettings().General.TvApp = "/opt/tv/old";
    const QByteArray before = FileBytes();
    Open([&](TSettings_Form& f) {
        f.Bind_CB->setChecked(true);
        f.SmtpHost_Edit->setText("changed.example");
        // The file chooser answers with the program.
        ctl::DialogSeam::setNextHandler([&](QDialog& d) {
            // Set inside act because Open's own handler is already in use, and before the click
            // because the click does not return until the chooser has closed.
            static_cast<QFileDialog&>(d).selectFile(program);
            return int(QDialog::Accepted);
        });
        f.Map_TB->click();
        EXPECT_EQ(f.MapPath_Label->text(), program);
        f.ClearTv_TB->click();
        f.Cancel_BitBtn->click();
        return f.result();
    });
    EXPECT_EQ(FileBytes(), before);
    EXPECT_FALSE(form->Settings().General.BindClient);
    EXPECT_TRUE(form->Settings().Smtp.Host.isEmpty());
    EXPECT_EQ(form->Settings().General.WendlorApp, program);
    EXPECT_TRUE(form->Settings().General.TvApp.isEmpty());
    EXPECT_EQ(CurrentSettings()->General.WendlorApp, program);
    // The map LED follows the program chosen, also after Cancel.
    EXPECT_TRUE(form->Status_Frame()->LedOn(TStripLed::MapApp_LED));
}

// The file exists but lacks the execute permission, so the chosen path is turned down with a
// message and the setting stays empty.
TEST_F(SettingsDialogTest, AFileThatCannotRunIsNotTakenAsProgram)
{
    Start();
    const QString text = dir + "notes.txt";
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    Open([&](TSettings_Form& d) {
        // Two dialogs follow from one click, and the seam serves them in the order set here: first
        // the chooser, then the message.
        ctl::DialogSeam::setNextHandler([&](QDialog& chooser) {
            static_cast<QFileDialog&>(chooser).selectFile(text);
            return int(QDialog::Accepted);
        });
        ctl::DialogSeam::setNextAnswer(1); // the message
        d.Tv_TB->click();
        return int(QDialog::Rejected);
    });
    EXPECT_TRUE(form->Settings().General.TvApp.isEmpty());
    EXPECT_TRUE(ShownDialogs().back().contains("is not a program"));
}

// Whether the update controls are enabled depends on an executable downloader in the program
// directory. It is looked for anew at each opening, so the second Open sees the file created after
// the first, without a new window.
TEST_F(SettingsDialogTest, CheckForUpdateClosesAsCancelAndNeedsTheDownloader)
{
    Start();
    Open([&](TSettings_Form& f) {
        EXPECT_FALSE(f.CheckUpdat_TB->isEnabled());
        EXPECT_FALSE(f.AutoUpdate_CB->isEnabled());
        return int(QDialog::Rejected);
    });
    QDir().mkpath(dir + "program");
    QFile exe(dir + "program/fennup");
    ASSERT_TRUE(exe.open(QIODevice::WriteOnly));
    exe.write("#!/bin/sh\nexit 0\n");
    // Closed explicitly, as the object lives until the end of the test and Linux refuses to run a
    // file that is still open for writing.
    exe.close();
    exe.setPermissions(exe.permissions() | QFileDevice::ExeOwner);
    const QByteArray before = FileBytes();
    Open([&](TSettings_Form& f) {
        EXPECT_TRUE(f.CheckUpdat_TB->isEnabled());
        // A change that OK would store; finding it absent afterwards shows that the update button
        // leaves the dialog the way Cancel does.
        f.Bind_CB->setChecked(true);
        f.CheckUpdat_TB->click();
        return f.result();
    });
    EXPECT_FALSE(form->Settings().General.BindClient);
    EXPECT_EQ(FileBytes(), before);
}

TEST_F(SettingsDialogTest, ServerListAddEditDeleteAndActiveUnderTheLock)
{
    Start();
    // Kept so that the fields of this record can be checked directly after each step, including
    // after its deletion. The first server has hosts and the second none, which gives both forms
    // of the host column, a number and "n/a".
    const TNagiosServerRef first = AddServer("alpha", true, 3);
    AddServer("beta", false, 0);
    Open([&](TSettings_Form& f) {
        QTreeWidget* list = f.NagiosList_Frame->Nagios_VST;
        EXPECT_EQ(list->topLevelItemCount(), 2);
        EXPECT_EQ(list->topLevelItem(0)->text(TNagiosServerList_Frame::ColHosts), "3");
        EXPECT_EQ(list->topLevelItem(1)->text(TNagiosServerList_Frame::ColHosts), "n/a");
        EXPECT_NE(list->topLevelItem(0)->text(TNagiosServerList_Frame::ColLastCheck), "n/a");
        EXPECT_EQ(list->topLevelItem(0)->text(TNagiosServerList_Frame::ColAddress), "http://127.0.0.1:9/alpha/");
        EXPECT_EQ(list->topLevelItem(0)->checkState(0), Qt::Checked);

        // Unticking makes the server inactive and forgets its hosts at once.
        list->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
        // Changing the tick raises the tree's change signal within the call itself, so the record
        // is already updated here without running the event loop.
        form->Session().Network().NagiosServerList.withLock([&](auto&) {
            EXPECT_FALSE(first->Active);
            EXPECT_EQ(first->State, ssInactive);
            EXPECT_TRUE(first->Hosts.empty());
            EXPECT_EQ(first->LastCheck, DateTimeNever);
        });
        EXPECT_EQ(list->topLevelItem(0)->text(TNagiosServerList_Frame::ColLastCheck), "n/a");

        // Edit: the next pass checks the server again.
        first->Hosts.resize(2);
        first->State = ssOk;
        // Edit and delete work on the current row, so it has to be selected before the button is
        // clicked.
        list->setCurrentItem(list->topLevelItem(0));
        ctl::DialogSeam::setNextHandler([](QDialog& d) {
            auto& server = static_cast<TSetupNagiosSvr_Form&>(d);
            // The field is looked up by its object name; if that name changes, findChild returns
            // null and this line crashes instead of failing a check.
            server.SetupNagiosServer_Frame1->findChild<QLineEdit*>("ServerName_Edit")->setText("alpha2");
            server.OK_BitBtn->click();
            return server.result();
        });
        f.NagiosList_Frame->EditResp_TB->click();
        EXPECT_EQ(first->Name, "alpha2");
        EXPECT_EQ(first->State, ssInactive);
        EXPECT_TRUE(first->Hosts.empty());
        EXPECT_EQ(list->topLevelItem(0)->text(TNagiosServerList_Frame::ColName), "alpha2");

        // Add: the server dialog appends it, and the server file is written.
        ctl::DialogSeam::setNextHandler([](QDialog& d) {
            auto& server = static_cast<TSetupNagiosSvr_Form&>(d);
            EXPECT_TRUE(server.AddMode);
            // Just the address is entered; the name stays as the dialog offers it, and OK accepts
            // the entry all the same.
            server.SetupNagiosServer_Frame1->findChild<QLineEdit*>("ServerUrl_Edit")->setText("http://127.0.0.1:9/gamma/");
            server.OK_BitBtn->click();
            return server.result();
        });
        f.NagiosList_Frame->AddResp_TB->click();
        EXPECT_EQ(form->Session().Network().NagiosServerList.Count(), 3u);
        EXPECT_EQ(list->topLevelItemCount(), 3);
        EXPECT_TRUE(QFile::exists(paths.NagiosServerFile));

        // Delete needs "Yes".
        list->setCurrentItem(list->topLevelItem(0));
        // The same question is answered twice, first with Cancel and then with OK. The count
        // therefore stays at 3 after the first click and falls to 2 after the second, and the
        // question appears twice in the list of shown dialogs.
        ctl::DialogSeam::setNextAnswer(ctl::mrCancel);
        f.NagiosList_Frame->DelResp_TB->click();
        EXPECT_EQ(form->Session().Network().NagiosServerList.Count(), 3u);
        ctl::DialogSeam::setNextAnswer(ctl::mrOk);
        f.NagiosList_Frame->DelResp_TB->click();
        EXPECT_EQ(form->Session().Network().NagiosServerList.Count(), 2u);
        EXPECT_EQ(list->topLevelItemCount(), 2);
        // The list is edited directly, so the deletion stands although the dialog is rejected.
        return int(QDialog::Rejected);
    });
    // Held in a variable so that begin and end come from the same vector. An entry has the form
    // title, bar, text.
    const std::vector<QString> shown = ShownDialogs();
    EXPECT_EQ(std::count(shown.begin(), shown.end(),
                         "brakovel-Orvanta|Delete the selected Nagios-Server entry! Are you sure?"),
              2);
    // The deleted record is released by the list, yet whoever held it still may read it.
    EXPECT_EQ(first->Name, "alpha2");
    form->Session().Network().NagiosServerList.withLock([&](auto& servers) {
        // Compares the shared pointers, so it looks for this very record and not for one with the
        // same name.
        EXPECT_EQ(std::count(servers.begin(), servers.end(), first), 0);
    });
}

TEST_F(SettingsDialogTest, TestMailReachesTheServerOverTlsWithTheDialogsValues)
{
    // The server is set up with TLS and a login, and the values typed into the dialog below have
    // to match it.
    TSmtpTestServer::Options options;
    options.Tls = true;
    options.User = "noc";
    options.Password = "pa55word";
    TSmtpTestServer server(options);
    ASSERT_TRUE(server.Started());
    // Filled before the dialog opens, so that the receiver list has a row 0 to select.
    MailReceivers->push_back({"ops@example.org", "Ops"});
    Start();
    // Names the test server's own certificate as the authority for this connection; the mail code
    // takes it from the dialog's MailOptions.
    Dialog().MailOptions.CaFile = TSmtpTestServer::CertFile();
    Open([&](TSettings_Form& f) {
        f.SmtpHost_Edit->setText("127.0.0.1");
        f.SmtpPort_Edit->setText(QString::number(server.Port()));
        f.SmtpUser_Edit->setText("noc");
        f.SmtpPW_Edit->setText("pa55word");
        f.SmtpSender_Edit->setText("console@noc.example");
        f.SmtpSubject_Edit->setText("Test subject");
        // No receiver selected yet.
        f.MailTest_Button->click();
        EXPECT_EQ(ShownDialogs().back(), "brakovel-Orvanta|no address selected");
        // The missing receiver is noticed before a mail is begun: the server has seen no MAIL
        // command.
        EXPECT_EQ(server.MailCommands(), 0);
        f.MailReceiver_Frame->Addr_ListBox->setCurrentRow(0);
        // The click returns after the sending has ended and its message was shown, so the result
        // can be read in the next line without waiting.
        f.MailTest_Button->click();
        EXPECT_EQ(ShownDialogs().back(), "brakovel-Orvanta|sending OK");
        return int(QDialog::Rejected);
    });
    const std::vector<TSmtpTestServer::Mail> mails = server.Mails();
    // Has to stop the test on failure, since the lines below read mails[0].
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_EQ(mails[0].Rcpt, QStringList{"ops@example.org"});
    EXPECT_TRUE(mails[0].Tls);
    EXPECT_EQ(mails[0].Login, "noc");
    EXPECT_TRUE(mails[0].Data.contains("NOC Test"));
    EXPECT_TRUE(mails[0].Data.contains("Test subject"));
    // The body's second line is the moment of sending in the system's date format.
    EXPECT_TRUE(mails[0].Data.contains(QRegularExpression("NOC Test\\r?\\n[^\\r\\n]*\\d"))) << mails[0].Data.toStdString();
    // Cancelled: the values typed were used, not stored.
    EXPECT_TRUE(form->Settings().Smtp.Host.isEmpty());
}

TEST_F(SettingsDialogTest, AFailedTestMailShowsWhyAndNeverTheWordOk)
{
    MailReceivers->push_back({"ops@example.org", ""});
    Start();
    Dialog().MailOptions.TimeoutSeconds = 10;
    // A local port on which nothing listens, so the connection fails quickly; the timeout above is
    // an upper limit in case it does not.
    const int closed = ClosedLocalPort();
    Open([&](TSettings_Form& f) {
        f.SmtpHost_Edit->setText("127.0.0.1");
        f.SmtpUser_Edit->setText("noc");
        f.SmtpPW_Edit->setText("hidden-pw");
        f.SmtpSender_Edit->setText("console@noc.example");
        f.MailReceiver_Frame->Addr_ListBox->setCurrentRow(0);
        // 70000 is rejected by the range check with a message of its own. The closed port that
        // follows is a valid number and gets as far as the connection attempt.
        f.SmtpPort_Edit->setText("70000");
        f.MailTest_Button->click();
        EXPECT_EQ(ShownDialogs().back(), "brakovel-Orvanta|SMTP port not valid (1..65535)");
        f.SmtpPort_Edit->setText(QString::number(closed));
        f.MailTest_Button->click();
        return int(QDialog::Rejected);
    });
    const QString last = ShownDialogs().back();
    EXPECT_TRUE(last.startsWith("brakovel-Orvanta|sending failed: ")) << last.toStdString();
    // Longer than the bare prefix means that a reason follows it. The wording is left open because
    // it can differ between systems.
    EXPECT_GT(last.size(), QString("brakovel-Orvanta|sending failed: ").size());
    for (const QString& shown : ShownDialogs())
        EXPECT_FALSE(shown.contains("sending OK"));
    // The password was typed into the dialog and used for the attempt, so the collected log lines
    // are searched for it.
    for (const QString& line : logLines)
        EXPECT_FALSE(line.contains("hidden-pw")) << line.toStdString();
}

TEST_F(SettingsDialogTest, TheLogPageIsTheLogWindowsFrameAndOkAppliesIt)
{
    TLogWindowSetup logSetup;
    logSetup.LogIniFile = paths.LogIniFile;
    logSetup.LogFilterFile = paths.LogFilterFile;
    logSetup.DefaultLogDir = paths.LogDir;
    // Made before Start, which passes the pointer on to the main window.
    logForm = std::make_unique<TLog_Form>(logSetup);
    Start();
    TLogSetting_Frame* frame = logForm->LogSettingFrame;
    // There is one settings frame, not a copy: the main window moves it from the log window into
    // the dialog's group. Working on frame below is thus working on the dialog's page.
    EXPECT_EQ(frame->parentWidget(), static_cast<QWidget*>(Dialog().LogSettings_Group));
    const int level = LogProps().LogLevel;
    // Gives a level that differs from the current one and exists: 1 becomes 2, and anything else
    // becomes 1.
    const int other = level == 1 ? 2 : 1;
    Open([&](TSettings_Form& f) {
        // The box counts from 0 and the levels from 1, so level 2 is index 1.
        frame->Level_ComboBox->setCurrentIndex(other - 1);
        f.Cancel_BitBtn->click();
        return f.result();
    });
    EXPECT_EQ(LogProps().LogLevel, level);
    Open([&](TSettings_Form& f) {
        // The cancelled choice was left in the box, so finding the old level here shows that the
        // page is loaded anew on opening.
        EXPECT_EQ(frame->Level_ComboBox->currentIndex(), level - 1);
        frame->Level_ComboBox->setCurrentIndex(other - 1);
        f.OK_BitBtn->click();
        return f.result();
    });
    EXPECT_EQ(LogProps().LogLevel, other);
    EXPECT_TRUE(QFile::exists(paths.LogIniFile));
}

TEST_F(SettingsDialogTest, SetupAllClustersGivesEveryClusterTheViewValues)
{
    Start();
    ASSERT_FALSE(form->Session().Network().ClusterList.empty()); // the default tree has its cluster
    Open([&](TSettings_Form& f) {
        EXPECT_EQ(f.IpcId_Label->text(), "orvanta_1");
        f.Size_StatusSpinEdit->setValue(2);
        f.ColStatus_SpinEdit->setValue(9);
        f.ClusterCol_SpinEdit->setValue(4);
        // Writes the three values to the clusters at once, so they hold although the dialog is
        // then rejected.
        f.ClusterSet_Button->click();
        return int(QDialog::Rejected);
    });
    for (const TClusterEntryRef& cluster : form->Session().Network().ClusterList) {
        // Both the entry and the cluster inside it may be null, and the lines below follow both
        // pointers.
        ASSERT_TRUE(cluster && cluster->Cluster);
        EXPECT_EQ(cluster->Cluster->Data.StatSize, 2);
        EXPECT_EQ(cluster->Cluster->Data.StatCols, 9);
        EXPECT_EQ(cluster->Cluster->Data.SiteCols, 4);
    }
}

// Checks both ways the setting takes effect: read from the file at the start, and changed by OK
// while the tree is on display.
TEST_F(SettingsDialogTest, ShowIdxFromTheFileAndFromOkPutsTheIndexBeforeTheAgentsNames)
{
    {
        // Written before Start, as the window reads it when it is made; the block closes the file
        // in time. It holds this one key, and the other settings fall back to their defaults.
        QFile file(paths.SettingsFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[AgentTree]\r\nShowIdx=1\r\n");
    }
    Start();
    // The node pointer is used again after both openings of the dialog, so the captions have to be
    // changed in place; rebuilding the tree would leave it dangling.
    const TAgentTreeNode* agent = form->Tree().FindNode([](const TAgentTreeNodeData& d) { return d.Kind == nkAgent; });
    ASSERT_NE(agent, nullptr);
    const TAgentData& data = agent->Data.AgentEntry->Agent->Data;
    const QString bare = data.Info.Name;
    // With index 3 and the name web this gives "[3] web".
    const QString prefixed = QStringLiteral("[%1] ").arg(data.Index) + bare;
    EXPECT_EQ(agent->Data.Caption, prefixed);
    // The file has switched the index on, so the first round turns it off and the second turns it
    // on again. The box must show the opposite of the target before the click, as a click just
    // toggles it.
    for (bool on : {false, true}) {
        SCOPED_TRACE(on);
        Open([&](TSettings_Form& f) {
            EXPECT_NE(f.ShowIdx_CB->isChecked(), on);
            f.ShowIdx_CB->click();
            f.OK_BitBtn->click();
            return f.result();
        });
        EXPECT_EQ(agent->Data.Caption, on ? prefixed : bare);
        // The node's caption and the text the tree view gets from its model are checked
        // separately, since a stale model would still show the old name.
        EXPECT_EQ(form->TreeFrame().Model().IndexOf(agent).data().toString(), on ? prefixed : bare);
    }
}

// The status message is handed over directly, in place of a real check pass. A visible dialog
// rebuilds its rows on it, a hidden one leaves them alone.
TEST_F(SettingsDialogTest, TheShownServerListFollowsEachCheckPass)
{
    Start();
    Dialog().show();
    EXPECT_EQ(Dialog().NagiosList_Frame->Nagios_VST->topLevelItemCount(), 0);
    const TNagiosServerRef server = AddServer("alpha", true, 5);
    form->Status().HandleStatusMessage(ST_NAGIOS_CHECKED, 0);
    ASSERT_EQ(Dialog().NagiosList_Frame->Nagios_VST->topLevelItemCount(), 1);
    EXPECT_EQ(Dialog().NagiosList_Frame->Nagios_VST->topLevelItem(0)->text(TNagiosServerList_Frame::ColHosts), "5");
    // The last check (15 March 2023, noon) in the system's date and time format.
    const QString lastCheck = Dialog().NagiosList_Frame->Nagios_VST->topLevelItem(0)->text(TNagiosServerList_Frame::ColLastCheck);
    EXPECT_TRUE(lastCheck.contains("2023") && lastCheck.contains("12:00")) << lastCheck.toStdString();
    Dialog().hide();
    // With the hosts gone a refresh would turn the cell to "n/a", so the "5" found below proves
    // that the hidden list was not touched.
    form->Session().Network().NagiosServerList.withLock([&](auto&) { server->Hosts.clear(); });
    form->Status().HandleStatusMessage(ST_NAGIOS_CHECKED, 0);
    EXPECT_EQ(Dialog().NagiosList_Frame->Nagios_VST->topLevelItem(0)->text(TNagiosServerList_Frame::ColHosts), "5");
}

// The server list at the dialog's default size: every caption and every cell whole, the time of
// the last check with its seconds, and the address column in sight.
TEST_F(SettingsDialogTest, TheServerListShowsEveryColumnWholeWithTheAddressInSight)
{
    Start();
    AddServer("alpha", true, 5);
    // A longer name and a server without hosts, so that the widths are tested with wide text and
    // with "n/a" cells.
    AddServer("beta-datacentre", false, 0);
    Dialog().show();
    form->Status().HandleStatusMessage(ST_NAGIOS_CHECKED, 0);
    QCoreApplication::processEvents();
    QTreeWidget* list = Dialog().NagiosList_Frame->Nagios_VST;
    ASSERT_EQ(list->topLevelItemCount(), 2);
    QStringList faults;
    // The list sits on a page of a stacked widget, perhaps within further stacks. Each stack that
    // contains it is turned to the page leading to it.
    for (QStackedWidget* stack : Dialog().findChildren<QStackedWidget*>())
        for (int i = 0; i < stack->count(); ++i)
            if (stack->widget(i)->isAncestorOf(list))
                stack->setCurrentIndex(i);
    // Lets the page just brought forward get its layout before anything is measured.
    QCoreApplication::processEvents();
    // Texts and column positions measured on a hidden list would say nothing about what a user
    // sees.
    ASSERT_TRUE(list->isVisible());
    faults << TextFit::CutHeaderTexts(list->header(), "server list") << TextFit::CutCellTexts(list, "server list");
    EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
    const int address = list->header()->sectionViewportPosition(TNagiosServerList_Frame::ColAddress);
    // Asks for more than 40 pixels of the address column within the visible width. In a viewport
    // of 600 pixels the column may start at 559, but not at 560.
    EXPECT_LT(address + 40, list->viewport()->width()) << "the address column starts at " << address;
    Dialog().grab().save(TestEnv::outputDir() + "settings_server_list.png");
    Dialog().hide();
}
