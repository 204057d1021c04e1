#pragma once
// One run of the console as the start-up builds it: the session first, then the main window that
// shows it, the two connected in one place (ConnectConsole) and torn down in one place, in the
// reverse order. Made by the start-up (tests make it the same way); window thread only.

#include "session/ConsoleSetup.h"

#include <memory>

class TConsoleSession;
class TSnmpClientMain_Form;

class TConsole {
public:
    explicit TConsole(TConsoleSetup setup);
    ~TConsole();
    TConsole(const TConsole&) = delete;
    TConsole& operator=(const TConsole&) = delete;

    TConsoleSession& Session() { return *m_session; }
    TSnmpClientMain_Form& Window() { return *m_window; }

private:
    std::unique_ptr<TConsoleSession> m_session;
    std::unique_ptr<TSnmpClientMain_Form> m_window;
};
