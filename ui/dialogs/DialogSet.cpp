/*
 * Creates every dialog of the set with the same owner, whose Qt parentage deletes them; the
 * returned struct holds plain pointers and frees nothing.
 */
#include "ui/dialogs/DialogSet.h"

#include "ui/dialogs/AgentCollSet_Form.h"
#include "ui/dialogs/AuxDialogs.h"
#include "ui/dialogs/NagiosDialogs.h"
#include "ui/dialogs/SetupRegionNode_Form.h"
#include "ui/dialogs/Settings_Form.h"

TDialogSet CreateDialogSet(QWidget* owner, TNagiosDialogs& nagiosDialogs, TAgentDialogContext agentContext,
                           TSettingsFormLinks settingsLinks)
{
    // One receiver address dialog serves both the collection settings and the settings dialog, so
    // they share its state. The context and links are moved, each into the single dialog that uses
    // it.
    TReceiverAddr_Form* addrForm = &nagiosDialogs.ReceiverAddrForm();
    TDialogSet set;
    set.SetupRegionNode_Form = new TSetupRegionNode_Form(nagiosDialogs.Network(), owner);
    set.SetupAgentNode_Form = new TSetupAgentNode_Form(nagiosDialogs, std::move(agentContext), owner);
    set.StatusMon_Form = new TStatusMon_Form(owner);
    set.AgentIP_Form = new TAgentIP_Form(owner);
    set.AgentList_Form = new TAgentList_Form(owner);
    set.SetProps_Form = new TSetProps_Form(owner);
    set.AgentCollSet_Form = new TAgentCollSet_Form(addrForm, owner);
    set.Settings_Form = new TSettings_Form(addrForm, &nagiosDialogs.ServerForm(), std::move(settingsLinks), owner);
    return set;
}
