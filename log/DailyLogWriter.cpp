#include "log/DailyLogWriter.h"

#include "log/LogFileNames.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

TDailyLogWriter::TDailyLogWriter(Clock clock, FreeSpace freeSpace)
    : m_clock(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTime(); }))
    , m_freeSpace(freeSpace ? std::move(freeSpace) : FreeSpace([](const QString& dir) {
        return QStorageInfo(dir).bytesAvailable();
    }))
{
}

TDailyLogWriter::~TDailyLogWriter() = default;

void TDailyLogWriter::SetLogPath(const QString& logPath)
{
    m_logPath = WithTrailingSeparator(logPath);
}

bool TDailyLogWriter::WriteLine(const QByteArray& fileLine)
{
    const QString name = DailyLogFileName(m_logPath, m_instance, m_clock().date());
    if (name != m_logFileName)
        m_file.reset();
    if (!m_file && !openFor(name))
        return false;
    if (!m_fileActive)
        return true;
    if (m_file->write(fileLine) != fileLine.size() || !m_file->flush()) {
        m_file.reset();
        return false;
    }
    return true;
}

bool TDailyLogWriter::openFor(const QString& fileName)
{
    m_logFileName = fileName;
    const QFileInfo info(fileName);
    if (!QDir().mkpath(info.absolutePath()))
        return false;
    const bool isNew = !info.exists();
    QStringList oldFiles;
    if (isNew)
        oldFiles = ownDailyFiles();
    auto file = std::make_unique<QFile>(fileName);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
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
    if (m_file && m_fileActive) {
        m_file->write("Disk full : lower than 2GB free\r\n");
        m_file->flush();
    }
    m_fileActive = false;
}

std::optional<TDailyLogWriter::TNewDailyFile> TDailyLogWriter::TakeNewDailyFile()
{
    auto taken = std::move(m_newFile);
    m_newFile.reset();
    return taken;
}
