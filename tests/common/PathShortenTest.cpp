// Shortening a path to a width, measured here as one unit per character.
#include "common/PathShorten.h"

#include <gtest/gtest.h>

namespace {

int chars(const QString& s)
{
    return static_cast<int>(s.size());
}

} // namespace

TEST(PathShorten, DropsLeadingFoldersUntilItFits)
{
    const QString path = "/data/logs/2023/file.log";
    struct Case {
        int width;
        QString expected;
    };
    const Case cases[] = {
        {100, path},
        {24, path},
        {23, "/.../logs/2023/file.log"},
        {18, "/.../2023/file.log"},
        {13, "/.../file.log"},
        {12, "file.log"},
        {3, "file.log"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShortenPathToWidth(path, chars, c.width), c.expected) << c.width;
}

TEST(PathShorten, SpecialShapes)
{
    struct Case {
        QString path;
        int width;
        QString expected;
    };
    const Case cases[] = {
        {"/file.log", 3, "file.log"},
        {"file.log", 1, "file.log"},                          // no folder at all: unchanged
        {"C:\\Data\\Logs\\file.log", 5, "C:\\Data\\Logs\\file.log"}, // no "/": unchanged
        {"rel/a/b/file.log", 14, ".../b/file.log"},
        {"//srv/share/x/file.log", 16, "//.../x/file.log"},
        {"/a/b\\c/file.log", 13, "/.../file.log"},            // a backslash is a plain character
        {"", 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShortenPathToWidth(c.path, chars, c.width), c.expected) << c.path.toStdString();
}
