#pragma once
// The map application as the console knows it: its program file ([General] WendlorApp) is there or
// not, and it can be started without arguments. Window thread only.

#include <QString>

// The map application's program file exists; set by CheckMapApp.
extern bool MapAppPresent;

// Sets MapAppPresent from whether the program file exists; returns it.
bool CheckMapApp(const QString& program);
// Starts the program without arguments and without waiting, when it is present.
bool StartMapApp(const QString& program);
