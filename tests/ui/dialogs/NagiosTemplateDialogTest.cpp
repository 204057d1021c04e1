/*
 * Drives the Nagios template, request and service picker dialogs, plus the memo window, by
 * clicking their real widgets while a fake status server answers the HTTP queries. Modal dialogs
 * are answered through the process-wide DialogSeam: a test queues a handler, then triggers the
 * dialog, and the handler works the widgets and returns the dialog result. Nested dialogs need a
 * further handler queued inside the outer one, before the click that opens them. Tests then
 * compare the model objects with what was entered, since some edits are stored at once and others
 * only on OK.
 */
#include "model/NetworkState.h"
#include "model/ModelInit.h"
#include "controls/CanvasPanelEx.h"
#include "controls/DialogSeam.h"
#include "controls/MsgDlg.h"
#include "model/VeskAgent.h"
#include "monitoring/NagiosServerCheckThread.h"
#include "platform/StatusSink.h"
#include "tests/model/ModelTestSupport.h"
#include "tests/monitoring/FakeStatusServer.h"
#include "tests/ui/dialogs/CheckedServer.h"
#include "tests/ui/dialogs/PickerRows.h"
#include "tests/ui/dialogs/ShownDialog.h"
#include "ui/dialogs/List_Form.h"
#include "ui/dialogs/Memo_Form.h"
#include "ui/dialogs/NagiosDialogs.h"
#include "ui/dialogs/NagiosRequest_Form.h"
#include "ui/dialogs/NagiosTemplate_Form.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using ctl::DialogSeam;

// Each test gets one agent on host "web 01", with one template of index 3 and no requests yet. The
// template is held both by the agent's list and by tmpl, so a test sees the dialogs' changes
// directly through tmpl.
class NagiosTemplateDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The seam is shared by all tests in the process, so answers and recorded messages left by
        // an earlier test are dropped before anything here can open a dialog.
        DialogSeam::reset();
        servers.Bind(*agent);
        // Message boxes without a queued answer get OK, which lets tests trigger a refusal message
        // and simply read its text afterwards.
        DialogSeam::setUnansweredResult(ctl::mrOk);
        fake.LoadFixtures();
        server = AddCheckedServer(servers, fake);
        // Requests made while the server was being added are forgotten, so the counts in the tests
        // cover only what the dialogs send.
        fake.ClearRequests();
        agent->Data.NagiosMon.Server.ServerIndex = server->Idx;
        // The space is deliberate input for the URL encoding: it must reach the server as
        // "web+01".
        agent->Data.NagiosMon.Server.Host = "web 01";
        tmpl->Agent = agent.get();
        agent->Data.NagiosMon.Templates->push_back(tmpl);
    }
    // Queued handlers capture locals of the test by reference, so none may outlive it.
    void TearDown() override { DialogSeam::reset(); }

    // Appends directly to the model, bypassing the dialog and its checks; this is how tests get
    // requests with an empty service. The returned reference is a second owner beside the list.
    TNagiosRequestRef AddRequest(const QString& name, const QString& service, bool active = true)
    {
        TNagiosRequestRef r = NewNagiosRequest(tmpl.get());
        r->Name = name;
        r->Service = service;
        r->Active = active;
        tmpl->Requests->push_back(r);
        return r;
    }
    // The form holds plain pointers to the template and agent, so both are set before Execute and
    // must live as long as the form uses them.
    TNagiosTemplate_Form& Form()
    {
        TNagiosTemplate_Form& f = dialogs.TemplateForm();
        f.Template = tmpl.get();
        f.Agent = agent.get();
        return f;
    }
    TNagiosRequest_Form& RequestForm() { return dialogs.RequestForm(); }
    // Runs the request dialog for the first request with the given service typed.
    QString TestRequest(const QString& service)
    {
        // The handler for the answer window is queued from inside the request dialog's handler,
        // because the click on Test blocks until that window closes. The request dialog itself is
        // then cancelled, so the typed service is not stored. The result stays empty when no
        // answer text is shown.
        TNagiosRequest_Form& r = RequestForm();
        r.Request = tmpl->Requests->at(0).get();
        r.Agent = agent.get();
        QString memo;
        DialogSeam::setNextHandler([&](QDialog&) {
            r.Request_Edit->setText(service);
            DialogSeam::setNextHandler([&](QDialog&) {
                memo = dialogs.AnswerWindow().Memo1->toPlainText();
                return int(QDialog::Accepted);
            });
            QTest::mouseClick(r.Test_TB, Qt::LeftButton);
            return int(QDialog::Rejected);
        });
        r.Execute();
        return memo;
    }
    // The empty check comes first because last() must not be called on an empty list.
    QString LastMessage() const
    {
        return DialogSeam::shown().isEmpty() ? QString() : DialogSeam::shown().last().text;
    }

    TLogRecorder log;
    TFakeTicks ticks;
    TServerListScope servers;
    TFakeStatusServer fake;
    TNagiosServerRef server;
    std::shared_ptr<TVeskAgent> agent = std::make_shared<TVeskAgent>(1);
    TNagiosTemplateRef tmpl = NewNagiosTemplate(3);
    // Declared last because it is built from servers.Network, and so that it is destroyed first,
    // while the template and agent its forms point to still exist.
    TNagiosDialogs dialogs{servers.Network, nullptr};
};

