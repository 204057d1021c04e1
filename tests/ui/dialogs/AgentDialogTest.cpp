// The agent dialog as the tree's edit command uses it: made with the other dialogs, shown through
// the dialog seam, filled from the agent, copied back on OK only; its address and coordinate
// checks; the template and receiver lists that it changes in the agent at once, also on Cancel;
// the Remote Desktop file written on OK.

#include "ui/dialogs/SetupAgentNode_Form.h"

#include "model/NetworkState.h"
#include "model/ModelInit.h"
#include "common/Settings.h"
#include "controls/DialogSeam.h"
#include "controls/MsgDlg.h"
#include "model/AgentEntries.h"
#include "platform/DesktopOpen.h"
#include "platform/Screens.h"
#include "tests/model/ModelTestSupport.h"
#include "ui/dialogs/Contact_Frame.h"
#include "ui/dialogs/DialogSet.h"
#include "tests/ui/dialogs/DialogTestLinks.h"
#include "tests/ui/dialogs/ShownDialog.h"
#include "ui/dialogs/Mod_IpAddr_Port_Frame.h"
#include "ui/dialogs/NagTmplMulti_Form.h"
#include "controls/WaitForm.h"
#include "platform/TickCount.h"
#include <QWindow>
#include <memory>
#include "ui/dialogs/NagiosDialogs.h"
#include "ui/dialogs/NagiosTemplate_Form.h"
#include "ui/dialogs/NotifyReceiver_Frame.h"
#include "ui/dialogs/ReceiverAddr_Form.h"
#include "ui/dialogs/SetupNagios_Frame.h"
#include "ui/dialogs/ValBool_Frame.h"

#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeySequence>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

using ctl::DialogSeam;

// Gives each test one connected agent, index 12, bound to host web01 of a server with two hosts,
// and the dialogs made as one set. A test drives the agent dialog through Run or RunOk, which
// answer the dialog seam in place of a person, and then looks at the agent, at the messages shown
// and at the files below rdpDir.
class AgentDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // What the seam recorded or was told in an earlier test must not count here: Messages()
        // reads its record.
        DialogSeam::reset();
        servers.Bind(*agent);
        // A dialog that has no handler of its own, such as a message box, ends with this result,
        // so a test does not wait for a person. Its text is still recorded for Messages().
        DialogSeam::setUnansweredResult(ctl::mrOk);
        // Two monitors side by side, each with 40 pixels taken from its work area at the bottom.
        // The tests rely on these numbers: the session file's desktop width is 1920 + 1920 = 3840,
        // and the dialog's lowest row on the first monitor is 1039.
        Platform::SetScreens(std::make_shared<Platform::TFixedScreens>(std::vector<Platform::TScreenInfo>{
            {QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1040), true},
            {QRect(1920, 0, 1920, 1080), QRect(1920, 0, 1920, 1040), true}}));
        ASSERT_TRUE(rdpDir.isValid());
        TAgentDialogContext context;
        // The Rdp subfolder is not made here. The tests expect the session file inside it all the
        // same, so storing has to create it.
        context.RdpDir = rdpDir.path() + "/Rdp/";
        context.MapAppPresent = [] { return false; };
        context.StartMapApp = [this] { ++mapStarts; };
        // The settings dialog comes with the set; its links are not what these tests look at.
        set = CreateDialogSet(&owner, dialogs, context, QuietSettingsLinks());
        // The agent is bound to the first host; the second one is there for the test that changes
        // the binding.
        server = servers.Add("http://127.0.0.1:1/nagios/", ssOk, {TNagiosHost{"web01", hsUp, {}}, TNagiosHost{"web02", hsUp, {}}});

        entry->Agent = agent;
        TAgentData& d = agent->Data;
        // The index also names the session file: 12 gives 0012.rdp, padded to four digits.
        d.Index = 12;
        d.Info.Name = "Agent A";
        d.Info.ShortName = "AgA";
        d.Info.Info = "info";
        d.Info.Description = "line 1\nline 2";
        d.Info.Link = "https://example.org/a";
        d.Contact = {"Jo", "jo@example.org", "123"};
        d.Connect.IpAddress = "10.0.0.5";
        // Starts connected, so that a test can see whether OK, Cancel or a changed binding drops
        // the connection.
        d.Connect.Connected = true;
        d.Latitude = 48.1f;
        d.Longitude = 11.5f;
        d.NagiosMon.Server.ServerIndex = server->Idx;
        d.NagiosMon.Server.Host = "web01";
        d.MailReceivers->push_back({"ops@example.org", "Ops"});
        // The three templates get the positions 0, 1 and 2 from the list's size as it grows. The
        // one called "empty" gets no request, and the tests use it as the template that must not
        // become active.
        for (const char* name : {"cpu", "disk", "empty"}) {
            TNagiosTemplateRef t = NewNagiosTemplate(int(d.NagiosMon.Templates->size()));
            t->Name = name;
            t->Agent = agent.get();
            if (QString(name) != "empty")
                t->Requests->push_back(NewNagiosRequest(t.get()));
            d.NagiosMon.Templates->push_back(t);
        }
        // The agent has to be in the network's list as well: the check for an address already in
        // use then meets the agent's own entry and must pass over it.
        servers.Network.AgentList.Add(entry);
    }
    // Settings, screens and the seam are shared by the process and would otherwise reach into the
    // next test. The settings go back to the defaults even for tests that published none.
    void TearDown() override
    {
        PublishSettings(DefaultSettings(1, QString()));
        Platform::SetScreens(nullptr);
        DialogSeam::reset();
    }

    // Valid only after SetUp has made the set. The same form serves each Run of a test, so a
    // second run also shows that opening loads the fields afresh.
    TSetupAgentNode_Form& Form() { return *set.SetupAgentNode_Form; }

    // Runs the dialog: shown, then the action drives it; true when it closed with OK.
    bool Run(const std::function<void(TSetupAgentNode_Form&)>& action, int startPage = -1)
    {
        // The handler must be in place before Execute, which reaches the seam and gets its answer
        // from it. Capturing action by reference is sound because Execute returns only after the
        // handler has run.
        DialogSeam::setNextHandler([&](QDialog& d) { return RunShown(d, [&] { action(Form()); }); });
        return Form().Execute(*entry, nullptr, startPage) == QDialog::Accepted;
    }
    // Adds the click on OK after the action. When a check refuses the input the dialog stays open
    // and the result is false, which the tests of the checks read as "did not close". A failed
    // ASSERT inside the action leaves only the action, so OK is clicked even then.
    bool RunOk(const std::function<void(TSetupAgentNode_Form&)>& action = {})
    {
        return Run([&](TSetupAgentNode_Form& f) {
            if (action)
                action(f);
            f.OK_BitBtn->click();
        });
    }
    // Entries without a text are left out, so a run in which nothing was reported gives an empty
    // list. The record grows over several runs until DialogSeam::reset(), which is why the tests
    // with a table of cases reset it for each case.
    QStringList Messages() const
    {
        QStringList texts;
        for (const DialogSeam::Shown& s : DialogSeam::shown())
            if (!s.text.isEmpty())
                texts << s.text;
        return texts;
    }
    // Reads the agent's own list, not the tree widget, so a test can tell a change of the data
    // from a change of the display.
    QStringList TemplateNames() const
    {
        QStringList names;
        for (const TNagiosTemplateRef& t : *agent->Data.NagiosMon.Templates)
            names << t->Name;
        return names;
    }
    // Puts a second agent into the same network list, where its address counts as taken. The list
    // holds the entry, so a caller may drop the returned reference.
    TAgentEntryRef AddOtherAgent(int index, const QString& address)
    {
        auto other = std::make_shared<TAgentEntry>();
        other->Agent = std::make_shared<TVeskAgent>(index);
        other->Agent->Data.Index = index;
        other->Agent->Data.Connect.IpAddress = address;
        servers.Network.AgentList.Add(other);
        return other;
    }
    // Replaces the whole of the published settings by the defaults with this one choice changed;
    // anything a test published before is lost. TearDown puts the plain defaults back.
    void SetDoubleIp(bool allowed)
    {
        TSettings settings = DefaultSettings(1, QString());
        settings.Agent.DoubleIp = allowed;
        PublishSettings(settings);
    }

    // Must stay above dialogs, whose initializer takes servers.Network: members are made in the
    // order of their declaration and destroyed in the reverse one.
    TServerListScope servers;
    QWidget owner;
    TNagiosDialogs dialogs{servers.Network, nullptr};
    TDialogSet set;
    QTemporaryDir rdpDir;
    int mapStarts = 0;
    TNagiosServerRef server;
    // Made with the fixture, before SetUp, which binds the servers to the agent and puts the agent
    // into the entry below.
    std::shared_ptr<TVeskAgent> agent = std::make_shared<TVeskAgent>(12);
    TAgentEntryRef entry = std::make_shared<TAgentEntry>();
};

