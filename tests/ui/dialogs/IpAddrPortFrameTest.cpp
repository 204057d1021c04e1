/*
 * Checks an editor for an IP address and port made of five number fields, from the text rule alone
 * up to real key presses. Text put into a field loses what is not a digit and is held to 255, or
 * 65535 for the port. The fields keep their text as it stands, leading zeros included, and only
 * GetIpAddress turns it into plain numbers. The later tests cover the way the focus runs round the
 * four address fields and the read-only state.
 */
#include "ui/dialogs/Mod_IpAddr_Port_Frame.h"
#include "ui/dialogs/NumberFieldText.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Reads the raw texts, since GetIpAddress would hide differences such as 001 against 1.
QStringList Fields(const TMod_IpAddr_Port_Frame& f)
{
    return {f.Ip1_Edit->text(), f.Ip2_Edit->text(), f.Ip3_Edit->text(), f.Ip4_Edit->text()};
}

// Text that is in range keeps its form, so 010 stays 010, and what is too large becomes the
// maximum. Without any digit the result is 0 with SelectAll set, so that the next digit typed
// replaces the 0.
TEST(NumberFieldTextTest, NormalisationTable)
{
    struct Case {
        QString in;
        int max;
        QString out;
        bool select;
    } cases[] = {
        {"", 255, "0", true},           {"abc", 255, "0", true},     {"1a2", 255, "12", false},
        {"256", 255, "255", false},     {"010", 255, "010", false},  {"0000000000255", 255, "0000000000255", false},
        {"99999999999999999999", 255, "255", false}, {"65536", 65535, "65535", false},
        {"65535", 65535, "65535", false}, {"-5", 65535, "5", false},
    };
    // The minus in -5 is dropped like any other character, leaving 5. The number of twenty nines
    // does not fit 64 bits, yet it must still give 255 and not a wrapped value.
    for (const Case& c : cases) {
        const TNumberFieldText r = NormalizeNumberField(c.in, c.max);
        EXPECT_EQ(r.Text, c.out) << c.in.toStdString();
        EXPECT_EQ(r.SelectAll, c.select) << c.in.toStdString();
    }
}

TEST(IpAddrPortFrameTest, SetThenGetAddressTable)
{
    struct Case {
        QString in;
        QStringList fields;
        QString out;
    } cases[] = {
        {"192.168.001.010", {"192", "168", "001", "010"}, "192.168.1.10"},
        {"300.1.1.1", {"255", "1", "1", "1"}, "255.1.1.1"},
        {"10.1.2", {"10", "1", "0", "2"}, "10.1.0.2"},
        {"", {"0", "0", "0", "0"}, "0.0.0.0"},
        {"abc", {"0", "0", "0", "0"}, "0.0.0.0"},
        {"1a2.3.4.5", {"12", "3", "4", "5"}, "12.3.4.5"},
        {"1234", {"0", "0", "0", "255"}, "0.0.0.255"},
    };
    TMod_IpAddr_Port_Frame f;
    for (const Case& c : cases) {
        f.SetIpAddress(c.in);
        EXPECT_EQ(Fields(f), c.fields) << c.in.toStdString();
        EXPECT_EQ(f.GetIpAddress(), c.out) << c.in.toStdString();
    }
}

TEST(IpAddrPortFrameTest, TypingAndPastingKeepFieldsValid)
{
    TMod_IpAddr_Port_Frame f;
    f.Ip1_Edit->clear();
    EXPECT_EQ(f.Ip1_Edit->text(), "0");
    // The 0 is selected, which is why the 7 typed next gives 7 and not 07.
    EXPECT_EQ(f.Ip1_Edit->selectedText(), "0");
    QTest::keyClicks(f.Ip1_Edit, "7");
    EXPECT_EQ(f.Ip1_Edit->text(), "7");

    f.Ip2_Edit->selectAll();
    QTest::keyClicks(f.Ip2_Edit, "1234567890");
    // The limit acts after each key: 1, 12, 123, then 1234 becomes 255, and the digits that follow
    // cannot raise it.
    EXPECT_EQ(f.Ip2_Edit->text(), "255");
    f.Port_Edit->selectAll();
    QTest::keyClicks(f.Port_Edit, "1234567890");
    EXPECT_EQ(f.Port_Edit->text(), "65535");

    f.Ip3_Edit->selectAll();
    QTest::keyClicks(f.Ip3_Edit, "a1b");
    EXPECT_EQ(f.Ip3_Edit->text(), "1");

    // A whole address pasted into one field runs its digits together.
    QApplication::clipboard()->setText("10.2.3.4");
    f.Ip4_Edit->selectAll();
    f.Ip4_Edit->paste();
    // The dots are dropped first, so the field sees 10234, which is above 255.
    EXPECT_EQ(f.Ip4_Edit->text(), "255");
    EXPECT_EQ(f.GetIpAddress(), "7.255.1.255");
}

