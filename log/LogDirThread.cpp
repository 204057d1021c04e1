/*
 * Trims a log folder to the count limit, then to the age limit, oldest files first, and after that
 * packs the listed daily files still present and deletes those whose archive was completed. The
 * pass is a free function that gets its time and stop token as arguments. The thread class runs it
 * on its own copies of the settings and names and reports the end through an atomic flag. The
 * housekeeper holds one such thread object and refuses a new pass until that flag is set.
 */
#include "log/LogDirThread.h"

#include "log/LogFileNames.h"
#include "platform/WallClock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <zip.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

struct TOrderedFile {
    qint64 Key; // last write time in two-second steps, as the archive format keeps it
    QString Name;
    QDateTime Written;
};

bool isPlainFile(const QFileInfo& fi)
{
    // isFile() follows a link to its target, so a link to a regular file is caught only by the
    // second test.
    return fi.isFile() && !fi.isSymLink();
}

std::vector<TOrderedFile> orderedLogFiles(const QString& dir, int instance)
{
    std::vector<TOrderedFile> files;
    const QDir d(dir);
    for (const QFileInfo& fi : d.entryInfoList(QDir::Files | QDir::NoSymLinks | QDir::Hidden)) {
        const QString bare = fi.fileName();
        if (!isPlainFile(fi) || !(IsDailyLogName(bare, instance) || IsLogArchiveName(bare, instance)))
            continue;
        const QDateTime written = fi.lastModified();
        if (!written.isValid())
            continue;
        files.push_back({written.toSecsSinceEpoch() / 2, fi.absoluteFilePath(), written});
    }
    // Halved seconds make near times equal: 1000 and 1001 both give 500, and the name then
    // decides, which keeps the order stable from pass to pass.
    std::sort(files.begin(), files.end(), [](const TOrderedFile& a, const TOrderedFile& b) {
        return std::tie(a.Key, a.Name) < std::tie(b.Key, b.Name);
    });
    return files;
}

// The daily file being written is never removed, though it leaves the order like any other.
void removeUnlessCurrent(const QString& name, const QString& current)
{
    if (name != current)
        QFile::remove(name);
}

} // namespace

bool ZipLogFile(const QString& zipName, const QString& fileName)
{
    const QFileInfo source(fileName);
    if (!isPlainFile(source))
        return false;
    // libzip gives a new archive the mode the umask leaves (0644) but keeps the mode of the file
    // it replaces: the archive exists, readable by the user only, before anything is written.
    const QByteArray zipPath = QFile::encodeName(zipName);
    // O_NOFOLLOW makes the open fail when the archive name is a symbolic link, instead of emptying
    // the file it points to.
    const int fd = ::open(zipPath.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    // The mode passed to open counts only for a file it creates; an archive already there keeps
    // its old mode until this call.
    const bool narrowed = ::fchmod(fd, 0600) == 0;
    ::close(fd);
    if (!narrowed)
        return false;
    int error = 0;
    zip_t* archive = zip_open(zipPath.constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        return false;
    zip_source_t* data = zip_source_file(archive, QFile::encodeName(fileName).constData(), 0, -1);
    if (!data) {
        zip_discard(archive);
        return false;
    }
    // Once added, the source belongs to the archive; only after a failed add must it be freed
    // here.
    if (zip_file_add(archive, source.fileName().toUtf8().constData(), data,
                     ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
        zip_source_free(data);
        zip_discard(archive);
        return false;
    }
    // libzip reads and compresses the log only at this point, so a read error or a full disk shows
    // up here. A failed close leaves the archive open, hence the discard.
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        return false;
    }
    return true;
}

void RunLogDirPass(const TLogProperties& props, const QString& fileName, const QStringList& files,
                   const QDateTime& now, std::stop_token stop)
{
    const QFileInfo current(fileName);
    const int instance = DailyLogInstance(current.fileName());
    if (instance == 0)
        return;
    const QString dir = current.absolutePath();
    const QString currentName = current.absoluteFilePath();
    std::vector<TOrderedFile> order = orderedLogFiles(dir, instance);

    if (props.NoOfFiles > 0) {
        std::size_t first = 0;
        // The file being written and the archives count too: with NoOfFiles 3 and five files,
        // first stops at 2 and the two oldest are handled.
        while (order.size() - first > std::size_t(props.NoOfFiles) && !stop.stop_requested())
            removeUnlessCurrent(order[first++].Name, currentName);
        order.erase(order.begin(), order.begin() + qsizetype(first));
    }

    if (props.OldestFile > 0) {
        const qint64 limit = qint64(props.OldestFile);
        for (const TOrderedFile& f : order) {
            // Days are rounded down: with OldestFile 7, a file 7 days and 23 hours old stays and
            // one of 8 days goes. The order is oldest first, so the first file young enough ends
            // the loop.
            if (stop.stop_requested() || f.Written.secsTo(now) / 86400 <= limit)
                break;
            removeUnlessCurrent(f.Name, currentName);
        }
    }

    if (!props.ZipArchive)
        return;
    QStringList packed;
    for (const QString& name : files) {
        if (stop.stop_requested())
            break;
        const QFileInfo fi(name);
        if (fi.absoluteFilePath() == currentName || fi.absolutePath() != dir ||
            !IsDailyLogName(fi.fileName(), instance))
            continue;
        // A file the limits have just removed fails the plain-file test in ZipLogFile and gets no
        // archive. After a stop, the files packed so far are still deleted below.
        if (ZipLogFile(dir + QLatin1Char('/') + LogArchiveName(fi.fileName()), fi.absoluteFilePath()))
            packed << fi.absoluteFilePath();
    }
    // Only what has its archive goes.
    for (const QString& name : std::as_const(packed))
        QFile::remove(name);
}

TLogDirThread::TLogDirThread(TLogProperties props, QString fileName, QStringList files)
    : m_props(std::move(props))
    , m_fileName(std::move(fileName))
    , m_files(std::move(files))
{
}

TLogDirThread::~TLogDirThread()
{
    if (m_thread.joinable()) {
        m_thread.request_stop();
        m_thread.join();
    }
}

void TLogDirThread::Start()
{
    m_thread = std::jthread([this](std::stop_token stop) {
        // A background chore: let everything else go first.
        setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);
        try {
            RunLogDirPass(m_props, m_fileName, m_files, Platform::WallClockNow(), stop);
        } catch (...) {
            // What was done stays done; nothing leaves the thread.
        }
        // Set after the catch, so that a pass that threw counts as finished too; otherwise
        // Running() would stay true and StartPass would refuse every later pass.
        m_finished.store(true);
    });
}

bool TLogDirThread::Finished() const
{
    return m_finished.load();
}

void TLogDirThread::Join()
{
    if (m_thread.joinable())
        m_thread.join();
}

bool TLogHousekeeper::StartPass(const TLogProperties& props, const QString& fileName,
                                const QStringList& files)
{
    if (Running())
        return false;
    // The flag is set just before the thread ends, so destroying the old object may still join it
    // briefly.
    m_thread.reset();
    m_thread = std::make_unique<TLogDirThread>(props, fileName, files);
    m_thread->Start();
    return true;
}

void TLogHousekeeper::Wait()
{
    if (m_thread)
        m_thread->Join();
}