// A refused OK leaves result() at Rejected. Although the template started active and the box was
// ticked, cancelling afterwards leaves it inactive, because it has nothing to check.
TEST_F(NagiosTemplateDialogTest, TemplateWithoutRequestsCannotBeAcceptedAndStaysInactive)
{
    TNagiosTemplate_Form& f = Form();
    tmpl->Active = true;
    DialogSeam::setNextHandler([&](QDialog&) {
        f.Act_CB->setChecked(true);
        f.OK_BitBtn->click();
        EXPECT_EQ(f.result(), QDialog::Rejected);
        EXPECT_EQ(LastMessage(), "no service-request defined");
        return int(QDialog::Rejected); // then Cancel
    });
    EXPECT_EQ(f.Execute(), QDialog::Rejected);
    EXPECT_FALSE(tmpl->Active);
}

// Empty names are replaced by ones built from the two-digit index: 3 gives "template_03" and
// "T_03". A typed short name keeps its first six characters, so "ABCDEFGHIJ" becomes "ABCDEF", and
// the label follows while typing.
TEST_F(NagiosTemplateDialogTest, DefaultsForEmptyNamesAndShortNameCut)
{
    AddRequest("r", "HTTP");
    TNagiosTemplate_Form& f = Form();
    struct Case {
        QString name, shortName, storedName, storedShort;
    } cases[] = {
        {"", "", "template_03", "T_03"},
        {"web", "ABCDEFGHIJ", "web", "ABCDEF"},
    };
    for (const Case& c : cases) {
        DialogSeam::setNextHandler([&](QDialog&) {
            EXPECT_EQ(f.Idx_Panel->Caption(), "03");
            // Switched off and then on, so both colours are seen whatever state the box started
            // in.
            f.Act_CB->setChecked(false);
            EXPECT_EQ(f.Idx_Panel->PanelMain().bmBkgndColor(), 14671871u); // light red
            f.Act_CB->setChecked(true);
            EXPECT_EQ(f.Idx_Panel->PanelMain().bmBkgndColor(), 14680031u); // light green
            f.Name_Edit->setText(c.name);
            f.Id_Edit->clear();
            QTest::keyClicks(f.Id_Edit, c.shortName);
            EXPECT_EQ(f.MonLabel_0->text(), c.shortName.left(6));
            f.Interval_SpinEdit->setValue(5); // held to 10
            f.OK_BitBtn->click();
            return f.result();
        });
        EXPECT_EQ(f.Execute(), QDialog::Accepted);
        EXPECT_EQ(tmpl->Name, c.storedName);
        EXPECT_EQ(tmpl->ShortName.str(), c.storedShort);
        EXPECT_EQ(tmpl->Interval, 10);
    }
}

