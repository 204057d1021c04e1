#pragma once
// The application's closing flag: set once by the window thread when the shutdown begins, read by
// every thread (worker loops, repaints, button looks) to stop work that would outlive the model.
// Kept apart from the model's globals so that the control library, which the downloader uses too,
// needs nothing of the network model.

#include <atomic>

// Set when the shutdown begins.
extern std::atomic<bool> AppClosing;
