#pragma once
// The downloader process from its first instruction to its end: "-f" and the configuration file,
// the window and the message loop.

#include <QString>
#include <QStringList>

// The value of the option "-f" among arguments (the program name excluded); empty without one.
QString ConfigFileArgument(const QStringList& arguments);

// Runs the downloader; the process's exit status.
int RunDownloader(int argc, char** argv);
