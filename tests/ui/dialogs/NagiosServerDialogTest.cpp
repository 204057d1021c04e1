/*
 * Runs the server setup dialog, the frame that ties an agent to a server and host, and the host
 * picker against a fake status server. DialogSeam records what is shown and supplies the answers,
 * so an answer or handler must be queued before the click or Execute that opens the dialog. The
 * binding tests first let one server check pass read the hosts. The picker lists these, its choice
 * goes into the frame's edit field, and GetData carries it from there into the binding. Servers
 * and bindings are expected to change only when a dialog was accepted.
 */
#include "model/NetworkState.h"
#include "controls/DialogSeam.h"
#include "controls/MsgDlg.h"
#include "model/NetworkState.h"
#include "monitoring/NagiosServerCheckThread.h"
#include "platform/DesktopOpen.h"
#include "platform/StatusSink.h"
#include "tests/model/ModelTestSupport.h"
#include "tests/monitoring/FakeStatusServer.h"
#include "tests/ui/dialogs/CheckedServer.h"
#include "tests/ui/dialogs/PickerRows.h"
#include "tests/ui/dialogs/ShownDialog.h"
#include "ui/dialogs/HostList_Form.h"
#include "ui/dialogs/NagiosDialogs.h"
#include "ui/dialogs/SetupNagiosSvr_Form.h"
#include "ui/dialogs/SetupNagios_Frame.h"

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace {

using ctl::DialogSeam;

// Holds the server list, the fake server and one set of dialogs for a test. Addresses that would
// open in the desktop's browser are collected in a list instead, so a test can tell what would
// have been opened.
class NagiosServerDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DialogSeam::reset();
        // Questions without a queued answer get No, so a successful connection test opens nothing
        // unless a test asks for it.
        DialogSeam::setUnansweredResult(ctl::mrNo);
        fake.LoadFixtures();
        Platform::SetDesktopOpener([this](const QUrl& url) {
            opened << url.toString();
            return true;
        });
    }
    void TearDown() override
    {
        // The opener captures this fixture and is a process-wide setting, so it has to be removed
        // before the fixture is gone.
        Platform::SetDesktopOpener({});
        DialogSeam::reset();
    }
    // Returns the frame inside the one server form of the dialog set, so what a test types stays
    // there for its next call.
    TSetupNagiosServer_Frame& Frame() { return *dialogs.ServerForm().SetupNagiosServer_Frame1; }
    // Fills the connection fields and runs the test; the last message shown.
    QString Test(const QString& url, const QString& password = "s3cret", int timeout = 10)
    {
        Frame().ServerUrl_Edit->setText(url);
        Frame().ServerUser_Edit->setText("nagiosadmin");
        Frame().ServerPw_Edit->setText(password);
        Frame().Check_SpinEdit->setValue(timeout);
        // Counted before the click, so that a click which says nothing yields an empty text and
        // not the message of an earlier call.
        const int before = DialogSeam::shown().size();
        QTest::mouseClick(Frame().TestUrl_TB, Qt::LeftButton);
        return DialogSeam::shown().size() > before ? DialogSeam::shown().last().text : QString();
    }
    // Runs the server dialog, typing the name and URL and pressing OK.
    int Dialog(const TNagiosServerRef& server, bool add, const QString& url)
    {
        TSetupNagiosSvr_Form& form = dialogs.ServerForm();
        form.Server = server;
        form.AddMode = add;
        // The URL is copied into the handler, while the form is taken by reference because it
        // belongs to the dialog set and outlives the call.
        DialogSeam::setNextHandler([&form, url](QDialog&) {
            form.SetupNagiosServer_Frame1->ServerUrl_Edit->setText(url);
            form.SetupNagiosServer_Frame1->ServerName_Edit->setText("typed");
            form.OK_BitBtn->click();
            // The result is read from the form, not assumed. When OK is refused the form is not
            // accepted, and Execute reports that.
            return form.result();
        });
        return form.Execute();
    }

    TLogRecorder log;
    TFakeTicks ticks;
    // Must stay above the dialogs, which are built on its Network and have to be destroyed before
    // it.
    TServerListScope servers;
    TFakeStatusServer fake;
    TNagiosDialogs dialogs{servers.Network, nullptr};
    QStringList opened;
};