// An interval read from the file outside what the box offers is shown and kept on an untouched OK.
TEST_F(NagiosTemplateDialogTest, StoredIntervalOutsideTheBoxRangeIsKept)
{
    AddRequest("r", "HTTP");
    TNagiosTemplate_Form& f = Form();
    for (const int interval : {5, 0, 20000, 300}) {
        SCOPED_TRACE(interval);
        tmpl->Interval = interval;
        DialogSeam::setNextHandler([&](QDialog& d) {
            // The dialog is really shown here and then closed with a mouse click, so the value
            // passes through the normal show and OK path.
            return RunShown(d, [&] {
                EXPECT_EQ(f.Interval_SpinEdit->value(), interval);
                QTest::mouseClick(f.OK_BitBtn, Qt::LeftButton);
            });
        });
        EXPECT_EQ(f.Execute(), QDialog::Accepted);
        EXPECT_EQ(tmpl->Interval, interval);
    }
}

// Adding and deleting act on the template's list at once, so cancelling the template dialog does
// not bring the old list back. The list goes from two to three entries and back to two.
TEST_F(NagiosTemplateDialogTest, AddedAndDeletedRequestsSurviveCancel)
{
    AddRequest("one", "HTTP");
    const TNagiosRequestRef second = AddRequest("two", "Disk /var");
    TNagiosTemplate_Form& f = Form();
    TNagiosRequest_Form& r = RequestForm();
    // The outer handler runs while the template dialog is open; each Add or Delete click below
    // opens a nested dialog whose answer has to be queued first.
    DialogSeam::setNextHandler([&](QDialog&) {
        EXPECT_EQ(f.Request_VST->topLevelItemCount(), 2);
        EXPECT_EQ(f.Request_VST->topLevelItem(1)->text(0), "01");
        // Add: the request dialog shows the next number and the short default name.
        DialogSeam::setNextHandler([&](QDialog&) {
            EXPECT_EQ(r.Idx_Panel->Caption(), "02");
            EXPECT_EQ(r.Name_Edit->text(), "r2");
            EXPECT_TRUE(r.Act_CB->isChecked());
            r.Request_Edit->setText("Current Load");
            // Clearing the offered "r2" makes OK fall back to the long default built from the same
            // number, "request_02".
            r.Name_Edit->clear();
            r.OK_BitBtn->click();
            return r.result();
        });
        QTest::mouseClick(f.ReqAdd_TB, Qt::LeftButton);
        EXPECT_EQ(f.Request_VST->topLevelItemCount(), 3);
        // Add cancelled: nothing is appended.
        DialogSeam::setNextAnswer(QDialog::Rejected);
        QTest::mouseClick(f.ReqAdd_TB, Qt::LeftButton);
        EXPECT_EQ(f.Request_VST->topLevelItemCount(), 3);
        // Delete the second after the question.
        f.Request_VST->setCurrentItem(f.Request_VST->topLevelItem(1));
        DialogSeam::setNextAnswer(ctl::mrOk);
        QTest::mouseClick(f.ReqDel_TB, Qt::LeftButton);
        EXPECT_EQ(LastMessage(), "The selected request will be deleted. Are you sure?");
        // Row numbers are positions, so the added request moves from "02" to "01" once the second
        // is gone, while its stored name keeps the number it was given.
        EXPECT_EQ(f.Request_VST->topLevelItem(1)->text(0), "01");
        EXPECT_EQ(f.Request_VST->topLevelItem(1)->text(1), "request_02");
        return int(QDialog::Rejected);
    });
    f.Execute();
    ASSERT_EQ(tmpl->Requests->size(), 2u);
    EXPECT_EQ(tmpl->Requests->at(0)->Name, "one");
    EXPECT_EQ(tmpl->Requests->at(1)->Name, "request_02");
    EXPECT_EQ(tmpl->Requests->at(1)->Service, "Current Load");
    // A request added through the dialog must point back to its template, just like those made by
    // AddRequest.
    EXPECT_EQ(tmpl->Requests->at(1)->Template, tmpl.get());
    // The deleted record outlives the list while someone (an evaluation) still holds it.
    EXPECT_EQ(second.use_count(), 1);
    EXPECT_TRUE(second->Service.isEmpty());
}

