/*
 * Runs the log window as a whole: EnqueueLog puts lines into the queue, Log_TimerTimer drains
 * them, and the tests compare the daily file with the rows of the list. The timer slots are called
 * by hand, so nothing waits for real time. Settings and filters are read at start-up, so a test
 * stores them on disk before it opens the form. Dialogs, screens and the log sink are
 * process-wide, and a test that replaces one puts it back before it ends.
 */
#include "tests/log/window/LogWindowFixture.h"

#include "common/AppEnv.h"
#include "common/LogMessage.h"
#include "log/LogFilter.h"
#include "log/LogProperties.h"
#include "log/window/LogFilter_Form.h"
#include "log/window/LogListModel.h"
#include "log/window/LogSetting_Frame.h"
#include "controls/DialogSeam.h"
#include "platform/Screens.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QListView>
#include <QScrollBar>
#include <QFontMetrics>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

TEST(Log_FormTest, DrainWritesTheFileAndShowsTheListWithLevelsAndCuts)
{
    LogWindowFixture f("form_drain");
    TLog_Form& form = f.open();
    // The settings file says info and a cut after 10 characters; start-up takes the default folder.
    TLogProperties stored;
    stored.LogLevel = 3;
    stored.EntryLen = 10;
    ASSERT_TRUE(SaveLogProperties(LogIniFileName(f.dataDir, 1), stored));
    // The first form started without this settings file, so it has to go and a second one start up
    // to read it.
    f.form.reset();
    f.open();
    EXPECT_EQ(f.props.LogPath, f.logDir());

    // Level 4 is above the stored limit of 3, so this line is expected in neither the list nor the
    // file.
    f.form->EnqueueLog("debug line", 4, true, {});
    f.form->EnqueueLog("a rather long first line\nsecond", 2, true, f.now);
    f.form->EnqueueLog("system", 0, true, f.now);
    f.form->Log_TimerTimer();

    // The cut counts from right after the level tag and includes the blank there: " a rather " is
    // 10 characters, then the dots follow. The second line of the entry has six blanks in place of
    // stamp and level, and is short enough to stay whole. The file below gets both lines uncut.
    EXPECT_EQ(f.rows(), (QStringList{"10:00:00,000 [wrn] a rather ...", "      second",
                                     "10:00:00,000 [sys] system"}));
    EXPECT_EQ(readLogFile(f.dailyFile(f.now.date())),
              "10:00:00,000 [wrn] a rather long first line\r\n      second\r\n"
              "10:00:00,000 [sys] system\r\n");
    EXPECT_EQ(f.form->LogStatus_Label->text(), "Log-File : " + f.dailyFile(f.now.date()));
    EXPECT_EQ(f.form->LogStatus_Label->textFormat(), Qt::PlainText); // a file name is never markup
    EXPECT_EQ(f.form->LogModel->index(0).data(TLogListModel::LevelRole).toInt(), 2);
    (void)form;
}

// Lines logged while the window thread is busy for longer than a drain's interval (the connect of
// every agent of a list of 12,800 logs a line each in one stretch) all reach the daily file, in
// order, at the next drain; the list keeps its newest rows.
TEST(Log_FormTest, ALongBurstBetweenTwoDrainsReachesTheFileWhole)
{
    LogWindowFixture f("form_burst");
    TLog_Form& form = f.open();
    constexpr int lines = 12800;
    // The whole burst is queued before the single drain, so the queue has to hold all 12,800 lines
    // without dropping one.
    for (int i = 0; i < lines; ++i)
        form.EnqueueLog(QString("[aIdx:%1] connect").arg(i), 0, true, f.now);
    form.Log_TimerTimer();
    const QStringList file = QString::fromUtf8(readLogFile(f.dailyFile(f.now.date()))).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(file.size(), lines);
    EXPECT_EQ(file.front(), "10:00:00,000 [sys] [aIdx:0] connect");
    EXPECT_EQ(file.back(), QString("10:00:00,000 [sys] [aIdx:%1] connect").arg(lines - 1));
    EXPECT_EQ(f.rows().size(), f.props.NoOfEntries);
    // List and file end on the same line, which shows that the row limit took rows from the front.
    EXPECT_EQ(f.rows().back(), file.back());
}

