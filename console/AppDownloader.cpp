/*
 * Starts the separate downloader program and passes it its settings in an XML file. Start writes
 * the file from the members and gives its path as an argument. The file stays in place after the
 * start, because the downloader runs on its own and reads it in its own time; the destructor
 * removes it.
 */
#include "console/AppDownloader.h"

#include "platform/AtomicFile.h"
#include "platform/ProgramStart.h"
#include "platform/TickCount.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamWriter>

TAppDownloader::TAppDownloader(QString appName) : m_appName(std::move(appName)) {}

TAppDownloader::~TAppDownloader()
{
    if (!m_configFile.isEmpty() && QFileInfo::exists(m_configFile))
        QFile::remove(m_configFile);
}

// A folder of that name does not count as the program.
bool TAppDownloader::DownloaderExists() const
{
    return !m_downloaderExe.isEmpty() && QFileInfo(m_downloaderExe).isFile();
}

QByteArray TAppDownloader::ConfigXml() const
{
    QByteArray xml;
    QXmlStreamWriter writer(&xml);
    writer.setAutoFormatting(true);
    writer.writeStartDocument();
    writer.writeStartElement(QStringLiteral("downloader_config"));
    writer.writeTextElement(QStringLiteral("appName"), m_appName);
    writer.writeTextElement(QStringLiteral("updUrl"), m_updUrl);
    writer.writeTextElement(QStringLiteral("currVersion"), m_currVersion);
    writer.writeTextElement(QStringLiteral("appHwnd"), QString::number(m_appHwnd));
    writer.writeTextElement(QStringLiteral("appSetup"), m_appSetup ? QStringLiteral("1") : QStringLiteral("0"));
    writer.writeTextElement(QStringLiteral("autoStart"), m_autoStart ? QStringLiteral("1") : QStringLiteral("0"));
    // Only the low byte decides: 0x100 is written as 0, 0x101 as 1.
    writer.writeTextElement(QStringLiteral("appVerHint"), (m_appVerHint & 0xFF) ? QStringLiteral("1") : QStringLiteral("0"));
    writer.writeTextElement(QStringLiteral("appMonIdx"), QString::number(m_appMonIdx));
    writer.writeTextElement(QStringLiteral("flags"), QString::number(m_flags));
    writer.writeTextElement(QStringLiteral("appEndpoint"), m_appEndpoint);
    writer.writeTextElement(QStringLiteral("closeToken"), QString::fromLatin1(m_closeToken));
    writer.writeEndElement();
    writer.writeEndDocument();
    return xml;
}

bool TAppDownloader::WriteConfig(const QString& path) const
{
    // Mode 0600 limits the file, which carries closeToken, to its owner.
    return Platform::WriteFileAtomically(path, ConfigXml(), 0600);
}

void TAppDownloader::Start(int monitor)
{
    if (!DownloaderExists())
        return;
    // Cleared first, so that no earlier process id remains when the settings file cannot be
    // written.
    m_pid = 0;
    // Has to be set before WriteConfig, since ConfigXml reads it from the member.
    m_appMonIdx = monitor;
    QString dir = m_profileDir.isEmpty() ? QDir::homePath() : m_profileDir;
    if (!dir.endsWith('/'))
        dir += '/';
    // The tick count gives the name: at 123456 ms the file is 123456.xml in the profile folder, or
    // in the home folder when none is set.
    m_configFile = dir + QString::number(Platform::TickCountMs()) + QStringLiteral(".xml");
    WriteConfig(m_configFile);
    if (!QFileInfo::exists(m_configFile))
        return;
    // The path is one argument of its own, so blanks in the profile folder do no harm.
    Platform::StartProgram(m_downloaderExe, {QStringLiteral("-f"), m_configFile}, {}, &m_pid);
}
