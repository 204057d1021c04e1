/*
 * Creates the Nagios forms once, holds them in unique pointers and links those that work together
 * through plain pointers.
 */
#include "ui/NagiosDialogs.h"

#include "ui/HostList_Form.h"
#include "ui/List_Form.h"
#include "ui/Memo_Form.h"
#include "ui/NagTmplMulti_Form.h"
#include "ui/NagiosRequest_Form.h"
#include "ui/NagiosTemplate_Form.h"
#include "ui/ReceiverAddr_Form.h"
#include "ui/SetupNagiosSvr_Form.h"

// The request form takes the list and memo forms, and the template form takes the request form, so
// the members must stay declared in this order.
TNagiosDialogs::TNagiosDialogs(TAgentTree* tree)
    : m_services(std::make_unique<TList_Form>()),
      m_hosts(std::make_unique<THostList_Form>()),
      m_memo(std::make_unique<TMemo_Form>()),
      m_request(std::make_unique<TNagiosRequest_Form>(m_services.get(), m_memo.get())),
      m_template(std::make_unique<TNagiosTemplate_Form>(m_request.get())),
      m_server(std::make_unique<TSetupNagiosSvr_Form>()),
      m_multi(std::make_unique<TNagTmplMulti_Form>()),
      m_receiverAddr(std::make_unique<TReceiverAddr_Form>())
{
    m_template->Tree = tree;
}

// Defined here because unique_ptr needs the complete form types to delete them.
TNagiosDialogs::~TNagiosDialogs() = default;
