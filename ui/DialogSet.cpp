/*
 * Creates the main window's dialogs in one step and returns plain pointers to them. The address
 * form is shared by the collection and settings dialogs, so it has to outlive both of them.
 */
#include "ui/DialogSet.h"

#include "ui/AgentCollSet_Form.h"
#include "ui/AuxDialogs.h"
#include "ui/SetupRegionNode_Form.h"
#include "ui/Settings_Form.h"

TDialogSet CreateDialogSet(QWidget* owner, TReceiverAddr_Form* addrForm, TSetupNagiosSvr_Form* serverForm)
{
    TDialogSet set;
    set.SetupRegionNode_Form = new TSetupRegionNode_Form(owner);
    set.StatusMon_Form = new TStatusMon_Form(owner);
    set.AgentIP_Form = new TAgentIP_Form(owner);
    set.AgentList_Form = new TAgentList_Form(owner);
    set.SetProps_Form = new TSetProps_Form(owner);
    set.AgentCollSet_Form = new TAgentCollSet_Form(addrForm, owner);
    set.Settings_Form = new TSettings_Form(addrForm, serverForm, owner);
    return set;
}
