#include "platform/ProgramPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdlib>

namespace Platform {

namespace {

QString withSlash(QString s)
{
    if (!s.endsWith('/'))
        s += '/';
    return s;
}

QString env(const char* name)
{
    return QString::fromLocal8Bit(std::getenv(name));
}

} // namespace

QString OwnExecutablePath()
{
    return QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
}

QString ProgramDirectory()
{
    const QString exe = OwnExecutablePath();
    if (exe.isEmpty())
        return withSlash(QDir::currentPath());
    return withSlash(QFileInfo(exe).absolutePath());
}

QString UserDataBase()
{
    const QString appData = env("APPDATA");
    if (!appData.isEmpty() && QFileInfo(appData).isDir())
        return withSlash(QDir::cleanPath(QFileInfo(appData).absoluteFilePath()));
    const QString xdg = env("XDG_DATA_HOME");
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg))
        return withSlash(QDir::cleanPath(xdg));
    return withSlash(QDir::homePath()) + ".local/share/";
}

QString AppDataDirectory()
{
    const QString dir = UserDataBase() + "brakovel/Orvanta/";
    if (QFileInfo(dir).isDir())
        return dir;
    if (!QDir().mkpath(dir))
        return {};
    QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return dir;
}

} // namespace Platform