TEST_F(AgentDialogTest, MadeOnceWithTheOtherDialogs)
{
    ASSERT_NE(set.SetupAgentNode_Form, nullptr);
    EXPECT_EQ(set.SetupAgentNode_Form->parentWidget(), &owner);
    EXPECT_EQ(Form().windowTitle(), "brakovel Orvanta - Agent Configuration");
}

// One run tests both directions: the action first reads what opening the dialog loaded, then
// changes the fields, and RunOk confirms. Values the action leaves alone, such as the contact's
// name and the Nagios binding, must come back as they were.
TEST_F(AgentDialogTest, LoadsEveryFieldAndStoresItBackOnOk)
{
    agent->Data.RdpActive = true;
    // The number has the first part of the address in its highest byte: 0x0A is 10 and 0x63 is 99.
    agent->Data.RdpIpAddress = 0x0A000063; // 10.0.0.99
    agent->Data.SiteViewShow = false;
    agent->Data.Ipc.SendStatus = true;
    agent->Data.Ipc.SendInterval = 42;
    agent->Data.MailCaption = "mail cap";
    agent->Data.SmsCaption = "sms cap";
    agent->Data.TvId = "123 456";
    agent->Data.TvPassword = "tvpw";
    const bool ok = RunOk([&](TSetupAgentNode_Form& f) {
        EXPECT_EQ(f.Name_Edit->text(), "Agent A");
        EXPECT_EQ(f.ShortName_Edit->text(), "AgA");
        EXPECT_EQ(f.Info_Edit->text(), "info");
        EXPECT_EQ(f.Description_Memo->toPlainText(), "line 1\nline 2");
        EXPECT_EQ(f.Link_Edit->text(), "https://example.org/a");
        EXPECT_EQ(f.Contact_Frame1->Mail_Edit->text(), "jo@example.org");
        EXPECT_EQ(f.Mod_IpAddr_Port_Frame1->GetIpAddress(), "10.0.0.5");
        // A float holds 48.1 only as about 48.0999985, so this also checks that the field shows
        // the short form and not the float's digits.
        EXPECT_EQ(f.Lat_Edit->text(), "48.1");
        EXPECT_EQ(f.Long_Edit->text(), "11.5");
        EXPECT_FALSE(f.SiteViewShow_CB->isChecked());
        EXPECT_TRUE(f.SendIpcSatus_CB->isChecked());
        EXPECT_TRUE(f.SendInterval_SE->isEnabled());
        EXPECT_EQ(f.SendInterval_SE->value(), 42);
        EXPECT_TRUE(f.RdpActive_CB->isChecked());
        EXPECT_EQ(f.Mod_IpAddr_Port_Frame2->GetIpAddress(), "10.0.0.99");
        EXPECT_EQ(f.TvPw_Edit->echoMode(), QLineEdit::Password);
        EXPECT_EQ(f.TvId_Edit->text(), "123 456");
        EXPECT_EQ(f.SmtpCaption_Edit->text(), "mail cap");
        EXPECT_EQ(f.SetupNagios_Frame1->NagiosHost_Edit->text(), "web01");
        EXPECT_EQ(f.ShortName_Edit->maxLength(), 5);
        // The fixture's context says that the map application is absent, and the button for it is
        // then hidden.
        EXPECT_FALSE(f.Wendlor_TB->isVisible());

        f.Name_Edit->setText("Agent B");
        f.ShortName_Edit->setText("AgB");
        f.Info_Edit->setText("new info");
        f.Description_Memo->setPlainText("desc");
        f.Link_Edit->setText("https://example.org/b");
        f.Contact_Frame1->Phone_Edit->setText("999");
        f.Mod_IpAddr_Port_Frame1->SetIpAddress("10.0.0.6");
        f.AutoConnect_CB->setChecked(true);
        f.SiteViewShow_CB->setChecked(true);
        f.StatViewShow_CB->setChecked(false);
        f.SendInterval_SE->setValue(7);
        f.Lat_Edit->setText("-33.5");
        f.Long_Edit->setText("151.25");
        f.Mod_IpAddr_Port_Frame2->SetIpAddress("10.0.0.7");
        f.SmtpAct_CB->setChecked(true);
        f.SmtpCaption_Edit->setText("m2");
        f.SmsAct_CB->setChecked(true);
        f.SmsCaption_Edit->setText("s2");
        f.TvId_Edit->setText("");
        f.TvPw_Edit->setText("pw2");
    });
    // When OK was refused, the recorded messages name the check that refused it.
    ASSERT_TRUE(ok) << Messages().join("|").toStdString();
    const TAgentData& d = agent->Data;
    EXPECT_EQ(d.Info.Name, "Agent B");
    EXPECT_EQ(d.Info.ShortName, "AgB");
    EXPECT_EQ(d.Info.Info, "new info");
    EXPECT_EQ(d.Info.Description, "desc");
    EXPECT_EQ(d.Info.Link, "https://example.org/b");
    EXPECT_EQ(d.Contact.Phone, "999");
    EXPECT_EQ(d.Contact.Name, "Jo");
    EXPECT_EQ(d.Connect.IpAddress, "10.0.0.6");
    EXPECT_TRUE(d.Connect.AutoConnect);
    EXPECT_TRUE(d.SiteViewShow);
    EXPECT_FALSE(d.StatViewShow);
    EXPECT_EQ(d.Ipc.SendInterval, 7);
    EXPECT_FLOAT_EQ(d.Latitude, -33.5f);
    EXPECT_FLOAT_EQ(d.Longitude, 151.25f);
    EXPECT_EQ(d.RdpIpAddress, 0x0A000007u);
    EXPECT_TRUE(d.RdpUseIp);
    EXPECT_TRUE(d.MailActive);
    EXPECT_EQ(d.MailCaption, "m2");
    EXPECT_TRUE(d.SmsActive);
    EXPECT_EQ(d.SmsCaption, "s2");
    EXPECT_EQ(d.TvId, "");
    EXPECT_EQ(d.TvPassword, "pw2");
    EXPECT_FALSE(d.TvActive); // no ID
    EXPECT_EQ(d.NagiosMon.Server.Host, "web01");
    EXPECT_EQ(d.NagiosMon.Server.ServerIndex, server->Idx);
    EXPECT_TRUE(agent->Connected()); // the dialog never disconnects

    // The Remote Desktop file of this agent, with the address chosen for it.
    QFile rdp(rdpDir.path() + "/Rdp/0012.rdp");
    ASSERT_TRUE(rdp.open(QIODevice::ReadOnly));
    const QByteArray text = rdp.readAll();
    EXPECT_TRUE(text.contains("full address:s:10.0.0.7\r\n"));
    // The width of both fixed screens together, 1920 + 1920.
    EXPECT_TRUE(text.contains("desktopwidth:i:3840\r\n"));
}

