/*
 * Rejects an empty program name and otherwise leaves the detached start and its result to
 * QProcess.
 */
#include "platform/ProgramStart.h"

#include <QProcess>

namespace Platform {

bool StartProgram(const QString& program, const QStringList& arguments, const QString& workDir, qint64* pid)
{
    if (program.isEmpty())
        return false;
    return QProcess::startDetached(program, arguments, workDir, pid);
}

} // namespace Platform