TEST(Log_FormTest, StopFreezesTheListOnlyAndClearEmptiesTheListOnly)
{
    LogWindowFixture f("form_stop");
    TLog_Form& form = f.open();
    form.show();
    form.EnqueueLog("one", 3, true, {});
    form.Log_TimerTimer();
    form.Stop_TB->click();
    EXPECT_FALSE(form.OutputActive());
    // The drain still takes this line from the queue and writes it to the file; the list alone
    // stays at one row.
    form.EnqueueLog("two", 3, true, {});
    form.Log_TimerTimer();
    EXPECT_EQ(f.rows().size(), 1);
    form.Start_TB->click();
    EXPECT_TRUE(form.OutputActive());
    form.Clear_TB->click();
    EXPECT_TRUE(f.rows().isEmpty());
    // Read after Clear, so it shows both that the stopped output did not hold back "two" and that
    // clearing the list left the file as it was.
    EXPECT_EQ(readLogFile(f.dailyFile(f.now.date())),
              "10:00:00,000 [inf] one\r\n10:00:00,000 [inf] two\r\n");
}

TEST(Log_FormTest, TheDisplayFilterNarrowsTheListButNotTheFile)
{
    LogWindowFixture f("form_filter");
    // The first flag after the text makes the filter active; with it false, as in the test after
    // this one, the filter does not count. With these flags the case of the letters is ignored, so
    // "abc" finds "ABC".
    ASSERT_TRUE(SaveLogFilters(LogFilterFileName(f.dataDir, 1), {{"abc", true, false, false}}).Ok);
    TLogProperties stored;
    stored.FilterAct = true;
    ASSERT_TRUE(SaveLogProperties(LogIniFileName(f.dataDir, 1), stored));
    TLog_Form& form = f.open();
    form.show();
    ASSERT_TRUE(form.Filter_TB->isChecked());
    // The filter judges the lines of one entry one by one: the first is shown, the second is left
    // out of the list although both were logged together.
    form.EnqueueLog("has ABC in it\nno match here", 3, true, {});
    form.Log_TimerTimer();
    EXPECT_EQ(f.rows(), QStringList{"10:00:00,000 [inf] has ABC in it"});
    EXPECT_TRUE(readLogFile(f.dailyFile(f.now.date())).contains("no match here"));

    form.Filter_TB->click(); // up: every line
    form.EnqueueLog("plain", 3, true, {});
    form.Log_TimerTimer();
    // One row from before plus "plain" makes two. The line filtered out earlier does not come back
    // when the button is released.
    EXPECT_EQ(f.rows().size(), 2);
}

TEST(Log_FormTest, TheFilterButtonIsReleasedWhenNoFilterIsActive)
{
    LogWindowFixture f("form_filter_none");
    ASSERT_TRUE(SaveLogFilters(LogFilterFileName(f.dataDir, 1), {{"abc", false, false, false}}).Ok);
    TLog_Form& form = f.open();
    form.show();
    // The click presses the button down, and the window lets it up again because the one stored
    // filter is switched off.
    form.Filter_TB->click();
    EXPECT_FALSE(form.Filter_TB->isChecked());
}

TEST(Log_FormTest, RowLimitKeepsTheSameRowIndexSelected)
{
    LogWindowFixture f("form_rows");
    TLog_Form& form = f.open();
    TLogProperties props = f.props;
    props.NoOfEntries = 3;
    form.ApplyLogProperties(props);
    for (const char* t : {"l1", "l2", "l3"})
        form.EnqueueLog(t, 3, true, {});
    form.Log_TimerTimer();
    // Row 1 is "l2" now. After "l4" arrives the limit of 3 drops "l1", the rows are l2, l3, l4,
    // and the selection stays on index 1, which is then "l3". The selection keeps its place, not
    // its text.
    form.LogLB->selectionModel()->setCurrentIndex(form.LogModel->index(1), QItemSelectionModel::ClearAndSelect);
    form.EnqueueLog("l4", 3, true, {});
    form.Log_TimerTimer();
    ASSERT_EQ(f.rows().size(), 3);
    EXPECT_TRUE(f.rows()[0].endsWith("l2"));
    const auto selected = form.LogLB->selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected[0].row(), 1);
    EXPECT_TRUE(selected[0].data().toString().endsWith("l3"));
}

TEST(Log_FormTest, CopyPutsTheSelectedRowsInListOrderOnTheClipboard)
{
    LogWindowFixture f("form_copy");
    TLog_Form& form = f.open();
    for (const char* t : {"l1", "l2", "l3"})
        form.EnqueueLog(t, 3, true, {});
    form.Log_TimerTimer();
    auto* sel = form.LogLB->selectionModel();
    // Selected from the bottom up on purpose: a copy in the order of selection would put "l3"
    // before "l1".
    sel->select(form.LogModel->index(2), QItemSelectionModel::Select);
    sel->select(form.LogModel->index(0), QItemSelectionModel::Select);
    form.Copy_TB->click();
    EXPECT_EQ(QApplication::clipboard()->text(), "10:00:00,000 [inf] l1\n10:00:00,000 [inf] l3");
}

