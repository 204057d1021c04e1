/*
 * Claims an instance number by opening its marker file and taking an flock on it without waiting.
 * ClaimInstance either tries the one requested number or walks up from 1, and TryClaim's result
 * decides whether it stops, goes on or reports an error. A successful claim moves the descriptor
 * into a TInstanceMarker, and the number stays taken for as long as that object lives.
 */
#include "platform/InstanceMarker.h"

#include "platform/RuntimeDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace Platform {

namespace {

int OpenMarkerFile(const QString& path, int& error)
{
    // O_NOFOLLOW: in a shared temporary folder a planted link must not redirect us.
    int fd;
    do {
        fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    } while (fd < 0 && errno == EINTR);
    // errno is saved at once, before a later call can change it.
    error = fd < 0 ? errno : 0;
    return fd;
}

bool LockWithoutWaiting(int fd, int& error)
{
    int rc;
    do {
        // The lock belongs to this opening of the file, so a second claim of the same number fails
        // even within one process.
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    error = rc != 0 ? errno : 0;
    return rc == 0;
}

QString WithSlash(QString dir)
{
    if (!dir.endsWith('/'))
        dir += '/';
    return dir;
}

} // namespace

QString InstanceMarkerName(int instance)
{
    return QStringLiteral("brakovel_Orvanta_Instance_") + QString::number(instance);
}

QString RuntimeDirectory()
{
    return QString::fromLocal8Bit(RuntimeDirectoryPath());
}

TInstanceMarker::TInstanceMarker(int fd, int instance, QString path)
    : m_fd(fd), m_instance(instance), m_path(std::move(path))
{
}

TInstanceMarker::~TInstanceMarker()
{
    ::close(m_fd); // drops the lock
}

std::unique_ptr<TInstanceMarker> TInstanceMarker::TryClaim(const QString& dir, int instance,
                                                           TClaimResult* result)
{
    auto report = [result](TClaimResult r) {
        if (result)
            *result = r;
    };
    const QString path = WithSlash(dir) + InstanceMarkerName(instance);
    int error = 0;
    const int fd = OpenMarkerFile(path, error);
    if (fd < 0) {
        // Another user's marker in a shared folder: that number is taken for us.
        report(error == EACCES || error == EPERM ? TClaimResult::InUse : TClaimResult::Failed);
        return nullptr;
    }
    if (!LockWithoutWaiting(fd, error)) {
        ::close(fd);
        // EWOULDBLOCK means that another holder has the lock; other errors say nothing about the
        // number being taken.
        report(error == EWOULDBLOCK ? TClaimResult::InUse : TClaimResult::Failed);
        return nullptr;
    }
    report(TClaimResult::Claimed);
    return std::unique_ptr<TInstanceMarker>(new TInstanceMarker(fd, instance, path));
}

TInstanceClaim ClaimInstance(const QString& dir, std::optional<long long> requested)
{
    TInstanceClaim claim;
    using R = TInstanceMarker::TClaimResult;
    if (requested) {
        // The range is checked on the long long, before the cast: 4294967297 would otherwise
        // narrow to 1 and claim the wrong number.
        if (*requested < 1 || *requested > MAX_INSTANCES) {
            claim.Instance = INSTANCE_INVALID;
            return claim;
        }
        R result;
        claim.Marker = TInstanceMarker::TryClaim(dir, static_cast<int>(*requested), &result);
        if (result == R::Claimed)
            claim.Instance = static_cast<int>(*requested);
        else if (result == R::InUse)
            claim.Instance = INSTANCE_IN_USE;
        else
            claim.Error = true;
        return claim;
    }
    // With 1 and 2 held, the loop passes over both as InUse and returns with 3.
    for (int i = 1; i <= MAX_INSTANCES; ++i) {
        R result;
        claim.Marker = TInstanceMarker::TryClaim(dir, i, &result);
        if (result == R::Claimed) {
            claim.Instance = i;
            return claim;
        }
        // A failure ends the search instead of trying the next number. Instance then still reads
        // INSTANCE_ALL_USED, so a caller must look at Error to tell the two apart.
        if (result == R::Failed) {
            claim.Error = true;
            return claim;
        }
    }
    return claim;
}

} // namespace Platform
