/*
 * Reads the update description in one forward pass and merges the matching entries into the
 * caller's record. The file variant only loads the bytes under the size cap and hands them to the
 * text variant, which checks the root, collects each entry's fields and compares its name. Changes
 * gather in a copy that reaches the caller only once the whole document has proved well-formed.
 */
#include "downloader/UpdateInfo.h"

#include "downloader/XmlRoot.h"

namespace {

// A description names a few applications; anything far larger is not one.
constexpr qint64 MAX_DESCRIPTION_BYTES = 1024 * 1024;

QString WithoutLineBreaks(QString text)
{
    text.remove('\r');
    text.remove('\n');
    return text;
}

// One entry's fields, each present or not.
struct TEntry {
    QString appName;
    // The flags tell an empty element from an absent one: an empty url clears the URL, a missing
    // one leaves the earlier value.
    bool hasFn = false, hasVer = false, hasPath = false, hasUrl = false;
    QString fn, ver, path, url;
};

// Expects xml on the entry's start element and leaves it at the matching end, so the caller's loop
// goes on with the next sibling. A repeated field overwrites the earlier one.
void ReadEntry(QXmlStreamReader& xml, TEntry& entry)
{
    while (xml.readNextStartElement()) {
        const QStringView name = xml.name();
        if (name == u"appname")
            entry.appName = xml.readElementText(QXmlStreamReader::SkipChildElements);
        else if (name == u"fn")
            entry.fn = xml.readElementText(QXmlStreamReader::SkipChildElements), entry.hasFn = true;
        else if (name == u"ver")
            entry.ver = xml.readElementText(QXmlStreamReader::SkipChildElements), entry.hasVer = true;
        else if (name == u"path")
            entry.path = xml.readElementText(QXmlStreamReader::SkipChildElements), entry.hasPath = true;
        else if (name == u"url")
            entry.url = xml.readElementText(QXmlStreamReader::SkipChildElements), entry.hasUrl = true;
        else
            xml.skipCurrentElement();
    }
}

} // namespace

bool ParseUpdateInfo(const QString& file, const QString& appName, TUpdateInfo& info)
{
    const std::optional<QByteArray> text = ReadSmallFile(file, MAX_DESCRIPTION_BYTES);
    return text && ParseUpdateInfoText(*text, appName, info);
}

bool ParseUpdateInfoText(const QByteArray& text, const QString& appName, TUpdateInfo& info)
{
    QXmlStreamReader xml;
    if (text.size() > MAX_DESCRIPTION_BYTES || !StartXmlRoot(text, u"brakovel_download", xml))
        return false;
    // Starting from info keeps CurrVersion, Size and whatever the entries omit.
    TUpdateInfo result = info;
    while (xml.readNextStartElement()) {
        if (xml.name() != u"download_entry") {
            xml.skipCurrentElement();
            continue;
        }
        TEntry entry;
        ReadEntry(xml, entry);
        const QString name = WithoutLineBreaks(entry.appName);
        if (name.compare(appName, Qt::CaseInsensitive) != 0)
            continue;
        result.AppName = name;
        if (entry.hasFn)
            result.FileName = WithoutLineBreaks(entry.fn);
        if (entry.hasVer)
            result.Version = WithoutLineBreaks(entry.ver);
        if (entry.hasPath)
            result.Path = WithoutLineBreaks(entry.path);
        if (entry.hasUrl)
            result.URL = WithoutLineBreaks(entry.url);
    }
    // The loop above also ends on a parse error, so this check must come before info is assigned.
    // A well-formed document without a matching entry still gives true.
    if (!FinishXml(xml))
        return false;
    info = result;
    return true;
}
