#pragma once
// The outside log viewer: where it is looked for and how the current daily file is handed to
// it. The program is started with an argument list, never through a shell, so a path with
// quotes or shell characters stays one argument.

#include <QString>
#include <QStringList>

#include <functional>

// The viewer's file name in the viewer folder.
inline constexpr const char* kLogViewerFileName = "Quenmark64.Exe";

// The viewer's full name for a viewer folder that exists (the folder gains a final "/"),
// else empty.
QString LogViewerExeFor(QString& quenmarkPath);

// Starts a program without waiting; replaceable so that tests see what would be started.
using TProgramStarter = std::function<bool(const QString& program, const QStringList& arguments)>;
bool StartDetachedProgram(const QString& program, const QStringList& arguments);

// Starts the viewer on logFile ("-f" and the file) when the program exists. False otherwise.
bool StartLogViewer(const QString& viewerExe, const QString& logFile,
                    const TProgramStarter& start = StartDetachedProgram);
