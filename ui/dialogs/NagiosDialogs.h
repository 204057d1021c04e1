#pragma once
// The Nagios and receiver dialogs of the console, created once at start-up by the main window and
// kept until it ends: the server dialog, the template and request dialogs with their pickers and
// answer window, the multi-assignment dialog and the receiver address dialog. The inline frames
// of the settings and agent dialogs borrow the pickers from here. Owned by the main window; GUI
// thread only.

#include <memory>

class TNetworkState;
class QWidget;
class TAgentTree;
class THostList_Form;
class TList_Form;
class TMemo_Form;
class TNagTmplMulti_Form;
class TNagiosRequest_Form;
class TNagiosTemplate_Form;
class TReceiverAddr_Form;
class TSetupNagiosSvr_Form;

class TNagiosDialogs {
public:
    // The template dialog rebuilds template nodes in tree; the server dialog edits the network's
    // servers (both borrowed).
    TNagiosDialogs(TNetworkState& network, TAgentTree* tree);
    ~TNagiosDialogs();
    TNagiosDialogs(const TNagiosDialogs&) = delete;
    TNagiosDialogs& operator=(const TNagiosDialogs&) = delete;

    TNetworkState& Network() { return m_network; }
    TSetupNagiosSvr_Form& ServerForm() { return *m_server; }
    TNagiosTemplate_Form& TemplateForm() { return *m_template; }
    TNagiosRequest_Form& RequestForm() { return *m_request; }
    TList_Form& ServicePicker() { return *m_services; }
    THostList_Form& HostPicker() { return *m_hosts; }
    TMemo_Form& AnswerWindow() { return *m_memo; }
    TNagTmplMulti_Form& MultiForm() { return *m_multi; }
    TReceiverAddr_Form& ReceiverAddrForm() { return *m_receiverAddr; }

private:
    TNetworkState& m_network;
    // Declared before their users, so that they are destroyed after them.
    std::unique_ptr<TList_Form> m_services;
    std::unique_ptr<THostList_Form> m_hosts;
    std::unique_ptr<TMemo_Form> m_memo;
    std::unique_ptr<TNagiosRequest_Form> m_request;
    std::unique_ptr<TNagiosTemplate_Form> m_template;
    std::unique_ptr<TSetupNagiosSvr_Form> m_server;
    std::unique_ptr<TNagTmplMulti_Form> m_multi;
    std::unique_ptr<TReceiverAddr_Form> m_receiverAddr;
};
