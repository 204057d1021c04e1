// Leading zeros, digit groups, hexadecimal text and dotted IPv4 addresses.
#include "common/GenRout.h"

#include <gtest/gtest.h>

#include <vector>

TEST(GenRout, PadZeroGroup)
{
    struct Case {
        QString s;
        int width, group;
        QChar sep;
        QString expected;
    };
    // Zeros are added first, then groups are counted from the right: 9 with width 7 becomes
    // 0000009 and then 0.000.009. Separators do not count towards the width, so 12 with width 4
    // gives 00-12. A group size of 0 or below adds no separators, and text longer than the width
    // is not cut.
    const Case cases[] = {
        {"1234567", 0, 3, '.', "1.234.567"},
        {"123456", 0, 3, '.', "123.456"},
        {"123", 0, 3, '.', "123"},
        {"12", 4, 2, '-', "00-12"},
        {"7", 3, 0, '.', "007"},
        {"7", 3, -2, '.', "007"},
        {"1234", 3, 0, '.', "1234"},
        {"1234", 0, 3, ',', "1,234"},
        {"12345", 0, 1, ' ', "1 2 3 4 5"},
        {"", 0, 3, '.', ""},
        {"", 3, 3, '.', "000"},
        {"9", 7, 3, '.', "0.000.009"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PadZeroGroup(c.s, c.width, c.group, c.sep), c.expected) << c.s.toStdString() << "/" << c.width;
}

TEST(GenRout, PadZero)
{
    EXPECT_EQ(PadZero("", 0), "");
    // Empty text stays empty here whatever the width, while PadZeroGroup fills it up to 000 for
    // width 3.
    EXPECT_EQ(PadZero("", 5), "");
    EXPECT_EQ(PadZero("7", 2), "07");
    EXPECT_EQ(PadZero("1234", 3), "1234");
    EXPECT_EQ(PadZero("42", 2), "42");
}

TEST(GenRout, BytesToHex)
{
    const unsigned char two[] = {10, 255};
    EXPECT_EQ(BytesToHex(two, 2), "0AFF");
    std::vector<unsigned char> sixteen(16);
    for (int i = 0; i < 16; ++i)
        sixteen[i] = static_cast<unsigned char>(i * 17);
    const QString hex = BytesToHex(sixteen.data(), 16);
    EXPECT_EQ(hex, "00112233445566778899AABBCCDDEEFF");
    EXPECT_EQ(hex, hex.toUpper());
    // A null pointer gives an empty text even with a positive count.
    EXPECT_EQ(BytesToHex(nullptr, 4), "");
    EXPECT_EQ(BytesToHex(two, 0), "");
    EXPECT_EQ(BytesToHex(two, -1), "");
}

TEST(GenRout, IpStrToIntAcceptsWellFormedAddresses)
{
    struct Case {
        QString text;
        std::uint32_t expected;
    };
    // The first part becomes the highest byte: 192 is 0xC0. Leading zeros do not mean octal, so
    // 010 is 10, or 0x0A, and spaces around a part are ignored.
    const Case cases[] = {
        {"192.168.1.2", 0xC0A80102u},
        {"127.0.0.1", 0x7F000001u},
        {"0.0.0.0", 0},
        {"255.255.255.255", 0xFFFFFFFFu},
        {"1 . 2 .3. 4", 0x01020304u},
        {" 10.0.0.1 ", 0x0A000001u},
        {"010.001.000.009", 0x0A010009u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IpStrToInt(c.text), c.expected) << c.text.toStdString();
}

TEST(GenRout, IpStrToIntRejectsEverythingElse)
{
    // None of these may turn into some address: a typo must not reach another host.
    for (const char* text : {"", " ", "1.2.3.256", "192.168.1.300", "1.2.3.x", "1.2.3.-1", "1.2.3.+4",
                                "10.0.0", "1.2.3.4.5", "1..3.4", "1.2.3.", ".1.2.3", "a.b.c.d", "1.2.3.4 5",
                                "99999999999.0.0.1", "1,2,3,4"})
        EXPECT_FALSE(IpStrToInt(text)) << text;
}

TEST(GenRout, IntToIpStr)
{
    EXPECT_EQ(IntToIpStr(0), "0.0.0.0");
    EXPECT_EQ(IntToIpStr(0xC0A80102u), "192.168.1.2");
    EXPECT_EQ(IntToIpStr(0xFFFFFFFFu), "255.255.255.255");
    for (const char* text : {"0.0.0.0", "127.0.0.1", "10.20.30.40", "255.0.255.0", "1.2.3.4"})
        EXPECT_EQ(IntToIpStr(IpStrToInt(text).value()), QString(text));
}
