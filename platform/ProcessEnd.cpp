/*
 * Leaves through _exit, so buffered stdio output is not flushed either.
 */
#include "platform/ProcessEnd.h"

#include <unistd.h>

namespace Platform {

void EndOwnProcess(int exitCode)
{
    ::_exit(exitCode);
}

} // namespace Platform
