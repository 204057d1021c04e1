/*
 * Defines two globals that start out false and null.
 */
#include "ui/ViewGlobals.h"

bool MainWindowHidden = false;
TAgentEntry* PopupAgentEntry = nullptr;
