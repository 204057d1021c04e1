/*
 * Collects the process's effective user, its groups and the ids of the admin groups, then lets
 * IsAdminIdentity decide from those values alone.
 */
#include "platform/AdminCheck.h"

#include <algorithm>
#include <grp.h>
#include <unistd.h>

namespace Platform {

bool IsAdminIdentity(uid_t euid, const std::vector<gid_t>& groups, const std::vector<gid_t>& adminGroups)
{
    if (euid == 0)
        return true;
    return std::any_of(groups.begin(), groups.end(), [&](gid_t g) {
        return std::find(adminGroups.begin(), adminGroups.end(), g) != adminGroups.end();
    });
}

bool IsAdministrator()
{
    std::vector<gid_t> groups;
    // A size of 0 only asks for the count.
    const int n = ::getgroups(0, nullptr);
    if (n > 0) {
        groups.resize(static_cast<size_t>(n));
        const int got = ::getgroups(n, groups.data());
        groups.resize(got > 0 ? static_cast<size_t>(got) : 0);
    }
    // POSIX leaves open whether getgroups includes the effective group, so it is added; a
    // duplicate does not matter.
    groups.push_back(::getegid());
    std::vector<gid_t> admin;
    for (const char* name : {"sudo", "wheel"}) {
        if (const group* g = ::getgrnam(name))
            admin.push_back(g->gr_gid);
    }
    return IsAdminIdentity(::geteuid(), groups, admin);
}

} // namespace Platform
