#pragma once
// What the start-up hands to one run of the console: the instance, the data paths and the outside
// world that the session and its window work with. The start-up fills it once and tests replace
// the outside world; the session keeps it for the run. Window thread only.

#include "common/CipherPasswords.h"
#include "session/DataPaths.h"
#include "session/WorkerThreads.h"
#include "platform/InstanceMarker.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class TLog_Form;
class TSplash_Form;

struct TConsoleSetup {
    int Instance = 1;
    TDataPaths Paths;
    std::optional<TCipherPasswords> Ciphers;
    // Empty makers: the console's own threads (ConsoleWorkers), wired to the session.
    TWorkerFactory Workers;
    // Whether TLS can be used; empty: libcurl's answer.
    std::function<bool()> OptionalTlsAvailable;
    // Ends the process at once, without shutdown; empty: the process of the main window.
    std::function<void()> OptionalEndProcess;
    std::unique_ptr<Platform::TInstanceMarker> Marker; // held for the run
    QString EndpointName;                              // the close endpoint; empty: none
    TLog_Form* LogForm = nullptr;                      // borrowed; may be absent in tests
    TSplash_Form* Splash = nullptr;                    // taken over; released in the third phase
    QString ProgramDir;                                // empty: the running program's folder
};
