/*
 * Checks the filter list dialog and its setup dialog by driving them with clicks and keys. The
 * fixture stores a list and opens the form on that file; the tests then compare the sorted rows
 * with Filters(), which keeps the stored order. Dialogs opened on the way go through DialogSeam,
 * where a handler or answer must be set before the click that opens them. Edits live in the form
 * until Ok writes them to the file or PrepareShow reads it again.
 */
#include "log/LogFilter.h"
#include "log/window/LogFilterSet_Form.h"
#include "log/window/LogFilter_Form.h"
#include "controls/DialogSeam.h"

#include "tests/support/TestEnv.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

#include <QTest>

#include <gtest/gtest.h>

namespace {

// Every dialog of one test goes through the dialog seam; one nobody answered is cancelled.
struct Answers {
    // Resetting at both ends keeps answers and recorded dialogs from passing between tests.
    Answers()
    {
        ctl::DialogSeam::reset();
        ctl::DialogSeam::setUnansweredResult(QDialog::Rejected);
    }
    ~Answers() { ctl::DialogSeam::reset(); }

    // The texts of the message dialogs shown so far.
    static QStringList messages()
    {
        QStringList texts;
        for (const auto& shown : ctl::DialogSeam::shown()) {
            // The setup dialog is recorded too but has no message text, so it is left out here.
            if (!shown.text.isEmpty())
                texts << shown.text;
        }
        return texts;
    }
};

// A click on the dialog's button of that name, as the mouse gives it.
void ClickButton(QWidget& dialog, const char* name)
{
    auto* button = dialog.findChild<QPushButton*>(QString::fromLatin1(name));
    // A fatal assertion leaves only this helper, and the calling test goes on.
    ASSERT_TRUE(button) << name;
    QTest::mouseClick(button, Qt::LeftButton);
}

// The filters must be in the file before PrepareShow, which loads them. With none given no file is
// written, and the form opens with an empty list.
struct FilterFormFixture {
    explicit FilterFormFixture(const QString& name, const TLogFilterList& stored = {})
        : file(TestEnv::freshDir(name) + "logfltlist_1.xml")
    {
        if (!stored.empty()) {
            EXPECT_TRUE(SaveLogFilters(file, stored).Ok);
        }
        form.SetInstance(1);
        form.SetFileName(file);
        form.PrepareShow();
    }
    // The text must match the whole row, marks included: after an edit "beta" may be found only as
    // "beta [NOT]". Gives nullptr if there is no such row.
    QListWidgetItem* row(const QString& text) const
    {
        const auto found = form.Filter_LB->findItems(text, Qt::MatchExactly);
        return found.isEmpty() ? nullptr : found.first();
    }
    // A click on the row's text (clear of its check box), in the shown dialog.
    void clickRow(const QString& text)
    {
        form.show();
        QListWidgetItem* item = row(text);
        ASSERT_TRUE(item) << text.toStdString();
        // An item view takes its mouse events on the viewport, and visualItemRect is in the
        // viewport's coordinates. The form is shown first so that the rows are laid out.
        QTest::mouseClick(form.Filter_LB->viewport(), Qt::LeftButton, {}, form.Filter_LB->visualItemRect(item).center());
        ASSERT_EQ(form.Filter_LB->currentItem(), item);
    }
    void click(QToolButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    QString file;
    TLogFilter_Form form;
};

TEST(LogFilter_FormTest, SortedRowsShowTheirOwnFiltersState)
{
    // Stored as zeta, alpha but shown as alpha, zeta: each row must still take its tick and marks
    // from its own filter.
    FilterFormFixture f("fform_sorted", {{"zeta", true, false, false}, {"alpha", false, true, false}});
    ASSERT_EQ(f.form.Filter_LB->count(), 2);
    EXPECT_EQ(f.form.Filter_LB->item(0)->text(), "alpha [case]");
    EXPECT_EQ(f.form.Filter_LB->item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(f.form.Filter_LB->item(1)->text(), "zeta");
    EXPECT_EQ(f.form.Filter_LB->item(1)->checkState(), Qt::Checked);
    EXPECT_EQ(f.form.Filter_LB->currentRow(), 0);
}

TEST(LogFilter_FormTest, ATickChangesTheFilterOfTheTickedRowNotTheSelectedOne)
{
    FilterFormFixture f("fform_tick", {{"zeta", true, false, false}, {"alpha", true, false, false}});
    f.form.Filter_LB->setCurrentRow(0); // alpha selected
    f.row("zeta")->setCheckState(Qt::Unchecked);
    // Index 0 is zeta although row 0 is alpha, because sorting the rows does not reorder the
    // filters. Using the row number as an index would change the wrong filter.
    EXPECT_FALSE(f.form.Filters()[0].bActive); // zeta
    EXPECT_TRUE(f.form.Filters()[1].bActive);  // alpha
    EXPECT_TRUE(f.form.AnyFilterActive());
    f.row("alpha")->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(f.form.AnyFilterActive());
}

TEST(LogFilter_FormTest, AddEditAndDeleteThroughTheSetupDialogAndTheQuestion)
{
    FilterFormFixture f("fform_edit", {{"beta", true, false, false}});
    Answers answers;
    // The handler plays the user while the setup dialog is open, and what it returns is the
    // dialog's result.
    ctl::DialogSeam::setNextHandler([](QDialog& d) {
        auto& set = static_cast<TLogFilterSet_Form&>(d);
        set.Filter_Edit->setText("Gamma");
        set.Case_CB->setChecked(true);
        ClickButton(set, "Ok_BitBtn");
        return set.result();
    });
    f.click(f.form.Add_TB);
    ASSERT_EQ(f.form.Filters().size(), 2u);
    // A new filter goes to the end of the list, and its row becomes the selected one.
    EXPECT_EQ(f.form.Filters()[1], (TLogFilter{"Gamma", true, true, false}));
    EXPECT_EQ(f.form.Filter_LB->currentRow(), 1);

    // Gamma is still selected after the adding, so beta has to be clicked before Edit.
    f.clickRow("beta");
    ctl::DialogSeam::setNextHandler([](QDialog& d) {
        auto& set = static_cast<TLogFilterSet_Form&>(d);
        EXPECT_EQ(set.Filter_Edit->text(), "beta");
        set.Not_CB->setChecked(true);
        ClickButton(set, "Ok_BitBtn");
        return set.result();
    });
    f.click(f.form.Edit_TB);
    EXPECT_EQ(f.form.Filters()[0], (TLogFilter{"beta", true, false, true}));
    ASSERT_TRUE(f.row("beta [NOT]"));

    f.clickRow("beta [NOT]");
    ctl::DialogSeam::setNextAnswer(2); // "No"
    f.click(f.form.Del_TB);
    // "No" leaves both filters in place; the same click answered with "Yes" removes the selected
    // one.
    EXPECT_EQ(f.form.Filters().size(), 2u);
    ASSERT_EQ(Answers::messages(), QStringList{"The selected Filter will be deleted! Are you sure?"});
    ctl::DialogSeam::setNextAnswer(1); // "Yes"
    f.click(f.form.Del_TB);
    ASSERT_EQ(f.form.Filters().size(), 1u);
    EXPECT_EQ(f.form.Filters()[0].sFilter, "Gamma");
}

TEST(LogFilter_FormTest, OkSavesAndCancelKeepsTheEditsOnlyUntilTheNextOpening)
{
    FilterFormFixture f("fform_ok", {{"kept", true, false, false}});
    Answers answers;
    // Kept as a variable because a handler serves only the next dialog and has to be set again for
    // the second Add.
    const auto addAdded = [](QDialog& d) {
        auto& set = static_cast<TLogFilterSet_Form&>(d);
        set.Filter_Edit->setText("added");
        ClickButton(set, "Ok_BitBtn");
        return set.result();
    };
    ctl::DialogSeam::setNextHandler(addAdded);
    f.click(f.form.Add_TB);
    ClickButton(f.form, "Cancel_BitBtn");
    // Cancel does not undo the added filter in memory. Only PrepareShow drops it, by loading the
    // file, which still holds one.
    EXPECT_EQ(f.form.Filters().size(), 2u);
    f.form.PrepareShow();
    EXPECT_EQ(f.form.Filters().size(), 1u);

    ctl::DialogSeam::setNextHandler(addAdded);
    f.click(f.form.Add_TB);
    ClickButton(f.form, "Ok_BitBtn");
    TLogFilterList stored;
    // Read back from the file, not from the form, to show that Ok has saved.
    ASSERT_TRUE(LoadLogFilters(f.file, stored).Ok);
    EXPECT_EQ(stored, (TLogFilterList{{"kept", true, false, false}, {"added", true, false, false}}));
}

TEST(LogFilter_FormTest, AMalformedFileGivesAMessageAndAnEmptyList)
{
    const QString file = TestEnv::freshDir("fform_bad") + "logfltlist_1.xml";
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<logfilterlist><logfilter_entry>");
    }
    // Has to exist before PrepareShow, since the message comes up during that call.
    Answers answers;
    TLogFilter_Form form;
    form.SetFileName(file);
    form.PrepareShow();
    EXPECT_TRUE(form.Filters().empty());
    EXPECT_EQ(form.Filter_LB->count(), 0);
    ASSERT_EQ(Answers::messages().size(), 1);
    EXPECT_TRUE(Answers::messages()[0].contains("not valid XML"));
}

TEST(LogFilter_FormTest, OkWithAnEmptyTextKeepsTheSetupDialogOpen)
{
    TLogFilterSet_Form set;
    set.SetFilter({"old", true, false, false});
    set.Filter_Edit->clear();
    set.Case_CB->setChecked(true);
    // -1 is neither Accepted nor Rejected, so a dialog that closed would show by a changed result.
    set.setResult(-1);
    ClickButton(set, "Ok_BitBtn");
    EXPECT_EQ(set.result(), -1);
    // The ticked case box is not taken over either: a refused Ok leaves the whole filter as it
    // was.
    EXPECT_EQ(set.Filter(), (TLogFilter{"old", true, false, false}));
}

TEST(LogFilter_FormTest, TheInstancePrefixAppearsOnce)
{
    FilterFormFixture f("fform_caption");
    // The fixture has already prepared the form as instance 1. The new prefix must replace the old
    // one, and a second PrepareShow must not add another.
    f.form.SetInstance(2);
    f.form.PrepareShow();
    f.form.PrepareShow();
    EXPECT_EQ(f.form.windowTitle(), "[2] Log-Filter");
    EXPECT_EQ(f.form.FilterSetForm->windowTitle(), "[2] Log-Filter Setup");
}

} // namespace

TEST(LogFilter_FormTest, ReturnInTheListSavesAsOkAndEscapeCancels)
{
    FilterFormFixture f("fform_keys", {{"kept", true, false, false}});
    // One form serves all three rounds, so each round loads and shows it anew.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        f.form.PrepareShow();
        f.form.show();
        f.form.activateWindow();
        // Without an active window the list cannot hold the keyboard focus.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f.form));
        f.form.Filter_LB->setFocus(Qt::OtherFocusReason);
        // Clears the Accepted of the round before; otherwise a key that did nothing could seem to
        // have confirmed.
        f.form.setResult(QDialog::Rejected);
        // Key_Enter is the key on the number pad, which Qt reports with the keypad modifier.
        QTest::keyClick(f.form.Filter_LB, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        EXPECT_FALSE(f.form.isVisible()) << key;
        EXPECT_EQ(f.form.result(), key == Qt::Key_Escape ? QDialog::Rejected : QDialog::Accepted) << key;
        f.form.hide();
    }
}
