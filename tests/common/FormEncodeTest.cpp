// Form encoding of query values.
#include "common/FormEncode.h"

#include <gtest/gtest.h>

namespace {

TEST(FormEncode, EncodesLikeAnHtmlForm)
{
    // Letters, digits and ~-_. stay and a space becomes +. The other characters become % and two
    // hexadecimal digits for each UTF-8 byte, so ä gives two groups.
    const struct {
        QString text;
        QByteArray encoded;
    } cases[] = {
        {"a b", "a+b"},
        {"\r\n", "%0D%0A"},
        {"~-_.", "~-_."},
        {":", "%3A"},
        {QString::fromUtf8("ä"), "%C3%A4"},
        {"Az09", "Az09"},
        {"+&=?%/", "%2B%26%3D%3F%25%2F"},
        {"", ""},
        {"a/b", "a%2Fb"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormEncode(c.text), c.encoded) << c.text.toStdString();
}

TEST(FormEncode, KeepsTheCharactersAskedFor)
{
    // The slash stays only because it is asked for.
    EXPECT_EQ(FormEncode("a/b c", "/"), "a/b+c");
}

} // namespace