// The field takes five characters, so "Munich-North" is shown as "Munic". Confirming that
// untouched must not write the cut text over the stored one; only an edit by the operator does.
TEST_F(AgentDialogTest, LongerStoredShortTextsAreCutOnlyWhenEdited)
{
    agent->Data.Info.ShortName = "Munich-North";
    agent->Data.Info.Info = QString(70, 'i');
    ASSERT_TRUE(RunOk([](TSetupAgentNode_Form& f) { EXPECT_EQ(f.ShortName_Edit->text(), "Munic"); }));
    EXPECT_EQ(agent->Data.Info.ShortName, "Munich-North");
    EXPECT_EQ(agent->Data.Info.Info, QString(70, 'i'));
    // Typed key by key, "Nord-West" ends at the field's limit: the first five characters, "Nord-",
    // are kept and the rest is dropped.
    ASSERT_TRUE(RunOk([](TSetupAgentNode_Form& f) {
        f.ShortName_Edit->clear();
        QTest::keyClicks(f.ShortName_Edit, "Nord-West");
    }));
    EXPECT_EQ(agent->Data.Info.ShortName, "Nord-");
}

// A binding's times read from the file outside what the spin boxes offer are shown and kept as
// they are when the dialog is confirmed untouched; a step of the operator's starts from them.
TEST_F(AgentDialogTest, StoredBindingTimesOutsideTheBoxRangesAreKept)
{
    struct Case {
        int interval, timeout;
        bool stepInterval; // the operator presses Up once in the interval box
        int storedInterval, storedTimeout;
    };
    // A plain QSpinBox moves a value set outside its range to the nearest bound, so an untouched
    // OK would change the stored time. The last case presses Up once: 15 becomes 45, one step of
    // 30 counted from the stored 15, while the timeout stays 5.
    for (const Case& c : {Case{20, 5, false, 20, 5}, Case{15, 90, false, 15, 90}, Case{7200, 0, false, 7200, 0},
                          Case{300, 5, false, 300, 5}, Case{15, 5, true, 45, 5}}) {
        SCOPED_TRACE(testing::Message() << c.interval << "/" << c.timeout);
        agent->Data.NagiosMon.Server.Interval = c.interval;
        agent->Data.NagiosMon.Server.Timeout = c.timeout;
        ASSERT_TRUE(Run([&](TSetupAgentNode_Form& f) {
            EXPECT_EQ(f.SetupNagios_Frame1->Interval_SpinEdit->value(), c.interval);
            EXPECT_EQ(f.SetupNagios_Frame1->Timeout_SpinEdit->value(), c.timeout);
            if (c.stepInterval)
                QTest::keyClick(f.SetupNagios_Frame1->Interval_SpinEdit, Qt::Key_Up);
            // A click with the mouse sends the press and the release to the button, as an
            // operator's does, rather than calling its click() directly.
            QTest::mouseClick(f.OK_BitBtn, Qt::LeftButton);
        })) << Messages().join("|").toStdString();
        EXPECT_EQ(agent->Data.NagiosMon.Server.Interval, c.storedInterval);
        EXPECT_EQ(agent->Data.NagiosMon.Server.Timeout, c.storedTimeout);
    }
}

// The counterpart of the OK tests: the edited name and latitude are dropped, and the session file,
// which is written on OK, must not appear.
TEST_F(AgentDialogTest, CancelStoresNothingAndKeepsTheConnection)
{
    EXPECT_FALSE(Run([](TSetupAgentNode_Form& f) {
        f.Name_Edit->setText("changed");
        f.Lat_Edit->setText("1");
        f.Cancel_BitBtn->click();
    }));
    EXPECT_EQ(agent->Data.Info.Name, "Agent A");
    EXPECT_FLOAT_EQ(agent->Data.Latitude, 48.1f);
    EXPECT_TRUE(agent->Connected());
    EXPECT_FALSE(QFile::exists(rdpDir.path() + "/Rdp/0012.rdp"));
}

