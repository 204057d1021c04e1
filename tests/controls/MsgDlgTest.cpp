/*
 * Checks the message dialog from three sides: the layout of its button row, the result each way of
 * answering gives, and the call through the dialog seam. Most tests build the dialog from the
 * options helper, show it, act on its buttons or keys and then read the result. The number of
 * captions decides both the layout and what each button means, so many cases run for one, two and
 * three buttons. The last test replaces the operator with queued answers, which are static state
 * and have to be reset around it.
 */
#include "controls/MsgDlg.h"

#include "controls/CommonDialogs.h"
#include "controls/DialogSeam.h"
#include "tests/controls/ControlTestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

using namespace ctl;

namespace {

TMsgDlgOptions options(QString c1, QString c2, QString c3, int def = 1)
{
    TMsgDlgOptions o;
    o.type = TMsgDlgType::mtConfirmation;
    o.caption = "brakovel-Orvanta";
    o.text = "Are you sure?";
    o.caption1 = c1;
    o.caption2 = c2;
    o.caption3 = c3;
    o.defaultIndex = def;
    return o;
}

} // namespace

TEST(MsgDlg, ButtonCountFromTrimmedCaptions)
{
    struct Case {
        const char *c1, *c2, *c3;
        int n;
    };
    // Counting stops at the first blank caption, so "Yes", "", "Cancel" gives one button and not
    // two. Spaces count as blank, and a dialog without any caption still gets one button, since it
    // could not be answered otherwise.
    const Case cases[] = {
        {"Yes", "Cancel", "", 2}, {"Yes", "", "Cancel", 1}, {"Yes", "   ", "", 1},  {"   ", "", "", 1},
        {"OK", "", "", 1},        {"a", "b", "c", 3},       {"a", "b", "  ", 2},   {"", "", "", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TMsgDlg::buttonCount(options(c.c1, c.c2, c.c3)), c.n) << c.c1 << "|" << c.c2 << "|" << c.c3;
}

TEST(MsgDlg, MinimumWidthsAndCentredRow)
{
    EXPECT_EQ(TMsgDlg::minimumWidthFor(1), 120);
    EXPECT_EQ(TMsgDlg::minimumWidthFor(2), 220);
    EXPECT_EQ(TMsgDlg::minimumWidthFor(3), 320);
    for (int n = 1; n <= 3; ++n) {
        TMsgDlg dlg(options("a", n >= 2 ? "b" : "", n >= 3 ? "c" : ""));
        dlg.show();
        // The pending layout and resize events have to run before the geometry is read.
        QCoreApplication::processEvents();
        EXPECT_GE(dlg.width(), TMsgDlg::minimumWidthFor(n));
        const auto buttons = dlg.buttons();
        ASSERT_EQ(buttons.size(), n);
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(buttons[i]->size(), QSize(80, 25));
            if (i > 0) {
                EXPECT_EQ(buttons[i]->x() - (buttons[i - 1]->x() + 80), 20);
            }
        }
        // Three buttons take 3 * 80 + 2 * 20 = 280 pixels, which leaves 20 on each side at the
        // minimum width of 320.
        const int rowWidth = n * 80 + (n - 1) * 20;
        EXPECT_EQ(buttons[0]->x(), (dlg.width() - rowWidth) / 2);
        EXPECT_EQ(buttons[0]->y(), buttons[n - 1]->y());
        // Widened by the operator, even or odd: the row stays where the rule puts it.
        for (int extra : {1, 2, 37}) {
            // The widths add up over the loop: 1, then 3, then 40 pixels more than at first. With
            // an odd remainder the integer division decides: two buttons in 221 pixels start at
            // (221 - 180) / 2 = 20.
            dlg.resize(dlg.width() + extra, dlg.height());
            QCoreApplication::processEvents();
            EXPECT_EQ(buttons[0]->x(), (dlg.width() - rowWidth) / 2) << n << " buttons, " << dlg.width() << " wide";
            EXPECT_EQ(buttons[n - 1]->geometry().bottom(), buttons[0]->geometry().bottom());
            EXPECT_LE(buttons[0]->geometry().bottom(), dlg.height());
        }
        if (n == 2)
            ctltest::saveImage(dlg.grab().toImage(), "msgdlg-two-buttons");
    }
}

// A short notice is still wide enough for its title beside the window manager's buttons.
TEST(MsgDlg, AShortNoticeShowsItsTitleWhole)
{
    TMsgDlgOptions o = options("OK", "", "");
    // The text is much shorter than the title, so the message alone would not make the dialog wide
    // enough.
    o.text = "Saved.";
    TMsgDlg dlg(o);
    dlg.show();
    QCoreApplication::processEvents();
    QFont bold = dlg.font();
    bold.setBold(true);
    EXPECT_GE(dlg.width(), QFontMetrics(bold).horizontalAdvance("brakovel-Orvanta") + 100) << dlg.width();
}

