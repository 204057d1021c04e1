/*
 * Checks how whole numbers are typed, converted and displayed, first in the plain text functions,
 * then in the integer editor, and last in the multi-assignment dialog that hosts the editors.
 * Ticking a parameter opens its editor; the editor's OK stores the value and Cancel takes the tick
 * away. The dialog tests work inside a seam handler, which runs during Execute, and read the
 * results with GetParam afterwards. The seam is shared by the tests, so each dialog test resets it
 * first.
 */
#include "controls/DialogSeam.h"
#include "ui/dialogs/IntValueText.h"
#include "ui/dialogs/NagTmplMulti_Form.h"
#include "ui/dialogs/ValueEditorOwner.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The multi-assignment dialog's side of an editor: counts what the editor reported.
struct TEditorOwner : IValueEditorOwner {
    int Oks = 0;
    int Cancels = 0;
    void EditorOk() override { ++Oks; }
    void CancelEditor() override { ++Cancels; }
};

// The parser takes decimal digits, or hex digits after 0x, 0X or $, from 0 to 2147483647. A sign,
// a blank, a prefix without digits or a value beyond that range gives nullopt rather than a
// clipped number.
TEST(IntValueTextTest, ParserTable)
{
    struct Case {
        QString in;
        std::optional<int32_t> out;
    } cases[] = {
        {"31", 31}, {"0x1F", 31}, {"0X1f", 31}, {"$10", 16}, {"x1F", std::nullopt}, {"", std::nullopt},
        {"0x", std::nullopt}, {"$", std::nullopt}, {"-5", std::nullopt}, {"99999999999", std::nullopt},
        {"2147483647", 2147483647}, {"2147483648", std::nullopt}, {"0xFFFFFFFF", std::nullopt},
        {"1.5", std::nullopt}, {"#12", std::nullopt}, {" 7", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseIntValue(c.in), c.out) << c.in.toStdString();
}

// The field is more lenient than the parser, because a number passes through incomplete states
// while it is typed: "", "x" and "0x" are allowed here but do not convert. "1F" is refused, since
// hex digits need a prefix first.
TEST(IntValueTextTest, FieldTextTable)
{
    struct Case {
        QString text;
        bool allowed;
    } cases[] = {
        {"", true},    {"12", true},  {"x", true},   {"0x", true},   {"0x1F", true}, {"$1F", true},
        {"12x", false}, {"-5", false}, {"1F", false}, {"#", false},   {"%", false},   {"'", false},
        {".", false},  {"0x1G", false}, {"00x", false}, {"1 2", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IntValueTextAllowed(c.text), c.allowed) << c.text.toStdString();
}

TEST(IntValueTextTest, ColumnText)
{
    // The hex part is filled up to four digits but never cut: 70000 needs five and shows 0x11170.
    EXPECT_EQ(IntValueColumnText(31), "31 (0x001F)");
    EXPECT_EQ(IntValueColumnText(0), "0 (0x0000)");
    EXPECT_EQ(IntValueColumnText(70000), "70000 (0x11170)");
}

TEST(ValIntFrameTest, KeysPasteAndToggle)
{
    TEditorOwner owner;
    TValInt_Frame f(owner);
    f.SetValue(12);
    // Puts the cursor behind the 2 with nothing selected, so the keys would append to "12" instead
    // of replacing it. All four are refused one by one.
    f.Value_Edit->end(false);
    QTest::keyClicks(f.Value_Edit, "x-.#");
    EXPECT_EQ(f.Value_Edit->text(), "12");

    f.Value_Edit->clear();
    QTest::keyClicks(f.Value_Edit, "x1F");
    EXPECT_EQ(f.Value_Edit->text(), "x1F");
    f.OK_BitBtn->click();
    // The field allows "x1F" but the parser does not, so OK must not report to the owner.
    EXPECT_EQ(owner.Oks, 0); // x1F does not convert

    QApplication::clipboard()->setText("-5");
    // With everything selected the paste would turn the text into "-5". That is not allowed, so
    // the old text stays whole.
    f.Value_Edit->selectAll();
    f.Value_Edit->paste();
    EXPECT_EQ(f.Value_Edit->text(), "x1F");

    f.Value_Edit->setText("255");
    f.ToggleNotation();
    EXPECT_EQ(f.Value_Edit->text(), "0xFF");
    // Only the digits are selected after the switch to hex, so typing replaces them and keeps the
    // 0x.
    EXPECT_EQ(f.Value_Edit->selectedText(), "FF");
    f.ToggleNotation();
    EXPECT_EQ(f.Value_Edit->text(), "255");
    EXPECT_EQ(f.Value_Edit->selectedText(), "255");
    QTest::mouseDClick(f.Value_Edit, Qt::LeftButton);
    EXPECT_EQ(f.Value_Edit->text(), "0xFF");

    f.Value_Edit->setText("$10");
    f.OK_BitBtn->click();
    // Still the first report, which confirms that the OK on "x1F" was not counted; $10 is hex and
    // gives 16.
    EXPECT_EQ(owner.Oks, 1);
    EXPECT_EQ(f.Value, 16);
}

// Ticks a parameter of the dialog while the seam holds it, as the operator would.
void Tick(TNagTmplMulti_Form& d, int id) { d.ParamItem(id)->setCheckState(0, Qt::Checked); }

TEST(NagTmplMultiFormTest, ConfirmedValuesCountCancelledOnesDoNot)
{
    ctl::DialogSeam::reset();
    ctl::DialogSeam::setUnansweredResult(0);
    TNagTmplMulti_Form d;
    ctl::DialogSeam::setNextHandler([&](QDialog&) {
        EXPECT_EQ(d.ParamItem(2)->text(2), "0 (0x0000)");
        Tick(d, 2);
        EXPECT_TRUE(d.Editing());
        // While an editor is open the parameter tree and the bottom panel are locked, so the value
        // has to be confirmed or cancelled before anything else is done.
        EXPECT_FALSE(d.Param_VST->isEnabled());
        EXPECT_FALSE(d.Bottom_Panel->isEnabled());
        d.ValInt_Frame->Value_Edit->setText("0x1F");
        d.ValInt_Frame->OK_BitBtn->click();
        EXPECT_FALSE(d.Editing());
        EXPECT_EQ(d.ParamItem(2)->text(2), "31 (0x001F)");

        Tick(d, 1);
        d.ValBool_Frame->Cancel_BitBtn->click();
        // Cancelling takes back the tick that opened the editor and releases the panel.
        EXPECT_EQ(d.ParamItem(1)->checkState(0), Qt::Unchecked);
        EXPECT_TRUE(d.Bottom_Panel->isEnabled());
        d.Ok_BitBtn->click();
        return d.result();
    });
    EXPECT_EQ(d.Execute(), QDialog::Accepted);
    TParamValue v;
    ASSERT_TRUE(d.GetParam(2, v));
    EXPECT_EQ(std::get<int32_t>(v), 31);
    // False means that the parameter has no confirmed value; `v` still holds the 31 read before
    // and must not be used.
    EXPECT_FALSE(d.GetParam(1, v));

    // A second showing starts from scratch.
    ctl::DialogSeam::setNextAnswer(QDialog::Rejected);
    // The same dialog object is shown again without a handler, so what is checked next comes from
    // Execute clearing the earlier tick and value.
    d.Execute();
    EXPECT_EQ(d.ParamItem(1)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(d.ParamItem(2)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(d.ParamItem(2)->text(2), "0 (0x0000)");
    EXPECT_FALSE(d.GetParam(2, v));
}

TEST(NagTmplMultiFormTest, IntervalIsHeldToTheTemplateRange)
{
    // The editor accepts each of these numbers, and the dialog then holds them to 10 through
    // 10000: 5 is raised to 10, and 0x7FFFFFFF, which is 2147483647, is lowered to 10000.
    struct Case {
        QString typed;
        int32_t stored;
    } cases[] = {{"0", 10}, {"5", 10}, {"300", 300}, {"99999", 10000}, {"0x7FFFFFFF", 10000}};
    ctl::DialogSeam::reset();
    ctl::DialogSeam::setUnansweredResult(0);
    TNagTmplMulti_Form d;
    for (const Case& c : cases) {
        ctl::DialogSeam::setNextHandler([&](QDialog&) {
            Tick(d, 2);
            d.ValInt_Frame->Value_Edit->setText(c.typed);
            d.ValInt_Frame->OK_BitBtn->click();
            return int(QDialog::Accepted);
        });
        d.Execute();
        TParamValue v;
        ASSERT_TRUE(d.GetParam(2, v));
        EXPECT_EQ(std::get<int32_t>(v), c.stored) << c.typed.toStdString();
    }
}

TEST(NagTmplMultiFormTest, ClosingWithAnOpenEditorUnticksAndTheRectangleIsKept)
{
    ctl::DialogSeam::reset();
    ctl::DialogSeam::setUnansweredResult(0);
    TNagTmplMulti_Form d;
    ctl::DialogSeam::setNextHandler([&](QDialog& dlg) {
        dlg.setGeometry(40, 50, 500, 380);
        Tick(d, 1);
        d.ValBool_Frame->Value_CB->setChecked(false);
        // Returns with the editor for parameter 1 still open. Its value was neither confirmed nor
        // cancelled and must not count.
        return int(QDialog::Rejected);
    });
    d.Execute();
    TParamValue v;
    EXPECT_FALSE(d.GetParam(1, v));
    EXPECT_FALSE(d.Editing());

    TNagTmplMulti_Form second;
    ctl::DialogSeam::setNextHandler([&](QDialog& dlg) {
        // A new dialog object takes over the size the first one had, even though that one ended
        // with Rejected.
        EXPECT_EQ(dlg.geometry().size(), QSize(500, 380));
        Tick(second, 1);
        second.ValBool_Frame->Value_CB->setChecked(false);
        second.ValBool_Frame->OK_BitBtn->click();
        return int(QDialog::Accepted);
    });
    second.Execute();
    ASSERT_TRUE(second.GetParam(1, v));
    // The value false is a valid assignment, which is why GetParam reports separately whether
    // there is one.
    EXPECT_FALSE(std::get<bool>(v));
}

} // namespace
