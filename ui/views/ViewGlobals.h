#pragma once
// Window-level state that the status views, the site views and the main window share. Window
// thread only.

struct TAgentEntry;

// A cluster status or site window has hidden the main window; the main window clears it when it
// is first shown.
extern bool MainWindowHidden;
// The agent on which the status popup acts. Compared by address against AgentList before use,
// never dereferenced unlooked-up: the agent may have been deleted meanwhile.
extern TAgentEntry* PopupAgentEntry;