TEST(Log_FormTest, ANewDailyFileStartsHousekeepingHalfASecondLaterWithTheOldFiles)
{
    LogWindowFixture f("form_housekeeping");
    const QString yesterday = f.dailyFile(QDate(2024, 5, 30));
    {
        // The block closes the file, so its text is on disk and no handle is open when
        // housekeeping packs and removes it.
        QFile old(yesterday);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old\r\n");
    }
    TLogProperties stored;
    stored.ZipArchive = true;
    ASSERT_TRUE(SaveLogProperties(LogIniFileName(f.dataDir, 1), stored));
    TLog_Form& form = f.open();
    // The first line of the day creates the daily file, and that is what sets the housekeeping
    // timer going. Today's file is not in the list of old ones.
    form.EnqueueLog("today", 3, true, {});
    form.Log_TimerTimer();
    EXPECT_TRUE(form.HousekeepingPending());
    EXPECT_EQ(form.Thread_Timer->interval(), 500);
    EXPECT_EQ(form.OldLogFiles(), QStringList{yesterday});
    form.Thread_TimerTimer();
    EXPECT_FALSE(form.HousekeepingPending());
    // The pass runs on its own thread, so the files may be looked at only after this wait.
    form.Housekeeper().Wait();
    EXPECT_FALSE(QFile::exists(yesterday));
    EXPECT_TRUE(QFile::exists(f.logDir() + "log_1_2024_05_30.zip"));
    EXPECT_TRUE(QFile::exists(f.dailyFile(f.now.date())));

    // The same day again (as after a restart) starts no pass.
    f.form.reset();
    f.open();
    f.form->EnqueueLog("again", 3, true, {});
    f.form->Log_TimerTimer();
    EXPECT_FALSE(f.form->HousekeepingPending());
}

TEST(Log_FormTest, LowDiskSpaceIsCheckedByTheDiskTimer)
{
    LogWindowFixture f("form_disk");
    TLog_Form& form = f.open();
    EXPECT_TRUE(form.CheckLog_Timer->isActive());
    form.EnqueueLog("one", 3, true, {});
    form.Log_TimerTimer();
    // The new value has no effect until the disk timer's slot asks for it, which is why "one" was
    // still written. After that the file gets the notice in place of "two", while the list goes on
    // and shows both.
    f.freeBytes = 1024;
    form.CheckLog_TimerTimer();
    form.EnqueueLog("two", 3, true, {});
    form.Log_TimerTimer();
    EXPECT_EQ(f.rows().size(), 2);
    EXPECT_EQ(readLogFile(f.dailyFile(f.now.date())),
              "10:00:00,000 [inf] one\r\nDisk full : lower than 2GB free\r\n");
}

TEST(Log_FormTest, TheViewerButtonFollowsTheProgramAndStartsItWithTheFile)
{
    LogWindowFixture f("form_viewer");
    const QString viewerDir = TestEnv::freshDir("form_viewer_prog");
    TLogProperties stored;
    stored.QuenmarkPath = viewerDir;
    ASSERT_TRUE(SaveLogProperties(LogIniFileName(f.dataDir, 1), stored));
    TLog_Form& form = f.open();
    form.show();
    // The name is put together from the folder whether or not the program exists; only the button
    // depends on that.
    EXPECT_EQ(form.LogViewerExe(), viewerDir + "Quenmark64.Exe");
    EXPECT_FALSE(form.Quenmark_TB->isEnabled());
    {
        // An empty file is enough, as the button asks only whether it exists. UpdateViewerButton
        // has to be called for the change to be seen.
        QFile exe(viewerDir + "Quenmark64.Exe");
        ASSERT_TRUE(exe.open(QIODevice::WriteOnly));
    }
    form.UpdateViewerButton();
    ASSERT_TRUE(form.Quenmark_TB->isEnabled());
    // A drained line makes sure there is a daily file whose name can be handed to the viewer.
    form.EnqueueLog("x", 3, true, {});
    form.Log_TimerTimer();
    form.Quenmark_TB->click();
    EXPECT_EQ(f.started, (QStringList{viewerDir + "Quenmark64.Exe", "-f", f.dailyFile(f.now.date())}));
    form.LogDir_TB->click();
    EXPECT_EQ(f.openedFolder, f.logDir());
}

