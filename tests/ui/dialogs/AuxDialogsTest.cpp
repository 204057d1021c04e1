// The small auxiliary windows: the slot editor's "(send once !)" rule, clearing an assignment
// through the message dialog, the button layout, and what each window shows when it opens.

#include "ui/dialogs/AddMon_Frame.h"
#include "ui/dialogs/AuxDialogs.h"

#include "controls/DialogSeam.h"
#include "controls/MsgDlg.h"
#include "model/VeskAgent.h"
#include "platform/Screens.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// The note depends on two controls at once, so the table covers both directions of each: interval
// 0 with the slot active shows it, while an inactive slot or an interval of 1 or 300 hides it. The
// same form serves all rows, so each row also checks that the label is updated from the state the
// row before left.
TEST(AuxDialogsTest, SendOnceNoteShowsExactlyForIntervalZeroWhileActive)
{
    TSetProps_Form form;
    const TTemplatePropertyControls& c = form.Props;
    const struct {
        int interval;
        bool active;
        bool note;
    } cases[] = { { 0, true, true }, { 0, false, false }, { 1, true, false }, { 300, true, false } };
    for (const auto& k : cases) {
        c.Active_CB->setChecked(k.active);
        c.Time_SpinEdit->setValue(k.interval);
        // The form is not shown here, and a child of an unshown window counts as not visible
        // whatever its own state. isHidden() tells whether the label itself was hidden, so it is
        // the one to ask.
        EXPECT_EQ(!c.Info_Label->isHidden(), k.note) << k.interval << " " << k.active;
    }
    // The two boxes have different lower limits. The interval goes down to 0, because 0 is what
    // brings up the note, so -3 becomes 0. The error time stops at 1, so 0 becomes 1.
    c.Time_SpinEdit->setValue(-3);
    EXPECT_EQ(c.Time_SpinEdit->value(), 0);
    c.ErrTime_SpinEdit->setValue(0);
    EXPECT_EQ(c.ErrTime_SpinEdit->value(), 1);
}

// The slot and the controls both start with values other than the cleared ones, so a reset that
// reached only one of them would be noticed.
TEST(AuxDialogsTest, ClearingTheAssignmentAsksAndResetsTheSlotOnYesOnly)
{
    TAddMon_Frame frame;
    TMonitorSlot slot;
    slot.Active = true;
    slot.TemplateIndex = 4;
    slot.NotifyMail = true;
    slot.Threshold = 90;
    frame.Slot = &slot;
    frame.Name_Label->setText("tmpl");
    frame.Props.Active_CB->setChecked(true);
    frame.Props.ErrTime_SpinEdit->setValue(90);

    // The answer has to be queued before the click, because the click opens the question and
    // returns only after it has been answered.
    ctl::DialogSeam::setNextAnswer(ctl::mrCancel);
    frame.DelTmpl_TB->click();
    ASSERT_FALSE(ctl::DialogSeam::shown().isEmpty());
    EXPECT_EQ(ctl::DialogSeam::shown().back().text, "Current Template Assignment will be cleared! Are you sure?");
    // After Cancel both the model and the label must still hold the old assignment.
    EXPECT_EQ(slot.TemplateIndex, 4);
    EXPECT_EQ(frame.Name_Label->text(), "tmpl");

    ctl::DialogSeam::setNextAnswer(ctl::mrOk);
    frame.DelTmpl_TB->click();
    // -1 is the index of a slot without a template; 0 would not do, as it is a valid index.
    EXPECT_EQ(slot.TemplateIndex, -1);
    EXPECT_FALSE(slot.Active);
    // The threshold goes back to its start value of 15, not to 0, and the spin box below must show
    // the same number as the slot.
    EXPECT_EQ(slot.Threshold, 15);
    EXPECT_EQ(frame.Name_Label->text(), "");
    EXPECT_EQ(frame.OP_Label->text(), "0");
    EXPECT_FALSE(frame.Props.Active_CB->isChecked());
    EXPECT_EQ(frame.Props.ErrTime_SpinEdit->value(), 15);
    // The seam's record and answers are shared by the whole test program, so they are dropped here
    // to keep them out of the next test.
    ctl::DialogSeam::reset();
}

// The buttons are placed in a chain, each from the right edge of the one before, so a change of
// one width moves all those after it.
TEST(AuxDialogsTest, TopButtonsAndOkButtonFollowTheirPanels)
{
    TAddMon_Frame frame;
    frame.resize(420, 400);
    frame.show();
    // The panel is resized after the frame is shown, so the positions below are those worked out
    // for a width of 400.
    frame.Top_Panel->resize(400, frame.Top_Panel->height());
    EXPECT_EQ(frame.Assign_TB->x(), 8);
    EXPECT_EQ(frame.DelTmpl_TB->x(), frame.Assign_TB->x() + frame.Assign_TB->width() + 4);
    EXPECT_EQ(frame.Separator->x(), frame.DelTmpl_TB->x() + frame.DelTmpl_TB->width() + 4);
    EXPECT_EQ(frame.List_TB->x(), frame.Separator->x() + frame.Separator->width() + 4);
    EXPECT_EQ(frame.Edior_TB->x(), frame.List_TB->x() + frame.List_TB->width() + 4);
    // The help button hangs on the right edge instead of the chain: in a panel 400 wide its right
    // side ends at 392.
    EXPECT_EQ(frame.Help_TB->x() + frame.Help_TB->width(), frame.Top_Panel->width() - 8);
    const QRect ok = frame.OK_BitBtn->geometry();
    // QRect::right() is left + width - 1, hence the extra 1. In a panel 420 wide, a button of
    // width 100 at 160 has right() 259, and 420 - 1 - 259 gives 160 again.
    EXPECT_EQ(ok.left(), frame.Bottom_Panel->width() - 1 - ok.right()) << "equal margins";
}