// Three outcomes are told apart. Two numbers within range are stored. A pair with one part
// undefined or out of range closes the dialog too but stores both parts as undefined. Text that is
// no number keeps the dialog open with a message and leaves the agent alone.
TEST_F(AgentDialogTest, CoordinatesAreCheckedAndKeptWithinTheirRanges)
{
    struct Case {
        const char* lat;
        const char* lon;
        bool closes;
        float wantLat;
        float wantLon;
        const char* message;
    };
    const float U = UndefinedCoordinate;
    // The bounds belong to the ranges: -90 / -180 is stored as it is. With 95 / 10 the longitude
    // alone would be valid, yet both parts become undefined, since half a position is of no use;
    // 10 / 181 does the same from the other side.
    const Case cases[] = {
        {"48.1", "undefined", true, U, U, ""},
        {"undefined", "11.5", true, U, U, ""},
        {"48.1", "11.5", true, 48.1f, 11.5f, ""},
        {"-90", "-180", true, -90.f, -180.f, ""},
        {"200", "10", true, U, U, ""},
        {"95", "10", true, U, U, ""}, // a latitude beyond the poles
        {"10", "181", true, U, U, ""},
        {"abc", "10", false, 1.f, 2.f, "Latitude not valid!"},
        {"10", "x1", false, 1.f, 2.f, "Longitude not valid!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lat) + " / " + c.lon);
        // The start values 1 and 2 occur in no input, so finding them afterwards proves that a
        // refused OK stored nothing.
        agent->Data.Latitude = 1.f;
        agent->Data.Longitude = 2.f;
        // Drops the messages of the case before, so that Messages() holds this case's alone. The
        // result for unanswered dialogs is set again after each reset.
        DialogSeam::reset();
        DialogSeam::setUnansweredResult(ctl::mrOk);
        const bool closed = RunOk([&](TSetupAgentNode_Form& f) {
            f.Lat_Edit->setText(c.lat);
            f.Long_Edit->setText(c.lon);
        });
        EXPECT_EQ(closed, c.closes);
        EXPECT_FLOAT_EQ(agent->Data.Latitude, c.wantLat);
        EXPECT_FLOAT_EQ(agent->Data.Longitude, c.wantLon);
        if (*c.message)
            EXPECT_EQ(Messages(), QStringList{c.message});
        else
            EXPECT_TRUE(Messages().isEmpty());
    }
}

// Latitude 120 lies outside -90 to 90. The longitude 10 would be valid by itself, but the two are
// shown as a pair and both fields read "undefined".
TEST_F(AgentDialogTest, UndefinedOrOutOfRangeCoordinatesShowAsUndefined)
{
    agent->Data.Latitude = 120.f; // once stored as valid
    agent->Data.Longitude = 10.f;
    Run([](TSetupAgentNode_Form& f) {
        EXPECT_EQ(f.Lat_Edit->text(), "undefined");
        EXPECT_EQ(f.Long_Edit->text(), "undefined");
        // A typed comma is the decimal point.
        f.Lat_Edit->clear();
        // Sent as key presses, the way an operator's comma reaches the field.
        QTest::keyClicks(f.Lat_Edit, "48,1");
        EXPECT_EQ(f.Lat_Edit->text(), "48.1");
        f.Cancel_BitBtn->click();
    });
}

// The button expects "latitude, longitude" with a comma between them and fills both fields from
// it.
TEST_F(AgentDialogTest, CoordinatesPastedFromTheClipboard)
{
    Run([](TSetupAgentNode_Form& f) {
        QGuiApplication::clipboard()->setText("47.3769, 8.5417");
        f.GetMapData_BitBtn->click();
        EXPECT_EQ(f.Lat_Edit->text(), "47.3769");
        EXPECT_EQ(f.Long_Edit->text(), "8.5417");
        // A text that is refused must leave the fields as the good paste filled them. The first
        // has no comma, the second has a word in place of the latitude.
        for (const char* bad : {"47.3769 8.5417", "north, 8.5", ""}) {
            QGuiApplication::clipboard()->setText(bad);
            f.GetMapData_BitBtn->click();
            EXPECT_EQ(f.Lat_Edit->text(), "47.3769");
        }
        f.Cancel_BitBtn->click();
    });
    // One message for each refused text, and none for the good one.
    EXPECT_EQ(Messages(), QStringList(3, "no valid coordinates"));
}

TEST_F(AgentDialogTest, AddressChecksFollowTheDoubleIpSetting)
{
    AddOtherAgent(13, "10.0.0.8");
    struct Case {
        bool doubleIp;
        const char* address;
        bool closes;
        const char* message;
    };
    const Case cases[] = {
        {true, "0.0.0.0", true, ""},
        {true, "10.0.0.8", true, ""},
        {false, "0.0.0.0", false, "IP Address not valid!"},
        {false, "10.0.0.8", false, "IP Address already in use!"},
        {false, "10.0.0.5", true, ""}, // its own address
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        SetDoubleIp(c.doubleIp);
        // A case that closes the dialog stores its address, so the start address has to be set
        // anew for each case.
        agent->Data.Connect.IpAddress = "10.0.0.5";
        DialogSeam::reset();
        DialogSeam::setUnansweredResult(ctl::mrOk);
        const bool closed = RunOk([&](TSetupAgentNode_Form& f) { f.Mod_IpAddr_Port_Frame1->SetIpAddress(c.address); });
        EXPECT_EQ(closed, c.closes);
        EXPECT_EQ(agent->Data.Connect.IpAddress, c.closes ? QString(c.address) : QString("10.0.0.5"));
        EXPECT_EQ(Messages().join("|"), QString(c.message));
    }
}

// Active without an address counts as not set up: the box opens unchecked, and the agent's own
// address is offered as the one to use.
TEST_F(AgentDialogTest, RemoteDesktopDefaultsToTheAgentAddress)
{
    agent->Data.RdpActive = true;
    agent->Data.RdpIpAddress = 0;
    Run([](TSetupAgentNode_Form& f) {
        EXPECT_FALSE(f.RdpActive_CB->isChecked());
        EXPECT_EQ(f.Mod_IpAddr_Port_Frame2->GetIpAddress(), "10.0.0.5");
        EXPECT_FALSE(f.RdpIp_RB->isEnabled());
        // The choices follow two switches. Turning Remote Desktop on enables the two radio
        // buttons; which of them is chosen then decides whether the address frame or the file
        // button can be used.
        f.RdpActive_CB->click();
        EXPECT_TRUE(f.RdpIp_RB->isEnabled());
        EXPECT_FALSE(f.RdpFile_TB->isEnabled()); // "IP Address" chosen
        f.RdpFile_RB->click();
        EXPECT_TRUE(f.RdpFile_TB->isEnabled());
        EXPECT_FALSE(f.Mod_IpAddr_Port_Frame2->isEnabled());
        f.Cancel_BitBtn->click();
    });
}

TEST_F(AgentDialogTest, ChosenRemoteDesktopFileIsKeptWhole)
{
    // The three folder names make 260 characters before the temporary folder is counted. They are
    // split because common Linux file systems take at most 255 bytes in one name.
    const QString deep = rdpDir.path() + "/" + QString(100, 'a') + "/" + QString(100, 'b') + "/" + QString(60, 'c');
    const QString longPath = deep + "/far.rdp";
    const QString path = rdpDir.path() + "/some/deep/folder/name/for/the/session/file/of/this/agent.rdp";
    for (const QString& file : {path, longPath}) {
        // Both files really exist, so the long path cannot be refused for pointing at nothing.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    agent->Data.RdpActive = true;
    // With the file chosen instead of the address, the file button is enabled and can be clicked
    // in the action.
    agent->Data.RdpUseIp = false;
    agent->Data.RdpIpAddress = 0x0A000005;
    // Answers the file dialog that the next click opens. The cast relies on that order: choose()
    // must be called directly before the click, with no other dialog between them. The path is
    // captured by value because the handler runs after choose() has returned.
    auto choose = [](const QString& file) {
        DialogSeam::setNextHandler([file](QDialog& d) {
            static_cast<QFileDialog&>(d).selectFile(file);
            return int(QDialog::Accepted);
        });
    };
    ASSERT_TRUE(RunOk([&](TSetupAgentNode_Form& f) {
        choose(path);
        f.RdpFile_TB->click();
        EXPECT_EQ(f.RdpFileName(), path);
        choose(longPath);
        f.RdpFile_TB->click();
        EXPECT_EQ(f.RdpFileName(), path); // refused, not cut
    }));
    EXPECT_EQ(agent->Data.RdpFile, path);
    EXPECT_FALSE(agent->Data.RdpUseIp);
    EXPECT_FALSE(QFile::exists(rdpDir.path() + "/Rdp/0012.rdp")); // the file choice writes none
    // The one message is the refusal of the long path; the first choice and OK report nothing.
    EXPECT_EQ(Messages().size(), 1);
}

// These edits go straight into the agent's template list, so the run ends with Cancel and the
// order they left must still be there afterwards.
TEST_F(AgentDialogTest, TemplateChecksAndOrderChangeTheAgentAtOnce)
{
    EXPECT_FALSE(Run(
        [&](TSetupAgentNode_Form& f) {
            QTreeWidget* list = f.NagTmpl_VST;
            ASSERT_EQ(list->topLevelItemCount(), 3);
            // Column 0 holds the check box and the position in two digits, column 1 the name and
            // column 2 the number of requests.
            EXPECT_EQ(list->topLevelItem(2)->text(0), "02");
            EXPECT_EQ(list->topLevelItem(2)->text(2), "0");
            // A template without requests cannot be switched on.
            list->topLevelItem(2)->setCheckState(0, Qt::Checked);
            EXPECT_FALSE(agent->Data.NagiosMon.Templates->at(2)->Active);
            EXPECT_EQ(list->topLevelItem(2)->checkState(0), Qt::Unchecked);
            list->topLevelItem(0)->setCheckState(0, Qt::Checked);
            EXPECT_TRUE(agent->Data.NagiosMon.Templates->at(0)->Active);

            // Checking all passes over the template without requests instead of switching it on.
            f.CheckAll_TB->click();
            EXPECT_TRUE(agent->Data.NagiosMon.Templates->at(1)->Active);
            EXPECT_FALSE(agent->Data.NagiosMon.Templates->at(2)->Active);
            f.DecheckAll_TB->click();
            for (const TNagiosTemplateRef& t : *agent->Data.NagiosMon.Templates)
                EXPECT_FALSE(t->Active);

            // "disk" moves from row 1 to row 0, giving disk, cpu, empty. The numbers belong to the
            // rows and not to the templates, so "disk" now reads "00".
            list->setCurrentItem(list->topLevelItem(1));
            f.NagTmplUp_TB->click();
            EXPECT_EQ(TemplateNames(), QStringList({"disk", "cpu", "empty"}));
            EXPECT_EQ(list->topLevelItem(0)->text(1), "disk");
            EXPECT_EQ(list->topLevelItem(0)->text(0), "00");
            f.NagTmplUp_TB->click(); // already first
            // Row 1 is "cpu" after the first move. Moving it down gives disk, empty, cpu, which
            // also shows that the second Up changed nothing at the top.
            list->setCurrentItem(list->topLevelItem(1));
            f.NagTmplDown_TB->click();
            EXPECT_EQ(TemplateNames(), QStringList({"disk", "empty", "cpu"}));
            f.Cancel_BitBtn->click();
        },
        TSetupAgentNode_Form::pgTemplates));
    // Read after Cancel: the new order is not taken back.
    EXPECT_EQ(TemplateNames(), QStringList({"disk", "empty", "cpu"}));
}

TEST_F(AgentDialogTest, EditingATemplateWithoutRequestsLeavesItInactive)
{
    Run(
        [&](TSetupAgentNode_Form& f) {
            QTreeWidget* list = f.NagTmpl_VST;
            // With no row selected the button reports that instead of opening the template's form.
            f.Edit_TB->click();
            EXPECT_EQ(Messages(), QStringList{"no Template selected"});
            list->setCurrentItem(list->topLevelItem(2));
            bool activeWhileEditing = false;
            // Looks at the form while it is open and then leaves it by Rejected. Its Act box is on
            // at that moment although the template was inactive, so the checks after the click
            // show that this does not stay with a template that has no request.
            DialogSeam::setNextHandler([&](QDialog&) {
                activeWhileEditing = dialogs.TemplateForm().Act_CB->isChecked();
                return int(QDialog::Rejected);
            });
            f.Edit_TB->click();
            EXPECT_TRUE(activeWhileEditing);
            // The form works on the agent's own template, not on a copy: the pointers are equal.
            EXPECT_EQ(dialogs.TemplateForm().Template, agent->Data.NagiosMon.Templates->at(2).get());
            EXPECT_FALSE(agent->Data.NagiosMon.Templates->at(2)->Active);
            EXPECT_EQ(list->topLevelItem(2)->checkState(0), Qt::Unchecked);
            f.Cancel_BitBtn->click();
        },
        TSetupAgentNode_Form::pgTemplates);
}

// With several rows selected, the edit button leads to the form that sets one parameter for all of
// them. Setting Active there must keep the same rule as the check boxes: the template without
// requests stays off.
TEST_F(AgentDialogTest, MultiAssignmentSetsActiveOnlyWhereThereAreRequests)
{
    Run(
        [&](TSetupAgentNode_Form& f) {
            QTreeWidget* list = f.NagTmpl_VST;
            for (int row = 0; row < 3; ++row)
                list->topLevelItem(row)->setSelected(true);
            DialogSeam::setNextHandler([&](QDialog&) {
                TNagTmplMulti_Form& multi = dialogs.MultiForm();
                // Ticks the parameter to be changed, gives it the value true and confirms in the
                // value frame, in the order a person would.
                multi.ParamItem(1)->setCheckState(0, Qt::Checked);
                multi.ValBool_Frame->Value_CB->setChecked(true);
                multi.ValBool_Frame->OK_BitBtn->click();
                return int(QDialog::Accepted);
            });
            // The wait window over the dialog while the change is applied: its text, above the dialog.
            std::unique_ptr<ctl::TWait_Form> ownWait;
            if (!ctl::Wait_Form) {
                ownWait = std::make_unique<ctl::TWait_Form>();
                ctl::Wait_Form = ownWait.get();
            }
            f.show();
            f.Edit_TB->click();
            EXPECT_TRUE(ctl::Wait_Form->isVisible());
            EXPECT_EQ(ctl::Wait_Form->Info_Label->text(), "... please wait ...");
            ASSERT_TRUE(ctl::Wait_Form->windowHandle());
            // Window handles are compared, and a widget has one only after its native window was
            // made; hence the check for the wait window's handle first.
            EXPECT_EQ(ctl::Wait_Form->windowHandle()->transientParent(), f.windowHandle());
            // Its least showing time passed on the controls' clock, it closes and frees the dialog.
            const std::uint64_t later = Platform::TickCountMs() + ctl::TWait_Form::MinimumShowMs;
            // Moves the clock forward to the end of the least showing time instead of sleeping.
            // CloseTimer() is then called by hand, since no event loop runs at this point to fire
            // the timer.
            Platform::SetTickSource([later] { return later; });
            ctl::Wait_Form->CloseTimer();
            // The tick source is shared by the process and is given back before anything else asks
            // for the time.
            Platform::SetTickSource({});
            EXPECT_FALSE(ctl::Wait_Form->isVisible());
            EXPECT_TRUE(f.isEnabled());
            const auto& templates = *agent->Data.NagiosMon.Templates;
            EXPECT_TRUE(templates[0]->Active);
            EXPECT_TRUE(templates[1]->Active);
            EXPECT_FALSE(templates[2]->Active);
            // The row's box has to follow the data as well, not just the agent's template.
            EXPECT_EQ(list->topLevelItem(1)->checkState(0), Qt::Checked);
            f.Cancel_BitBtn->click();
        },
        TSetupAgentNode_Form::pgTemplates);
    EXPECT_TRUE(agent->Data.NagiosMon.Templates->at(0)->Active);
}

// Entering the Templates page needs a server and a host in the binding. Without them the operator
// is sent to the Nagios page with a message that names what is missing, the server being asked for
// before the host.
TEST_F(AgentDialogTest, ReachingTheTemplatesPageChecksTheNagiosBinding)
{
    struct Case {
        const char* name;
        std::function<TAgentNagiosServer()> binding;
        const char* message;
    };
    const Case cases[] = {
        {"no server", [] { return TAgentNagiosServer{}; }, "no Nagios-Server selected"},
        {"no host",
         [this] {
             TAgentNagiosServer b;
             b.ServerIndex = server->Idx;
             return b;
         },
         "no Host selected"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DialogSeam::reset();
        DialogSeam::setUnansweredResult(ctl::mrOk);
        Run([&](TSetupAgentNode_Form& f) {
            // Changes the frame only; the agent itself still has its server and web01. The refusal
            // therefore shows that the check reads what the dialog holds at that moment.
            f.SetupNagios_Frame1->SetData(c.binding());
            f.ActivatePage(TSetupAgentNode_Form::pgTemplates);
            EXPECT_EQ(f.ActivePage(), TSetupAgentNode_Form::pgNagios);
            f.Cancel_BitBtn->click();
        });
        EXPECT_EQ(Messages(), QStringList{c.message});
    }
}

// Entering Templates compares the dialog's binding with the agent's. A different host stores the
// whole dialog into the agent, the new name included, and Cancel does not take that back.
TEST_F(AgentDialogTest, AnotherHostStoresTheDialogIntoTheAgentAtOnce)
{
    EXPECT_FALSE(Run([&](TSetupAgentNode_Form& f) {
        f.Name_Edit->setText("renamed");
        // The first visit has the old binding, so the new name must not have reached the agent
        // yet.
        f.ActivatePage(TSetupAgentNode_Form::pgTemplates);
        EXPECT_EQ(agent->Data.Info.Name, "Agent A"); // same binding: nothing stored
        TAgentNagiosServer b = agent->Data.NagiosMon.Server;
        b.Host = "web02";
        f.SetupNagios_Frame1->SetData(b);
        // Setting the frame's data does not store it; the page has to be left and entered again
        // for the comparison to run.
        f.ActivatePage(TSetupAgentNode_Form::pgGeneral);
        f.ActivatePage(TSetupAgentNode_Form::pgTemplates);
        EXPECT_EQ(f.ActivePage(), TSetupAgentNode_Form::pgTemplates);
        f.Cancel_BitBtn->click();
    }));
    EXPECT_TRUE(Messages().isEmpty());
    EXPECT_EQ(agent->Data.NagiosMon.Server.Host, "web02");
    EXPECT_EQ(agent->Data.Info.Name, "renamed");
    EXPECT_TRUE(agent->Connected());
}

// The receiver frames edit the agent's lists themselves, so an address added before Cancel stays.
// The count of the mail list at the end shows that the two lists are separate.
TEST_F(AgentDialogTest, ReceiverListsAreTheAgentsOwn)
{
    EXPECT_FALSE(Run([&](TSetupAgentNode_Form& f) {
        EXPECT_EQ(f.MailReceiver_Frame->Addr_ListBox->count(), 1);
        DialogSeam::setNextHandler([this](QDialog&) {
            TReceiverAddr_Form& addr = dialogs.ReceiverAddrForm();
            addr.Addr_Edit->setText("+491701234");
            addr.OK_BitBtn->click();
            // Returns the form's own result rather than a fixed Accepted, so an address that its
            // check refused would not pass as added.
            return addr.result();
        });
        f.SmsReceiver_Frame->Add_TB->click();
        f.Cancel_BitBtn->click();
    }));
    ASSERT_EQ(agent->Data.SmsReceivers->size(), 1u);
    EXPECT_EQ(agent->Data.SmsReceivers->front().Address, "+491701234");
    EXPECT_EQ(agent->Data.MailReceivers->size(), 1u);
}

// TeamViewer can be used only when the configured program exists. An empty file is enough here, so
// it is its presence that counts. Without it the box is off and locked and the ID is read-only.
TEST_F(AgentDialogTest, TeamViewerNeedsItsProgram)
{
    const QString program = rdpDir.path() + "/tv-program";
    QFile file(program);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    agent->Data.TvActive = true;
    agent->Data.TvId = "1 2 3";
    for (const QString& tvApp : {QString(), rdpDir.path() + "/missing", program}) {
        SCOPED_TRACE(tvApp.toStdString());
        TSettings settings = DefaultSettings(1, QString());
        settings.General.TvApp = tvApp;
        PublishSettings(settings);
        const bool present = tvApp == program;
        ASSERT_TRUE(RunOk([&](TSetupAgentNode_Form& f) {
            EXPECT_EQ(f.TvActive_CB->isEnabled(), present);
            EXPECT_EQ(f.TvActive_CB->isChecked(), present);
            EXPECT_EQ(f.TvId_Edit->isReadOnly(), !present);
        }));
        // Confirming while the program is absent stores the agent as not active, although it was
        // active before.
        EXPECT_EQ(agent->Data.TvActive, present);
        // The round before may have stored false; each round must start from an active agent.
        agent->Data.TvActive = true;
    }
}

TEST_F(AgentDialogTest, AFailedSessionFileIsReportedAndTheSettingsKept)
{
    // A plain file where the folder should be.
    const QString blocked = rdpDir.path() + "/blocked";
    QFile file(blocked);
    // A folder cannot be made below a plain file, not even by root, whom missing write permission
    // would not stop.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // A form of its own is needed, because the folder for session files is given when a form is
    // made. The fixture's form writes into a folder that works.
    TAgentDialogContext context;
    context.RdpDir = blocked + "/Rdp/";
    context.MapAppPresent = [] { return false; };
    context.StartMapApp = [] {};
    TSetupAgentNode_Form form(dialogs, context);
    TLogRecorder log;
    agent->Data.RdpIpAddress = 0x0A000005;
    // Run() would open the fixture's form, so this handler shows and confirms the local one
    // itself.
    DialogSeam::setNextHandler([&](QDialog& d) {
        d.show();
        form.Name_Edit->setText("kept");
        form.OK_BitBtn->click();
        return d.result();
    });
    // Failing to write the file does not undo OK: the dialog is accepted and the new name stored.
    // The failure is told once to the operator and once in the log.
    EXPECT_EQ(form.Execute(*entry, nullptr), QDialog::Accepted);
    EXPECT_EQ(agent->Data.Info.Name, "kept");
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_TRUE(Messages().front().contains("Remote Desktop file could not be written"));
    EXPECT_EQ(log.Count("Remote Desktop file could not be written"), 1);
}

TEST_F(AgentDialogTest, TheLinkCheckOpensOnlyWebAndMailAddresses)
{
    QList<QUrl> opened;
    // Takes the place of the desktop's own opener and notes each address that gets through, so no
    // browser starts.
    Platform::SetDesktopOpener([&](const QUrl& url) {
        opened << url;
        return true;
    });
    Run([](TSetupAgentNode_Form& f) {
        // A plain path and a file address would start or show something on this computer; they
        // must not reach the opener. The web address does.
        for (const char* link : {"/usr/bin/xterm", "file:///etc/passwd", "https://example.org/plant"}) {
            f.Link_Edit->setText(link);
            f.CheckLink_TB->click();
        }
        f.Cancel_BitBtn->click();
    });
    // The opener holds a reference to the local list and must be gone before the test returns.
    Platform::SetDesktopOpener({});
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.front(), QUrl("https://example.org/plant"));
}

TEST_F(AgentDialogTest, PageTreeAlwaysHoldsTheNagiosBranch)
{
    agent->Data.Protocol = apSnmp;
    Run([&](TSetupAgentNode_Form& f) {
        EXPECT_EQ(f.ActivePage(), TSetupAgentNode_Form::pgGeneral);
        f.ActivatePage(TSetupAgentNode_Form::pgRemote);
        EXPECT_EQ(f.ActivePage(), TSetupAgentNode_Form::pgRemote);
        // PrevPage is the page that was left, here the one the dialog opened on.
        EXPECT_EQ(f.PrevPage, TSetupAgentNode_Form::pgGeneral);
        EXPECT_TRUE(f.ProtSnmp_RB->isChecked());
        EXPECT_FALSE(f.ProtNag_RB->isEnabled());
        // click() works on a hidden button too, as long as it is enabled, so the call to the map
        // application can be counted although the fixture reports it absent.
        f.Wendlor_TB->click();
        f.Cancel_BitBtn->click();
    });
    EXPECT_EQ(mapStarts, 1);
}

// The page trees of the agent dialog and of the settings dialog under the keyboard, from the first
// page: Down to the last row and on, Up to the first row and on, then End, Home, PageDown, PageUp.
// A branch's row ("Agent Settings", "Nagios Monitoring", the settings dialog's root) is passed in
// the key's direction: Down goes on to its first page, Up to the page above it, or to its first
// page when there is none. A click on a branch shows its first page. No row holds the operator,
// and the row highlighted (read from a grab of the tree) is the row of the page shown, its caption
// above it. In the agent dialog PrevPage is the page left, and reaching Templates without a host
// goes back to General after the message.
TEST_F(AgentDialogTest, TheKeysReachEveryPageOfThePageTreesAndHighlightThePageShown)
{
    // Ties a row of the tree to its page: the row's text, the page's index in the stack and the
    // caption above it. The caption can differ from the row, as "Contact Data" does for "Contact /
    // Info".
    struct TPageRow {
        const char* Row;
        int Page;
        const char* Caption;
    };
    // One key or click, with the row it must end on. A message is given where the step is turned
    // back.
    struct TStep {
        Qt::Key Key;
        const char* Row; // the row of the page shown after the key or click
        const char* Message = nullptr;
        const char* Clicked = nullptr; // a click on this row instead of a key
    };
    // Makes a step for the mouse. Its key is a filler that is not sent, because Clicked is set.
    const auto click = [](const char* clicked, const char* row, const char* message = nullptr) {
        return TStep{Qt::Key_unknown, row, message, clicked};
    };
    struct TWalk {
        const char* Name;
        std::function<void()> Prepare;
        bool Settings; // else the agent dialog
        std::vector<TPageRow> Pages;
        std::vector<TStep> Steps;
    };
    const std::vector<TPageRow> agentPages = {
        {"Main Options", TSetupAgentNode_Form::pgGeneral, "Main Options"},
        {"Contact / Info", TSetupAgentNode_Form::pgContact, "Contact Data"},
        {"General", TSetupAgentNode_Form::pgNagios, "General"},
        {"Templates", TSetupAgentNode_Form::pgTemplates, "Templates"},
        {"Remote Access", TSetupAgentNode_Form::pgRemote, "Remote Access"},
    };
    // The edges are part of the walk: Down on the last row and Up on the first stay where they
    // are. Up from "General" passes the row "Nagios Monitoring" and lands on "Contact / Info".
    const std::vector<TStep> agentWalk = {
        {Qt::Key_Down, "Contact / Info"}, {Qt::Key_Down, "General"},      {Qt::Key_Down, "Templates"},
        {Qt::Key_Down, "Remote Access"},  {Qt::Key_Down, "Remote Access"}, {Qt::Key_Up, "Templates"},
        {Qt::Key_Up, "General"},          {Qt::Key_Up, "Contact / Info"},  {Qt::Key_Up, "Main Options"},
        {Qt::Key_Up, "Main Options"},     {Qt::Key_End, "Remote Access"},  {Qt::Key_Home, "Main Options"},
        {Qt::Key_PageDown, "Remote Access"}, {Qt::Key_Up, "Templates"},    {Qt::Key_PageUp, "Main Options"},
        click("Nagios Monitoring", "General"), {Qt::Key_Up, "Contact / Info"},
        click("Agent Settings", "Main Options"), {Qt::Key_Down, "Contact / Info"},
    };
    // The order matters: the second walk clears the agent's host and nothing sets it again, so a
    // walk that needs a host must stand before it. Page is the index in the stack, not the place
    // in the tree; in the settings dialog "Tools" is 7 although it follows 3.
    const std::vector<TWalk> walks = {
        {"the agent dialog", [] {}, false, agentPages, agentWalk},
        {"the agent dialog without a host", [this] { agent->Data.NagiosMon.Server.Host.clear(); }, false, agentPages,
         {{Qt::Key_Down, "Contact / Info"},
          {Qt::Key_Down, "General"},
          {Qt::Key_Down, "General", "no Host selected"},
          {Qt::Key_Down, "General", "no Host selected"},
          {Qt::Key_Up, "Contact / Info"},
          {Qt::Key_End, "Remote Access"},
          {Qt::Key_Up, "General", "no Host selected"},
          {Qt::Key_Up, "Contact / Info"},
          click("Templates", "General", "no Host selected"),
          {Qt::Key_Down, "General", "no Host selected"}}},
        {"the settings dialog", [] {}, true,
         {{"Main Options", 0, "Main Options"},
          {"Nagios Server", 1, "Nagios Server"},
          {"Agent Defaults", 2, "Agent Default Settings"},
          {"Status-/SiteView", 3, "Status-/SiteView"},
          {"Tools", 7, "Tools"}},
         {{Qt::Key_Down, "Nagios Server"},
          {Qt::Key_Down, "Agent Defaults"},
          {Qt::Key_Down, "Status-/SiteView"},
          {Qt::Key_Down, "Tools"},
          {Qt::Key_Down, "Tools"},
          {Qt::Key_Up, "Status-/SiteView"},
          {Qt::Key_Up, "Agent Defaults"},
          {Qt::Key_Up, "Nagios Server"},
          {Qt::Key_Up, "Main Options"},
          {Qt::Key_Up, "Main Options"},
          {Qt::Key_End, "Tools"},
          {Qt::Key_Home, "Main Options"},
          {Qt::Key_PageDown, "Tools"},
          {Qt::Key_PageUp, "Main Options"},
          {Qt::Key_Down, "Nagios Server"},
          click("brakovel-Orvanta", "Main Options"),
          {Qt::Key_Down, "Nagios Server"}}},
    };
    for (const TWalk& w : walks) {
        SCOPED_TRACE(w.Name);
        DialogSeam::reset();
        DialogSeam::setUnansweredResult(ctl::mrOk);
        // Runs before the dialog opens, because opening is what loads the agent's binding into it.
        w.Prepare();
        // Counted so that a walk cut short by a failed ASSERT is noticed: that leaves only the
        // lambda, and the comparison after the run then fails.
        int steps = 0;
        // Finds its widgets by object name and not by the form's type, so one walk serves both
        // dialogs.
        const auto walk = [&](QDialog& d) {
            auto* tree = d.findChild<QTreeWidget*>(QStringLiteral("Set_VST"));
            auto* stack = d.findChild<QStackedWidget*>(QStringLiteral("Settings_PageControl"));
            auto* caption = d.findChild<QLabel*>(QStringLiteral("PageCaption_Label"));
            ASSERT_TRUE(tree && stack && caption);
            // Gives null unless exactly one row has this text, so a caption used twice in a tree
            // is not silently taken for its first row.
            const auto row = [&](const char* text) {
                const QList<QTreeWidgetItem*> found = tree->findItems(QString::fromLatin1(text), Qt::MatchExactly | Qt::MatchRecursive);
                return found.size() == 1 ? found.front() : nullptr;
            };
            // A row missing from the table gets page -1, which a stack that holds pages does not
            // show, so the step fails instead of passing unchecked.
            const auto pageOf = [&](const char* text) {
                const auto it = std::find_if(w.Pages.begin(), w.Pages.end(), [&](const TPageRow& p) { return QString(p.Row) == text; });
                return it == w.Pages.end() ? TPageRow{text, -1, ""} : *it;
            };
            // The highlight's colour, read at a row's right end clear of its text; the style
            // shades the palette's colour a little.
            const auto highlightedRows = [&] {
                const QImage shot = tree->viewport()->grab().toImage();
                // An inactive window paints its selection in another colour of the palette, so the
                // group is chosen by the dialog's state.
                const QColor mark =
                    tree->palette().color(d.isActiveWindow() ? QPalette::Active : QPalette::Inactive, QPalette::Highlight);
                QStringList rows;
                for (QTreeWidgetItemIterator it(tree); *it; ++it) {
                    const QRect r = tree->visualItemRect(*it);
                    // The row's rectangle is in the viewport's coordinates, which are the image's
                    // pixels as long as the device pixel ratio is 1.
                    const QColor at = shot.pixelColor(r.right() - 3, r.center().y());
                    if (std::abs(at.red() - mark.red()) <= 8 && std::abs(at.green() - mark.green()) <= 8
                        && std::abs(at.blue() - mark.blue()) <= 8)
                        rows << (*it)->text(0);
                }
                return rows;
            };
            // Null for the settings dialog, which switches off the checks of PrevPage.
            auto* agentForm = qobject_cast<TSetupAgentNode_Form*>(&d);
            // A click on the first page's row, and the keys go to the tree.
            QTreeWidgetItem* first = row("Main Options");
            ASSERT_TRUE(first);
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(first).center());
            QCoreApplication::processEvents();
            QStringList reached;
            const char* shown = "Main Options";
            // Taken from the dialog after the first click; from here on the walk computes the
            // expected value itself.
            int prevPage = agentForm ? agentForm->PrevPage : -1;
            for (const TStep& step : w.Steps) {
                SCOPED_TRACE(std::string(shown) + ", then "
                             + (step.Clicked ? std::string("a click on ") + step.Clicked : QKeySequence(step.Key).toString().toStdString()));
                // Messages() holds the whole walk, so the count before the step marks where this
                // step's messages begin.
                const int messages = int(Messages().size());
                const int pageBefore = stack->currentIndex();
                if (step.Clicked)
                    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(row(step.Clicked)).center());
                else
                    QTest::keyClick(tree, step.Key);
                QCoreApplication::processEvents();
                ++steps;
                const TPageRow page = pageOf(step.Row);
                // The current row, the selected row and the row painted as highlighted are
                // separate things in a tree widget, and each could be left behind after a refused
                // page.
                EXPECT_EQ(tree->currentItem(), row(step.Row))
                    << (tree->currentItem() ? tree->currentItem()->text(0).toStdString() : std::string("no row"));
                EXPECT_EQ(tree->selectedItems(), QList<QTreeWidgetItem*>{row(step.Row)});
                EXPECT_EQ(highlightedRows().join(", ").toStdString(), step.Row);
                EXPECT_EQ(stack->currentIndex(), page.Page);
                EXPECT_EQ(caption->text().toStdString(), page.Caption);
                // The new messages are joined, so one shown twice in a step fails as well as a
                // wrong one.
                EXPECT_EQ(Messages().mid(messages).join(", ").toStdString(), step.Message ? step.Message : "");
                if (agentForm) {
                    // The page left when the page changed (the Templates page too, when the check
                    // sent the operator back).
                    if (step.Message || page.Page != pageBefore)
                        prevPage = step.Message ? TSetupAgentNode_Form::pgTemplates : pageBefore;
                    // For example, Up from "Remote Access" without a host enters Templates and is
                    // sent on to "General": PrevPage is then Templates, not the remote page the
                    // step began on.
                    EXPECT_EQ(agentForm->PrevPage, prevPage);
                }
                reached << step.Row;
                shown = step.Row;
            }
            // A walk that no message turns back shows every page.
            if (std::none_of(w.Steps.begin(), w.Steps.end(), [](const TStep& s) { return s.Message; })) {
                for (const TPageRow& p : w.Pages)
                    EXPECT_TRUE(reached.contains(p.Row)) << p.Row;
            }
        };
        if (w.Settings) {
            TSettings settings = DefaultSettings(1, QString());
            // Run() opens only the agent dialog, so the settings dialog gets the same kind of
            // handler here.
            DialogSeam::setNextHandler([&](QDialog& d) { return RunShown(d, [&] { walk(d); }); });
            set.Settings_Form->Execute(settings);
        } else {
            Run([&](TSetupAgentNode_Form& f) { walk(f); });
        }
        EXPECT_EQ(steps, int(w.Steps.size()));
    }
}

} // namespace

