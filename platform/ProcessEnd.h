#pragma once
// Ending the own process at once, without running destructors or exit handlers: for fatal
// errors and for the fallback of a shutdown that hangs.

namespace Platform {

[[noreturn]] void EndOwnProcess(int exitCode);

} // namespace Platform
