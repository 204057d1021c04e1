#pragma once
// Ending the process that owns a window. Only our own windows can be named here, so this ends
// our own program at once, without any clean-up: for fatal errors and the shutdown's fallback.

class QWindow;

// Exit status of a process ended this way (the still-active code 259 as far as 8 bits carry it).
constexpr int KILLED_PROCESS_EXIT_CODE = 259 & 0xFF;

// False, and nothing happens, when window is not an existing window of this program; otherwise
// the program ends and the call does not return. A widget's window is widget->windowHandle().
bool KillWindowProcess(const QWindow* window);