// Each way a connection test can end has its own message, except that a wrong password, a server
// error, a time-out and a refused connection all read as not connected. Each case changes one
// thing against the working setup.
TEST_F(NagiosServerDialogTest, ConnectionTestOutcomes)
{
    const QString base = fake.BaseUrl();
    const QString bare = base.mid(QStringLiteral("http://").size()).chopped(1); // no scheme, no "/"
    // Failures are set for this query only; the fake server's other replies stay normal.
    const std::string hostlist = "query=hostlist";
    struct Case {
        const char* name;
        // Runs after the fake server has been put back to normal, so it needs to state only what
        // is different.
        std::function<void()> arrange;
        QString url;
        QString password;
        // Only the stalled case uses 1 second, since it has to wait for the full time-out.
        int timeout;
        QString message;
    } cases[] = {
        {"valid host list", [] {}, base, "s3cret", 10, "Check OK - Do you want open the URL?"},
        {"completed like the server check", [] {}, bare, "s3cret", 10, "Check OK - Do you want open the URL?"},
        {"not JSON", [&] { fake.SetModeFor(hostlist, TFakeStatusServer::Mode::NotJson); }, base, "s3cret", 10,
         "check failed - JSON data error"},
        {"body under 3 characters", [&] { fake.SetReply(hostlist, 200, "{}"); }, base, "s3cret", 10,
         "check failed - no response from Nagios"},
        {"no data.hostlist",
         [&] { fake.SetReply(hostlist, 200, TFakeStatusServer::Fixture("programstatus.json")); }, base, "s3cret",
         10, "check failed - no hostlist found"},
        {"wrong password", [] {}, base, "wrong", 10, "check failed - server not connected"},
        {"status 500", [&] { fake.SetModeFor(hostlist, TFakeStatusServer::Mode::Status500); }, base, "s3cret", 10,
         "check failed - server not connected"},
        {"stall beyond the time-out", [&] { fake.SetModeFor(hostlist, TFakeStatusServer::Mode::Hang); }, base,
         "s3cret", 1, "check failed - server not connected"},
        {"refused", [] {}, "http://127.0.0.1:1/nagios/", "s3cret", 10, "check failed - server not connected"},
    };
    for (const Case& c : cases) {
        // Replies and modes set by one case stay with the fake server, so both are put back before
        // the next case is arranged.
        fake.LoadFixtures();
        fake.SetModeFor(hostlist, TFakeStatusServer::Mode::Normal);
        c.arrange();
        EXPECT_EQ(Test(c.url, c.password, c.timeout), c.message) << c.name;
        // Lets go of a request that is still being held back, so that the stalled case does not
        // burden the ones after it.
        fake.ReleaseHangs();
    }
    EXPECT_TRUE(opened.isEmpty()); // every question was answered "No"
    // The password took part in nearly every attempt above, the failed ones included, and may not
    // show up in the log in any of them.
    EXPECT_EQ(log.Count("s3cret"), 0);
}

TEST_F(NagiosServerDialogTest, CheckOkOpensOnlyTheBaseAddressOnYes)
{
    DialogSeam::setNextAnswer(ctl::mrOk);
    Test(fake.BaseUrl());
    // What is opened is the plain base address, without the query used for the test and without
    // user name or password.
    EXPECT_EQ(opened, QStringList({fake.BaseUrl()}));
    // One click asks the server once; opening the address afterwards sends no second host list
    // query.
    EXPECT_EQ(fake.CountKey("query=hostlist"), 1);
    // Nothing is asked while the URL is empty.
    EXPECT_EQ(Test(""), QString());
    // Addresses with the file or ftp scheme are turned down with false before the opener is
    // reached, which is why the count below is still 1.
    EXPECT_FALSE(OpenNagiosServerUrl("file:///etc/passwd"));
    EXPECT_FALSE(OpenNagiosServerUrl("ftp://example.org/"));
    EXPECT_EQ(opened.size(), 1);
}

