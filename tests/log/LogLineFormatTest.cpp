/*
 * Checks how a log entry becomes text: its level tag, its time stamp, the split into lines and the
 * three forms of a line. FormatLogEntry brings these together and returns one object per line of
 * text. From that object FileLine gives the bytes for the file, DisplayLine a shortened text and
 * Line the full one.
 */
#include "log/LogLineFormat.h"

#include <gtest/gtest.h>

namespace {

// One-digit hour, minute and second and two-digit milliseconds show the zero padding: 7:4:9 and 42
// ms become "07:04:09,042".
const QDateTime kWhen(QDate(2024, 5, 31), QTime(7, 4, 9, 42));

// Levels outside 0 to 4 give an empty tag.
TEST(LogLineFormatTest, TagsPerLevel)
{
    const struct {
        int level;
        const char* tag;
    } cases[] = {{0, "[sys]"}, {1, "[err]"}, {2, "[wrn]"}, {3, "[inf]"}, {4, "[dbg]"}, {5, ""}, {-1, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(LogLevelTag(c.level), QString(c.tag)) << c.level;
}

TEST(LogLineFormatTest, TimeStampWithAndWithoutDate)
{
    EXPECT_EQ(FormatLogTime(kWhen, false), "07:04:09,042");
    EXPECT_EQ(FormatLogTime(kWhen, true), "31.05.2024 07:04:09,042");
    EXPECT_EQ(FormatLogTime(QDateTime(QDate(2024, 1, 2), QTime(23, 59, 59, 999)), false),
              "23:59:59,999");
    // Every year, also those of fewer or more than four digits and before year 1, as the date
    // format writes it; a time stamp that is not valid gives an empty text.
    for (const QDateTime& when : {QDateTime(QDate(7, 3, 4), QTime(0, 0)), QDateTime(QDate(999, 12, 31), QTime(1, 2, 3, 4)),
                                  QDateTime(QDate(9999, 1, 1), QTime(12, 0)), QDateTime(QDate(10000, 1, 1), QTime(12, 0)),
                                  QDateTime(QDate(-44, 3, 15), QTime(12, 0)), QDateTime()})
        for (bool withDate : {false, true})
            EXPECT_EQ(FormatLogTime(when, withDate), when.toString(withDate ? "dd.MM.yyyy HH:mm:ss,zzz" : "HH:mm:ss,zzz"))
                << when.toString(Qt::ISODate).toStdString();
}

// "\r\n" counts as one break, not two. A break at the end adds no empty line, while two in a row
// keep the empty line between them.
TEST(LogLineFormatTest, SplitsAtEveryKindOfLineBreak)
{
    const struct {
        const char* text;
        QStringList lines;
    } cases[] = {
        {"", {}},
        {"A", {"A"}},
        {"A\r\nB", {"A", "B"}},
        {"A\rB\nC", {"A", "B", "C"}},
        {"A\n", {"A"}},
        {"A\n\nB", {"A", "", "B"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitLogLines(c.text), c.lines) << c.text;
}

TEST(LogLineFormatTest, TwoLineEntryGivesTaggedLineAndIndentedContinuation)
{
    // The entry's values are text, level, tag and time. The line break inside the text makes two
    // lines.
    const auto lines = FormatLogEntry({"A\r\nB", 2, true, kWhen}, false, {});
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].FileLine(), QByteArray("07:04:09,042 [wrn] A\r\n"));
    // A continuation has six blanks in place of time and tag. They are added on output only: Text
    // stays "B".
    EXPECT_EQ(lines[1].FileLine(), QByteArray("      B\r\n"));
    EXPECT_EQ(lines[1].Text, "B");
}

// The entry's own time is not valid, so the third argument is used; the second one asks for the
// date.
TEST(LogLineFormatTest, AnEntryWithoutTimeIsStampedWithTheWritingMoment)
{
    const auto lines = FormatLogEntry({"x", 3, true, {}}, true, kWhen);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].Line(), "31.05.2024 07:04:09,042 [inf] x");
}

TEST(LogLineFormatTest, EmptyTextGivesNoLine)
{
    EXPECT_TRUE(FormatLogEntry({"", 3, true, kWhen}, false, {}).empty());
}

TEST(LogLineFormatTest, DisplayLineIsCutAfterEntryLenCharactersOfText)
{
    const auto lines = FormatLogEntry({"0123456789ABCDEF", 3, true, kWhen}, false, {});
    const QString prefix = "07:04:09,042 [inf]";
    // The blank after the tag counts towards the length: 10 leaves that blank and nine digits,
    // then the dots. The whole text needs 1 + 16 = 17, so it is not cut below.
    EXPECT_EQ(lines[0].DisplayLine(10), prefix + " 012345678...");
    EXPECT_EQ(lines[0].DisplayLine(17), prefix + " 0123456789ABCDEF");
    // The file gets the full text whatever the display length.
    EXPECT_EQ(lines[0].FileLine(), (prefix + " 0123456789ABCDEF\r\n").toUtf8());
}

} // namespace
