// The main window's commands on the whole network: its actions in the tree's menus and title bar,
// import and export of agent lists, the help index's key, compact mode.
#include "console/SnmpClientMain_Form.h"

#include "common/AppEnv.h"
#include "common/CommonDefs.h"
#include "common/LogMessage.h"
#include "model/NetworkState.h"
#include "common/MonitorGeometry.h"
#include "session/AgentListBackup.h"
#include "console/Status_Frame.h"
#include "controls/DialogSeam.h"
#include "model/AgentRegistry.h"
#include "model/AgentTree.h"
#include "platform/AtomicFile.h"
#include "platform/TickCount.h"
#include "ui/tree/AgentTreeModel.h"
#include "ui/tree/AgentTreeActions.h"
#include "ui/tree/AgentTree_Frame.h"
#include "ui/NamedAction.h"
#include "ui/views/ConsoleViews.h"
#include "ui/dialogs/SetupAgentNode_Form.h"
#include "ui/views/StaticSiteView_Form.h"
#include "ui/views/TreeViewCommands.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeySequence>
#include <QLabel>
#include <QToolButton>
#include <QTreeView>

#include <functional>
#include <map>

namespace {

const QString COMPACT_WINDOW_KEY = QStringLiteral("veskager_console_main_min");
constexpr int COMPACT_WIDTH = 850;
constexpr int FULL_MIN_HEIGHT = 200;

QString TickText()
{
    // 64 bits: a 32-bit count wraps after 49.7 days and would give an earlier file's name again.
    return QString::number(Platform::TickCountMs());
}

// The whole file, or nothing when it cannot be read.
std::optional<QByteArray> ReadWholeFile(const QString& path, QString* why)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *why = file.errorString();
        return std::nullopt;
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        *why = file.errorString();
        return std::nullopt;
    }
    return bytes;
}

bool SameFile(const QString& a, const QString& b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

} // namespace

bool TSnmpClientMain_Form::ConfirmNetworkWide(const QString& text)
{
    // Only a question about the whole network: a region's own subtree is changed at once.
    const TAgentTreeNode* focused = m_tree->Focused();
    if (!focused || focused->Data.Kind != nkNetwork)
        return true;
    return m_dialogs.Confirm(this, APP_TITLE, text);
}

template <typename Work>
void TSnmpClientMain_Form::WithWaitForm(Work&& work)
{
    ShowWaitForm();
    try {
        work();
    } catch (...) {
        HideWaitForm();
        throw;
    }
    HideWaitForm();
}

TAgentTreeWindowActions TSnmpClientMain_Form::CreateTreeActions()
{
    // Each command's slot by its handler's name; the title bar's and the side menu's view buttons
    // have the view commands' own handlers.
    const std::map<QString, std::function<void()>> handlers = {
        {QStringLiteral("Import1Click"), [this] { Import1Click(); }},
        {QStringLiteral("Export1Click"), [this] { Export1Click(); }},
        {QStringLiteral("pmiRegionAddSiteViewClick"), [this] { pmiRegionAddSiteViewClick(); }},
        {QStringLiteral("pmiRegionRemoveSiteViewClick"), [this] { pmiRegionRemoveSiteViewClick(); }},
        {QStringLiteral("pmiRegionAddStatusViewClick"), [this] { pmiRegionAddStatusViewClick(); }},
        {QStringLiteral("pmiRegionRemoveStatusViewClick"), [this] { pmiRegionRemoveStatusViewClick(); }},
        {QStringLiteral("pmiClusterAddSiteViewClick"), [this] { pmiClusterAddSiteViewClick(); }},
        {QStringLiteral("pmiClusterRemoveSiteViewClick"), [this] { pmiClusterRemoveSiteViewClick(); }},
        {QStringLiteral("pmiClusterAddStatusViewClick"), [this] { pmiClusterAddStatusViewClick(); }},
        {QStringLiteral("pmiClusterRemoveStatusViewClick"), [this] { pmiClusterRemoveStatusViewClick(); }},
        {QStringLiteral("pmiAgentAddStatusViewClick"), [this] { pmiAgentAddStatusViewClick(); }},
        {QStringLiteral("pmiAgentRemoveStatusViewClick"), [this] { pmiAgentRemoveStatusViewClick(); }},
        {QStringLiteral("Cluster_TBClick"), [this] { m_views->Commands().Cluster_TBClick(); }},
        {QStringLiteral("SiteView_TBClick"), [this] { m_views->Commands().SiteView_TBClick(); }},
        {QStringLiteral("StatViewAdd_TBClick"), [this] { m_views->Commands().StatViewAdd_TBClick(); }},
        {QStringLiteral("SiteViewAdd_TBClick"), [this] { m_views->Commands().SiteViewAdd_TBClick(); }},
        {QStringLiteral("ShowHelpIndex"), [this] { ShowHelpIndex(); }},
    };
    TAgentTreeWindowActions actions;
    for (const TAgentTreeWindowAction& member : AgentTreeWindowActionList) {
        const QString handler = QString::fromLatin1(member.Handler);
        actions.*member.Member = MakeNamedAction(this, handler, QString::fromLatin1(member.Text), handlers.at(handler));
    }
    // F1 opens the help wherever the window's focus is, as the tree's help button does.
    actions.ShowHelpIndex->setShortcut(QKeySequence(Qt::Key_F1));
    actions.ShowHelpIndex->setShortcutContext(Qt::WindowShortcut);
    addAction(actions.ShowHelpIndex);
    return actions;
}

