#pragma once
// The console's dialogs, each created once when the main window is made and kept for the run:
// callers fill a dialog's public record, show it through the dialog seam and read it back after
// OK. The main window owns them (as its Qt children); everything else borrows them.

#include "ui/dialogs/SetupAgentNode_Form.h"
#include "ui/dialogs/Settings_Form.h"

class QWidget;
class TNagiosDialogs;
class TAgentIP_Form;
class TAgentList_Form;
class TSetProps_Form;
class TSetupRegionNode_Form;
class TStatusMon_Form;
class TAgentCollSet_Form;
class TReceiverAddr_Form;
class TSetupNagiosSvr_Form;

struct TDialogSet {
    TSetupRegionNode_Form* SetupRegionNode_Form = nullptr;
    TSetupAgentNode_Form* SetupAgentNode_Form = nullptr;
    TStatusMon_Form* StatusMon_Form = nullptr;
    TAgentIP_Form* AgentIP_Form = nullptr;
    TAgentList_Form* AgentList_Form = nullptr;
    TSetProps_Form* SetProps_Form = nullptr;
    TAgentCollSet_Form* AgentCollSet_Form = nullptr;
    TSettings_Form* Settings_Form = nullptr;
};

// The Nagios dialogs (with the receiver address dialog) are borrowed; they outlive these. The
// context and the links are the main window's, handed to the agent and the settings dialog.
TDialogSet CreateDialogSet(QWidget* owner, TNagiosDialogs& nagiosDialogs, TAgentDialogContext agentContext,
                           TSettingsFormLinks settingsLinks);
