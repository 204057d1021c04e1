/*
 * Builds the viewer's full name from its folder and starts it on a log file. The folder is checked
 * when the name is built, the program itself only at the start.
 */
#include "log/LogViewer.h"

#include "log/LogFileNames.h"
#include "platform/ProgramStart.h"

#include <QFileInfo>

QString LogViewerExeFor(QString& quenmarkPath)
{
    if (quenmarkPath.isEmpty() || !QFileInfo(quenmarkPath).isDir())
        return {};
    // Written back to the caller's string, which stays unchanged when the folder does not exist.
    quenmarkPath = WithTrailingSeparator(quenmarkPath);
    return quenmarkPath + QLatin1String(kLogViewerFileName);
}

bool StartDetachedProgram(const QString& program, const QStringList& arguments)
{
    return Platform::StartProgram(program, arguments);
}

bool StartLogViewer(const QString& viewerExe, const QString& logFile, const TProgramStarter& start)
{
    if (viewerExe.isEmpty() || !QFileInfo(viewerExe).isFile())
        return false;
    return start(viewerExe, {QStringLiteral("-f"), logFile});
}
