#pragma once
// Whether the user may administer this machine: the superuser, or a member of the group "sudo"
// or "wheel".

#include <sys/types.h>

#include <vector>

namespace Platform {

bool IsAdministrator();

// The rule itself: euid 0, or one of groups among adminGroups.
bool IsAdminIdentity(uid_t euid, const std::vector<gid_t>& groups, const std::vector<gid_t>& adminGroups);

} // namespace Platform