TEST(MsgDlg, CaptionsTitleTextAndFlags)
{
    TMsgDlgOptions o = options("Yes", "Cancel", "");
    // With -1 the first button still gets an icon, as checked below, while the second, whose glyph
    // keeps its default, has none.
    o.glyph1 = -1;
    TMsgDlg dlg(o);
    EXPECT_EQ(dlg.windowTitle(), "brakovel-Orvanta");
    EXPECT_EQ(dlg.findChild<QLabel*>("Message")->text(), "Are you sure?");
    EXPECT_EQ(dlg.buttons()[0]->text(), "Yes");
    EXPECT_EQ(dlg.buttons()[1]->text(), "Cancel");
    // No default button is marked although the default index is 1: the index only places the
    // focus, and the keys follow the focus.
    EXPECT_FALSE(dlg.buttons()[0]->isDefault());
    EXPECT_FALSE(dlg.buttons()[0]->icon().isNull());
    EXPECT_TRUE(dlg.buttons()[1]->icon().isNull());
    EXPECT_TRUE(dlg.windowFlags() & Qt::WindowStaysOnTopHint);
}

TEST(MsgDlg, DefaultIndexFocusesThatButton)
{
    // The index counts from 1 and buttons() from 0, so index 2 is buttons()[1].
    TMsgDlg dlg(options("Yes", "Cancel", "", 2));
    dlg.show();
    // The application has a focus widget only while one of its windows is active, so the test
    // waits for that before asking.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    EXPECT_EQ(QApplication::focusWidget(), dlg.buttons()[1]);
    TMsgDlg first(options("Yes", "Cancel", "", 1));
    first.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&first));
    EXPECT_EQ(QApplication::focusWidget(), first.buttons()[0]);
}

TEST(MsgDlg, ResultsOfTheButtons)
{
    struct Case {
        const char *c1, *c2, *c3;
        int press;
        int result;
    };
    // The meaning of a position depends on the number of buttons: the first of two answers mrOk,
    // but the first of three answers mrNo and moves mrOk to the second. The captions play no part
    // in this, as "x", "y", "z" show.
    const Case cases[] = {
        {"Yes", "Cancel", "", 0, mrOk}, {"Yes", "Cancel", "", 1, mrCancel}, {"OK", "", "", 0, mrOk},
        {"x", "y", "z", 0, mrNo},       {"x", "y", "z", 1, mrOk},           {"x", "y", "z", 2, mrCancel},
    };
    for (const Case& c : cases) {
        TMsgDlg dlg(options(c.c1, c.c2, c.c3));
        // open() returns at once, where exec() would block before the click below could be made.
        dlg.open();
        dlg.buttons()[c.press]->click();
        EXPECT_EQ(dlg.result(), c.result) << c.c1 << c.press;
        EXPECT_FALSE(dlg.isVisible());
    }
}

// Return and Enter answer the focused button, wherever the focus was put; Escape answers as the
// Cancel button, or as the only button of a notice.
TEST(MsgDlg, KeysAnswerTheFocusedButton)
{
    struct Case {
        const char *c1, *c2, *c3;
        int defaultIndex;
        // Counts from 1 like the default index, which leaves 0 free to mean no move.
        int focusMovedTo; // 0: the focus stays where the dialog put it
        Qt::Key key;
        int result;
    };
    // The rows where the focus is moved tell focus and default index apart: with default 1 and the
    // focus on button 2, Return gives mrCancel. The Escape rows give the same answer for different
    // default indexes, so Escape depends on neither.
    const Case cases[] = {
        {"Yes", "Cancel", "", 1, 0, Qt::Key_Return, mrOk},
        {"Yes", "Cancel", "", 1, 0, Qt::Key_Enter, mrOk},
        {"Yes", "Cancel", "", 2, 0, Qt::Key_Return, mrCancel},
        {"Yes", "Cancel", "", 2, 0, Qt::Key_Enter, mrCancel},
        {"Yes", "Cancel", "", 1, 2, Qt::Key_Return, mrCancel},
        {"Yes", "Cancel", "", 2, 1, Qt::Key_Return, mrOk},
        {"Yes", "Cancel", "", 2, 1, Qt::Key_Enter, mrOk},
        {"Yes", "Cancel", "", 1, 0, Qt::Key_Escape, mrCancel},
        {"Yes", "Cancel", "", 2, 0, Qt::Key_Escape, mrCancel},
        {"OK", "", "", 1, 0, Qt::Key_Return, mrOk},
        {"OK", "", "", 1, 0, Qt::Key_Enter, mrOk},
        {"OK", "", "", 0, 0, Qt::Key_Return, mrOk},
        {"OK", "", "", 1, 0, Qt::Key_Escape, mrOk},
        {"x", "y", "z", 1, 0, Qt::Key_Return, mrNo},
        {"x", "y", "z", 2, 0, Qt::Key_Enter, mrOk},
        {"x", "y", "z", 3, 0, Qt::Key_Return, mrCancel},
        {"x", "y", "z", 1, 3, Qt::Key_Return, mrCancel},
        {"x", "y", "z", 1, 0, Qt::Key_Escape, mrCancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.c1 << "|" << c.c2 << "|" << c.c3 << " default " << c.defaultIndex
                                        << " focus " << c.focusMovedTo << " key " << std::hex << c.key);
        TMsgDlg dlg(options(c.c1, c.c2, c.c3, c.defaultIndex));
        dlg.open();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
        if (c.focusMovedTo > 0)
            dlg.buttons()[c.focusMovedTo - 1]->setFocus(Qt::TabFocusReason);
        // The key goes to the widget that really has the focus, as it would from the keyboard; the
        // dialog itself stands in when there is none.
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &dlg;
        QTest::keyClick(target, c.key);
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_EQ(dlg.result(), c.result);
    }
}

