#pragma once
// Window-level state that the status views, the site views and the main window share. Window
// thread only.

#include <cstdint>

// A cluster status or site window has hidden the main window; the main window clears it when it
// is first shown.
extern bool MainWindowHidden;
// The index of the agent on which the status popup acts, NoPopupAgent when none: looked up in the
// registry's index when the popup's command runs, so an agent deleted meanwhile is not found.
inline constexpr int32_t NoPopupAgent = -1;
extern int32_t PopupAgentIndex;
