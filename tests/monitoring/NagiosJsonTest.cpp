#include "monitoring/NagiosJson.h"

#include "tests/monitoring/WideReply.h"

#include <gtest/gtest.h>

#include <cstdio>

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

namespace {

// What the whole document, parsed, gives at the path.
TJsonPathValue FromWholeDocument(const std::string& text, std::initializer_list<std::string> names)
{
    TJsonPathValue result;
    const std::optional<TJson> doc = ParseNagiosJson(text);
    result.Valid = doc.has_value();
    if (doc)
        if (const TJson* found = FindJsonPath(*doc, names))
            result.Value = *found;
    return result;
}

} // namespace

// Reading only the member at the path accepts and refuses exactly the texts that the parser does,
// and finds what the parsed document holds there.
TEST(NagiosJsonTest, ThePathReadingAgreesWithTheWholeDocument)
{
    const std::string big(400, '9');
    const std::vector<std::string> texts = {
        R"({"data":{"servicelist":{"web 01":{"PING":2,"HTTP":16}}}})",
        "\xEF\xBB\xBF" R"({"data":{"servicelist":{"web 01":{"PING":2}}}})",
        "\xEF\xBB" R"({"data":1})",
        R"({"data":{"servicelist":{"we\u0062 01":{"PING":4}}}})",
        R"({"d\u0061ta":{"servicelist":{"web\u002001":{"x":"\ud83d\ude00"}}}})",
        R"({"data":{"service":{"plugin_output":"a\"b\\c\/d\b\f\n\r\t\u00e9"}}})",
        R"({"data":{"service":{"plugin_output":"\ud83d"}}})",
        R"({"data":{"service":{"plugin_output":"\ude00"}}})",
        R"({"data":{"service":{"plugin_output":"\ud83d\u0041"}}})",
        R"({"data":{"service":{"plugin_output":"\u12G4"}}})",
        R"({"data":{"service":{"plugin_output":"\x"}}})",
        "{\"data\":{\"service\":{\"plugin_output\":\"tab\there\"}}}",
        std::string("{\"data\":{\"service\":{\"plugin_output\":\"nul\0here\"}}}", 44),
        "{\"data\":{\"service\":{\"plugin_output\":\"TEMP OK - CPU 45 \xC2\xB0" "C \xE2\x82\xAC \xF0\x9F\x98\x80\"}}}",
        "{\"data\":{\"service\":{\"plugin_output\":\"\xC0\x80\"}}}",
        "{\"data\":{\"service\":{\"plugin_output\":\"\xED\xA0\x80\"}}}",
        "{\"data\":{\"service\":{\"plugin_output\":\"\xF4\x90\x80\x80\"}}}",
        "{\"data\":{\"service\":{\"plugin_output\":\"\xE2\x82\"}}}",
        "{\"data\":{\"service\":{\"plugin_output\":\"\xFF\"}}}",
        R"({"data":{"service":{"plugin_output":1e400}}})",
        R"({"data":{"service":{"plugin_output":-1e400}}})",
        R"({"data":{"service":{"plugin_output":1e-400}}})",
        R"({"data":{"service":{"plugin_output":-0.5E+3}}})",
        R"({"data":{"service":{"plugin_output":[9.99e298,0.5e308,1e299,10e299,1.7976931348623157e308]}}})",
        R"({"data":{"service":{"plugin_output":1.8e308}}})",
        R"({"data":{"service":{"plugin_output":1e309}}})",
        R"({"data":{"service":{"plugin_output":[-1e-99999,1e+0299,0.0000001e310]}}})",
        R"({"data":{"service":{"plugin_output":1e99999}}})",
        R"({"data":{"service":{"plugin_output":18446744073709551616}}})",
        R"({"data":{"service":{"plugin_output":-9223372036854775809}}})",
        "{\"data\":{\"service\":{\"plugin_output\":" + big + "}}}",
        "{\"data\":{\"service\":{\"plugin_output\":" + big.substr(0, 308) + "}}}",
        R"({"data":{"service":{"plugin_output":01}}})",
        R"({"data":{"service":{"plugin_output":1.}}})",
        R"({"data":{"service":{"plugin_output":-}}})",
        R"({"data":{"service":{"plugin_output":.5}}})",
        R"({"data":{"service":{"plugin_output":1e}}})",
        R"({"data":{"service":{"plugin_output":+1}}})",
        R"({"data":{"service":{"plugin_output":tru}}})",
        R"({"data":{"service":{"plugin_output":true,}}})",
        R"({"data":{"service":{"plugin_output":[1,2,]}}})",
        R"({"data":{"service":{"plugin_output":null}}} x)",
        std::string("{\"data\":1}\0", 11),
        std::string("{\"data\":1} \0}garbage", 19),
        std::string("{\"data\":1\0}", 12),
        std::string("\0{\"data\":1}", 12),
        // What follows a NUL byte is not read, its brackets not counted either.
        std::string("{\"data\":{\"hostlist\":{\"h\":2}}}\0", 30) + std::string(200, '['),
        std::string("{\"data\":{\"hostlist\":{\"h\":\"a\0", 28) + std::string(200, '[') + "\"}}}",
        " \t\r\n{\"data\" : { \"service\" :{\"plugin_output\" : false } } }\n ",
        R"({"data":{"service":{"plugin_output":"a"}},"data":{"service":{}}})",
        R"({"data":{"service":{"plugin_output":"a","plugin_output":"b"}}})",
        R"({"data":{"service":{"plugin_output":"a"}},"data":{"service":{"plugin_output":"c"}}})",
        R"({"data":{"service":{"plugin_output":{"deep":[{"x":1}]}}}})",
        R"({"data":{"servicelist":{"web 01":{"a":2,"b":-16,"c":-0,"d":true,"e":null,"f":"xé","a":4,"g":123456789012345678}}}})",
        R"({"data":{"servicelist":{"web 01":{"a":1234567890123456789,"b":-1234567890123456789,"c":1.5,"d":1e2}}}})",
        R"({"data":{"servicelist":{"web 01":{"a":18446744073709551615,"b":18446744073709551616}}}})",
        R"({"data":{"servicelist":{"web 01":{"a":[1],"b":{}}}}})",
        // Wider than the few members that are walked: a repeated name keeps its first place.
        R"({"data":{"servicelist":{"web 01":{"s1":1,"s2":2,"s3":3,"s4":4,"s5":5,"s6":6,"s7":7,"s8":8,"s9":9,"s2":20,"s10":10,"s9":90,"s1":[1]}}}})",
        R"({"data":{"servicelist":{"web 01":{"s1":1,"s2":2,"s3":3,"s4":4,"s5":5,"s6":6,"s7":7,"s8":8,"s1":{"x":1,"x":2},"s9":9}},"servicelist":{"web 01":{"s1":"again"}}}})",
        R"({"data":{"service":{"p1":1,"p2":2,"p3":3,"p4":4,"p5":5,"p6":6,"p7":7,"p8":8,"plugin_output":{"a":1,"b":2,"c":3,"d":4,"e":5,"f":6,"g":7,"h":8,"i":9,"a":[10]}}}})",
        R"({"data":{"servicelist":{"web 01":{ }}}})",
        R"({"data":{"service":[{"plugin_output":"in an array"}]}})",
        R"({"x":{"data":{"service":{"plugin_output":"off the path"}}}})",
        R"(["data"])",
        R"("data")",
        R"({"data":{"service":{"plugin_output":"a"}})",
        R"({"data" "x"})",
        R"({data:1})",
        R"({"a":1 "b":2})",
        "",
        "   ",
        "{}",
        "[]",
        "<html></html>",
    };
    for (const std::string& text : texts) {
        // The whole document as the library's own parser reads it (these texts are narrow).
        const TJson library = TJson::parse(text, nullptr, false);
        const std::optional<TJson> whole = ParseNagiosJson(text);
        EXPECT_EQ(whole.has_value(), !library.is_discarded()) << text;
        if (whole && !library.is_discarded()) {
            EXPECT_EQ(whole->dump(), library.dump()) << text;
        }
        for (const auto& path : {std::initializer_list<std::string>{"data", "service", "plugin_output"},
                                 std::initializer_list<std::string>{"data", "servicelist", "web 01"},
                                 std::initializer_list<std::string>{"data"},
                                 std::initializer_list<std::string>{"data", "hostlist"}}) {
            const TJsonPathValue want = FromWholeDocument(text, path);
            const TJsonPathValue got = ParseNagiosJsonPath(text, path);
            EXPECT_EQ(got.Valid, want.Valid) << text;
            EXPECT_EQ(got.Value.has_value(), want.Value.has_value()) << text;
            if (got.Value && want.Value) {
                EXPECT_EQ(*got.Value, *want.Value) << text;
                EXPECT_EQ(got.Value->type(), want.Value->type()) << text;
                if (got.Value->is_object() && want.Value->is_object() && got.Value->size() == want.Value->size()) {
                    auto w = want.Value->begin();
                    for (auto g = got.Value->begin(); g != got.Value->end(); ++g, ++w) {
                        EXPECT_EQ(g.key(), w.key()) << text;
                        EXPECT_EQ(g.value().type(), w.value().type()) << text;
                    }
                }
            }
        }
    }
}

