#pragma once
// A core file of the console holds the Nagios, mail and SMS passwords in clear, as do the
// memory images that a debugger or another process of the user could read. Both programs switch
// these off as their first step, as password tools do.

namespace Platform {

// The environment switch that keeps core files and debugger access for a debugging session:
// ORVANTA_ALLOW_CORE=1 (any other value, or none, switches them off).
inline constexpr char ALLOW_CORE_VARIABLE[] = "ORVANTA_ALLOW_CORE";

// Sets the core file limit to 0 (soft and hard, so that the process cannot raise it again) and
// marks the process not dumpable (no core, no attaching by other processes of the user, its
// /proc files readable by root only), unless ORVANTA_ALLOW_CORE=1. False when the system
// refused; the process goes on either way.
bool ForbidCoreDumps();

} // namespace Platform
