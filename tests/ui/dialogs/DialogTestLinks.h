#pragma once
// The main window's links of the settings dialog, all wired and doing nothing: for the tests that
// make the dialog set for the other dialogs in it.

#include "ui/dialogs/Settings_Form.h"

inline TSettingsFormLinks QuietSettingsLinks()
{
    TSettingsFormLinks links;
    links.ShowTrayIcon = [](bool) {};
    links.CheckForUpdate = [](int) {};
    links.DownloaderExists = [] { return false; };
    links.ApplyClusterViewSettings = [](int, int, int) {};
    links.SaveNagiosServerFile = [](QString*) { return true; };
    links.ConfirmLogSettings = [] {};
    return links;
}
