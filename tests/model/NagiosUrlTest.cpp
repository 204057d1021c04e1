/*
 * Checks the functions that turn a configured Nagios address into a base URL, build the status
 * queries on it and shorten a URL for the log. The query builders take the normalised base, which
 * ends in a slash, and append cgi-bin to it directly.
 */
#include "model/NagiosUrl.h"

#include <gtest/gtest.h>

struct UrlCase {
    const char* in;
    const char* out;
};

void PrintTo(const UrlCase& c, std::ostream* os)
{
    *os << '"' << c.in << '"';
}

class NormalizeUrlTest : public ::testing::TestWithParam<UrlCase> {};

TEST_P(NormalizeUrlTest, Normalises)
{
    EXPECT_EQ(NormalizeNagiosBaseUrl(GetParam().in), QString(GetParam().out));
}

INSTANTIATE_TEST_SUITE_P(Table, NormalizeUrlTest,
    ::testing::Values(UrlCase{"", ""},
                      UrlCase{"nagios.local/nagios", "http://nagios.local/nagios/"},
                      UrlCase{"http://n/nagios/", "http://n/nagios/"},
                      UrlCase{"https://n/nagios", "https://n/nagios/"},
                      UrlCase{"HTTP://n/nagios/", "http://HTTP://n/nagios/"},
                      UrlCase{"/", "http:///"}));

TEST(NagiosQueryTest, EncodesEveryCharacterThatChangesTheQuery)
{
    EXPECT_EQ(EncodeNagiosQueryValue("web 01"), "web+01");
    EXPECT_EQ(EncodeNagiosQueryValue("Disk /var"), "Disk+/var");
    EXPECT_EQ(EncodeNagiosQueryValue("a&b"), "a%26b");
    EXPECT_EQ(EncodeNagiosQueryValue("c+d"), "c%2Bd");
    // The percent sign is encoded too, as %25; left alone, it would read as the start of an
    // escape.
    EXPECT_EQ(EncodeNagiosQueryValue("x#y%z=w?v"), "x%23y%25z%3Dw%3Fv");
    EXPECT_EQ(EncodeNagiosQueryValue("x&query=hostlist"), "x%26query%3Dhostlist");
    EXPECT_EQ(EncodeNagiosQueryValue(QString::fromUtf8("Temp °C")), "Temp+%C2%B0C");
    EXPECT_EQ(EncodeNagiosQueryValue("web01.example.org"), "web01.example.org");
}

TEST(NagiosQueryTest, BuildsTheStatusCgiQueries)
{
    const QString base = NormalizeNagiosBaseUrl("nagios.local");
    EXPECT_EQ(NagiosProgramStatusUrl(base), "http://nagios.local/cgi-bin/statusjson.cgi?query=programstatus");
    EXPECT_EQ(NagiosHostListUrl(base), "http://nagios.local/cgi-bin/statusjson.cgi?query=hostlist");
    EXPECT_EQ(NagiosServiceListUrl(base, "web 01"),
              "http://nagios.local/cgi-bin/statusjson.cgi?query=servicelist&hostname=web+01");
    EXPECT_EQ(NagiosServiceUrl(base, "h 1", "Current Load"),
              "http://nagios.local/cgi-bin/statusjson.cgi?query=service&hostname=h+1&servicedescription=Current+Load");
}

TEST(NagiosQueryTest, LogTextHasNoPassword)
{
    EXPECT_EQ(NagiosUrlForLog("http://admin:pw@n/nagios/x?y=a@b"), "http://n/nagios/x?y=a@b");
    EXPECT_EQ(NagiosUrlForLog("https://u@n:8080/"), "https://n:8080/");
    // An @ counts as the end of a login only before the first slash of the path; in the query it
    // is plain text and stays.
    EXPECT_EQ(NagiosUrlForLog("http://n/nagios/?q=a@b"), "http://n/nagios/?q=a@b");
    EXPECT_EQ(NagiosUrlForLog("u:p@n/x"), "n/x");
    EXPECT_EQ(NagiosUrlForLog(""), "");
}
