/*
 * StartMapApp relies on the flag from the last CheckMapApp, so the check must run first, with the
 * same program path.
 */
#include "console/MapApp.h"

#include "platform/ProgramStart.h"

#include <QFileInfo>

bool MapAppPresent = false;

bool CheckMapApp(const QString& program)
{
    MapAppPresent = !program.isEmpty() && QFileInfo(program).isFile();
    return MapAppPresent;
}

bool StartMapApp(const QString& program)
{
    if (!MapAppPresent)
        return false;
    return Platform::StartProgram(program, {});
}
