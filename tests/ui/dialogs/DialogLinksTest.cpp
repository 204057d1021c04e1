// The dialogs made with the main window take its links at their creation: one that was not wired
// stops the creation with its name, instead of a button that later silently does nothing.
#include "model/NetworkState.h"
#include "ui/dialogs/DialogSet.h"
#include "ui/dialogs/NagiosDialogs.h"
#include "tests/ui/dialogs/DialogTestLinks.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// A complete set of links that do nothing. Each case starts from it and takes one link away, so
// only that one can be the cause of the refusal.
struct TLinks {
    TAgentDialogContext Agent;
    TSettingsFormLinks Settings = QuietSettingsLinks();

    TLinks()
    {
        Agent.MapAppPresent = [] { return false; };
        Agent.StartMapApp = [] {};
    }
};

TEST(DialogLinksTest, EveryLinkIsRequiredWhenTheDialogsAreMade)
{
    // The name does double duty: it labels the case and must also appear in the exception's text.
    // A renamed link has to be renamed here too.
    const std::vector<std::pair<const char*, std::function<void(TLinks&)>>> cases = {
        {"MapAppPresent", [](TLinks& l) { l.Agent.MapAppPresent = nullptr; }},
        {"StartMapApp", [](TLinks& l) { l.Agent.StartMapApp = nullptr; }},
        {"ShowTrayIcon", [](TLinks& l) { l.Settings.ShowTrayIcon = nullptr; }},
        {"CheckForUpdate", [](TLinks& l) { l.Settings.CheckForUpdate = nullptr; }},
        {"DownloaderExists", [](TLinks& l) { l.Settings.DownloaderExists = nullptr; }},
        {"ApplyClusterViewSettings", [](TLinks& l) { l.Settings.ApplyClusterViewSettings = nullptr; }},
        {"SaveNagiosServerFile", [](TLinks& l) { l.Settings.SaveNagiosServerFile = nullptr; }},
        {"ConfirmLogSettings", [](TLinks& l) { l.Settings.ConfirmLogSettings = nullptr; }},
    };
    TNetworkState network;
    TNagiosDialogs dialogs(network, nullptr);
    {
        // The complete set is tried first. If it were refused, the refusals below would prove
        // nothing.
        QWidget owner;
        TLinks all;
        EXPECT_NO_THROW(CreateDialogSet(&owner, dialogs, all.Agent, all.Settings));
    }
    for (const auto& [name, drop] : cases) {
        // Owner and links are new for each case, so no dialog or dropped link is carried over.
        QWidget owner;
        TLinks links;
        drop(links);
        try {
            CreateDialogSet(&owner, dialogs, links.Agent, links.Settings);
            // Reached only when nothing was thrown. ADD_FAILURE does not end the test, so the
            // remaining links are still tried.
            ADD_FAILURE() << name << " missing was accepted";
        } catch (const std::invalid_argument& e) {
            // Only std::invalid_argument is caught; an exception of another type leaves the loop
            // and fails the test.
            EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
        }
    }
}

} // namespace