void TSnmpClientMain_Form::pmiRegionAddSiteViewClick()
{
    if (ConfirmNetworkWide(QStringLiteral("Add SiteView to all Regions and Clusters?")))
        WithWaitForm([this] { m_views->Commands().AddFocusedToSiteView(); });
}

void TSnmpClientMain_Form::pmiRegionRemoveSiteViewClick()
{
    if (ConfirmNetworkWide(QStringLiteral("Remove SiteView from all Regions and Clusters?")))
        WithWaitForm([this] { m_views->Commands().RemoveFocusedFromSiteView(); });
}

// The status-view commands cover the focused node's agents whatever its kind, so the region's
// and the cluster's entries differ only in their question.
void TSnmpClientMain_Form::pmiRegionAddStatusViewClick()
{
    if (ConfirmNetworkWide(QStringLiteral("Add StatusView to all Regions and Clusters?")))
        WithWaitForm([this] { m_views->Commands().AddFocusedToStatusView(); });
}

void TSnmpClientMain_Form::pmiRegionRemoveStatusViewClick()
{
    if (ConfirmNetworkWide(QStringLiteral("Remove StatusView from all Regions and Clusters?")))
        WithWaitForm([this] { m_views->Commands().RemoveFocusedFromStatusView(); });
}

void TSnmpClientMain_Form::pmiClusterAddStatusViewClick()
{
    WithWaitForm([this] { m_views->Commands().AddFocusedToStatusView(); });
}

void TSnmpClientMain_Form::pmiClusterRemoveStatusViewClick()
{
    WithWaitForm([this] { m_views->Commands().RemoveFocusedFromStatusView(); });
}

// A cluster's or an agent's site view entries: no question and no wait window.
void TSnmpClientMain_Form::pmiClusterAddSiteViewClick()
{
    m_views->Commands().AddFocusedToSiteView();
}

void TSnmpClientMain_Form::pmiClusterRemoveSiteViewClick()
{
    m_views->Commands().RemoveFocusedFromSiteView();
}

void TSnmpClientMain_Form::pmiAgentAddStatusViewClick()
{
    m_views->Commands().AddFocusedAgentToStatusView();
}

void TSnmpClientMain_Form::pmiAgentRemoveStatusViewClick()
{
    m_views->Commands().RemoveFocusedAgentFromStatusView();
}

void TSnmpClientMain_Form::GoToAgent(TVeskAgent* agent)
{
    m_views->GoToAgent(agent);
}

