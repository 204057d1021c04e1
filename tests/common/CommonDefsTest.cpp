/*
 * Checks small shared conversions: state numbers to words and lamp colours, comparison of
 * addresses, and dates, times and numbers to and from text. The format routines take their
 * settings as an argument, so the expected texts hold on any machine; only one check uses the
 * system's locale. The parsers report unreadable text by an empty result.
 */
#include "common/CommonDefs.h"

#include <gtest/gtest.h>

TEST(CommonDefs, StatusWords)
{
    // States 1 to 4 have a word; the values tried on either side of them give an empty text.
    const std::pair<int, const char*> table[] = {{0, ""}, {1, "OK"}, {2, "Wrn"}, {3, "Err"}, {4, "NA"}, {5, ""}, {-1, ""}};
    for (auto [state, word] : table)
        EXPECT_EQ(StatusWord(state), QString(word)) << state;
}

TEST(CommonDefs, IsEqualIpAddr)
{
    struct Case {
        const char* a;
        const char* b;
        bool equal;
    };
    // Addresses are compared by value, so spaces and leading zeros do not matter. Both sides must
    // be readable: two identical texts that are no address are not equal. The last pair makes sure
    // that 256 does not carry over into the next part.
    const Case cases[] = {
        {"10.0.0.1", "10.0.0.1", true},
        {"10.0.0.1", " 10.0.0.1 ", true},
        {"010.0.0.1", "10.0.0.1", true},
        {"10.0.0.1", "10.0.0.2", false},
        {"", "10.0.0.1", false},
        {"10.0.0.1", "", false},
        {"", "", false},
        {"bad", "bad", false},           // no number on either side
        {"10.0.0.1", "10.0.0.1.7", false}, // extra parts are rejected by the IPv4 reader
        {"10.0.0.256", "10.0.1.0", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsEqualIpAddr(c.a, c.b), c.equal) << c.a << " / " << c.b;
}

TEST(CommonDefs, InstanceNumbers)
{
    EXPECT_EQ(GetInstanceNo(), 0);
}

TEST(CommonDefs, StatusLampColours)
{
    // The first argument is the state, the second selects one of two colour sets. The outer
    // parentheses keep the commas inside the braces from splitting the macro's arguments. A state
    // outside 0 to 3 or a set other than 0 and 1 gives no colours.
    EXPECT_EQ(StatusLampColours(0, 0), (TStatusLampColours{0xC0C0C0, 0xC0C0C0, 0x808080}));
    EXPECT_EQ(StatusLampColours(0, 1), (TStatusLampColours{0x5C5C5C, 0x808080, 0x000000}));
    EXPECT_EQ(StatusLampColours(1, 0), (TStatusLampColours{0x80FF00, 0x00FF00, 0x02AE65}));
    EXPECT_EQ(StatusLampColours(1, 1), (TStatusLampColours{0x008000, 0x008000, 0x004000}));
    EXPECT_EQ(StatusLampColours(2, 0), (TStatusLampColours{0x00FFFF, 0x00FFFF, 0x00A6A6}));
    EXPECT_EQ(StatusLampColours(2, 1), (TStatusLampColours{0x008080, 0x008080, 0x005151}));
    EXPECT_EQ(StatusLampColours(3, 0), (TStatusLampColours{0x0000FF, 0x0000FF, 0x0080FF}));
    EXPECT_EQ(StatusLampColours(3, 1), (TStatusLampColours{0x000080, 0x000080, 0x000040}));
    EXPECT_FALSE(StatusLampColours(4, 0));
    EXPECT_FALSE(StatusLampColours(-1, 0));
    EXPECT_FALSE(StatusLampColours(1, 2));
}

TEST(CommonDefs, IsoFormats)
{
    // Month, day, minute and second are below 10, so a lost leading zero would show.
    const QDateTime dt(QDate(2026, 3, 7), QTime(14, 5, 9));
    EXPECT_EQ(FormatDateF(dt.date(), IsoFormatSettings), "2026-03-07");
    EXPECT_EQ(FormatTimeF(dt.time(), IsoFormatSettings), "14:05:09");
    EXPECT_EQ(FormatDateTimeF(dt, IsoFormatSettings), "2026-03-07 14:05:09");
    EXPECT_EQ(ParseDateF("2026-03-07", IsoFormatSettings), QDate(2026, 3, 7));
    EXPECT_EQ(ParseTimeF("14:05:09", IsoFormatSettings), QTime(14, 5, 9));
    // Another field order and an hour of 25 are refused, not reinterpreted.
    EXPECT_FALSE(ParseDateF("07.03.2026", IsoFormatSettings));
    EXPECT_FALSE(ParseTimeF("25:00:00", IsoFormatSettings));
    EXPECT_EQ(IsoFormatSettings.thousandSeparator, ",");
    EXPECT_EQ(IsoFormatSettings.dateSeparator, "-");
}

// The platform's formats in the letters the format routines read, without a time zone.
TEST(CommonDefs, LocaleFormats)
{
    const QDateTime dt(QDate(2026, 3, 7), QTime(14, 5, 9));
    const TFormatSettings german = LocaleFormatSettings(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(FormatDateTimeF(dt, german), "07.03.26 14:05:09");
    EXPECT_EQ(german.dateSeparator, ".");
    EXPECT_EQ(german.decimalSeparator, ",");
    const TFormatSettings us = LocaleFormatSettings(QLocale(QLocale::English, QLocale::UnitedStates));
    // The hour 14 becomes 2 with PM, and only minutes and seconds keep their leading zero.
    EXPECT_EQ(FormatDateTimeF(dt, us), "3/7/26 2:05:09 PM");
    EXPECT_EQ(us.timeSeparator, ":");
    // The system's locale is not known here, so the check is only that some text comes out.
    EXPECT_FALSE(FormatDateTimeF(dt, LocaleFormatSettings(QLocale::system())).trimmed().isEmpty());
}

TEST(CommonDefs, FileDateFormat)
{
    EXPECT_EQ(FormatDateF(QDate(2026, 3, 7), FileDateFormatSettings), "07_03_2026");
    EXPECT_EQ(FormatTimeF(QTime(14, 5), FileDateFormatSettings), "02:05 PM");
    EXPECT_EQ(FormatTimeF(QTime(9, 30), FileDateFormatSettings), "09:30 AM");
}

TEST(CommonDefs, Numbers)
{
    const std::pair<double, const char*> table[] = {{1.5, "1.5"}, {-0.25, "-0.25"}, {3, "3"}, {12345.678, "12345.678"},
                                                   {0.1, "0.1"}, {48.137154, "48.137154"}};
    for (auto [v, text] : table) {
        EXPECT_EQ(FormatFloatF(v, IsoFormatSettings), QString(text)) << v;
        // Exact equality is needed: the text has to lead back to the same double, even for 0.1,
        // which has no exact binary form.
        EXPECT_EQ(ParseFloatF(text, IsoFormatSettings), v) << text;
    }
    // The comma is the thousands separator of these settings, yet it is not skipped: the text is
    // refused and does not become 15.
    EXPECT_FALSE(ParseFloatF("1,5", IsoFormatSettings));
    EXPECT_FALSE(ParseFloatF("", IsoFormatSettings));
    EXPECT_FALSE(ParseFloatF("abc", IsoFormatSettings));
    EXPECT_EQ(ParseFloatF(" 2.5 ", IsoFormatSettings), 2.5);
}