// The "Show" button is a toggle: a click leaves it down with the password in clear, the next
// click masks it again; the next server shown starts masked.
TEST_F(NagiosServerDialogTest, PasswordShowToggleStaysDownUntilClickedAgain)
{
    QLineEdit* pw = Frame().ServerPw_Edit;
    QToolButton* show = Frame().ShowPw_TB;
    EXPECT_EQ(pw->echoMode(), QLineEdit::Password);
    QTest::mouseClick(show, Qt::LeftButton, {}, show->rect().center());
    EXPECT_TRUE(show->isChecked());
    EXPECT_EQ(pw->echoMode(), QLineEdit::Normal) << "shown after the button was let go";
    QTest::mouseClick(show, Qt::LeftButton, {}, show->rect().center());
    EXPECT_EQ(pw->echoMode(), QLineEdit::Password);
    QTest::mouseClick(show, Qt::LeftButton, {}, show->rect().center());
    // An assertion and not an expectation, since the masking check below means something only if
    // the password is in clear at this point.
    ASSERT_EQ(pw->echoMode(), QLineEdit::Normal);
    // Loading another server must both mask the password and release the button. If only one of
    // them happened, the next click would work the wrong way round.
    Frame().SetData(TNagiosServer {});
    EXPECT_EQ(pw->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(show->isChecked());
}

TEST_F(NagiosServerDialogTest, AddAndEditTable)
{
    const TNagiosServerRef existing = servers.Add("http://nagios.example/nagios/", ssOk);
    const TNagiosServerRef other = servers.Add("http://other.example/nagios/", ssOk);
    struct Case {
        const char* name;
        bool add;
        QString url;
        int result;
        // Whether the duplicate message is expected, which is so for the refused cases only.
        bool message;
    } cases[] = {
        {"exact duplicate", true, "http://nagios.example/nagios/", QDialog::Rejected, true},
        {"duplicate once completed", true, "nagios.example/nagios", QDialog::Rejected, true},
        {"other letter case", true, "http://NAGIOS.example/nagios/", QDialog::Accepted, false},
        {"new", true, "https://third.example/nagios/", QDialog::Accepted, false},
        {"edit to another server's URL", false, "http://nagios.example/nagios/", QDialog::Accepted, false},
    };
    for (const Case& c : cases) {
        const int before = static_cast<int>(servers.Servers.Count());
        // A new server is not in the list yet; the dialog puts it there when it is accepted. The
        // edit case works on a listed one and comes last, because it changes that server's URL.
        const TNagiosServerRef server = c.add ? NewNagiosServer(servers.Network.NextServerId) : other;
        DialogSeam::reset();
        // Set after the reset, so that the duplicate message is closed by an OK.
        DialogSeam::setUnansweredResult(ctl::mrOk);
        EXPECT_EQ(Dialog(server, c.add, c.url), c.result) << c.name;
        // The form is reused, so add mode must be off again after each run, refused or not.
        // Otherwise a later edit would be treated as an addition.
        EXPECT_FALSE(dialogs.ServerForm().AddMode) << c.name;
        // Entry 0 is the server dialog itself, so a message it puts up is entry 1.
        const bool said = DialogSeam::shown().size() > 1
            && DialogSeam::shown()[1].text == "A Nagios-Server with this URL already exists!";
        EXPECT_EQ(said, c.message) << c.name;
        // Only an accepted addition makes the list longer. A refused one leaves no entry behind,
        // and an edit changes its server in place.
        const bool added = c.add && c.result == QDialog::Accepted;
        EXPECT_EQ(static_cast<int>(servers.Servers.Count()), before + (added ? 1 : 0)) << c.name;
        if (c.result == QDialog::Accepted) {
            EXPECT_EQ(server->Name, "typed") << c.name;
        }
    }
    EXPECT_EQ(other->Url, "http://nagios.example/nagios/");
    // This server was never given to the dialog, so it still has the name it was listed with and
    // not the typed one.
    EXPECT_EQ(existing->Name.startsWith("Nagios-Server_"), true);
}

// The dialog edits a live server that also carries an index, a state and hosts. An accepted edit
// must write field by field, because replacing the whole object would lose these.
TEST_F(NagiosServerDialogTest, EditWritesEightFieldsAndLeavesRunTimeFields)
{
    const TNagiosServerRef s = servers.Add("http://a.example/", ssOk, {{"h", hsUp, {"PING"}}});
    // A value unlike any default, so that a lost index is noticed.
    s->Idx = 42;
    TSetupNagiosSvr_Form& form = dialogs.ServerForm();
    form.Server = s;
    DialogSeam::setNextHandler([&form](QDialog&) {
        TSetupNagiosServer_Frame* f = form.SetupNagiosServer_Frame1;
        f->ServerUser_Edit->setText("u");
        f->ServerPw_Edit->setText("p");
        f->Act_CB->setChecked(false);
        f->Check_SpinEdit->setValue(99); // held to 60
        f->Interval_SpinEdit->setValue(120);
        f->ServerInfo_Edit->setText("info");
        form.OK_BitBtn->click();
        return form.result();
    });
    EXPECT_EQ(form.Execute(), QDialog::Accepted);
    EXPECT_EQ(s->User, "u");
    EXPECT_EQ(s->Password, "p");
    EXPECT_FALSE(s->Active);
    EXPECT_EQ(s->Timeout, 60);
    EXPECT_EQ(s->Interval, 120);
    EXPECT_EQ(s->Info, "info");
    // From here on the fields are those the dialog does not offer; they must have come through
    // unchanged.
    EXPECT_EQ(s->Idx, 42);
    EXPECT_EQ(s->State, ssOk);
    EXPECT_EQ(s->Hosts.size(), 1u);
    // Cancel writes nothing.
    DialogSeam::setNextHandler([&form](QDialog&) {
        form.SetupNagiosServer_Frame1->ServerUser_Edit->setText("x");
        return int(QDialog::Rejected);
    });
    EXPECT_EQ(form.Execute(), QDialog::Rejected);
    // The x was typed into the field but the dialog was not accepted, so the user from the run
    // before remains.
    EXPECT_EQ(s->User, "u");
}

// A server's times read from the file outside what the spin boxes offer are shown and kept when
// the dialog is confirmed untouched.
TEST_F(NagiosServerDialogTest, StoredServerTimesOutsideTheBoxRangesAreKept)
{
    const TNagiosServerRef s = servers.Add("http://a.example/", ssOk);
    TSetupNagiosSvr_Form& form = dialogs.ServerForm();
    // Each pair is interval and time-out. The time-out of 90 is above the 60 to which a typed
    // value is held, and the 9000 and the 0 are further extremes. The ordinary pair at the end
    // shows that a form which has just held such values still works.
    for (const std::pair<int, int>& times : std::vector<std::pair<int, int>>{{20, 10}, {15, 0}, {9000, 90}, {60, 10}}) {
        // Named copies: clang 14 cannot capture structured bindings in the lambdas below.
        const int interval = times.first;
        const int timeout = times.second;
        SCOPED_TRACE(testing::Message() << interval << "/" << timeout);
        s->Interval = interval;
        s->Timeout = timeout;
        form.Server = s;
        form.AddMode = false;
        DialogSeam::setNextHandler([&](QDialog& d) {
            return RunShown(d, [&] {
                // The boxes are read before OK is clicked. This separates a value that was limited
                // on loading from one that was limited on saving.
                EXPECT_EQ(Frame().Interval_SpinEdit->value(), interval);
                EXPECT_EQ(Frame().Check_SpinEdit->value(), timeout);
                QTest::mouseClick(form.OK_BitBtn, Qt::LeftButton);
            });
        });
        EXPECT_EQ(form.Execute(), QDialog::Accepted);
        EXPECT_EQ(s->Interval, interval);
        EXPECT_EQ(s->Timeout, timeout);
    }
}

// Adds the binding frame, wired to the same server list and the same host picker as the dialog
// set, so a test can reach the picker through either.
class BindingFrameTest : public NagiosServerDialogTest {
protected:
    // The fake server, listed and read by one pass of the server check: its hosts are known.
    TNagiosServerRef CheckedServer() { return AddCheckedServer(servers, fake); }
    // As a member of the derived class it is built after the base class's server list and dialogs
    // and destroyed before them, which the references it takes require.
    TSetupNagios_Frame frame{servers.Servers, &dialogs.HostPicker()};
};

// A binding names its server by Idx and not by its place in the list. The indexes 3 and 7 are
// chosen so that neither equals its row, 0 or 1, and a mix-up of the two cannot go unnoticed.
TEST_F(BindingFrameTest, ServerChoiceFollowsIdxAndADeletedServerStoresMinusOne)
{
    const TNagiosServerRef first = servers.Add("http://a.example/", ssOk);
    const TNagiosServerRef second = servers.Add("http://b.example/", ssOk);
    first->Idx = 3;
    second->Idx = 7;
    second->Name = "B";
    TAgentNagiosServer binding;
    binding.ServerIndex = 7;
    binding.Host = "web 01";
    binding.Interval = 90;
    frame.SetData(binding);
    // Index 7 belongs to the second server, so row 1 is chosen.
    EXPECT_EQ(frame.Server_ComboBox->currentIndex(), 1);
    EXPECT_EQ(frame.Server_ComboBox->currentText(), "B [http://b.example/]");
    TAgentNagiosServer out;
    frame.GetData(out);
    EXPECT_EQ(out.ServerIndex, 7);
    EXPECT_EQ(out.Host, "web 01");
    EXPECT_EQ(out.Interval, 90);

    frame.Server_ComboBox->setCurrentIndex(0);
    frame.GetData(out);
    // The way back: row 0 must give the first server's index 3, not 0.
    EXPECT_EQ(out.ServerIndex, 3);

    servers.Servers.Remove(second);
    frame.SetData(binding);
    // The binding still says 7 but no listed server has that index. No row is chosen, rather than
    // the first one, which would tie the agent to another server unnoticed.
    EXPECT_EQ(frame.Server_ComboBox->currentIndex(), -1);
    frame.GetData(out);
    EXPECT_EQ(out.ServerIndex, -1);
    // No server chosen: the picker does not open.
    frame.PickHost();
    EXPECT_TRUE(DialogSeam::shown().isEmpty());
}

TEST_F(BindingFrameTest, HostPickerListsTheHostsTheServerCheckRead)
{
    const TNagiosServerRef s = CheckedServer();
    // Without a successful pass there are no hosts, and the checks below would fail for a reason
    // that has nothing to do with the picker.
    ASSERT_EQ(s->State, ssOk);

    TAgentNagiosServer binding;
    binding.ServerIndex = s->Idx;
    binding.Host = "before";
    frame.SetData(binding);
    THostList_Form& picker = dialogs.HostPicker();
    QStringList rows;
    // The rows are copied while the picker is open, because it is emptied when it closes.
    DialogSeam::setNextHandler([&](QDialog&) {
        for (int i = 0; i < picker.Host_VST->topLevelItemCount(); ++i)
            rows << picker.Host_VST->topLevelItem(i)->text(1) + "/" + picker.Host_VST->topLevelItem(i)->text(2);
        // A row is made current before the cancel, so the test shows that a pick alone does not
        // reach the edit field.
        picker.Host_VST->setCurrentItem(picker.Host_VST->topLevelItem(4));
        return int(QDialog::Rejected); // cancelled after a pick
    });
    QTest::mouseClick(frame.TestUrl_TB, Qt::LeftButton);
    EXPECT_EQ(rows.size(), 5); // the five hosts of the recorded reply
    EXPECT_TRUE(rows.contains("web 01/3")) << rows.join(",").toStdString();
    EXPECT_EQ(frame.NagiosHost_Edit->text(), "before");
    EXPECT_EQ(picker.Host_VST->topLevelItemCount(), 0); // emptied on close

    DialogSeam::setNextHandler([&](QDialog&) {
        for (int i = 0; i < picker.Host_VST->topLevelItemCount(); ++i)
            if (picker.Host_VST->topLevelItem(i)->text(1) == "web 01")
                picker.Host_VST->setCurrentItem(picker.Host_VST->topLevelItem(i));
        // Accepting with a current row closes the picker, and only then is the host's name taken
        // over.
        picker.OK_BitBtn->click();
        return picker.result();
    });
    // The second way to the picker: a double click in the host field does the same as the button
    // used above.
    QTest::mouseDClick(frame.NagiosHost_Edit, Qt::LeftButton);
    EXPECT_EQ(frame.NagiosHost_Edit->text(), "web 01");
    TAgentNagiosServer out;
    frame.GetData(out);
    EXPECT_EQ(out.Host, "web 01");
}

// The picker as the operator meets it: shown, its list holding the focus, answered by keys and
// clicks on the list's own rows and buttons.
TEST_F(BindingFrameTest, HostPickerTakesOnlyTheHostTheOperatorPicked)
{
    const TNagiosServerRef s = CheckedServer();
    // The cases use the first and the third host, so at least three are needed before they may be
    // indexed.
    ASSERT_GE(s->Hosts.size(), 3u);
    // The picker lists the hosts in the server's own order, so row 0 is Hosts[0] and row 2 is
    // Hosts[2].
    const QString first = s->Hosts[0].Name;
    const QString third = s->Hosts[2].Name;
    THostList_Form& picker = dialogs.HostPicker();
    // Works out the place at the moment of the call. The rows exist only while the picker is open,
    // so this may be used only inside the handler.
    auto rowRect = [&](int row) {
        return picker.Host_VST->visualItemRect(picker.Host_VST->topLevelItem(row));
    };
    auto click = [&](QWidget* w, QPoint at) { QTest::mouseClick(w, Qt::LeftButton, {}, at); };
    struct Case {
        const char* name;
        std::function<void()> act; // what the operator does once the list has the focus
        QString host;              // the binding's host afterwards
        bool nothingSelected;      // the picker said so and stayed open
    };
    // The first two cases confirm at once and must not silently take the first host. The other two
    // choose a row by key or mouse before they confirm.
    const std::vector<Case> cases = {
        {"Return at once", [&] { QTest::keyClick(picker.Host_VST, Qt::Key_Return); }, "before", true},
        {"OK at once", [&] { click(picker.OK_BitBtn, picker.OK_BitBtn->rect().center()); }, "before", true},
        {"Down, Return",
         [&] {
             // With no current row, Down goes to the first one, so Return then accepts the first
             // host.
             QTest::keyClick(picker.Host_VST, Qt::Key_Down);
             QTest::keyClick(picker.Host_VST, Qt::Key_Return);
         },
         first, false},
        {"third row clicked, OK",
         [&] {
             // Item views take mouse clicks on their viewport, and the rectangle of a row is given
             // in the viewport's coordinates.
             click(picker.Host_VST->viewport(), rowRect(2).center());
             click(picker.OK_BitBtn, picker.OK_BitBtn->rect().center());
         },
         third, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts the record of shown dialogs anew, because the count further down is for this
        // round alone.
        DialogSeam::reset();
        DialogSeam::setUnansweredResult(ctl::mrOk);
        TAgentNagiosServer binding;
        binding.ServerIndex = s->Idx;
        binding.Host = "before";
        // Puts the host back to a known text, so a host left over from an earlier case cannot pass
        // for a new choice.
        frame.SetData(binding);
        bool stayedOpen = false;
        QImage opened;
        std::vector<QRect> rows;
        DialogSeam::setNextHandler([&](QDialog&) {
            picker.show();
            QApplication::setActiveWindow(&picker); // offscreen windows are not activated again by a show
            EXPECT_TRUE(QTest::qWaitForWindowActive(&picker));
            // The list takes the focus as at the first open, or as a Tab gives it after a button had it.
            picker.Host_VST->setFocus(Qt::TabFocusReason);
            EXPECT_TRUE(picker.Host_VST->hasFocus());
            // The picture and the row places are taken before the case acts, since its keys or
            // clicks would mark a row and closing would remove the rows.
            opened = picker.Host_VST->viewport()->grab().toImage();
            for (int row = 0; row < 3; ++row)
                rows.push_back(rowRect(row));
            c.act();
            // Read before hide(). A picker that refused is still visible here, while one that
            // accepted has already closed itself.
            stayedOpen = picker.isVisible();
            picker.hide();
            return picker.result();
        });
        QTest::mouseClick(frame.TestUrl_TB, Qt::LeftButton);
        EXPECT_EQ(frame.NagiosHost_Edit->text(), c.host);
        EXPECT_EQ(stayedOpen, c.nothingSelected);
        // Exactly two entries, the picker and then its message; an accepted pick leaves only the
        // picker.
        const bool said = DialogSeam::shown().size() == 2 && DialogSeam::shown()[1].text == "nothing selected";
        EXPECT_EQ(said, c.nothingSelected);
        // Freshly opened, no row is marked in any way.
        ASSERT_FALSE(opened.isNull());
        ASSERT_EQ(rows.size(), 3u);
        // An empty answer means that no row stands out from the list's background. A mark on a row
        // would suggest a choice that OK then refuses.
        EXPECT_EQ(MarkedRowPoint(opened, rows, picker.Host_VST->palette().color(QPalette::Base).rgb()), QString());
        // The picture is kept for looking at only; the test does not check whether it could be
        // saved.
        opened.save(QString(ORVANTA_TEST_OUTPUT_DIR) + "/host-picker-opened.png");
    }
}

// A server that could not be read can still be chosen, and its picker opens with an empty list. OK
// then has nothing to take and must say so instead of failing.
TEST_F(BindingFrameTest, HostPickerWithoutHostsSaysNothingSelected)
{
    const TNagiosServerRef s = servers.Add("http://empty.example/", ssError);
    TAgentNagiosServer binding;
    binding.ServerIndex = s->Idx;
    frame.SetData(binding);
    THostList_Form& picker = dialogs.HostPicker();
    // Two dialogs follow each other here: this handler serves the picker, and the answer queued
    // after it serves the message that the OK click brings up.
    DialogSeam::setNextHandler([&](QDialog&) {
        EXPECT_EQ(picker.Host_VST->topLevelItemCount(), 0);
        picker.OK_BitBtn->click();
        return picker.result();
    });
    DialogSeam::setNextAnswer(ctl::mrOk); // the message
    frame.PickHost();
    ASSERT_EQ(DialogSeam::shown().size(), 2);
    EXPECT_EQ(DialogSeam::shown()[1].text, "nothing selected");
    // The binding was loaded without a host, and the refused OK must not have put anything in.
    EXPECT_TRUE(frame.NagiosHost_Edit->text().isEmpty());
}

// Only an up host gets picture 3. Down and the raw state 2 share picture 1, and the two remaining
// states fall back to 0. StateImage is static, so no dialog is needed here.
TEST(HostListFormTest, StatePictures)
{
    EXPECT_EQ(THostList_Form::StateImage(hsUp), 3);
    EXPECT_EQ(THostList_Form::StateImage(hsDown), 1);
    EXPECT_EQ(THostList_Form::StateImage(2), 1);
    EXPECT_EQ(THostList_Form::StateImage(hsOther), 0);
    EXPECT_EQ(THostList_Form::StateImage(hsNotMapped), 0);
}

} // namespace
