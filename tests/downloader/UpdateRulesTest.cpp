// The update's own rules: version comparison, digit groups, the masked build number and where a
// setup program may come from.
#include "downloader/Downloader_Form.h"
#include "downloader/UpdateOrigin.h"
#include "downloader/Versions.h"

#include <gtest/gtest.h>

// The result says which side is newer: 0 for equal, 1 for the first, 2 for the second, and 3 when
// the two cannot be compared.
TEST(UpdateRules, CompareVersions)
{
    struct Case {
        const char* a;
        const char* b;
        int parts;
        int expected;
    };
    // Parts compare as numbers, so 3.1.2 is older than 3.1.10, and only the given count of them
    // matters: .7 against .9 is equal with 3 parts and 2 with 4. Missing parts count as 0, as in
    // 4.1 against 4.1.0.0. Empty text, letters, a minus sign, a lone number without a dot or a
    // count of 0 give 3.
    const Case cases[] = {
        {"3.1.2.0", "3.1.10.0", 3, 2},  {"3.1.2.0", "3.1.2.0", 3, 0},   {"3.2", "", 3, 3},
        {"4.0.0.0", "3.9.9.9", 3, 1},   {"3.1.0.7", "3.1.0.9", 3, 0},   {"3.1.0.7", "3.1.0.9", 4, 2},
        {"3.2", "3.2.1", 3, 2},         {"3.2.x", "3.2.1", 3, 3},       {"7", "6.0", 3, 3},
        {"4.1.0.0", "4.1", 3, 0},       {"4.1.0.1", "4.1.0.0", 0, 3},   {"10.0", "9.99", 3, 1},
        {"4.-1.0", "4.0.0", 3, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CompareVersions(c.a, c.b, c.parts, '.'), c.expected) << c.a << " vs " << c.b;
}

// Groups are counted from the right, so 1234567 becomes 1.234.567 and three digits get no dot. The
// mask replaces what follows the last dot; a text without a dot stays as it is.
TEST(UpdateRules, FormatDigitGroupsAndMaskBuild)
{
    const std::pair<const char*, const char*> groups[] = {
        {"", ""}, {"0", "0"}, {"1234", "1.234"}, {"1234567", "1.234.567"}, {"123", "123"}};
    for (const auto& [in, out] : groups)
        EXPECT_EQ(FormatDigitGroups(in, 3, '.'), out) << in;
    const std::pair<const char*, const char*> masks[] = {{"3.1.2.15", "3.1.2.xxxx"}, {"7", "7"}, {"4.1", "4.xxxx"}};
    for (const auto& [in, out] : masks)
        EXPECT_EQ(TDownloader_Form::MaskBuild(in), out) << in;
}

TEST(UpdateRules, SetupOnlyFromTheUpdateServer)
{
    const QString trusted = "https://upd.example.com/Download/download_orvanta.xml";
    struct Case {
        const char* url;
        bool same;
    };
    const Case cases[] = {
        {"https://upd.example.com/files/setup.sh", true},
        {"https://UPD.example.com:443/files/setup.sh", true},
        {"http://upd.example.com/files/setup.sh", false},
        {"https://other.example.com/setup.sh", false},
        {"https://upd.example.com.evil.net/setup.sh", false},
        {"https://upd.example.com@evil.net/setup.sh", false},
        {"https://user@upd.example.com/setup.sh", false},
        {"https://upd.example.com:8443/setup.sh", false},
        {"ftp://upd.example.com/setup.sh", false},
        {"setup.sh", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SameUpdateOrigin(trusted, c.url), c.same) << c.url;
    // Two equal origins are not enough: without https on the update address, no setup is accepted.
    EXPECT_FALSE(SameUpdateOrigin("http://upd.example.com/x.xml", "http://upd.example.com/setup.sh"));
}

// A plain name has no separator of either kind, no control character such as a line break, and no
// leading dot.
TEST(UpdateRules, PlainFileNames)
{
    const std::pair<const char*, bool> names[] = {
        {"setup.sh", true}, {"orvanta-4.2.run", true}, {"", false},          {".", false},
        {"..", false},      {".profile", false},       {"a/b", false},       {"a\\b", false},
        {"x\ny", false},    {"/etc/passwd", false},
    };
    for (const auto& [name, plain] : names)
        EXPECT_EQ(IsPlainFileName(name), plain) << name;
    // The text after the last slash or backslash is taken first and then has to be a plain name
    // itself; ".profile" and ".." therefore end as an empty string.
    EXPECT_EQ(CleanBaseName("../../home/u/setup.sh"), "setup.sh");
    EXPECT_EQ(CleanBaseName("dir\\setup.sh"), "setup.sh");
    EXPECT_EQ(CleanBaseName("/home/u/.profile"), "");
    EXPECT_EQ(CleanBaseName("dir/.."), "");
}
