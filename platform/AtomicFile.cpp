#include "platform/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

namespace {

bool writeAll(int fd, const QByteArray& data)
{
    const char* p = data.constData();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, static_cast<size_t>(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

constexpr char kTempInfix[] = ".tmp-";
constexpr int kTempSuffixLength = 6; // what mkstemp puts in place of "XXXXXX"

// A save that was killed leaves its temporary file behind, and it may hold enciphered passwords.
// A writer holds a lock on its temporary file until the rename, so a file of our naming whose
// lock can be had belongs to nobody any more.
void RemoveLeftoverTempFiles(const QString& path)
{
    const QFileInfo target(path);
    const QString prefix = target.fileName() + QLatin1String(kTempInfix);
    const QDir dir = target.absoluteDir();
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QString& name : names) {
        if (!name.startsWith(prefix) || name.size() != prefix.size() + kTempSuffixLength)
            continue;
        const QByteArray leftover = QFile::encodeName(dir.absoluteFilePath(name));
        const int fd = ::open(leftover.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(leftover.constData());
        ::close(fd);
    }
}

} // namespace

bool WriteFileAtomically(const QString& path, const QByteArray& data, mode_t mode)
{
    RemoveLeftoverTempFiles(path);
    QByteArray tmpl = QFile::encodeName(path) + kTempInfix + "XXXXXX";
    const int fd = ::mkstemp(tmpl.data());
    if (fd < 0)
        return false;
    // Held until the file is closed after the rename: it tells a later save that we are alive.
    ::flock(fd, LOCK_EX);
    bool ok = ::fchmod(fd, mode) == 0 && writeAll(fd, data) && ::fsync(fd) == 0;
    if (ok)
        ok = ::rename(tmpl.constData(), QFile::encodeName(path).constData()) == 0;
    if (!ok)
        ::unlink(tmpl.constData());
    ok = (::close(fd) == 0) && ok;
    return ok;
}

} // namespace Platform
