/*
 * Checks that a length limit counts whole code points, so that a cut cannot split a surrogate
 * pair, and that the bounded type applies its limit on assignment.
 */
#include "common/BoundedString.h"

#include <gtest/gtest.h>

TEST(BoundedString, CutsByCodePoints)
{
    const QString clef = QString::fromUcs4(U"\U0001D11E"); // one code point, two UTF-16 units
    // Three clefs are six UTF-16 units; a limit of 2 keeps two clefs, which is four units. A limit
    // of zero or below gives an empty text.
    const struct {
        QString text;
        int max;
        QString expected;
    } cases[] = {
        {"", 5, ""},
        {"abc", 5, "abc"},
        {"abcdef", 3, "abc"},
        {"abc", 0, ""},
        {"abc", -1, ""},
        {clef + clef + clef, 2, clef + clef},
        {"a" + clef + "b", 2, "a" + clef},
        {QString::fromUtf8("äöüß"), 3, QString::fromUtf8("äöü")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CutToChars(c.text, c.max), c.expected) << c.text.toStdString() << " " << c.max;
    EXPECT_EQ(CharCount(clef + "x"), 2);
}

TEST(BoundedString, AssignmentCutsSilently)
{
    TBoundedString<6> s = QString("T_12345");
    EXPECT_EQ(s, "T_1234");
    s = "ok";
    EXPECT_EQ(s.str(), "ok");
    const QString& asText = s;
    EXPECT_EQ(asText, "ok");
    TBoundedString<6> t("ok");
    EXPECT_TRUE(s == t);
}