TEST(MsgDlg, ClosingTheWindowAnswersAsEscape)
{
    TMsgDlg two(options("Yes", "Cancel", ""));
    two.open();
    two.close();
    EXPECT_EQ(two.result(), mrCancel);
    TMsgDlg notice(options("OK", "", ""));
    notice.open();
    notice.close();
    EXPECT_EQ(notice.result(), mrOk);
}

// Agent names and server replies reach the message as they are: markup is shown, not applied.
TEST(MsgDlg, MessageIsPlainText)
{
    TMsgDlgOptions o = options("OK", "", "");
    o.text = "<b>web01</b> answered <i>&amp;</i>";
    TMsgDlg dlg(o);
    auto* label = dlg.findChild<QLabel*>("Message");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    // The label returns the string unchanged, with the tags and the entity still in it.
    EXPECT_EQ(label->text(), o.text);
    dlg.show();
    QCoreApplication::processEvents();
    // Shown as plain text the tags take room: wider than the bold name alone would be.
    EXPECT_GE(label->sizeHint().width(), label->fontMetrics().horizontalAdvance("<b>web01</b>"));
}

TEST(MsgDlg, ShowMsgDlgGoesThroughTheSeam)
{
    // The seam's queue and its record of shown dialogs outlive a test, so they are cleared before
    // use and again at the end.
    DialogSeam::reset();
    DialogSeam::setNextAnswer(mrOk);
    // Queued behind the plain answer, so it serves the second call: it gets the real dialog,
    // presses "No" and returns what the dialog made of it. "No" is the second of two buttons,
    // hence mrCancel.
    DialogSeam::setNextHandler([](QDialog& d) {
        auto& msg = static_cast<TMsgDlg&>(d);
        EXPECT_EQ(msg.buttons().size(), 2);
        EXPECT_EQ(msg.buttons()[1]->text(), "No");
        msg.buttons()[1]->click();
        return msg.result();
    });
    EXPECT_EQ(ShowMsgDlg(TMsgDlgType::mtConfirmation, "brakovel-Orvanta", "Delete?", "Yes", "Cancel", "", -1, -1,
                         -1, 2),
              mrOk);
    EXPECT_EQ(ShowMsgDlg(TMsgDlgType::mtWarning, "brakovel-Orvanta", "Quit?", "Yes", "No", "", -1, -1, -1, 1),
              mrCancel);
    EXPECT_EQ(DialogSeam::pendingAnswers(), 0);
    ASSERT_EQ(DialogSeam::shown().size(), 2);
    EXPECT_EQ(DialogSeam::shown()[0].className, "ctl::TMsgDlg");
    EXPECT_EQ(DialogSeam::shown()[0].title, "brakovel-Orvanta");
    EXPECT_EQ(DialogSeam::shown()[1].text, "Quit?");
    // With the queue empty, the next dialog gets this result instead of waiting for an operator.
    DialogSeam::setUnansweredResult(0);
    EXPECT_EQ(ShowMsgDlg(TMsgDlgType::mtWarning, "c", "unexpected", "OK", "", "", 0, 0, 0, 1), 0);
    DialogSeam::reset();
    EXPECT_TRUE(DialogSeam::shown().isEmpty());
}
