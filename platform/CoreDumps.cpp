/*
 * Shuts off core files and outside access to the process memory by two separate system calls; both
 * are tried even when the first is refused.
 */
#include "platform/CoreDumps.h"

#include <cstdlib>
#include <cstring>
#include <sys/prctl.h>
#include <sys/resource.h>

namespace Platform {

bool ForbidCoreDumps()
{
    const char* allow = std::getenv(ALLOW_CORE_VARIABLE);
    if (allow && std::strcmp(allow, "1") == 0)
        return true;
    const rlimit none{0, 0};
    const bool limited = ::setrlimit(RLIMIT_CORE, &none) == 0;
    const bool undumpable = ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) == 0;
    return limited && undumpable;
}

} // namespace Platform
