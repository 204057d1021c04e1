// The main window's side of the agent tree's editing commands: what they work on, and the saves
// they order.
#include "console/SnmpClientMain_Form.h"

#include "common/LogMessage.h"
#include "model/AgentRegistry.h"
#include "ui/tree/AgentTree_Frame.h"
#include "ui/views/ConsoleViews.h"
#include "ui/dialogs/NagiosDialogs.h"

TAgentRegistry& TSnmpClientMain_Form::EditRegistry()
{
    return Registry();
}

TConsoleViews& TSnmpClientMain_Form::EditViews()
{
    return *m_views;
}

const TDialogSet& TSnmpClientMain_Form::EditDialogs()
{
    return m_dialogSet;
}

TNagiosDialogs& TSnmpClientMain_Form::EditNagiosDialogs()
{
    return *m_nagiosDialogs;
}

void TSnmpClientMain_Form::ShowEditWait(bool show)
{
    if (show)
        ShowWaitForm();
    else
        HideWaitForm();
}

void TSnmpClientMain_Form::SaveAgentListAndSettings()
{
    ShowWaitForm();
    QString listError;
    const bool listSaved = m_session->SaveAgentList(Settings().General.AgentListFn, &listError);
    QString settingsError;
    const bool settingsSaved = SaveSettingsFile(&settingsError);
    HideWaitForm();
    // Both are tried: one file that cannot be written must not keep the other from being saved.
    QString failed;
    if (!listSaved)
        failed = QStringLiteral("The agent list could not be saved: ") + listError;
    if (!settingsSaved)
        failed += (failed.isEmpty() ? QString() : QStringLiteral("\n")) + QStringLiteral("The settings could not be saved: ") + settingsError;
    if (!failed.isEmpty()) {
        LogMessage(failed, LOG_ERROR);
        ShowError(APP_TITLE, failed);
    }
}

void TSnmpClientMain_Form::ReleaseClusterViews(TClusterEntry& cluster)
{
    m_views->ReleaseClusterViews(cluster);
}

void TSnmpClientMain_Form::WireTreeEditing()
{
    // A site tile's configuration button edits its agent in the tree.
    m_views->OnEditAgent = [this](TVeskAgent* agent) { m_treeFrame->EditAgent(agent); };
}
