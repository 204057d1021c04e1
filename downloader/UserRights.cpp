/*
 * Administrator status comes from the platform layer, elevation from the effective user id.
 */
#include "downloader/UserRights.h"

#include "platform/AdminCheck.h"

#include <unistd.h>

bool IsUserAdmin()
{
    return Platform::IsAdministrator();
}

bool IsUserElevated()
{
    return ::geteuid() == 0;
}