// No button is clicked in these runs: an accepted result can come only from the key sent to the
// field.
TEST_F(AgentDialogTest, ReturnAndKeypadEnterAcceptEscapeCancels)
{
    using Field = QLineEdit* TSetupAgentNode_Form::*;
    // Holds a pointer to the form's member and not to a widget, so the table does not depend on a
    // form; the action applies it to the one it is given.
    struct KeyCase {
        Field field;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    // The main Return key and the Enter key of the number pad are different keys to Qt, the latter
    // with the keypad modifier, so one working does not show that the other does.
    const KeyCase cases[] = {
        {&TSetupAgentNode_Form::Name_Edit, Qt::Key_Return, Qt::NoModifier},
        {&TSetupAgentNode_Form::Name_Edit, Qt::Key_Enter, Qt::KeypadModifier},
        {&TSetupAgentNode_Form::ShortName_Edit, Qt::Key_Return, Qt::NoModifier},
        {&TSetupAgentNode_Form::ShortName_Edit, Qt::Key_Enter, Qt::KeypadModifier},
        {&TSetupAgentNode_Form::Info_Edit, Qt::Key_Return, Qt::NoModifier},
        {&TSetupAgentNode_Form::Lat_Edit, Qt::Key_Enter, Qt::KeypadModifier},
    };
    int n = 0;
    for (const KeyCase& c : cases) {
        // An earlier case has stored "Typed"; without this a later one could pass on that old
        // value.
        agent->Data.Info.Name = "Agent A";
        const bool accepted = Run([&](TSetupAgentNode_Form& f) {
            f.activateWindow();
            // Keyboard focus takes effect only in an active window, and activation arrives by way
            // of the event loop.
            ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
            QLineEdit* edit = f.*c.field;
            edit->setFocus(Qt::OtherFocusReason);
            // Typing over the name first shows that the key confirms text still being edited.
            if (edit == f.Name_Edit) {
                edit->selectAll();
                QTest::keyClicks(edit, "Typed");
            }
            QTest::keyClick(edit, c.key, c.modifiers);
        });
        EXPECT_TRUE(accepted) << "case " << n;
        if (c.field == &TSetupAgentNode_Form::Name_Edit) {
            EXPECT_EQ(agent->Data.Info.Name, "Typed") << "case " << n;
        }
        ++n;
    }
    // Escape cancels from the same fields; Return in the description makes a new line.
    EXPECT_FALSE(Run([](TSetupAgentNode_Form& f) {
        f.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        f.Name_Edit->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(f.Name_Edit, "x");
        QTest::keyClick(f.Name_Edit, Qt::Key_Escape);
        // Read inside the action, so it is the key itself that closed the dialog and not the end
        // of the run.
        EXPECT_FALSE(f.isVisible());
    }));
    // The last case of the table set this name again and did not edit it, so "x" was not stored.
    EXPECT_EQ(agent->Data.Info.Name, "Agent A");
    // Starts as false, so an action that ends early at its ASSERT fails the test. It is read
    // during the action because the dialog is closed once Run() returns.
    bool stillOpen = false;
    Run([&](TSetupAgentNode_Form& f) {
        f.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        f.Description_Memo->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(f.Description_Memo, Qt::Key_Return);
        stillOpen = f.isVisible();
    }, 1);
    EXPECT_TRUE(stillOpen);
}

// Opened at the owner's corner, 1500,800, the dialog would reach beyond the work area. It is moved
// back just as far as needed instead of being centred or put on the second monitor.
TEST_F(AgentDialogTest, OpensAtTheOwnersCornerButInsideTheWorkArea)
{
    owner.move(1500, 800); // near the lower right corner of the first monitor (work area 1920x1040)
    QRect shown;
    // Measured while the dialog is shown and with its frame, since the frame too has to lie
    // inside.
    Run([&](TSetupAgentNode_Form& f) { shown = f.frameGeometry(); });
    EXPECT_TRUE(QRect(0, 0, 1920, 1040).contains(shown)) << shown.x() << "," << shown.y() << " " << shown.width() << "x"
                                                         << shown.height();
    // QRect::bottom() is top + height - 1, so the last row of a work area 1040 high is 1039: the
    // dialog rests exactly on the lower edge.
    EXPECT_EQ(shown.bottom(), 1039);
}
