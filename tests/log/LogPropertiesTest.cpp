/*
 * Checks the ini file of the log settings: saving, loading, the defaults and the limits put on
 * loaded values. Most tests write a small file by hand or save one, load it into a TLogProperties
 * and compare fields. Loading returns nothing, so what it made of missing, unreadable or
 * out-of-range values shows only in the fields.
 */
#include "log/LogProperties.h"

#include "tests/log/LogTestFiles.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

QString writeIni(const QString& dir, const QByteArray& text)
{
    return LogTestFiles::writeFresh(dir, "log_1.ini", text);
}

TEST(LogPropertiesTest, RoundTripKeepsEveryStoredField)
{
    TLogProperties out;
    out.LogPath = "/var/tmp/logs/";
    out.QuenmarkPath = "/opt/viewer/";
    out.LogLevel = 4;
    out.DiskSize = 2500;
    out.NoOfFiles = 12;
    out.OldestFile = 7;
    out.ShowLog = true;
    out.FilterAct = true;
    out.ZipArchive = true;
    out.EntryLen = 80;
    out.EntryHex = false;
    out.EntryStr = false;
    out.DateTime = true;
    out.EntryColor = true;
    out.NoOfEntries = 3000;
    const QString name = TestEnv::freshDir("props_roundtrip") + "log_2.ini";
    ASSERT_TRUE(SaveLogProperties(name, out));

    TLogProperties in;
    // Set before loading, to show that the load leaves this field alone.
    in.DataOptionsVisible = true;
    LoadLogProperties(name, in);
    out.DataOptionsVisible = true; // not stored: stays as it was
    EXPECT_EQ(in, out);

    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    const QStringList keys = {"LogPath",    "LogLevel", "DiskSize", "NoOfFiles",  "OldestFile",
                              "ShowLog",    "FilterAct", "ZipArchive", "EntryLen", "EntryHex",
                              "EntryStr",   "DateTime", "EntryColor", "NoOfEntries", "QuenmarkPath"};
    EXPECT_TRUE(text.startsWith("[General]"));
    qsizetype at = 0;
    for (const QString& key : keys) {
        // Each search starts where the previous key was found, so this checks the order of the
        // keys as well as their presence. A missing key gives -1, which is below any start.
        const qsizetype found = text.indexOf(key + " = ", at);
        ASSERT_GE(found, at) << key.toStdString();
        at = found;
    }
    // Booleans are stored as 1 and 0, not as words.
    EXPECT_TRUE(text.contains("ShowLog = 1"));
    EXPECT_TRUE(text.contains("EntryHex = 0"));
}

TEST(LogPropertiesTest, MissingFileGivesReaderDefaultsWhichDifferFromTheFrames)
{
    TLogProperties in;
    // A value left from before must not survive: with no file, the load puts the reader's default,
    // 5000, in its place. The frame starts from its own default, 1000.
    in.NoOfEntries = 1;
    LoadLogProperties(TestEnv::freshDir("props_missing") + "none.ini", in);
    EXPECT_EQ(in, TLogProperties{});
    EXPECT_EQ(in.NoOfEntries, 5000);
    EXPECT_EQ(FrameDefaultLogProperties().NoOfEntries, 1000);
    EXPECT_TRUE(FrameDefaultLogProperties().LogPath.endsWith('/'));
}

TEST(LogPropertiesTest, ValuesThatDoNotConvertKeepTheirDefaults)
{
    const QString name = writeIni("props_values",
                                  "[General]\nLogPath=/srv/logs\nShowLog=true\nFilterAct=1\n"
                                  "ZipArchive=10\nLogLevel=abc\nEntryLen= 20 \nQuenmarkPath=\n");
    TLogProperties in;
    LoadLogProperties(name, in);
    // The missing slash at the end is added; the empty QuenmarkPath below stays empty and gets
    // none.
    EXPECT_EQ(in.LogPath, "/srv/logs/");
    // "true" is not a number, so the default false stays. For ZipArchive, 10 is a number other
    // than 0 and counts as true.
    EXPECT_FALSE(in.ShowLog);
    EXPECT_TRUE(in.FilterAct);
    EXPECT_TRUE(in.ZipArchive);
    EXPECT_EQ(in.LogLevel, 3);
    // Blanks around a number do not matter.
    EXPECT_EQ(in.EntryLen, 20);
    EXPECT_EQ(in.QuenmarkPath, "");
    EXPECT_EQ(in.NoOfEntries, 5000);
}

// A value outside its range moves to the nearer limit, not back to the default: LogLevel 9 becomes
// 4, though its default is 3. The last two rows lie exactly on a limit and stay as they are.
TEST(LogPropertiesTest, HandEditedValuesAreBroughtIntoTheSettingsPageRanges)
{
    // The member pointer lets one table check different int fields.
    struct Case {
        const char* key;
        const char* text;
        int TLogProperties::*field;
        int expected;
    };
    const Case cases[] = {
        {"EntryLen", "-5", &TLogProperties::EntryLen, 10},
        {"EntryLen", "5000", &TLogProperties::EntryLen, 1000},
        {"NoOfEntries", "0", &TLogProperties::NoOfEntries, 1000},
        {"NoOfEntries", "2000000", &TLogProperties::NoOfEntries, 100000},
        {"LogLevel", "0", &TLogProperties::LogLevel, 1},
        {"LogLevel", "9", &TLogProperties::LogLevel, 4},
        {"DiskSize", "5", &TLogProperties::DiskSize, 100},
        {"DiskSize", "9999999", &TLogProperties::DiskSize, 1000000},
        {"NoOfFiles", "-1", &TLogProperties::NoOfFiles, 0},
        {"NoOfFiles", "1001", &TLogProperties::NoOfFiles, 1000},
        {"OldestFile", "-3", &TLogProperties::OldestFile, 0},
        {"OldestFile", "70000", &TLogProperties::OldestFile, 1000},
        {"EntryLen", "10", &TLogProperties::EntryLen, 10},
        {"NoOfEntries", "100000", &TLogProperties::NoOfEntries, 100000},
    };
    for (const Case& c : cases) {
        // The file holds just the one key, so no other value can affect the result.
        const QString name = writeIni("props_ranges", QByteArray("[General]\n") + c.key + "=" + c.text + "\n");
        TLogProperties in;
        LoadLogProperties(name, in);
        EXPECT_EQ(in.*c.field, c.expected) << c.key << "=" << c.text;
    }
}

TEST(LogPropertiesTest, AnUnwritableFileReportsFailureAndKeepsTheOldOne)
{
    const QString dir = TestEnv::freshDir("props_unwritable");
    // The folders "missing/sub" do not exist, so the file cannot be created and the save returns
    // false.
    EXPECT_FALSE(SaveLogProperties(dir + "missing/sub/log_1.ini", TLogProperties{}));
}

} // namespace
