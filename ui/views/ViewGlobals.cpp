/*
 * Starts the shared window state with no hidden main window and no popup agent.
 */
#include "ui/views/ViewGlobals.h"

bool MainWindowHidden = false;
int32_t PopupAgentIndex = NoPopupAgent;