TEST(Log_FormTest, ShowAndCloseUseTheWindowKeyAndTellTheMainWindow)
{
    LogWindowFixture f("form_close", 4);
    TLog_Form& form = f.open();
    QList<QPair<int, int>> spy;
    QObject::connect(&form, &TLog_Form::LogButton, [&spy](int code, int value) { spy << qMakePair(code, value); });
    // The instance number appears in the title, but the position is stored under the form's one
    // fixed key, so it does not depend on the number.
    form.SetInstance(4);
    EXPECT_EQ(form.windowTitle(), "[4] Log");
    EXPECT_EQ(f.storedRect(), std::nullopt);
    form.show();
    EXPECT_EQ(form.geometry(), QRect(80, 50, 500, 400)) << "nothing stored: the default";
    form.setGeometry(90, 60, 520, 410);
    form.close();
    EXPECT_FALSE(form.isVisible());
    // Closing hides the window without destroying it, and sends one signal with code 103 and value
    // 0. The form can be shown again below.
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy[0], qMakePair(103, 0));
    EXPECT_EQ(f.storedRect(), QRect(90, 60, 520, 410)) << "kept under main_log_0";
    form.show();
    EXPECT_EQ(form.geometry(), QRect(90, 60, 520, 410)) << "where it was left";
}

TEST(Log_FormTest, ConfirmedSettingsAreSavedAtOnceAndTheChosenFolderHoldsAfterARestart)
{
    LogWindowFixture f("form_confirm");
    const QString chosen = TestEnv::freshDir("form_confirm_logs");
    TLog_Form& form = f.open();
    TLogProperties edited = f.props;
    edited.LogPath = chosen;
    edited.LogLevel = 4;
    // The edited record is put into the frame only. Confirming has to carry it from there to the
    // shared settings, to the queue's level and to the file.
    form.LogSettingFrame->SetLogProperties(edited);
    ASSERT_TRUE(form.ConfirmLogSettings());
    EXPECT_EQ(f.props.LogPath, chosen);
    EXPECT_EQ(f.queue.LogLevel(), 4);

    f.form.reset(); // a restart
    // The shared settings outlive the form, so they are emptied here; the chosen folder can then
    // come only from the saved file. The debug line below likewise needs the saved level 4 to get
    // through.
    f.props = TLogProperties{};
    f.open();
    EXPECT_EQ(f.props.LogPath, chosen);
    f.form->EnqueueLog("debug now", 4, true, {});
    f.form->Log_TimerTimer();
    EXPECT_TRUE(QFile::exists(DailyLogFileName(chosen, 1, f.now.date())));
}

TEST(Log_FormTest, WaitingLinesReachTheFileWhenTheWindowGoes)
{
    LogWindowFixture f("form_final");
    f.open();
    f.form->Log_TimerTimer();
    f.form->EnqueueLog("last words", 3, true, {});
    // No drain follows the last line, so the form's destruction has to write it.
    f.form.reset();
    EXPECT_EQ(readLogFile(f.dailyFile(f.now.date())), "10:00:00,000 [inf] last words\r\n");
}

TEST(Log_FormTest, TheConsolesLogCallReachesTheWindowThroughTheInstalledSink)
{
    LogWindowFixture f("form_sink");
    TLog_Form& form = f.open();
    InstallLogQueueSink(f.queue); // stamped with the fixture's wall clock
    LogMessage("from anywhere", LOG_ERROR);
    // The sink is process-wide and refers to the fixture's queue, so it is taken out before that
    // queue is gone. The message is already queued and is still drained below.
    SetLogSink({});
    form.Log_TimerTimer();
    EXPECT_EQ(f.rows(), QStringList{"10:00:00,000 [err] from anywhere"});
}

TEST(Log_FormTest, EditingFiltersFreezesTheOutputAndRestoresIt)
{
    LogWindowFixture f("form_filteredit");
    TLog_Form& form = f.open();
    form.show();
    bool frozenWhileOpen = false;
    ctl::DialogSeam::reset();
    // The handler runs inside the click below, while the dialog is open, and this is the one
    // moment when the frozen state can be seen. Rejecting the dialog has to restore the output as
    // well.
    ctl::DialogSeam::setNextHandler([&](QDialog&) {
        frozenWhileOpen = !form.OutputActive() && form.Stop_TB->isChecked();
        return int(QDialog::Rejected);
    });
    form.FilterEdit_TB->click();
    ctl::DialogSeam::reset();
    EXPECT_TRUE(frozenWhileOpen);
    EXPECT_TRUE(form.OutputActive());
    EXPECT_TRUE(form.Start_TB->isChecked());
}

} // namespace

