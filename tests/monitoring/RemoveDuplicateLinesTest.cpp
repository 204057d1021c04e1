#include "monitoring/RemoveDuplicateLines.h"

#include "monitoring/NagiosJson.h"
#include "tests/monitoring/FakeStatusServer.h"

#include <gtest/gtest.h>

struct DupCase {
    std::string in;
    std::string out;
};

void PrintTo(const DupCase& c, std::ostream* os)
{
    *os << ::testing::PrintToString(c.in);
}

class RemoveDuplicateLinesTest : public ::testing::TestWithParam<DupCase> {};

TEST_P(RemoveDuplicateLinesTest, KeepsFirstOccurrences)
{
    EXPECT_EQ(RemoveDuplicateLines(GetParam().in), GetParam().out);
}

INSTANTIATE_TEST_SUITE_P(Table, RemoveDuplicateLinesTest,
    ::testing::Values(DupCase{"", ""},
                      DupCase{"a", "a\r\n"},
                      DupCase{"a\r\n", "a\r\n"},
                      DupCase{"a\nb\rc\r\nd", "a\r\nb\r\nc\r\nd\r\n"},
                      DupCase{"Line\nline\nLINE\nother\nline", "Line\r\nother\r\n"},
                      DupCase{"x\r\n\r\ny\r\n\r\n", "x\r\n\r\ny\r\n"},
                      DupCase{"x\n\ny", "x\r\n\r\ny\r\n"},
                      DupCase{"abcdefghiJ\nabcdefghij\nabcdefghik\nABCDEFGHIJKLMNOPQ\nabcdefghijklmnopq",
                              "abcdefghiJ\r\nabcdefghik\r\nABCDEFGHIJKLMNOPQ\r\n"},
                      DupCase{"[\n{\n@\n`\n\\\n|\n^\n~", "[\r\n{\r\n@\r\n`\r\n\\\r\n|\r\n^\r\n~\r\n"},
                      DupCase{"\xC3\x84rger \xC3\xBC\n\xC3\xA4RGER \xC3\x9C\nK\n\xE2\x84\xAA", "\xC3\x84rger \xC3\xBC\r\nK\r\n"},
                      DupCase{"caf\xC3\xA9\ncaf\xC3\x89\ncafe", "caf\xC3\xA9\r\ncafe\r\n"}));

TEST(RemoveDuplicateLinesFixtureTest, RealServiceRepliesStillParseTheSame)
{
    for (const char* name : {"service_web_01_Current_Load.json", "service_mail01_Mail_Queue.json",
                             "service_db01_Backup_Age.json", "service_db01_Temperature.json"}) {
        const std::string raw = TFakeStatusServer::Fixture(name);
        const auto before = ParseNagiosJson(raw);
        const auto after = ParseNagiosJson(RemoveDuplicateLines(raw));
        ASSERT_TRUE(before && after) << name;
        EXPECT_EQ(*before, *after) << name;
    }
}
