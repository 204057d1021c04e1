/*
 * Checks how log lines are matched against a filter list, how a filter reads as a row, and the XML
 * file that stores the list. One table drives the matching; the file tests either save a list and
 * load it back, or write XML by hand and load that. Loading appends to the list it is given, so
 * tests that check a size or an index start from an empty one. Load and save both answer with an
 * Ok flag and an Error text.
 */
#include "log/LogFilter.h"

#include "tests/log/LogTestFiles.h"
#include "tests/support/TestEnv.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

// Values go in by position: text, active, case, NOT. With the text alone the filter is active,
// ignores case and is not negated.
TLogFilter filter(const QString& text, bool active = true, bool caseSensitive = false, bool isNot = false)
{
    return {text, active, caseSensitive, isNot};
}

// Active filters are joined by OR: one hit lets the line pass. A NOT filter hits when its text is
// not found. An empty list passes all lines, but a list whose filters are all inactive hides them.
TEST(LogFilterTest, MatchTable)
{
    // "Error in module" holds no "abc" but does hold "Err", so the second filter passes it; "error
    // in module" fails both, as "Err" keeps its case.
    const TLogFilterList abcThenErr = {filter("abc"), filter("Err", true, true)};
    const struct {
        const char* name;
        TLogFilterList filters;
        bool on;
        const char* line;
        bool passes;
    } cases[] = {
        {"button up", {filter("zzz")}, false, "anything", true},
        {"empty list", {}, true, "anything", true},
        {"insensitive", abcThenErr, true, "xxABCxx", true},
        {"second filter, case kept", abcThenErr, true, "Error in module", true},
        {"case differs", abcThenErr, true, "error in module", false},
        {"NOT alone passes others", {filter("dbg", true, false, true)}, true, "plain info", true},
        {"NOT alone hides any case", {filter("dbg", true, false, true)}, true, "a DBG line", false},
        {"inactive skipped", {filter("abc", false)}, true, "abc", false},
        {"no active filter hides all", {filter("abc", false), filter("x", false)}, true, "abc x", false},
        {"empty text matches nothing", {filter("")}, true, "abc", false},
        {"empty text NOT matches all", {filter("", true, false, true)}, true, "abc", true},
        {"case sensitive NOT", {filter("Err", true, true, true)}, true, "err", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MatchFilter(c.filters, c.on, c.line), c.passes) << c.name;
}

TEST(LogFilterTest, RowTextAndActiveTest)
{
    EXPECT_EQ(LogFilterRowText(filter("abc")), "abc");
    EXPECT_EQ(LogFilterRowText(filter("abc", true, true, true)), "abc [case] [NOT]");
    EXPECT_EQ(LogFilterRowText(filter("abc", true, false, true)), "abc [NOT]");
    // An empty list counts as not active here, although MatchFilter lets lines pass with it.
    EXPECT_FALSE(AnyFilterActive({}));
    EXPECT_FALSE(AnyFilterActive({filter("a", false)}));
    EXPECT_TRUE(AnyFilterActive({filter("a", false), filter("b")}));
}

QString writeFile(const QString& dir, const QByteArray& text)
{
    return LogTestFiles::writeFresh(dir, "logfltlist_1.xml", text);
}

TEST(LogFilterTest, RoundTripKeepsOrderAndValues)
{
    // The texts hold what a writer or reader could spoil: markup characters and quotes, a
    // non-ASCII letter, a lone blank, a leading tab and trailing blanks.
    const TLogFilterList out = {filter("zeta <&> \"q\""), filter("Alpha", false, true, true),
                                filter("übel", true, false, true), filter(" "), filter("\t two  ")};
    const QString name = TestEnv::freshDir("flt_roundtrip") + "logfltlist_3.xml";
    ASSERT_TRUE(SaveLogFilters(name, out).Ok);
    // The entry already in the list must survive in front of the loaded ones, which shows that
    // loading appends.
    TLogFilterList in = {filter("kept")};
    ASSERT_TRUE(LoadLogFilters(name, in).Ok);
    TLogFilterList expected = {filter("kept")};
    expected.insert(expected.end(), out.begin(), out.end());
    EXPECT_EQ(in, expected);

    // A second XML parser reads the file too, so an error shared by writer and reader would show.
    // The test needs xmllint to be installed: if it cannot start, the wait returns false.
    QProcess lint;
    lint.start("xmllint", {"--noout", name});
    ASSERT_TRUE(lint.waitForFinished(30000));
    EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    EXPECT_TRUE(text.contains("<logfilterlist>"));
    EXPECT_TRUE(text.contains("<logfilter_entry>"));
    EXPECT_TRUE(text.contains("<bActive>0</bActive>"));
}

// Neither a missing file nor an empty name is an error: both load as no filters.
TEST(LogFilterTest, MissingFileGivesNoFilter)
{
    TLogFilterList in;
    EXPECT_TRUE(LoadLogFilters(TestEnv::freshDir("flt_missing") + "none.xml", in).Ok);
    EXPECT_TRUE(LoadLogFilters("", in).Ok);
    EXPECT_TRUE(in.empty());
}

TEST(LogFilterTest, BadValuesKeepTheirInitialValuesAndOtherElementsAreSkipped)
{
    const QString name = writeFile("flt_values",
                                   "<?xml version=\"1.0\"?><logfilterlist>"
                                   "<other><sFilter>skipped</sFilter></other>"
                                   "<logfilter_entry><bNot>7</bNot><bCase>yes</bCase>"
                                   "<sFilter>one</sFilter><bActive>0</bActive></logfilter_entry>"
                                   "<logfilter_entry><sFilter></sFilter><bActive></bActive></logfilter_entry>"
                                   "</logfilterlist>");
    TLogFilterList in;
    ASSERT_TRUE(LoadLogFilters(name, in).Ok);
    ASSERT_EQ(in.size(), 2u);
    // bNot 7 counts as true, "yes" does not convert and leaves bCase false, and 0 switches bActive
    // off. The entry's elements may come in any order.
    EXPECT_EQ(in[0], filter("one", false, false, true));
    // An empty bActive keeps the initial value, which is true.
    EXPECT_EQ(in[1], filter(""));
}

// The one filter is complete before the text breaks off, yet it must not reach the caller's list.
TEST(LogFilterTest, MalformedFileIsReportedAndAddsNothing)
{
    const QString name = writeFile("flt_bad", "<logfilterlist><logfilter_entry><sFilter>a</sFilter>");
    TLogFilterList in;
    const auto result = LoadLogFilters(name, in);
    EXPECT_FALSE(result.Ok);
    EXPECT_TRUE(result.Error.contains("not valid XML"));
    EXPECT_TRUE(in.empty());
}

TEST(LogFilterTest, DeepNestingIsRefusedAtOnce)
{
    // The elements are properly closed, so it is the depth of 200000 that is refused, not the
    // syntax. The good entry after them is not loaded either.
    const QByteArray deep = QByteArray("<logfilterlist>") + QByteArray("<x>").repeated(200000) + QByteArray("</x>").repeated(200000) +
                            "<logfilter_entry><sFilter>a</sFilter></logfilter_entry></logfilterlist>";
    const QString name = writeFile("flt_deep", deep);
    TLogFilterList in;
    const auto result = LoadLogFilters(name, in);
    EXPECT_FALSE(result.Ok);
    EXPECT_TRUE(result.Error.contains("deeper than")) << result.Error.toStdString();
    EXPECT_TRUE(in.empty());
}

TEST(LogFilterTest, CharactersXmlCannotHoldAreLeftOutAndTheSaveIsDone)
{
    const QString name = TestEnv::freshDir("flt_odd") + "logfltlist_1.xml";
    // XML 1.0 allows neither the vertical tab nor U+0002, not even as character references, so
    // only "ab" can be stored.
    ASSERT_TRUE(SaveLogFilters(name, {filter(QString("a\vb") + QChar(0x0002))}).Ok);
    TLogFilterList in;
    ASSERT_TRUE(LoadLogFilters(name, in).Ok);
    ASSERT_EQ(in.size(), 1u);
    EXPECT_EQ(in[0].sFilter, "ab");
}

TEST(LogFilterTest, AnUnwritableFileIsReported)
{
    // The folders "no/such" do not exist, so the file cannot be created.
    const auto result = SaveLogFilters(TestEnv::freshDir("flt_unwritable") + "no/such/x.xml", {filter("a")});
    EXPECT_FALSE(result.Ok);
    EXPECT_FALSE(result.Error.isEmpty());
}

} // namespace
