// The views' links to the main window are checked once, when the views are made: a wiring that
// leaves one out ends the program there, not at the first click that needs it.
#include "tests/ui/views/ViewsTestSupport.h"

#include <gtest/gtest.h>

namespace {

using TClearLink = void (*)(TConsoleViewLinks&);

struct TMissingLink {
    const char* name;
    TClearLink clear;
};

class ConsoleViewsLinks : public ::testing::TestWithParam<TMissingLink> {};

TEST_P(ConsoleViewsLinks, AMissingRequiredLinkEndsTheProgramAtConstruction)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TViewModel m;
    TConsoleViewLinks links = m.Links();
    GetParam().clear(links);
    EXPECT_DEATH(TConsoleViews(*m.Registry, m.Tree, m.Settings, &m.Main, links), "a required link is not set");
}

INSTANTIATE_TEST_SUITE_P(
    EachRequiredLink, ConsoleViewsLinks,
    ::testing::Values(TMissingLink{"SiteMarker", [](TConsoleViewLinks& l) { l.UpdateSiteViewMarker = nullptr; }},
                      TMissingLink{"StatusMarker", [](TConsoleViewLinks& l) { l.UpdateStatusViewMarker = nullptr; }},
                      TMissingLink{"EditAgent", [](TConsoleViewLinks& l) { l.EditAgent = nullptr; }},
                      TMissingLink{"Reveal", [](TConsoleViewLinks& l) { l.RevealAgentNode = nullptr; }},
                      TMissingLink{"ShowError", [](TConsoleViewLinks& l) { l.ShowError = nullptr; }},
                      TMissingLink{"ResetButton", [](TConsoleViewLinks& l) { l.ResetButton = nullptr; }}),
    [](const auto& info) { return std::string(info.param.name); });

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
