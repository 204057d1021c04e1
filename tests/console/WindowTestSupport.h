#pragma once
// Helpers of the tests that run the main window in this process: waiting while its event loop
// runs, the dialogs that went through the dialog seam, and worker threads that do nothing.

#include "model/NetworkState.h"
#include "console/Console.h"
#include "session/WorkerThreads.h"
#include "console/SnmpClientMain_Form.h"
#include "controls/DialogSeam.h"
#include "platform/Screens.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QRect>
#include <QString>

#include <memory>

#include <vector>

namespace WindowTest {

// The smallest work area the console is made for.
inline const QRect kConsoleWorkArea(0, 0, 1280, 720);

// That work area as the only screen for the life of a fixture that holds it; a test of other
// screens sets its own over it.
class TConsoleScreen {
public:
    TConsoleScreen()
    {
        Platform::SetScreens(std::make_shared<Platform::TFixedScreens>(
            std::vector<Platform::TScreenInfo>{{kConsoleWorkArea, kConsoleWorkArea, true}}));
    }
    ~TConsoleScreen() { Platform::SetScreens(nullptr); }
    TConsoleScreen(const TConsoleScreen&) = delete;
    TConsoleScreen& operator=(const TConsoleScreen&) = delete;
};

// A worker thread that never runs: the window's own timers and handlers are all a test drives.
class NoThread : public IWorkerThread {
public:
    void Start() override {}
    void RequestStop() noexcept override {}
    void Join() override {}
};

// The console as the start-up builds it (the session, then its window, connected), held and
// used like a pointer to its main window.
class TConsoleRef {
public:
    TConsoleRef() = default;
    explicit TConsoleRef(TConsoleSetup setup) : m_console(std::make_unique<TConsole>(std::move(setup))) {}
    TSnmpClientMain_Form* get() const { return m_console ? &m_console->Window() : nullptr; }
    TSnmpClientMain_Form* operator->() const { return get(); }
    TSnmpClientMain_Form& operator*() const { return *get(); }
    explicit operator bool() const { return m_console != nullptr; }
    void reset() { m_console.reset(); }

private:
    std::unique_ptr<TConsole> m_console;
};

inline TConsoleRef MakeConsole(TConsoleSetup setup)
{
    return TConsoleRef(std::move(setup));
}

// Runs the event loop until pred holds, within a generous limit.
template <typename Pred>
bool RunUntil(Pred pred, int ms = 30000)
{
    QDeadlineTimer deadline(ms);
    while (!pred() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return pred();
}

// The dialogs shown so far, as "caption|text".
inline std::vector<QString> ShownDialogs()
{
    std::vector<QString> shown;
    for (const ctl::DialogSeam::Shown& d : ctl::DialogSeam::shown())
        shown.push_back(d.title + "|" + d.text);
    return shown;
}

// Shuts the window down and resets what it left in the program's globals, for the next test.
inline void EndWindow(TConsoleRef& form)
{
    form->ShutdownConsole();
    form.reset();
    ctl::DialogSeam::reset();
    AppClosing = false;
}

// The main window's setup over the data folder dir, with idle workers and fixed ciphers.
inline TConsoleSetup IdleWindowSetup(const QString& dir, const QString& programDir)
{
    TConsoleSetup setup;
    SetupDataPaths(dir, 1, setup.Paths);
    setup.OptionalTlsAvailable = [] { return true; };
    setup.Ciphers = TCipherPasswords{"abcdefghijkl", "mnopqrstuvwx"};
    setup.OptionalEndProcess = [] {};
    setup.ProgramDir = programDir;
    for (auto& make : setup.Workers.Make)
        make = [](IStatusSink&) { return std::make_unique<NoThread>(); };
    return setup;
}

} // namespace WindowTest
