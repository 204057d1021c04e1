/*
 * Checks a settings frame whose record and controls have to stay in step. A record goes in with
 * SetLogProperties, ShowLogProperties puts it on the controls, and LogProperties gives back the
 * record as later changed by the controls. The tests set controls as a user would, answer the
 * folder dialog through a process-wide seam, and pass settings from one frame to another through a
 * file.
 */
#include "log/LogFileNames.h"
#include "log/window/LogSetting_Frame.h"
#include "controls/DialogSeam.h"

#include "tests/support/TestEnv.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

TEST(LogSetting_FrameTest, AFrameNeverLoadedHoldsItsOwnDefaults)
{
    TLogSetting_Frame frame;
    EXPECT_EQ(frame.LogProperties().NoOfEntries, 1000);
    EXPECT_EQ(frame.Level_ComboBox->count(), 4);
    EXPECT_EQ(frame.Level_ComboBox->itemText(3), "Debug");
}

TEST(LogSetting_FrameTest, ShowingTheRecordFillsTheControls)
{
    const QString dir = TestEnv::freshDir("frame_show");
    TLogSetting_Frame frame;
    TLogProperties p;
    p.LogPath = dir;
    p.LogLevel = 2;
    p.NoOfFiles = 12;
    p.DateTime = true;
    p.EntryColor = true;
    p.DataOptionsVisible = true;
    frame.SetLogProperties(p);
    frame.ShowLogProperties();
    EXPECT_EQ(frame.Level_ComboBox->currentText(), "Warning");
    EXPECT_EQ(frame.Files_SpinEdit->value(), 12);
    EXPECT_TRUE(frame.DateTime_CB->isChecked());
    EXPECT_TRUE(frame.Color_CB->isChecked());
    EXPECT_EQ(frame.Path_Edit->text(), dir);
    EXPECT_EQ(frame.LogProperties(), p);

    // The controls write to the record at once, with no call in between. The level is one more
    // than the item's index, so index 3, "Debug", is read back as level 4.
    frame.Level_ComboBox->setCurrentIndex(3);
    frame.ZipFiles_CB->setChecked(true);
    frame.Oldest_SpinEdit->setValue(30);
    EXPECT_EQ(frame.LogProperties().LogLevel, 4);
    EXPECT_TRUE(frame.LogProperties().ZipArchive);
    EXPECT_EQ(frame.LogProperties().OldestFile, 30);
}

TEST(LogSetting_FrameTest, HiddenDataOptionsClearBinaryOnlyAndAMissingFolderBecomesTheDefault)
{
    TLogSetting_Frame frame;
    frame.SetDefaultLogDir("/tmp/default-log-dir/");
    TLogProperties p;
    p.LogPath = "/no/such/folder/";
    p.EntryHex = true;
    p.EntryStr = true;
    p.DataOptionsVisible = false;
    frame.SetLogProperties(p);
    frame.ShowLogProperties();
    // Both options were set in the record, but with the data options hidden the hex one is cleared
    // while the string one stays as it was.
    EXPECT_FALSE(frame.LogProperties().EntryHex);
    EXPECT_TRUE(frame.LogProperties().EntryStr);
    EXPECT_TRUE(frame.LogHex_CB->isHidden());
    EXPECT_EQ(frame.LogProperties().LogPath, "/tmp/default-log-dir/");
}

TEST(LogSetting_FrameTest, ALevelOutsideTheListShowsNoItemAndStays)
{
    TLogSetting_Frame frame;
    TLogProperties p;
    p.LogLevel = 9;
    frame.SetLogProperties(p);
    frame.ShowLogProperties();
    EXPECT_EQ(frame.Level_ComboBox->currentIndex(), -1);
    // The empty selection must not be written back: index -1 plus one would turn level 9 into
    // level 0 just by showing the record.
    EXPECT_EQ(frame.LogProperties().LogLevel, 9);
}

