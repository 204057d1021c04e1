#include "downloader/PrivateFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <limits>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

const QString LOCK_FILE = QStringLiteral("run.lock");
const QString SETUP_PID_FILE = QStringLiteral("setup.pid");
const QString SETUP_KEPT_FILE = QStringLiteral("setup.kept");

int OpenLock(const QString& dir)
{
    return ::open(QFile::encodeName(QDir(dir).filePath(LOCK_FILE)).constData(),
                  O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
}

// A process that has ended but was not yet reaped counts as ended. A number beyond the range of
// process ids names no process (cut to a pid_t it would name another one, or all of them).
bool ProcessRuns(qint64 pid)
{
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max()
        || (::kill(static_cast<pid_t>(pid), 0) != 0 && errno != EPERM))
        return false;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray text = stat.readAll();
    const qsizetype close = text.lastIndexOf(')');
    return close < 0 || text.mid(close + 1).trimmed().left(1) != "Z";
}

bool SetupRuns(const QString& dir)
{
    QFile file(QDir(dir).filePath(SETUP_PID_FILE));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    bool ok = false;
    const qint64 pid = file.read(32).trimmed().toLongLong(&ok);
    return ok && ProcessRuns(pid);
}

// Once the operator has removed the kept setup by hand, nothing of value is left in dir.
bool SetupKept(const QString& dir)
{
    QFile file(QDir(dir).filePath(SETUP_KEPT_FILE));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QString name = QFile::decodeName(file.read(4096).trimmed());
    return !name.isEmpty() && QFileInfo::exists(QDir(dir).filePath(QFileInfo(name).fileName()));
}

// Whether a living run holds dir: its lock cannot be taken.
bool RunHolds(const QString& dir)
{
    const int fd = OpenLock(dir);
    if (fd < 0)
        return true; // cannot tell: leave it
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return held;
}

} // namespace

TPrivateFolderHold::TPrivateFolderHold(const QString& dir) : m_fd(OpenLock(dir))
{
    if (m_fd >= 0 && ::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

TPrivateFolderHold::~TPrivateFolderHold()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

namespace {

bool WriteNote(const QString& dir, const QString& note, const QByteArray& text)
{
    QFile file(QDir(dir).filePath(note));
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
}

} // namespace

bool NoteSetupProcess(const QString& dir, qint64 pid)
{
    return WriteNote(dir, SETUP_PID_FILE, QByteArray::number(pid));
}

bool NoteSetupKept(const QString& dir, const QString& setupFile)
{
    return WriteNote(dir, SETUP_KEPT_FILE, QFile::encodeName(QFileInfo(setupFile).fileName()));
}

int RemoveEndedPrivateFolders(const QString& base)
{
    if (base.isEmpty())
        return 0;
    const QString pattern = QString::fromLatin1(PRIVATE_FOLDER_PATTERN).replace(QLatin1String("XXXXXX"), QLatin1String("*"));
    int removed = 0;
    const QFileInfoList folders =
        QDir(base).entryInfoList({pattern}, QDir::Dirs | QDir::NoSymLinks | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QFileInfo& folder : folders) {
        if (folder.isSymLink() || folder.ownerId() != ::getuid())
            continue;
        const QString path = folder.absoluteFilePath();
        if (RunHolds(path) || SetupRuns(path) || SetupKept(path))
            continue;
        if (QDir(path).removeRecursively())
            ++removed;
    }
    return removed;
}
