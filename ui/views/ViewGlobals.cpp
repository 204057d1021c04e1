#include "ui/views/ViewGlobals.h"

bool MainWindowHidden = false;
TAgentEntry* PopupAgentEntry = nullptr;