TEST(LogSetting_FrameTest, TypingAPathChangesTheRecordAndLeavesTheText)
{
    TLogSetting_Frame frame;
    // A child widget counts as visible only when its parent is shown, so the isVisible checks
    // below need the frame on the screen.
    frame.show();
    frame.EditPath_TB->click();
    EXPECT_TRUE(frame.Path_Edit->isVisible());
    EXPECT_FALSE(frame.Path_Panel->isVisible());
    frame.Path_Edit->clear();
    QTest::keyClicks(frame.Path_Edit, "/srv/logs");
    EXPECT_EQ(frame.Path_Edit->text(), "/srv/logs");
    // The record gets the closing slash, the edit does not. A slash put back into the edit after a
    // key would end up in the middle of the path still being typed. The folder is not replaced by
    // a default here either.
    EXPECT_EQ(frame.LogProperties().LogPath, "/srv/logs/");
    frame.EditPath_TB->click();
    EXPECT_FALSE(frame.Path_Edit->isVisible());
}

TEST(LogSetting_FrameTest, TheFolderDialogSetsThePathAndTheViewerName)
{
    const QString viewer = TestEnv::freshDir("frame_viewer");
    TLogSetting_Frame frame;
    ctl::DialogSeam::reset();
    // A folder dialog that is cancelled changes nothing.
    ctl::DialogSeam::setNextAnswer(QDialog::Rejected);
    QTest::mouseClick(frame.QuenmarkPath_TB, Qt::LeftButton);
    EXPECT_EQ(frame.LogProperties().QuenmarkPath, TLogSetting_Frame().LogProperties().QuenmarkPath);
    ctl::DialogSeam::setNextHandler([&](QDialog& d) {
        auto& dialog = static_cast<QFileDialog&>(d);
        EXPECT_EQ(dialog.fileMode(), QFileDialog::Directory);
        // The dialog gets the folder without its closing slash, and the record is expected to hold
        // it with the slash again.
        dialog.selectFile(viewer.chopped(1));
        return int(QDialog::Accepted);
    });
    QTest::mouseClick(frame.QuenmarkPath_TB, Qt::LeftButton);
    EXPECT_EQ(ctl::DialogSeam::pendingAnswers(), 0);
    QString shown;
    // Connected only after the dialog is done, so the name received here comes from
    // ApplyLogSetting.
    QObject::connect(&frame, &TLogSetting_Frame::viewerChanged, [&](const QString& exe) { shown = exe; });
    frame.ApplyLogSetting();
    EXPECT_EQ(frame.LogProperties().QuenmarkPath, viewer);
    EXPECT_EQ(shown, viewer + "Quenmark64.Exe"); // set though the program is not there
    EXPECT_EQ(frame.Quenmark_Edit->text(), viewer);
}

TEST(LogSetting_FrameTest, SaveAndLoadThroughTheFrame)
{
    const QString file = LogIniFileName(TestEnv::freshDir("frame_file"), 1);
    TLogSetting_Frame frame;
    TLogProperties p;
    p.NoOfEntries = 7000;
    p.DataOptionsVisible = true;
    frame.SetLogProperties(p);
    ASSERT_TRUE(frame.SaveLogProperties(file));
    TLogSetting_Frame other;
    other.LoadLogProperties(file);
    EXPECT_EQ(other.LogProperties().NoOfEntries, 7000);
    // The flag was true in the saved record, yet the loading frame has it false: it does not
    // travel through the file.
    EXPECT_FALSE(other.LogProperties().DataOptionsVisible);
}

} // namespace

// A folder name is shown as it is: a name that looks like markup is not rendered.
TEST(LogSetting_FrameTest, PathLabelsShowPlainText)
{
    const QString dir = TestEnv::freshDir("<b>bold</b>");
    TLogSetting_Frame frame;
    TLogProperties p;
    // The folder has to exist, because a missing one is replaced by the default and the label
    // would then show another name.
    p.LogPath = dir;
    frame.SetLogProperties(p);
    frame.ShowLogProperties();
    EXPECT_TRUE(frame.LogPath_Label->text().contains("<b>bold</b>"));
    EXPECT_EQ(frame.LogPath_Label->textFormat(), Qt::PlainText);
    EXPECT_EQ(frame.QuenmarkPath_Label->textFormat(), Qt::PlainText);
}
