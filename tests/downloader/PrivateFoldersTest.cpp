// The clean-up of ended runs' private folders on the setup's pid note.
#include "downloader/PrivateFolders.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <unistd.h>

// Each case puts one pid note into the same private folder and runs the clean-up on its base. The
// return value is the number of folders removed, so a kept folder goes with 0 and a removed one
// with 1.
TEST(PrivateFolders, APidNoteNamesARunningSetupOnlyWhenThatProcessRuns)
{
    const QByteArray own = QByteArray::number(static_cast<qint64>(::getpid()));
    const struct {
        const char* what;
        QByteArray note;
        bool kept;
    } cases[] = {
        {"this process", own, true},
        {"this process, blanks around", "  " + own + "\n", true},
        {"no number", "setup", false},
        {"zero", "0", false},
        {"negative", "-1", false},
        // Beyond the range of process ids: no process has them, whatever their lower 32 bits say.
        {"2^32 + 1 (lower bits: pid 1)", "4294967297", false},
        {"2^32 - 1 (lower bits: -1, every process)", "4294967295", false},
        {"2^32 + this process", QByteArray::number(Q_INT64_C(4294967296) + ::getpid()), false},
        {"largest 64-bit number", "9223372036854775807", false},
    };
    const QString base = TestEnv::freshDir("private-folders");
    for (const auto& c : cases) {
        const QString folder = base + "fennup-pid001";
        ASSERT_TRUE(QDir().mkpath(folder)) << c.what;
        QFile note(folder + "/setup.pid");
        ASSERT_TRUE(note.open(QIODevice::WriteOnly)) << c.what;
        note.write(c.note);
        // Closing flushes the note; without it the clean-up could read an empty file.
        note.close();
        EXPECT_EQ(RemoveEndedPrivateFolders(base), c.kept ? 0 : 1) << c.what;
        EXPECT_EQ(QFileInfo::exists(folder), c.kept) << c.what;
        // A kept folder would otherwise still be there in the next case. Each case thus starts
        // with an empty base, and a count of 1 can only mean its own folder.
        QDir(folder).removeRecursively();
    }
}
