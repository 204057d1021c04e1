#pragma once
// Starting another program: the program file and each argument are handed over as they are,
// never through a shell, so no text of a file or a dialog can change what is run.

#include <QString>
#include <QStringList>

namespace Platform {

// Starts program detached from us (it keeps running when we end). workDir empty keeps ours.
// True when the program was started; pid then receives its process id when not null.
bool StartProgram(const QString& program, const QStringList& arguments,
                  const QString& workDir = {}, qint64* pid = nullptr);

} // namespace Platform