TEST(IpAddrPortFrameTest, PortTable)
{
    TMod_IpAddr_Port_Frame f;
    // A negative number becomes 0 here, while the text -5 becomes 5: SetPort limits the value
    // before it is text.
    for (auto [in, shown] : std::vector<std::pair<int, QString>>{{-5, "0"}, {70000, "65535"}, {5556, "5556"}}) {
        f.SetPort(in);
        EXPECT_EQ(f.Port_Edit->text(), shown);
        EXPECT_EQ(f.GetPort(), shown.toInt());
    }
}

// The four address fields form a ring. A period or Right leads from the fourth to the first, and
// Left leads from the first to the fourth.
TEST(IpAddrPortFrameTest, FocusRingAtBothEnds)
{
    TMod_IpAddr_Port_Frame f;
    f.show();
    QApplication::setActiveWindow(&f);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    f.SetIpAddress("1.2.3.4");

    f.Ip4_Edit->setFocus();
    QTest::keyClick(f.Ip4_Edit, Qt::Key_Period, Qt::NoModifier);
    EXPECT_TRUE(f.Ip1_Edit->hasFocus());
    // The period only moves the focus and leaves no trace in the text.
    EXPECT_EQ(f.Ip4_Edit->text(), "4");

    f.Ip1_Edit->deselect();
    // An arrow leaves the field only when the caret is at the end it points to and nothing is
    // selected. The texts are one digit long, so 0 and 1 are the two ends.
    f.Ip1_Edit->setCursorPosition(0);
    QTest::keyClick(f.Ip1_Edit, Qt::Key_Left);
    EXPECT_TRUE(f.Ip4_Edit->hasFocus());

    f.Ip4_Edit->deselect();
    f.Ip4_Edit->setCursorPosition(1);
    QTest::keyClick(f.Ip4_Edit, Qt::Key_Right);
    EXPECT_TRUE(f.Ip1_Edit->hasFocus());

    // Inside the text the arrows only move the caret.
    f.Ip2_Edit->setFocus();
    f.Ip2_Edit->deselect();
    f.Ip2_Edit->setText("12");
    f.Ip2_Edit->setCursorPosition(1);
    QTest::keyClick(f.Ip2_Edit, Qt::Key_Left);
    EXPECT_TRUE(f.Ip2_Edit->hasFocus());
    EXPECT_EQ(f.Ip2_Edit->cursorPosition(), 0);
}

TEST(IpAddrPortFrameTest, ReadOnlyBlocksInputAndShowsButtonFace)
{
    TMod_IpAddr_Port_Frame f;
    f.SetIpAddress("1.2.3.4");
    f.SetEditable(false);
    for (QLineEdit* e : {f.Ip1_Edit, f.Ip2_Edit, f.Ip3_Edit, f.Ip4_Edit, f.Port_Edit}) {
        EXPECT_TRUE(e->isReadOnly());
        // The background is compared with the frame's own palette, so the test does not depend on
        // the colours of the style in use.
        EXPECT_EQ(e->palette().color(QPalette::Base), f.palette().color(QPalette::Button));
    }
    QTest::keyClicks(f.Ip1_Edit, "9");
    EXPECT_EQ(f.GetIpAddress(), "1.2.3.4");
    f.SetEditable(true);
    EXPECT_EQ(f.Ip1_Edit->palette().color(QPalette::Base), QColor(Qt::white));
    // Selected first so that the 9 replaces the 1 instead of being added to it.
    f.Ip1_Edit->selectAll();
    QTest::keyClicks(f.Ip1_Edit, "9");
    EXPECT_EQ(f.GetIpAddress(), "9.2.3.4");
}

} // namespace