// Both requests start unticked. The tick on the one without a service is taken back immediately,
// and its Active flag stays false.
TEST_F(NagiosTemplateDialogTest, RequestWithoutServiceCannotBeTicked)
{
    AddRequest("no service", "", false);
    AddRequest("with service", "HTTP", false);
    TNagiosTemplate_Form& f = Form();
    DialogSeam::setNextHandler([&](QDialog&) {
        f.Request_VST->topLevelItem(0)->setCheckState(0, Qt::Checked);
        f.Request_VST->topLevelItem(1)->setCheckState(0, Qt::Checked);
        EXPECT_EQ(f.Request_VST->topLevelItem(0)->checkState(0), Qt::Unchecked);
        return int(QDialog::Rejected);
    });
    f.Execute();
    EXPECT_FALSE(tmpl->Requests->at(0)->Active);
    EXPECT_TRUE(tmpl->Requests->at(1)->Active); // stored at once, Cancel or not
}

// Number 4 gives the offered name "r4". Since the user leaves it in place, it is stored as it is,
// whereas a cleared name would get the long default.
TEST_F(NagiosTemplateDialogTest, RequestOkNeedsAServiceAndKeepsAShownName)
{
    const TNagiosRequestRef req = AddRequest("", "");
    TNagiosRequest_Form& r = RequestForm();
    r.Request = req.get();
    r.No = 4;
    DialogSeam::setNextHandler([&](QDialog&) {
        EXPECT_EQ(r.Name_Edit->text(), "r4");
        r.OK_BitBtn->click();
        EXPECT_EQ(LastMessage(), "no service selected");
        EXPECT_EQ(r.result(), QDialog::Rejected);
        r.Request_Edit->setText("HTTP");
        r.OK_BitBtn->click();
        return r.result();
    });
    EXPECT_EQ(r.Execute(), QDialog::Accepted);
    EXPECT_EQ(req->Name, "r4");
    EXPECT_EQ(req->Service, "HTTP");
}

// The chosen service goes only into the edit field; the request itself changes on OK, so
// cancelling leaves its service empty.
TEST_F(NagiosTemplateDialogTest, ServicePickerOffersTheHostsServices)
{
    AddRequest("r", "");
    TNagiosRequest_Form& r = RequestForm();
    r.Request = tmpl->Requests->at(0).get();
    TList_Form& picker = dialogs.ServicePicker();
    QStringList names;
    DialogSeam::setNextHandler([&](QDialog&) {
        DialogSeam::setNextHandler([&](QDialog&) {
            EXPECT_EQ(picker.Host_Panel->text(), "Host: web 01");
            for (int i = 0; i < picker.ListBox1->count(); ++i)
                names << picker.ListBox1->item(i)->text();
            picker.OK_BitBtn->click(); // nothing selected yet
            EXPECT_EQ(LastMessage(), "nothing selected");
            // Rows follow the order checked below, so row 1 is "Disk /var".
            picker.ListBox1->setCurrentRow(1);
            picker.OK_BitBtn->click();
            return picker.result();
        });
        QTest::mouseClick(r.TestUrl_TB, Qt::LeftButton);
        EXPECT_EQ(r.Request_Edit->text(), "Disk /var");
        return int(QDialog::Rejected);
    });
    r.Execute();
    EXPECT_EQ(names, QStringList({"Current Load", "Disk /var", "HTTP"}));
    EXPECT_TRUE(tmpl->Requests->at(0)->Service.isEmpty()); // the dialog was cancelled
}

