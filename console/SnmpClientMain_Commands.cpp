// The main window's commands on the whole network: the tree's menu entries, import and export of
// agent lists, compact mode.
#include "console/SnmpClientMain_Form.h"

void TSnmpClientMain_Form::TreeMenuCommand(TTreeMenuCommand /*command*/)
{
    // Placeholder: the handlers are being written.
}