namespace {

TEST(Log_FormTest, TheProgramsSetupUsesTheInstanceFilesInTheDataFolder)
{
    const QString dataDir = GetAppDataDir();
    ASSERT_FALSE(dataDir.isEmpty());
    // Only the setup is built, no window, so the program's real data folder gets no log from this
    // test.
    const TLogWindowSetup setup = DefaultLogWindowSetup(3);
    EXPECT_EQ(setup.LogIniFile, dataDir + "log_3.ini");
    EXPECT_EQ(setup.LogFilterFile, dataDir + "logfltlist_3.xml");
    EXPECT_EQ(setup.DefaultLogDir, dataDir + "Log_3/");
    // The addresses are compared: the window has to work on the program's shared queue and
    // settings, not on copies.
    EXPECT_EQ(setup.Queue, &LogList());
    EXPECT_EQ(setup.Props, &LogProps());
}

} // namespace

namespace {

TEST(Log_FormTest, SettingsThatCannotBeSavedAreReported)
{
    LogWindowFixture f("form_confirm_fail");
    TLog_Form& form = f.open();
    QDir().mkpath(LogIniFileName(f.dataDir, 1)); // a folder where the file should go
    ctl::DialogSeam::reset();
    // Without a waiting answer the message box is closed with this result, so the test does not
    // stop at it.
    ctl::DialogSeam::setUnansweredResult(QDialog::Accepted);
    EXPECT_FALSE(form.ConfirmLogSettings());
    ASSERT_EQ(ctl::DialogSeam::shown().size(), 1);
    EXPECT_TRUE(ctl::DialogSeam::shown()[0].text.startsWith("The log settings could not be saved"));
    ctl::DialogSeam::reset();
}

} // namespace

namespace {

// A line far wider than the window is shown whole: the list scrolls sideways over its fixed
// extent, also with thousands of rows, and the row never ends in an ellipsis.
TEST(Log_FormTest, ALongLineIsScrolledToSidewaysNotCut)
{
    LogWindowFixture f("form_long_line");
    TLog_Form& form = f.open();
    QString longText;
    // Adds numbered words until there are at least 600 characters. "END" then marks the tail, so a
    // cut line can't pass the check below.
    for (int i = 0; longText.size() < 600; ++i)
        longText += QStringLiteral("word%1 ").arg(i);
    longText += QStringLiteral("END");
    for (int i = 0; i < 4999; ++i)
        form.EnqueueLog(QStringLiteral("short %1").arg(i), 3, true, f.now);
    form.EnqueueLog(longText, 3, true, f.now);
    form.Log_TimerTimer();
    form.resize(600, 300);
    form.show();
    // Lets the pending layout run first; row rectangles and the scroll bar's range are not settled
    // before that.
    QCoreApplication::processEvents();

    const int last = form.LogModel->rowCount() - 1;
    ASSERT_GE(last, 0);
    const QModelIndex row = form.LogModel->index(last);
    ASSERT_TRUE(row.data().toString().endsWith(QStringLiteral("END")));
    const QFontMetrics metrics(form.LogLB->font());
    EXPECT_GE(form.LogLB->visualRect(row).width(), metrics.horizontalAdvance(row.data().toString()) + 2);
    EXPECT_EQ(form.LogLB->visualRect(form.LogModel->index(0)).width(), TLog_Form::LogHorizontalExtent);
    QScrollBar* sideways = form.LogLB->horizontalScrollBar();
    EXPECT_TRUE(sideways->isVisible());
    // The range is the fixed extent less the part already visible, so the furthest scroll position
    // brings the right edge of the extent into view.
    EXPECT_EQ(sideways->maximum(), TLog_Form::LogHorizontalExtent - form.LogLB->viewport()->width());
    EXPECT_EQ(form.LogLB->textElideMode(), Qt::ElideNone);
    EXPECT_TRUE(form.grab().save(TestEnv::outputDir() + "log_window_long_line.png"));
    // Scrolled to the line's end, the end of its text is on the screen.
    sideways->setValue(metrics.horizontalAdvance(row.data().toString()) - form.LogLB->viewport()->width() + 40);
    QCoreApplication::processEvents();
    EXPECT_TRUE(form.grab().save(TestEnv::outputDir() + "log_window_long_line_end.png"));
}

} // namespace

