#pragma once
// The console process from its first instruction to its end: the instance number from the
// command line and the markers, the data paths, the splash and log windows, the main window and
// the message loop.

// Runs the console; the process's exit status.
int RunConsole(int argc, char** argv);