TEST(AuxDialogsTest, WindowsShowTheirStartValues)
{
    TSetProps_Form props;
    // These two are set against their start values on purpose, so the checks after show() prove
    // that showing the window sets them.
    props.Props.Active_CB->setChecked(false);
    props.Props.NotifySms_CB->setChecked(true);
    props.show();
    EXPECT_TRUE(props.Props.Active_CB->isChecked());
    EXPECT_TRUE(props.Props.Request_CB->isChecked());
    EXPECT_TRUE(props.Props.GlobSate_CB->isChecked());
    EXPECT_EQ(props.Props.Time_SpinEdit->value(), 1);
    EXPECT_FALSE(props.Props.NotifySms_CB->isChecked());
    EXPECT_EQ(props.Props.ErrTime_SpinEdit->value(), 15);
    // The start interval is 1, so the note stays away although the slot is active.
    EXPECT_TRUE(props.Props.Info_Label->isHidden());

    TAgentIP_Form init;
    init.show();
    EXPECT_TRUE(init.Nagios_RB->isChecked());
    EXPECT_FALSE(init.SNMP_RB->isEnabled());

    TAgentList_Form list;
    std::vector<std::shared_ptr<TVeskAgent>> agents { std::make_shared<TVeskAgent>(7), std::make_shared<TVeskAgent>(12345) };
    agents[0]->Data.Index = 7;
    agents[0]->Data.Info.Name = "depot";
    agents[1]->Data.Index = 12345;
    agents[1]->Data.Info.Name = "yard";
    list.show();
    // An open without a list must give an empty box and not fail on the null pointer.
    EXPECT_EQ(list.Coll_LB->count(), 0) << "no list is set";
    // The box is filled when the window is shown, so it has to be hidden first for the second
    // show() to count as an opening.
    list.hide();
    list.Agents = &agents;
    list.show();
    ASSERT_EQ(list.Coll_LB->count(), 2);
    // The index is padded with zeros to four digits, 7 giving 0007, but a longer one such as 12345
    // is not cut.
    EXPECT_EQ(list.Coll_LB->item(0)->text(), "idx: 0007 - depot");
    EXPECT_EQ(list.Coll_LB->item(1)->text(), "idx: 12345 - yard");
    EXPECT_EQ(list.Help_Btn->geometry().right(), list.width() - 1 - 6);
    // Four free pixels lie between the two buttons. The OK button is placed from the help button,
    // which itself keeps 6 pixels from the window's edge.
    EXPECT_EQ(list.OK_Btn->geometry().right(), list.Help_Btn->x() - 1 - 4);

    TStatusMon_Form mon;
    EXPECT_EQ(mon.windowTitle(), "Status Monitoring - Template Assignment");
    // The handler acts while the dialog is being run and its return value becomes the result of
    // exec(), so the click on the inner frame's button must have accepted the outer dialog.
    ctl::DialogSeam::setNextHandler([&](QDialog&) {
        mon.AddMon_Frame1->OK_BitBtn->click();
        return mon.result();
    });
    EXPECT_EQ(ctl::DialogSeam::exec(mon), QDialog::Accepted);
    ctl::DialogSeam::reset();
}

} // namespace

TEST(AuxDialogsTest, TheInitWindowCentredOnAnOwnerAtTheEdgeStaysInsideTheWorkArea)
{
    const QRect screen(0, 0, 1280, 720);
    // The screens are a process-wide setting and must be in place before the window works out its
    // position.
    Platform::SetScreens(std::make_shared<Platform::TFixedScreens>(std::vector<Platform::TScreenInfo>{{screen, screen, true}}));
    QWidget owner;
    // The owner's centre is at 1260, 680, only 20 pixels from the right edge. A window centred
    // there and wider than 40 would hang over, so it has to be moved back.
    owner.setGeometry(1200, 650, 120, 60); // reaching past the lower right corner
    TAgentIP_Form init(&owner);
    init.show();
    // frameGeometry() includes the window frame, so the title bar and borders must fit as well,
    // not just the contents.
    EXPECT_TRUE(screen.contains(init.frameGeometry()))
        << init.frameGeometry().x() << "," << init.frameGeometry().y() << " " << init.width() << "x" << init.height();
    init.hide();
    Platform::SetScreens(nullptr);
}
