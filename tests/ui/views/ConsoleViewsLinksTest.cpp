// The views' links to the main window are checked once, when the views are made: a wiring that
// leaves one out fails there, naming the link, not at the first click that needs it.
#include "tests/ui/views/ViewsTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using TClearLink = void (*)(TConsoleViewLinks&);

// One required link: the suffix of the test's name, a part of the expected message, and a function
// that empties the link. The name may hold only letters, digits and underscores, as GoogleTest
// asks of parameter names.
struct TMissingLink {
    const char* name;
    const char* text; // in the message
    TClearLink clear;
};

class ConsoleViewsLinks : public ::testing::TestWithParam<TMissingLink> {};

TEST_P(ConsoleViewsLinks, AMissingRequiredLinkFailsTheConstructionNamingIt)
{
    TViewModel m;
    // The links start complete and lose exactly one, so the exception can only be about that one.
    TConsoleViewLinks links = m.Links();
    GetParam().clear(links);
    try {
        TConsoleViews views(*m.Registry, m.Tree, m.Settings, &m.Main, links);
        // Reached only when the constructor returned normally; without this line a missing check
        // would let the test pass.
        ADD_FAILURE() << "made without its " << GetParam().name << " link";
    } catch (const std::invalid_argument& error) {
        EXPECT_THAT(error.what(), ::testing::HasSubstr(GetParam().text));
    }
}

// The lambdas capture nothing, which lets them convert to the plain function pointer of
// TClearLink. A new required link needs its own row here.
INSTANTIATE_TEST_SUITE_P(
    EachRequiredLink, ConsoleViewsLinks,
    ::testing::Values(TMissingLink{"SiteMarker", "site view mark", [](TConsoleViewLinks& l) { l.UpdateSiteViewMarker = nullptr; }},
                      TMissingLink{"StatusMarker", "status view mark", [](TConsoleViewLinks& l) { l.UpdateStatusViewMarker = nullptr; }},
                      TMissingLink{"EditAgent", "agent edit", [](TConsoleViewLinks& l) { l.EditAgent = nullptr; }},
                      TMissingLink{"Reveal", "node reveal", [](TConsoleViewLinks& l) { l.RevealAgentNode = nullptr; }},
                      TMissingLink{"ShowError", "error box", [](TConsoleViewLinks& l) { l.ShowError = nullptr; }},
                      TMissingLink{"ResetButton", "button reset", [](TConsoleViewLinks& l) { l.ResetButton = nullptr; }}),
    [](const auto& info) { return std::string(info.param.name); });

// This link may be left empty, unlike those in the table: construction succeeds and WorkArea()
// gives a non-empty area other than the fixture's.
TEST(ConsoleViewsLinksOptional, WithoutAWorkAreaTheViewsUseTheScreensOwn)
{
    TViewModel m;
    TConsoleViewLinks links = m.Links();
    links.OptionalWorkArea = nullptr;
    TConsoleViews views(*m.Registry, m.Tree, m.Settings, &m.Main, links);
    EXPECT_FALSE(views.WorkArea().isEmpty());
    EXPECT_NE(views.WorkArea(), m.Work);
}

} // namespace
