// The console's dialogs under the keyboard: Return and keypad Enter in a single-line field accept
// a dialog with an OK button, Escape cancels it. Each dialog is the one the console makes, run
// through its own Execute and shown for real.
#include "model/NetworkState.h"
#include "model/ModelInit.h"
#include "controls/DialogSeam.h"
#include "controls/MsgDlg.h"
#include "model/VeskAgent.h"
#include "tests/model/ModelTestSupport.h"
#include "ui/dialogs/General_Frame.h"
#include "ui/dialogs/NagiosDialogs.h"
#include "ui/dialogs/NagiosRequest_Form.h"
#include "ui/dialogs/NagiosTemplate_Form.h"
#include "ui/dialogs/ReceiverAddr_Form.h"
#include "ui/dialogs/SetupNagiosServer_Frame.h"
#include "ui/dialogs/SetupNagiosSvr_Form.h"
#include "ui/dialogs/SetupRegionNode_Form.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

using ctl::DialogSeam;

// Gives every dialog something valid to edit: a listed server, and an agent whose one template
// holds one request. With that in place OK has no reason to refuse, and a dialog that stays open
// does so because of the key.
class DialogKeysTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DialogSeam::reset();
        servers.Bind(*agent);
        // A message that a dialog puts up on its way out has no handler of its own. It is answered
        // with OK, so that it cannot hold up the accept path.
        DialogSeam::setUnansweredResult(ctl::mrOk);
        server = servers.Add("http://127.0.0.1:9/nagios/", ssOk);
        tmpl->Agent = agent.get();
        TNagiosRequestRef request = NewNagiosRequest(tmpl.get());
        request->Name = "ping";
        request->Service = "PING";
        tmpl->Requests->push_back(request);
        // The template case edits this template and the request case its first request, so both
        // must be filled before Cases() is used.
        agent->Data.NagiosMon.Templates->push_back(tmpl);
    }
    void TearDown() override { DialogSeam::reset(); }

    // One dialog: how to make it ready and run it, and the field that gets the keys.
    struct TDialogCase {
        const char* name;
        // A function and not a pointer, because it is called only once the dialog is open. The
        // address case uses that moment to type its text.
        std::function<QLineEdit*()> field;
        std::function<int()> run; // the dialog's own Execute; 1 for accepted
    };
    // The lambdas hold references to the dialogs and to the fixture, so the cases may not outlive
    // the test. Each case reuses one dialog for all its runs, so the run function has to set up
    // its input again each time.
    std::vector<TDialogCase> Cases()
    {
        TReceiverAddr_Form& addr = dialogs.ReceiverAddrForm();
        TNagiosRequest_Form& request = dialogs.RequestForm();
        TNagiosTemplate_Form& templ = dialogs.TemplateForm();
        TSetupNagiosSvr_Form& srv = dialogs.ServerForm();
        return {
            {"receiver address",
             [&addr] {
                 // Typed while the dialog is open, after Execute has done its own preparing, so
                 // the address is there when the key is pressed.
                 addr.Addr_Edit->setText("ops@example.org");
                 return addr.Addr_Edit;
             },
             [&addr] { return addr.Execute(0) ? 1 : 0; }},
            {"request", [&request] { return request.Name_Edit; },
             [this, &request] {
                 request.Request = tmpl->Requests->at(0).get();
                 request.Agent = agent.get();
                 return request.Execute() == QDialog::Accepted ? 1 : 0;
             }},
            {"template", [&templ] { return templ.Info_Edit; },
             [this, &templ] {
                 templ.Template = tmpl.get();
                 templ.Agent = agent.get();
                 return templ.Execute() == QDialog::Accepted ? 1 : 0;
             }},
            {"region or cluster", [this] { return region.General_Frame1->ShortName_Edit; },
             [this] {
                 // Fresh data for each run keeps an earlier accepted run from leaking into the
                 // next one. This dialog is run directly through the seam, so LoadControls has to
                 // be called by hand, after the data is set.
                 region.ClusterData = TClusterData{};
                 region.ClusterData.Info.Name = "North";
                 region.ClusterData.Info.ShortName = "N";
                 region.LoadControls();
                 return DialogSeam::exec(region) == QDialog::Accepted ? 1 : 0;
             }},
            {"server", [&srv] { return srv.SetupNagiosServer_Frame1->ServerName_Edit; },
             [this, &srv] {
                 srv.Server = server;
                 // The server is already in the list. In add mode its own URL would be refused as
                 // a duplicate and Return could not accept.
                 srv.AddMode = false;
                 return srv.Execute() == QDialog::Accepted ? 1 : 0;
             }},
        };
    }

    // Runs the case with the key pressed in its field; true when the dialog closed accepted.
    bool RunWithKey(const TDialogCase& c, Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        bool closedByKey = false;
        DialogSeam::setNextHandler([&](QDialog& d) {
            d.show();
            d.activateWindow();
            // Key handling depends on the focus, and a field has the real focus only in an active
            // window.
            EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
            QLineEdit* edit = c.field();
            edit->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(edit, key, modifiers);
            // Must be read before the hide() below, which would make every dialog look closed.
            closedByKey = !d.isVisible();
            // If the key did nothing, Rejected is returned instead of whatever the dialog's result
            // happens to hold, so an ignored Return cannot pass as accepted.
            const int result = closedByKey ? d.result() : int(QDialog::Rejected);
            d.hide();
            return result;
        });
        const int accepted = c.run();
        // A false return alone cannot tell Escape that worked from Escape that was ignored. This
        // check makes the difference.
        EXPECT_TRUE(closedByKey) << c.name << " key " << key;
        return accepted == 1;
    }

    TLogRecorder log;
    // Declared before the dialogs and the region form, which are built on its Network. Members are
    // destroyed in reverse order, so the network also outlives them.
    TServerListScope servers;
    TNagiosServerRef server;
    std::shared_ptr<TVeskAgent> agent = std::make_shared<TVeskAgent>(1);
    TNagiosTemplateRef tmpl = NewNagiosTemplate(0);
    TNagiosDialogs dialogs{servers.Network, nullptr};
    TSetupRegionNode_Form region{servers.Network};
};

} // namespace

// Each dialog is opened three times in a row, so a dialog that works only at its first opening
// fails too.
TEST_F(DialogKeysTest, ReturnAndKeypadEnterAcceptEscapeCancels)
{
    for (const TDialogCase& c : Cases()) {
        EXPECT_TRUE(RunWithKey(c, Qt::Key_Return, Qt::NoModifier)) << c.name;
        // Qt reports the keypad's Enter as a key code of its own, so handling Key_Return alone
        // would not be enough.
        EXPECT_TRUE(RunWithKey(c, Qt::Key_Enter, Qt::KeypadModifier)) << c.name;
        EXPECT_FALSE(RunWithKey(c, Qt::Key_Escape, Qt::NoModifier)) << c.name;
    }
}