// The service picker as the operator meets it: its list with the focus marks no row, Return then
// picks nothing; the arrow key picks the row it moves to.
TEST_F(NagiosTemplateDialogTest, ServicePickerTakesOnlyTheServiceTheOperatorPicked)
{
    TList_Form& picker = dialogs.ServicePicker();
    for (const bool down : {false, true}) {
        SCOPED_TRACE(down ? "Down, Return" : "Return at once");
        // Each pass starts with no recorded messages; otherwise the refusal from the first pass
        // would still be the last message in the second. The reset also drops the default answer,
        // so it is set again.
        DialogSeam::reset();
        DialogSeam::setUnansweredResult(ctl::mrOk);
        picker.SetList({"Current Load", "Disk /var", "HTTP"});
        // Starts as a non-empty text, so the check for an unmarked list fails if the handler never
        // ran.
        QString marked = "not shown";
        bool stayedOpen = false;
        DialogSeam::setNextHandler([&](QDialog& d) {
            return RunShown(d, [&] {
                QApplication::setActiveWindow(&picker); // offscreen windows are not activated again by a show
                picker.ListBox1->setFocus(Qt::TabFocusReason);
                EXPECT_TRUE(picker.ListBox1->hasFocus());
                std::vector<QRect> rows;
                for (int i = 0; i < picker.ListBox1->count(); ++i)
                    rows.push_back(picker.ListBox1->visualItemRect(picker.ListBox1->item(i)));
                // Grabbed after focus arrives but before any key is pressed, since a focus box or
                // selection would show only then.
                marked = MarkedRowPoint(picker.ListBox1->viewport()->grab().toImage(), rows,
                                        picker.ListBox1->palette().color(QPalette::Base).rgb());
                if (down)
                    QTest::keyClick(picker.ListBox1, Qt::Key_Down);
                QTest::keyClick(picker.ListBox1, Qt::Key_Return);
                stayedOpen = picker.isVisible();
            });
        });
        // Execute reports whether a service was picked, which here equals whether Down was
        // pressed.
        EXPECT_EQ(picker.Execute(), down);
        EXPECT_EQ(marked, QString());
        EXPECT_EQ(stayedOpen, !down);
        EXPECT_EQ(picker.Selected, down ? "Current Load" : "");
        EXPECT_EQ(LastMessage(), down ? "" : "nothing selected");
    }
}

// The memo must hold the server's reply exactly as sent, and one click must send exactly one
// query.
TEST_F(NagiosTemplateDialogTest, TestRequestShowsTheAnswerAsPlainText)
{
    AddRequest("r", "");
    const QString memo = TestRequest("Current Load");
    EXPECT_EQ(memo, QString::fromStdString(TFakeStatusServer::Fixture("service_web_01_Current_Load.json")));
    EXPECT_EQ(fake.CountKey("query=service&hostname=web+01&servicedescription=Current+Load"), 1);
}

// In the query a space becomes "+", "+" becomes "%2B", "&" becomes "%26" and "=" becomes "%3D".
// Sent raw, the "&" would end the service name and start a new parameter. The reply contains tags
// to prove that the memo does not render them.
TEST_F(NagiosTemplateDialogTest, TestRequestEncodesServiceNames)
{
    AddRequest("r", "");
    fake.SetReply("query=service&hostname=web+01&servicedescription=C%2B%2B+load+%26+more%3D1", 200,
                  "<b>not html</b>");
    EXPECT_EQ(TestRequest("C++ load & more=1"), "<b>not html</b>");
    ASSERT_EQ(fake.RequestCount(), 1);
    EXPECT_EQ(fake.Requests().back().key,
              TFakeStatusServer::QueryKey("query=service&hostname=web+01&servicedescription=C%2B%2B+load+%26+more%3D1"));
}

// The first two cases reach the server and fail on its reply; the last two are stopped before
// anything is sent.
TEST_F(NagiosTemplateDialogTest, TestRequestFailuresSendNothingWithoutAReadyServer)
{
    AddRequest("r", "");
    struct Case {
        const char* name;
        std::function<void()> arrange;
        QString message;
        int sent;
    } cases[] = {
        {"empty body", [&] { fake.SetReply("query=service&hostname=web+01&servicedescription=HTTP", 200, ""); },
         "HTTP-Get: response empty", 1},
        {"status 500", [&] { fake.SetMode(TFakeStatusServer::Mode::Status500); }, "HTTP-Get: request failed", 1},
        {"server not ready", [&] { server->State = ssError; }, "Nagios-Server not active!", 0},
        {"server unknown", [&] { agent->Data.NagiosMon.Server.ServerIndex = 999; }, "Nagios-Server not found!", 0},
    };
    for (const Case& c : cases) {
        fake.ClearRequests();
        c.arrange();
        EXPECT_EQ(TestRequest("HTTP"), QString()) << c.name;
        EXPECT_EQ(LastMessage(), c.message) << c.name;
        EXPECT_EQ(fake.RequestCount(), c.sent) << c.name;
    }
}