namespace {

// The name of the n-th member of a wide reply's object, as WideReply writes it.
std::string WideName(const char* prefix, std::size_t n)
{
    char digits[16];
    std::snprintf(digits, sizeof digits, "%07zu", n);
    return prefix + std::string(digits);
}

} // namespace

// A reply of one object of very many members is read whole: its members in document order, a
// repeated name in its first place with its last value, both by the whole document and by the
// member at the path. Reading such a reply once took time that grew with the square of its
// members: minutes for these 4 MiB, hours for a reply at the size cap.
TEST(NagiosJsonTest, WideRepliesAreReadInOrder)
{
    struct Case {
        TWideShape shape;
        std::initializer_list<std::string> path;
        const char* prefix;
    };
    const Case cases[] = {
        {TWideShape::ProgramStatus, {"data", "programstatus"}, "key_"},
        {TWideShape::HostList, {"data", "hostlist"}, "host-"},
        {TWideShape::ServiceList, {"data", "servicelist", "web 01"}, "Service "},
    };
    for (const Case& c : cases) {
        std::string reply = WideReply(c.shape, 4 * 1024 * 1024);
        const std::size_t members = WideReplyMembers(reply);
        ASSERT_GT(members, 140000u);
        // The third member given again just before the object closes.
        reply.insert(reply.find("\n    }"), ",\n      \"" + WideName(c.prefix, 3) + "\": 99");

        const std::optional<TJson> doc = ParseNagiosJson(reply);
        ASSERT_TRUE(doc) << c.prefix;
        const TJson* whole = FindJsonPath(*doc, c.path);
        const TJsonPathValue alone = ParseNagiosJsonPath(reply, c.path);
        ASSERT_TRUE(alone.Valid) << c.prefix;
        ASSERT_TRUE(whole && alone.Value) << c.prefix;
        for (const TJson* object : {whole, &*alone.Value}) {
            ASSERT_TRUE(object->is_object()) << c.prefix;
            ASSERT_EQ(object->size(), members) << c.prefix;
            std::size_t n = 0;
            for (const auto& [name, value] : object->items()) {
                ++n;
                const bool last = c.shape == TWideShape::ProgramStatus && n == members;
                if (name != (last ? std::string("version") : WideName(c.prefix, n)))
                    FAIL() << c.prefix << ": member " << n << " is " << name;
                if (n == 3) {
                    EXPECT_EQ(value, 99) << c.prefix;
                }
            }
        }
        EXPECT_EQ(*whole, *alone.Value) << c.prefix;
    }
}
