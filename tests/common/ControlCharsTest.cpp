/*
 * Checks that control characters and Unicode direction marks become visible escapes, while tabs,
 * umlauts and emoji pass unchanged.
 */
#include "common/ControlChars.h"

#include <gtest/gtest.h>

TEST(ControlCharsTest, ControlsAndDirectionMarksAreEscapedTheRestStays)
{
    const std::pair<QString, QString> cases[] = {
        {"plain text, tab\tand all", "plain text, tab\tand all"},
        {QString::fromUtf8("\xc3\xa4\xe2\x82\xac\xf0\x9f\x98\x80"), QString::fromUtf8("\xc3\xa4\xe2\x82\xac\xf0\x9f\x98\x80")},
        {QString(QChar(0)) + "x", "\\x00x"},
        {"\x1b]0;title\x07", "\\x1B]0;title\\x07"},
        {"a\rb\nc\x7f", "a\\x0Db\\x0Ac\\x7F"},
        {QString(QChar(0x85)) + QChar(0x9F), "\\x85\\x9F"},
        {QString(QChar(0x202A)) + QChar(0x202E) + QChar(0x2066) + QChar(0x2069) + QChar(0x200E) + QChar(0x200F) +
             QChar(0x061C) + QChar(0x2028) + QChar(0x2029),
         "\\u202A\\u202E\\u2066\\u2069\\u200E\\u200F\\u061C\\u2028\\u2029"},
        {"", ""},
    };
    for (const auto& [text, escaped] : cases)
        EXPECT_EQ(EscapeControlChars(text), escaped) << escaped.toStdString();
}
