/*
 * Creates the dialogs without a Qt parent, so the unique_ptr members alone own them, and wires
 * those that use one another. The service picker and the answer window must exist before the
 * request dialog, and that one before the template dialog; the order of the member declarations
 * ensures this.
 */
#include "ui/dialogs/NagiosDialogs.h"

#include "ui/dialogs/HostList_Form.h"
#include "ui/dialogs/List_Form.h"
#include "ui/dialogs/Memo_Form.h"
#include "ui/dialogs/NagTmplMulti_Form.h"
#include "ui/dialogs/NagiosRequest_Form.h"
#include "ui/dialogs/NagiosTemplate_Form.h"
#include "ui/dialogs/ReceiverAddr_Form.h"
#include "ui/dialogs/SetupNagiosSvr_Form.h"

TNagiosDialogs::TNagiosDialogs(TNetworkState& network, TAgentTree* tree)
    : m_network(network), m_services(std::make_unique<TList_Form>()),
      m_hosts(std::make_unique<THostList_Form>()),
      m_memo(std::make_unique<TMemo_Form>()),
      m_request(std::make_unique<TNagiosRequest_Form>(m_services.get(), m_memo.get())),
      m_template(std::make_unique<TNagiosTemplate_Form>(m_request.get())),
      m_server(std::make_unique<TSetupNagiosSvr_Form>(network)),
      m_multi(std::make_unique<TNagTmplMulti_Form>()),
      m_receiverAddr(std::make_unique<TReceiverAddr_Form>())
{
    m_template->Tree = tree;
}

// Defined here because deleting the forms needs their complete types, which the header only
// declares.
TNagiosDialogs::~TNagiosDialogs() = default;
