#include "monitoring/NagiosJson.h"

#include <gtest/gtest.h>

TEST(NagiosJsonTest, WalksMemberNamesWithDots)
{
    const auto doc = ParseNagiosJson(R"({"data":{"servicelist":{"web01.example.org":{"HTTP":2},"web01":{"x":1}}}})");
    ASSERT_TRUE(doc);
    const TJson* host = FindJsonPath(*doc, {"data", "servicelist", "web01.example.org"});
    ASSERT_NE(host, nullptr);
    ASSERT_TRUE(host->is_object());
    EXPECT_EQ((*host)["HTTP"], 2);
    EXPECT_EQ(FindJsonPath(*doc, {"data", "servicelist", "web01", "example.org"}), nullptr);
    EXPECT_EQ(FindJsonPath(*doc, {"data", "servicelist", "web01", "x", "deeper"}), nullptr);
    EXPECT_EQ(FindJsonPath(*doc, {"data", "hostlist"}), nullptr);
    EXPECT_EQ(JsonPathText({"data", "servicelist", "web 01"}), "data.servicelist.web 01");
}

TEST(NagiosJsonTest, KeepsDocumentOrder)
{
    const auto doc = ParseNagiosJson(R"({"z":1,"a":2,"m":3})");
    ASSERT_TRUE(doc);
    std::string order;
    for (const auto& [name, value] : doc->items())
        order += name;
    EXPECT_EQ(order, "zam");
}

TEST(NagiosJsonTest, RejectsNonJsonWithoutThrowing)
{
    EXPECT_FALSE(ParseNagiosJson("<html></html>"));
    EXPECT_FALSE(ParseNagiosJson("{\"a\":"));
    EXPECT_FALSE(ParseNagiosJson(""));
}

TEST(NagiosJsonTest, PlainValuesAsText)
{
    const auto doc = ParseNagiosJson(R"({"s":"4.4.6","n":12,"b":true,"o":{},"a":[],"z":null})");
    ASSERT_TRUE(doc);
    EXPECT_EQ(JsonValueText((*doc)["s"]), QString("4.4.6"));
    EXPECT_EQ(JsonValueText((*doc)["n"]), QString("12"));
    EXPECT_EQ(JsonValueText((*doc)["b"]), QString("true"));
    EXPECT_FALSE(JsonValueText((*doc)["o"]));
    EXPECT_FALSE(JsonValueText((*doc)["a"]));
    EXPECT_FALSE(JsonValueText((*doc)["z"]));
}

namespace {

// A reply whose member is nested depth arrays deep; brackets inside a text do not nest.
std::string Nested(int depth)
{
    return R"({"t":"[[[[{{{{","data":{"v":)" + std::string(static_cast<size_t>(depth), '[') +
           std::string(static_cast<size_t>(depth), ']') + "}}";
}

} // namespace

TEST(NagiosJsonTest, NestingBeyondTheLimitIsNoJson)
{
    struct Case {
        int depth;
        bool valid;
    };
    // The member sits two objects down, so the limit leaves room for MaxNagiosJsonDepth - 2 arrays.
    for (const Case c : {Case{MaxNagiosJsonDepth - 2, true}, Case{MaxNagiosJsonDepth - 1, false}, Case{200000, false}}) {
        const std::string text = Nested(c.depth);
        EXPECT_EQ(ParseNagiosJson(text).has_value(), c.valid) << c.depth;
        const TJsonPathValue v = ParseNagiosJsonPath(text, {"data", "v"});
        EXPECT_EQ(v.Valid, c.valid) << c.depth;
        EXPECT_EQ(v.Value.has_value(), c.valid) << c.depth;
    }
}