void TSnmpClientMain_Form::ShowSetupAgentDialog()
{
    // Shown for the agent the dialog was last filled for, and only while that agent is still in
    // the list: a deleted one would be edited through a stale address.
    TSetupAgentNode_Form* form = m_dialogSet.SetupAgentNode_Form;
    if (!form || form->isVisible())
        return;
    const TAgentEntryRef entry = Registry().FindAgentEntry(form->Agent);
    if (!entry || !entry->Agent) {
        LogMessage(QStringLiteral("agent dialog not shown: its agent is no longer in the list"), LOG_WARNING);
        return;
    }
    form->Execute(*entry, m_tree->FindAgentNode(entry.get()), form->StartPage);
}

// Files.

QString TSnmpClientMain_Form::ChooseFile(bool save, const QString& directory, const QString& proposed)
{
    QFileDialog dialog(this);
    dialog.setObjectName(save ? QStringLiteral("SaveDialog1") : QStringLiteral("OpenDialog1"));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setNameFilters({QStringLiteral("XML (*.xml)"), QStringLiteral("All (*)")});
    dialog.setDirectory(directory);
    if (save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setDefaultSuffix(QStringLiteral("xml"));
        dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
        if (!proposed.isEmpty())
            dialog.selectFile(proposed);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    if (ctl::DialogSeam::exec(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

void TSnmpClientMain_Form::Export1Click()
{
    const QString dir = Setup().Paths.AgentListsDir;
    const QString proposed = FreshFileName(dir + TickText(), QStringLiteral("_AgentList.xml"));
    const QString file = ChooseFile(true, dir, proposed);
    if (file.isEmpty())
        return;
    QString reason;
    bool saved = false;
    WithWaitForm([&] { saved = m_session->SaveAgentList(file, &reason); });
    if (!saved)
        ShowError(APP_TITLE, QStringLiteral("The agent list could not be saved: ") + reason);
}

void TSnmpClientMain_Form::Import1Click()
{
    if (!m_dialogs.Confirm(this, APP_TITLE, QStringLiteral("Loading a complete new Agent List! Are you sure?")))
        return;
    const QString chosen = ChooseFile(false, Setup().Paths.DataDir, QString());
    if (chosen.isEmpty())
        return;
    const QString live = Settings().General.AgentListFn;
    const QString caption = APP_TITLE;

    // The chosen file is read once and checked before anything changes; the text checked is the
    // text copied, so a file changed meanwhile cannot slip in.
    QString why;
    const std::optional<QByteArray> imported = ReadWholeFile(chosen, &why);
    if (!imported || !TAgentListFile::CheckAgentListText(*imported, &why)) {
        LogMessage(QStringLiteral("Import Agentlist refused, the network is unchanged: %1: %2").arg(chosen, why), LOG_ERROR);
        ShowError(caption, QStringLiteral("Import Agentlist - General Error"));
        return;
    }

    std::optional<QByteArray> previous;
    if (QFileInfo::exists(live)) {
        previous = ReadWholeFile(live, &why);
        const QString copy = FreshFileName(Setup().Paths.AgentListsDir + TickText(), QStringLiteral("_agentlist.xml"));
        if (!previous || !Platform::WriteFileAtomically(copy, *previous)) {
            LogMessage(QStringLiteral("Import Agentlist: the current agent list could not be copied to ") + copy, LOG_ERROR);
            ShowError(caption, QStringLiteral("Import Agentlist - current AgentList could not be saved!"));
            return;
        }
        LogMessage(QStringLiteral("Import Agentlist: the current agent list is kept as ") + copy, LOG_SYS);
        if (!SameFile(chosen, live) && !Platform::WriteFileAtomically(live, *imported)) {
            ShowError(caption, QStringLiteral("Import Agentlist - AgentList could not be copied!"));
            return;
        }
    } else if (!Platform::WriteFileAtomically(live, *imported)) {
        ShowError(caption, QStringLiteral("Import Agentlist - AgentList could not be loaded!"));
        return;
    }

    const QString backup = FreshFileName(Setup().Paths.BackupDir +
                                             TConsoleSession::Now().date().toString(QStringLiteral("dd_MM_yyyy")) +
                                             QStringLiteral("_") + TickText(),
                                         QStringLiteral("_AgentList.xml"));
    BackupAndClearModel(backup);
    if (LoadImportedList()) {
        LogMessage(QStringLiteral("Import Agentlist: ") + chosen, LOG_SYS);
        return;
    }

    // Only a file that changed between the check and the load gets here: the previous list goes
    // back in place and is loaded again; should that fail too, the next start loads it.
    if (previous)
        Platform::WriteFileAtomically(live, *previous);
    else
        QFile::remove(live);
    ShowError(caption, QStringLiteral("Import Agentlist - General Error"));
    BackupAndClearModel(QString());
    if (!LoadImportedList())
        KillProcess();
}

void TSnmpClientMain_Form::BackupAndClearModel(const QString& backupFile)
{
    ShowWaitForm();
    m_session->DisconnectAllAgents(true);
    QString reason;
    if (!backupFile.isEmpty() && !m_session->SaveAgentList(backupFile, &reason))
        LogMessage(QStringLiteral("the network could not be backed up before the import: ") + reason, LOG_ERROR);
    if (m_views->StaticView().isVisible())
        m_views->StaticView().CloseView();
    m_treeFrame->ClearTree();
    m_session->ClearNetwork();
    m_views->FreePool();
    HideWaitForm();
}

bool TSnmpClientMain_Form::LoadImportedList()
{
    // The wait window stays up from the clearing to the end of the load.
    ShowWaitForm();
    m_views->CreatePool(Settings().General.MaxAgentCnt, {});
    const bool shown = !m_treeFrame->isHidden();
    m_treeFrame->hide();
    const TAgentListOpen opened = m_session->OpenAgentList(Settings().General.AgentListFn, true);
    if (opened == TAgentListOpen::Unreadable) {
        m_treeFrame->setVisible(shown);
        HideWaitForm();
        return false;
    }
    if (opened == TAgentListOpen::ConnectFailed)
        LogMessage(QStringLiteral("agent list loaded, but not every agent could be connected"), LOG_ERROR);
    // In compact mode the tree stays hidden until the mode is left.
    m_treeFrame->setVisible(shown);
    m_session->StartClusterTimers();
    HideWaitForm();
    if (const QString notice = m_session->TakeAgentListNotice(); !notice.isEmpty())
        ShowError(APP_TITLE, notice);
    QString reason;
    if (!m_session->SaveAgentList(Settings().General.AgentListFn, &reason)) {
        LogMessage(QStringLiteral("The agent list could not be saved: ") + reason, LOG_ERROR);
        ShowError(APP_TITLE, QStringLiteral("The agent list could not be saved: ") + reason);
    }
    return true;
}

// Compact mode.

bool TSnmpClientMain_Form::CompactMode() const
{
    return m_treeFrame->isHidden();
}

void TSnmpClientMain_Form::ToggleCompactMode()
{
    if (!CompactMode()) {
        setMinimumHeight(0);
        setMaximumHeight(QWIDGETSIZE_MAX);
        SaveFormSize(COMPACT_WINDOW_KEY, height(), width());
        m_treeFrame->hide();
        // The borderless window has no caption: the strip alone, and one pixel.
        const QPoint position = pos();
        resize(COMPACT_WIDTH, m_statusFrame->height() + 1);
        move(position);
        setFixedWidth(COMPACT_WIDTH);
        return;
    }
    setMinimumHeight(FULL_MIN_HEIGHT);
    setMaximumHeight(QWIDGETSIZE_MAX);
    setMinimumWidth(0);
    setMaximumWidth(QWIDGETSIZE_MAX);
    int storedHeight = 0;
    int storedWidth = 0;
    if (!LoadFormSize(COMPACT_WINDOW_KEY, storedHeight, storedWidth) || storedHeight <= 0 || storedWidth <= 0) {
        storedHeight = std::max(FULL_MIN_HEIGHT, height());
        storedWidth = width();
    }
    m_treeFrame->show();
    const QPoint position = pos();
    resize(storedWidth, storedHeight);
    move(position);
    if (Settings().General.CenterApp)
        move(CenterOnMonitor(MonitorIndexAt(x(), y()), width(), height()));
}
