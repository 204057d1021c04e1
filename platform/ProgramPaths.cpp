/*
 * Finds the program's own folder and the user's data folder from the system and the environment,
 * and creates the data folder when it is missing. Nothing is cached, so a changed environment or a
 * removed folder shows at the next call.
 */
#include "platform/ProgramPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdlib>
#include <sys/stat.h>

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
    // An unset variable gives a null pointer, which becomes an empty string, so callers treat
    // unset and empty alike.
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

bool MakePrivateDirectory(const QString& path)
{
    // Cleaning drops a trailing "/", without which the first step up to the parent would only
    // remove the slash.
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (QFileInfo(clean).isDir())
        return true;
    // The missing folders from the deepest existing one down, each made 0700 as it is created
    // (never created wider and narrowed later, when another user could already have entered).
    QStringList missing;
    // For /home/u/a/b with only /home/u there, this collects b, then a; prepending puts a first,
    // the order mkdir needs.
    for (QString p = clean; !QFileInfo::exists(p); p = QFileInfo(p).path()) {
        missing.prepend(p);
        if (p == QFileInfo(p).path())
            break;
    }
    for (const QString& p : missing) {
        // A folder that another process made in the meantime counts as success.
        if (::mkdir(QFile::encodeName(p).constData(), 0700) != 0 && !QFileInfo(p).isDir())
            return false;
    }
    return QFileInfo(clean).isDir();
}

QString AppDataDirectory()
{
    const QString dir = UserDataBase() + "brakovel/Orvanta/";
    if (QFileInfo(dir).isDir())
        return dir;
    if (!MakePrivateDirectory(dir))
        return {};
    return dir;
}

} // namespace Platform
