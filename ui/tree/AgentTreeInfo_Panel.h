#pragma once
// The info panel below the agent tree: pages with the focused node's description and link, its
// contact, an agent's Nagios server (or MIB data), the node's additional info text and a template's
// or request's last result, chosen by a row of page buttons. The tree frame owns it and tells it
// which node has the focus; window thread. Values the Nagios threads write (results, server
// state) are read as copies under their locks.

#include "model/ModelRecords.h"
#include "model/AgentTreeNode.h"

#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class TNetworkState;

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;
namespace ctl {
class TColorFrames;
class TMyColorButton;
} // namespace ctl

// What the Nagios page shows of a server, copied under the server list's lock.
struct TNagiosInfo {
    QString Url;
    QString Name;
    int Hosts = 0;
    QString Version;
};

// What the panel asks of the main window; both are required (checked at construction).
struct TAgentTreeInfoLinks {
    // The root's info text: the agent list file name.
    std::function<QString()> AgentListFileName;
    // Called at the end of every ShowNodeInfo (the main window refreshes its network label).
    std::function<void()> NodeInfoShown;
};

class TAgentTreeInfo_Panel : public QWidget {
    Q_OBJECT
public:
    // network: the network whose record and servers are shown (borrowed); focusedNode: the tree's
    // focused node (none: nothing focused), from the owning frame.
    TAgentTreeInfo_Panel(TNetworkState& network, std::function<const TAgentTreeNode*()> focusedNode,
                         TAgentTreeInfoLinks links, QWidget* parent = nullptr);

    QWidget* InfoTop_Panel = nullptr;
    ctl::TColorFrames* Info_ColorFrames = nullptr;
    ctl::TMyColorButton* Descr_CB = nullptr;
    ctl::TMyColorButton* Contact_CB = nullptr;
    ctl::TMyColorButton* MibInfo_CB = nullptr;
    ctl::TMyColorButton* TreeInfo_CB = nullptr;
    ctl::TMyColorButton* StatusInfo_CB = nullptr;
    QWidget* Descr_Panel = nullptr;
    QPlainTextEdit* Descr_DisplayMemo = nullptr;
    QLineEdit* Link_Edit = nullptr;
    QToolButton* Link_TB = nullptr;
    QWidget* Contact_Panel = nullptr;
    QLabel* Name_Label = nullptr;
    QLabel* Mail_Label = nullptr;
    QLabel* Phone_Label = nullptr;
    QWidget* MibInfo_Panel = nullptr;
    QLabel* MibName_Label = nullptr;
    QLabel* MibOID_Label = nullptr;
    QWidget* NagiosInfo_Panel = nullptr;
    QLabel* Url_Label = nullptr;
    QLabel* SvrName_Label = nullptr;
    QLabel* Hosts_Label = nullptr;
    QLabel* SrvVer_Label = nullptr;
    QToolButton* Nagios_TB = nullptr;
    QWidget* TreeInfo_Panel = nullptr;
    QPlainTextEdit* TreeInfo_DisplayMemo = nullptr;
    QWidget* StatusInfo_Panel = nullptr;
    QPlainTextEdit* StatusInfo_DisplayMemo = nullptr;

    QWidget* SelectedPage() const { return m_selected; }

    void SelectInfoPage(QWidget* page, ctl::TMyColorButton* button);
    void ShowNodeInfo();
    void ShowInfoData(const TAgentTreeInfoData& data);
    void ClearInfo();
    void ShowMibInfo(const QString& name, const QString& oid);
    void ShowNagiosInfo(const std::optional<TNagiosInfo>& server);
    void ShowTreeInfo();
    void ShowStatusInfo();
    // The server with that index as the page shows it; none when there is no such server.
    std::optional<TNagiosInfo> NagiosInfoOf(int32_t serverIndex);

public slots:
    void Descr_CBClick();
    void Contact_CBClick();
    void MibInfo_CBClick();
    void TreeInfo_CBClick();
    void StatusInfo_CBClick();
    void Link_TBClick();

private:
    void ShowAgentServer(const TAgentEntry& entry);
    std::array<QWidget*, 6> Pages() const;
    std::array<ctl::TMyColorButton*, 5> Buttons() const;

    TNetworkState& m_network;
    std::function<const TAgentTreeNode*()> m_focusedNode;
    TAgentTreeInfoLinks m_links;
    const TAgentTreeNode* Focused() const { return m_focusedNode(); }
    QWidget* m_selected = nullptr;
};
