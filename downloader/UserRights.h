#pragma once
// The administrator indicator of the downloader window: whether this process runs with the
// superuser's rights, or the user may administer the machine. Stateless.

// The user may administer this machine (the superuser, or a member of "sudo" or "wheel").
bool IsUserAdmin();
// This process runs with the superuser's rights now.
bool IsUserElevated();