// Ten bytes over the limit are cut to the limit, then a newline and "[...]" are added, six
// characters in all. The memo is emptied once the window has closed, so a long answer is not kept.
TEST(MemoFormTest, LongAnswersAreCut)
{
    // This test has no fixture, so it clears the seam itself.
    DialogSeam::reset();
    TMemo_Form memo;
    QString shown;
    DialogSeam::setNextHandler([&](QDialog&) {
        shown = memo.Memo1->toPlainText();
        return int(QDialog::Accepted);
    });
    memo.ShowText(std::string(TMemo_Form::kMaxShownBytes + 10, 'a'));
    EXPECT_EQ(shown.size(), static_cast<qsizetype>(TMemo_Form::kMaxShownBytes) + 6);
    EXPECT_TRUE(shown.endsWith("\n[...]"));
    EXPECT_TRUE(memo.Memo1->toPlainText().isEmpty());
}

// The monitoring thread reads a template's requests under the agent's Nagios lock; the dialog's
// changes of the list and its requests take the same lock (checked by the ThreadSanitizer build).
TEST_F(NagiosTemplateDialogTest, EditsDoNotRaceAnEvaluationOfTheTemplate)
{
    // Three requests keep the list from running empty: each round adds one at the end and deletes
    // the first.
    for (int i = 0; i < 3; ++i)
        AddRequest(QString("r%1").arg(i), "HTTP");
    std::atomic<bool> stop{false};
    std::atomic<int> reads{0};
    std::thread evaluator([&] {
        while (!stop) {
            // The references taken under the lock keep requests alive even if the dialog deletes
            // them before their state is written back.
            std::vector<TNagiosRequestRef> held;
            {
                auto lock = agent->LockNagios();
                for (const TNagiosRequestRef& r : *tmpl->Requests) {
                    held.push_back(r);
                    (void)r->Service.size();
                    (void)r->Active;
                }
            }
            for (const TNagiosRequestRef& r : held) {
                // The lock is taken anew for each write rather than held throughout, which lets
                // the dialog's edits fall between reading and writing back.
                auto lock = agent->LockNagios();
                r->State = nsOk; // written back after the HTTP work
            }
            ++reads;
        }
    });
    TNagiosTemplate_Form& f = Form();
    TNagiosRequest_Form& r = RequestForm();
    DialogSeam::setNextHandler([&](QDialog&) {
        for (int round = 0; round < 20; ++round) {
            DialogSeam::setNextHandler([&](QDialog&) {
                r.Request_Edit->setText("Disk /var");
                r.OK_BitBtn->click();
                return r.result();
            });
            QTest::mouseClick(f.ReqAdd_TB, Qt::LeftButton);
            f.Request_VST->setCurrentItem(f.Request_VST->topLevelItem(0));
            DialogSeam::setNextAnswer(ctl::mrOk);
            QTest::mouseClick(f.ReqDel_TB, Qt::LeftButton);
            // Writes the Active flag of a request the evaluator may be reading, so this path must
            // take the lock as well.
            f.Request_VST->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
        }
        f.OK_BitBtn->click();
        return f.result();
    });
    f.Execute();
    // The thread uses locals of this test, so it is stopped and joined before they go away; after
    // the join the list can be read without the lock.
    stop = true;
    evaluator.join();
    // Twenty additions and twenty deletions leave the count at the original three.
    EXPECT_EQ(tmpl->Requests->size(), 3u);
    EXPECT_GT(reads.load(), 0);
}

} // namespace
