// The splash monitor in "splash.ini" and the program-wide window title.
#include "common/VeskDataDefs.h"

#include "platform/IniFile.h"
#include "tests/platform/ScopedEnv.h"
#include "tests/support/TestEnv.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// A failed assertion leaves only this helper, and the calling test goes on. The file is closed on
// return, so its bytes are there for the reading that follows.
void writeFile(const QString& path, const QByteArray& text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

} // namespace

TEST(VeskDataDefs, SplashIniLivesInTheDataFolder)
{
    EXPECT_TRUE(SplashIniPath().endsWith("brakovel/Orvanta/splash.ini"));
    EXPECT_TRUE(SplashIniPath().startsWith(TestEnv::rootDir()));
}

TEST(VeskDataDefs, ReadsMonitorWithDefaultOne)
{
    // The folder name comes with its separator at the end, so file names are simply appended.
    const QString dir = TestEnv::freshDir("splash-read");
    SetSplashIniPath(dir + "splash.ini");
    struct Case {
        const char* what;
        QByteArray content; // empty: no file
        int expected;
    };
    // Section and key are found whatever their case, and blanks around the value are ignored. A
    // value that is no number, or the key in another section, gives the default 1.
    const Case cases[] = {
        {"missing file", "", 1},
        {"value", "[Splash]\nMonIdx=2\n", 2},
        {"other case and blanks", "[splash]\nmonidx = 3 \n", 3},
        {"no number", "[Splash]\nMonIdx=two\n", 1},
        {"other section", "[General]\nMonIdx=4\n", 1},
    };
    for (const Case& c : cases) {
        QFile::remove(dir + "splash.ini");
        if (!c.content.isEmpty())
            writeFile(dir + "splash.ini", c.content);
        // No case expects 99, so a read that leaves the old value in place is noticed. A missing
        // file must set 1, too.
        SplashMonIdx = 99;
        ReadSplashMonIdx();
        EXPECT_EQ(SplashMonIdx, c.expected) << c.what;
    }
    // An empty path ends the override, and the path is worked out from the data folder again for
    // the tests that follow.
    SetSplashIniPath(QString());
}

TEST(VeskDataDefs, WriteCreatesTheFileAndKeepsOtherKeys)
{
    const QString dir = TestEnv::freshDir("splash-write");
    const QString path = dir + "splash.ini";
    SetSplashIniPath(path);
    // The folder is new and holds no file yet, so this write has to create it.
    ASSERT_TRUE(WriteSplashMonIdx(2));
    ReadSplashMonIdx();
    EXPECT_EQ(SplashMonIdx, 2);
    writeFile(path, "[Splash]\nMonIdx=2\nOther=x\n[More]\nA=1\n");
    ASSERT_TRUE(WriteSplashMonIdx(3));
    Platform::TIniFile ini;
    ASSERT_TRUE(ini.Load(path));
    EXPECT_EQ(ini.Value("Splash", "MonIdx"), "3");
    EXPECT_EQ(ini.Value("Splash", "Other"), "x");
    EXPECT_EQ(ini.Value("More", "A"), "1");
    // Writing creates the file but not its folder, so a path in a missing folder is reported as a
    // failure.
    SetSplashIniPath(dir + "missing-folder/splash.ini");
    EXPECT_FALSE(WriteSplashMonIdx(1));
    SetSplashIniPath(QString());
}

TEST(VeskDataDefs, WhatIsWrittenReadsBackOrTheFileStaysAsItWas)
{
    const QString dir = TestEnv::freshDir("splash-roundtrip");
    const QString path = dir + "splash.ini";
    SetSplashIniPath(path);
    struct Case {
        const char* what;
        QByteArray content;
        int read;     // the monitor read from the file
        bool written; // whether writing that monitor back is done
    };
    // The bytes c3 a4 are one whole character. d4 begins a two-byte character and e2 82 a
    // three-byte one, each without its last byte. Such a cut makes the whole file count as
    // unreadable: MonIdx=5 stands before it, yet the default 1 is read, and the write is refused
    // rather than losing the other content.
    const Case cases[] = {
        {"complete two-byte character at the end", "[Splash]\nMonIdx=5\nx=\xc3\xa4", 5, true},
        {"two-byte character cut off at the end", "[Splash]\nMonIdx=5\nx=\xd4", 1, false},
        {"three-byte character cut off at the end", "[Splash]\nMonIdx=5\n[x\xe2\x82", 1, false},
        {"cut-off character before a line end", "[Splash]\nMonIdx=5\nx=\xd4\n", 1, false},
    };
    for (const Case& c : cases) {
        writeFile(path, c.content);
        ReadSplashMonIdx();
        EXPECT_EQ(SplashMonIdx, c.read) << c.what;
        // Kept apart because the second read below sets SplashMonIdx anew. The value must be the
        // same after a refused write as after one that was done.
        const int monitor = SplashMonIdx;
        EXPECT_EQ(WriteSplashMonIdx(monitor), c.written) << c.what;
        if (!c.written) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), c.content) << c.what << ": the file is left as it was";
        }
        ReadSplashMonIdx();
        EXPECT_EQ(SplashMonIdx, monitor) << c.what;
    }
    SetSplashIniPath(QString());
}

TEST(VeskDataDefs, NoDataFolderWritesNothing)
{
    // A file where the folder "brakovel" would have to be: no data folder can exist.
    const QString root = TestEnv::freshDir("splash-nodata");
    writeFile(root + "brakovel", "x");
    // With APPDATA pointing to this folder, the file made above blocks the place of the data
    // folder. The path then comes out empty, writing fails and reading falls back to 1.
    ScopedEnv appData("APPDATA", root.toStdString());
    SetSplashIniPath(QString());
    EXPECT_EQ(SplashIniPath(), QString());
    EXPECT_FALSE(WriteSplashMonIdx(1));
    SplashMonIdx = 5;
    ReadSplashMonIdx();
    EXPECT_EQ(SplashMonIdx, 1);
    SetSplashIniPath(QString());
}
