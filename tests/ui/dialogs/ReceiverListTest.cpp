/*
 * Drives the recipient list frame and its address dialog through their buttons, with the dialog
 * seam answering each dialog in place of a user. The frame edits the shared list it was bound to
 * by SetList, so a test can check the list box lines, the list itself and the recorded messages
 * against each other. An answer or handler must be set before the click that opens the dialog,
 * because the click runs the dialog to its end. The seam and the two default lists outlive a
 * single test and are therefore emptied in TearDown.
 */
#include "model/ReceiverLists.h"
#include "controls/DialogSeam.h"
#include "controls/MsgDlg.h"
#include "ui/dialogs/NotifyReceiver_Frame.h"
#include "ui/dialogs/ReceiverAddr_Form.h"

#include <gtest/gtest.h>

namespace {

using ctl::DialogSeam;

struct ReceiverListTest : ::testing::Test {
    // Declared before the frame, which receives its address: members are built in this order and
    // destroyed in reverse, so the form outlives the frame.
    TReceiverAddr_Form AddrForm;
    TNotifyReceiver_Frame Frame{&AddrForm};
    std::shared_ptr<TAddrList> List = std::make_shared<TAddrList>();

    void SetUp() override
    {
        DialogSeam::reset();
        DialogSeam::setUnansweredResult(ctl::mrOk); // the messages
        // The second argument selects the default list that belongs to the binding: 0 loads from
        // MailReceivers, 1 from SmsReceivers.
        Frame.SetList(List, 0, true);
    }
    void TearDown() override
    {
        DialogSeam::reset();
        MailReceivers->clear();
        SmsReceivers->clear();
    }
    // Answers the address dialog with these texts and presses its OK.
    void Add(const QString& address, const QString& name = QString())
    {
        DialogSeam::setNextHandler([=, this](QDialog&) {
            AddrForm.Addr_Edit->setText(address);
            AddrForm.Name_Edit->setText(name);
            AddrForm.OK_BitBtn->click();
            return AddrForm.result();
        });
        Frame.Add_TB->click();
    }
    QStringList Lines() const
    {
        QStringList lines;
        for (int i = 0; i < Frame.Addr_ListBox->count(); ++i)
            lines << Frame.Addr_ListBox->item(i)->text();
        return lines;
    }
    // The seam records the address dialog as well as the message boxes. Entries without text are
    // skipped, so that only the messages are compared.
    QStringList Messages() const
    {
        QStringList texts;
        for (const auto& s : DialogSeam::shown())
            if (!s.text.isEmpty())
                texts << s.text;
        return texts;
    }
};

TEST_F(ReceiverListTest, AddShowsLinesAndRefusesExactDuplicates)
{
    // Four attempts leave two entries. The different case of the second makes it a new address,
    // the third equals the first once its blanks are trimmed even though its name differs, and the
    // fourth is refused for its line break.
    Add("ops@example.org", "Ops");
    Add("OPS@example.org");
    Add("  ops@example.org  ", "again");
    Add("sms\r\nBcc: x@example.org");
    EXPECT_EQ(Lines(), QStringList({"ops@example.org [Ops]", "OPS@example.org"}));
    EXPECT_EQ(Messages(), QStringList({"Address already exists!", "Address contains invalid characters!"}));
    EXPECT_EQ(DialogSeam::shown().first().title, "eMail Recipient");
    ASSERT_EQ(List->size(), 2u);
    EXPECT_EQ(List->at(0), (TAddrEntry{"ops@example.org", "Ops"}));
}

TEST_F(ReceiverListTest, EmptyAddressKeepsTheDialogOpenAndAddsNothing)
{
    DialogSeam::setNextHandler([this](QDialog&) {
        AddrForm.Addr_Edit->setText("   ");
        AddrForm.OK_BitBtn->click();
        // Blanks count as no address, so OK does not accept the dialog and the result is still
        // Rejected.
        EXPECT_EQ(AddrForm.result(), QDialog::Rejected);
        return AddrForm.result();
    });
    Frame.Add_TB->click();
    EXPECT_TRUE(List->empty());
    Frame.SetList(nullptr, 1, false);
    Frame.Add_TB->click(); // nothing bound: no dialog
    // The one recorded dialog is that of the first click; the click without a list added none.
    EXPECT_EQ(DialogSeam::shown().size(), 1);
}

TEST_F(ReceiverListTest, DeleteRemovesExactlyTheSelectedEntryOfTwoEqualLines)
{
    List->push_back({"a@example.org", "Ops"});
    List->push_back({"b@example.org", ""});
    List->push_back({"a@example.org", "Ops"});
    List->at(2).Name = "Ops"; // equal text to the first line
    Frame.RefreshList();
    Frame.Del_TB->click(); // nothing selected: no question
    EXPECT_TRUE(DialogSeam::shown().isEmpty());

    // Rows 0 and 2 show the same text, so the entry must be found by its row. A search by text
    // would remove the first one and leave b before a, which the order checked below would reveal.
    Frame.Addr_ListBox->setCurrentRow(2);
    DialogSeam::setNextAnswer(ctl::mrNo);
    Frame.Del_TB->click();
    EXPECT_EQ(List->size(), 3u);
    DialogSeam::setNextAnswer(ctl::mrOk);
    Frame.Del_TB->click();
    EXPECT_EQ(Messages().last(), "Delete selected item! Are you sure?");
    EXPECT_EQ(Lines(), QStringList({"a@example.org [Ops]", "b@example.org"}));
    EXPECT_EQ(List->size(), 2u);
}

TEST_F(ReceiverListTest, DefaultListAsksOnlyWhenNotEmptyAndCopies)
{
    MailReceivers->push_back({"ops@example.org", "Ops"});
    SmsReceivers->push_back({"+4912345", ""});
    Frame.GetDefault_TB->click();
    // An empty list has nothing to lose, so the default list is loaded without a question.
    EXPECT_TRUE(DialogSeam::shown().isEmpty());
    EXPECT_EQ(Lines(), QStringList({"ops@example.org [Ops]"}));
    EXPECT_NE(List.get(), MailReceivers.get());
    // The entries must be copies: a change in the bound list may not reach the defaults.
    List->at(0).Name = "changed";
    EXPECT_EQ(MailReceivers->at(0).Name, "Ops");

    Frame.SetList(List, 1, true);
    DialogSeam::setNextAnswer(ctl::mrNo);
    Frame.GetDefault_TB->click();
    // Exactly one message also proves that the first load, into the empty list, asked nothing.
    EXPECT_EQ(Messages(), QStringList({"Clear entire listand load default list! Are you sure?"}));
    EXPECT_EQ(List->size(), 1u);
    DialogSeam::setNextAnswer(ctl::mrOk);
    Frame.GetDefault_TB->click();
    EXPECT_EQ(*List, *SmsReceivers);

    // The settings dialog binds a default list itself.
    Frame.SetList(MailReceivers, 0, false);
    // The frame itself is not shown here, so isVisible would be false for every button.
    // isVisibleTo tells whether this button would appear with its frame.
    EXPECT_FALSE(Frame.GetDefault_TB->isVisibleTo(&Frame));
    DialogSeam::setNextAnswer(ctl::mrOk);
    // click() works on a hidden button too. Source and target are the same list here, and clearing
    // it before copying would lose the entry.
    Frame.GetDefault_TB->click();
    EXPECT_EQ(MailReceivers->size(), 1u);
}

TEST_F(ReceiverListTest, ClearAsksThenEmptiesTheList)
{
    List->push_back({"a@example.org", ""});
    Frame.RefreshList();
    DialogSeam::setNextAnswer(ctl::mrNo);
    Frame.DelAll_TB->click();
    EXPECT_EQ(List->size(), 1u);
    DialogSeam::setNextAnswer(ctl::mrOk);
    Frame.DelAll_TB->click();
    EXPECT_TRUE(List->empty());
    EXPECT_EQ(Frame.Addr_ListBox->count(), 0);
    EXPECT_EQ(Messages().last(), "Clear entire list! Are you sure?");
}

} // namespace
