/*
 * Turns a small XML file into a TDownloaderConfig and removes the file afterwards if its name fits
 * the pattern. ReadDownloaderConfig handles the file and passes the bytes to
 * ReadDownloaderConfigText, which checks the root, collects the known elements and hands them over
 * only if the whole text and all its numbers are good.
 */
#include "downloader/DownloaderConfig.h"

#include "downloader/XmlRoot.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// The console writes a few hundred bytes.
constexpr qint64 MAX_CONFIG_BYTES = 64 * 1024;

bool ReadNumber(const QString& text, int32_t& value)
{
    bool ok = false;
    const int number = text.trimmed().toInt(&ok);
    if (ok)
        value = number;
    return ok;
}

// Any number but 0 is true, so "2" and "-1" both are; a word such as "true" is no number and
// fails.
bool ReadBool(const QString& text, bool& value)
{
    int32_t number = 0;
    if (!ReadNumber(text, number))
        return false;
    value = number != 0;
    return true;
}

bool HasConfigName(const QString& path)
{
    // Only the last part of the path is matched: "/tmp/123.xml" fits, "/tmp/a1.xml" does not.
    static const QRegularExpression pattern(QStringLiteral("^[0-9]+\\.xml$"));
    return pattern.match(QFileInfo(path).fileName()).hasMatch();
}

} // namespace

bool ReadDownloaderConfig(const QString& path, TDownloaderConfig& config)
{
    if (!QFileInfo(path).isFile())
        return false;
    const std::optional<QByteArray> text = ReadSmallFile(path, MAX_CONFIG_BYTES);
    bool wellFormed = false;
    const bool read = text && ReadDownloaderConfigText(*text, config, wellFormed);
    // The file is used once, whatever it holds: one the console wrote that cannot be read (another
    // root, not well-formed) must not stay behind either.
    if (HasConfigName(path))
        QFile::remove(path);
    return read;
}

bool ReadDownloaderConfigText(const QByteArray& text, TDownloaderConfig& config, bool& wellFormed)
{
    wellFormed = false;
    QXmlStreamReader xml;
    if (text.size() > MAX_CONFIG_BYTES || !StartXmlRoot(text, u"downloader_config", xml))
        return false;
    // Values gather in a copy, so a failure halfway leaves the caller's config as it was.
    TDownloaderConfig read = config;
    // One bad number makes this false for good, yet the loop reads on: only the end of the text
    // shows whether it is well-formed, which wellFormed reports separately.
    bool valuesOk = true;
    while (xml.readNextStartElement()) {
        const QString name = xml.name().toString();
        const QString text = xml.readElementText(QXmlStreamReader::SkipChildElements);
        // Covers unknown names too, which match no branch below and are skipped.
        if (text.isEmpty())
            continue;
        if (name == u"appName")
            read.AppName = text;
        else if (name == u"updUrl")
            read.UpdUrl = text;
        else if (name == u"currVersion")
            read.CurrVersion = text;
        else if (name == u"appHwnd")
            valuesOk &= ReadNumber(text, read.AppHwnd);
        else if (name == u"appSetup")
            valuesOk &= ReadBool(text, read.AppSetup);
        else if (name == u"autoStart")
            valuesOk &= ReadBool(text, read.AutoStart);
        else if (name == u"appVerHint")
            valuesOk &= ReadBool(text, read.AppVerHint);
        else if (name == u"appMonIdx")
            valuesOk &= ReadNumber(text, read.AppMonIdx);
        else if (name == u"flags")
            valuesOk &= ReadNumber(text, read.Flags);
        else if (name == u"appEndpoint")
            read.AppEndpoint = text;
        else if (name == u"closeToken")
            read.CloseToken = text.toLatin1();
    }
    if (!FinishXml(xml))
        return false;
    wellFormed = true;
    if (!valuesOk)
        return false;
    config = read;
    return true;
}
