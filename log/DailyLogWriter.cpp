#include "log/DailyLogWriter.h"

#include "common/LogMessage.h"
#include "log/LogFileNames.h"
#include "platform/ProgramPaths.h"
#include "platform/WallClock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

TDailyLogWriter::TDailyLogWriter(FreeSpace freeSpace)
    : m_freeSpace(freeSpace ? std::move(freeSpace) : FreeSpace([](const QString& dir) -> long long {
        // Asked every second: one statvfs of the folder, not a walk of the mount table.
        struct statvfs fs {};
        if (statvfs(QFile::encodeName(dir).constData(), &fs) != 0)
            return -1;
        return static_cast<long long>(fs.f_bavail) * static_cast<long long>(fs.f_frsize);
    }))
{
}

TDailyLogWriter::~TDailyLogWriter() = default;

QDateTime TDailyLogWriter::Now() const
{
    return Platform::WallClockNow();
}

void TDailyLogWriter::SetLogPath(const QString& logPath)
{
    m_logPath = WithTrailingSeparator(logPath);
}

bool TDailyLogWriter::MustReachFile(int level)
{
    // The few lines that say why something was lost, or that the program ended, are small; the
    // low-space stop is there to keep the bulk of the log from filling the disk.
    return level == LOG_SYS || level == LOG_ERROR;
}

bool TDailyLogWriter::WriteLine(const QByteArray& fileLine, bool mustReach)
{
    return WriteText(!m_fileActive && !mustReach ? QByteArray() : fileLine);
}

bool TDailyLogWriter::WriteText(const QByteArray& text)
{
    const QString name = DailyLogFileName(m_logPath, m_instance, Now().date());
    if (name != m_logFileName)
        m_file.reset();
    if (!m_file && !openFor(name))
        return false;
    if (text.isEmpty())
        return true;
    if (m_file->write(text) != text.size() || !m_file->flush()) {
        m_file.reset();
        return false;
    }
    return true;
}

bool TDailyLogWriter::openFor(const QString& fileName)
{
    m_logFileName = fileName;
    const QFileInfo info(fileName);
    if (!Platform::MakePrivateDirectory(info.absolutePath()))
        return false;
    const bool isNew = !info.exists();
    QStringList oldFiles;
    if (isNew)
        oldFiles = ownDailyFiles();
    // Log lines hold server addresses, host names and, with debug on, whole replies: a new file is
    // created readable by the user only.
    auto file = std::make_unique<QFile>(fileName);
    if (isNew) {
        const int fd = ::open(QFile::encodeName(fileName).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0 || !file->open(fd, QIODevice::WriteOnly | QIODevice::Append, QFileDevice::AutoCloseHandle)) {
            if (fd >= 0)
                ::close(fd);
            return false;
        }
    } else if (!file->open(QIODevice::WriteOnly | QIODevice::Append)) {
        return false;
    }
    m_file = std::move(file);
    if (isNew)
        m_newFile = TNewDailyFile{fileName, oldFiles};
    return true;
}

QStringList TDailyLogWriter::ownDailyFiles() const
{
    QStringList names;
    const QDir dir(m_logPath);
    for (const QFileInfo& fi : dir.entryInfoList(QDir::Files | QDir::NoSymLinks, QDir::Name)) {
        if (IsDailyLogName(fi.fileName(), m_instance))
            names << fi.absoluteFilePath();
    }
    return names;
}

void TDailyLogWriter::CheckDiskSpace()
{
    if (!QFileInfo(m_logPath).isDir())
        return;
    const qint64 free = m_freeSpace(m_logPath);
    if (free < 0)
        return;
    if (free >= kMinFreeBytes) {
        m_fileActive = true;
        return;
    }
    // The notice goes in also when no line has opened the day's file yet: otherwise a check that
    // comes before the first line leaves the file without a word on why it stays short.
    if (m_fileActive)
        WriteLine(QByteArrayLiteral("Disk full : lower than 2GB free\r\n"));
    m_fileActive = false;
}

std::optional<TDailyLogWriter::TNewDailyFile> TDailyLogWriter::TakeNewDailyFile()
{
    auto taken = std::move(m_newFile);
    m_newFile.reset();
    return taken;
}
