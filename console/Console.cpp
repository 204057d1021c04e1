#include "console/Console.h"

#include "common/LogMessage.h"
#include "session/ConsoleSession.h"
#include "console/SnmpClientMain_Form.h"

TConsole::TConsole(TConsoleSetup setup) : m_session(std::make_unique<TConsoleSession>(std::move(setup)))
{
    m_window = std::make_unique<TSnmpClientMain_Form>(*m_session);
    ConnectConsole(*m_session, *m_window);
}

TConsole::~TConsole()
{
    // A run ended without shutdown (as in tests) ends its threads first, so that nothing they
    // report reaches a view that is gone; the window goes before the tree and lists it shows.
    m_session->DetachWindow();
    m_window.reset();
    m_session.reset();
    SetLogSink({});
}