TEST(Log_FormTest, AStoredRectangleOutsideTheScreenOpensInsideItsWorkArea)
{
    const QRect screen(0, 0, 1280, 720);
    Platform::SetScreens(std::make_shared<Platform::TFixedScreens>(std::vector<Platform::TScreenInfo>{{screen, screen, true}}));
    struct Case {
        QRect stored;
        bool moved; // else left where it was
        bool cut;   // else as large as it was
    };
    // The first rectangle ends at 2000 and 1100 on a screen of 1280 by 720, but 900 by 500 fits,
    // so it is moved and keeps its size. The second is 1600 by 1000 and has to be cut as well.
    const Case cases[] = {
        {{1100, 600, 900, 500}, true, false}, // partly beyond the right and lower edges
        {{-200, 100, 1600, 1000}, true, true}, // larger than the screen
        {{100, 80, 500, 400}, false, false},   // inside: where it was left
    };
    for (const Case& c : cases) {
        LogWindowFixture f("log-window-fit");
        // Stored before the form is opened and shown, since the window takes its place from here.
        f.storeRect(c.stored);
        TLog_Form& form = f.open();
        form.show();
        // The frame includes the title bar and borders. Checking the inner geometry alone would
        // let a title bar above the screen's edge pass.
        const QRect frame = form.frameGeometry();
        EXPECT_TRUE(screen.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
        EXPECT_EQ(form.geometry().topLeft() != c.stored.topLeft(), c.moved) << c.stored.x();
        EXPECT_EQ(form.size() != c.stored.size(), c.cut) << c.stored.x();
        if (c.cut) {
            EXPECT_EQ(frame, screen);
        }
        form.hide();
    }
    // The fixed screen is process-wide, so it is taken out for the tests that follow.
    Platform::SetScreens(nullptr);
}

// A row of the list keeps only what it shows: a 4 MB line costs its shown length, not its own.
TEST(Log_FormTest, ALongLineCostsTheListOnlyItsShownLength)
{
    LogWindowFixture f("form_long");
    TLogProperties stored;
    stored.EntryLen = 200;
    ASSERT_TRUE(SaveLogProperties(LogIniFileName(f.dataDir, 1), stored));
    TLog_Form& form = f.open();
    const QString prefix = "10:00:00,000 [inf]";
    form.EnqueueLog(QString(4 * 1024 * 1024, 'x'), 3, true, f.now);
    form.EnqueueLog("short", 3, true, f.now);
    form.Log_TimerTimer();
    ASSERT_EQ(form.LogModel->rowCount(), 2);
    const QString row = form.LogModel->index(0).data().toString();
    // The limit of 200 counts the blank after the level tag, which leaves 199 characters of the
    // text before the dots.
    EXPECT_EQ(row, prefix + " " + QString(199, 'x') + "...");
    // The prefix has 18 characters, so the row may reserve at most 18 + 200 + 3 = 221. A string
    // merely shortened in place could keep room for the full 4 MB.
    EXPECT_LE(row.capacity(), prefix.size() + 200 + 3) << "the row holds the whole line's buffer";
    EXPECT_EQ(form.LogModel->index(1).data().toString(), prefix + " short");
}

// NUL, ESC sequences and direction overrides from a server reach neither the file nor the list
// as they are: they show as escapes, and the rest of the line stays.
TEST(Log_FormTest, ControlCharactersShowEscapedInTheFileAndTheList)
{
    LogWindowFixture f("form_controls");
    TLog_Form& form = f.open();
    // The length of 14 is given because the text holds a NUL, which would otherwise end it after
    // the "a".
    const QString text = QString::fromUtf8(QByteArray("a\0b\x1b[31mred\x7f\tx", 14)) + QChar(0x202E) + "evil" +
                         QChar(0x2066) + QChar(0x2028) + QChar(0x9B) + "\xc3\xa4" + "\r\nnext\x07";
    form.EnqueueLog(text, 3, true, f.now);
    form.Log_TimerTimer();
    const QString shown = "a\\x00b\\x1B[31mred\\x7F\tx\\u202Eevil\\u2066\\u2028\\x9B" + QString::fromUtf8("\xc3\xa4");
    EXPECT_EQ(f.rows(), (QStringList{"10:00:00,000 [inf] " + shown, "      next\\x07"}));
    EXPECT_EQ(readLogFile(f.dailyFile(f.now.date())),
              ("10:00:00,000 [inf] " + shown + "\r\n      next\\x07\r\n").toUtf8());
}
